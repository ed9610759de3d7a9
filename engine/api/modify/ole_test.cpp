// Modify of OLE objects: command texts run on a small control, then the
// object's record read back; a live control holding a test document server
// object hands a new client name on to the object at once.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzentries.h"
#include "present/api/rzole.h"
#include "setters_fixture.h"
#include "testdoc_control.h"

namespace {

using namespace modifytest;

std::string Source() {
  return rowstest::Source(rowstest::kTextNumber, rowstest::Numbered(2),
                          "ole(band=detail name=doc x=\"10\" y=\"5\" height=\"40\" width=\"80\" range=0 "
                          "clientname=\"Sheet\")\r\n");
}

class OleModify : public SetterTest {
 protected:
  OleModify() : SetterTest(Source()) {}
};

TEST_F(OleModify, SettingsInTheirRangesListsAndRefusals) {
  ASSERT_TRUE(w());
  auto* ole = object<RZ_OLE_OBJ>("doc");
  ASSERT_TRUE(ole);
  const struct {
    const char* command;
    bool ok;
  } cases[] = {
      {"doc.activation=0 doc.displaytype=0 doc.linkupdateoptions=1 doc.contentsallowed=2 doc.range=3", true},
      {"doc.contentsallowed=3", false},
      {"doc.activation=2", false},
      {"doc.displaytype=-1", false},
      {"doc.linkupdateoptions=2", false},
      {"doc.sizetodisplay=1", false},
      {"doc.binaryindex=1", false},
      {"doc.type=1", false},
      {"doc.band=header", false},
      {"doc.color=1", false},
      {"doc.groupby='a'", true},
      {"doc.target='a, n'", true},
      {"doc.border=2 doc.moveable=1 doc.y=7", true},
      {"doc.x=700 doc.width=90", true},
      {"doc.clientname=Other", false},
  };
  for (const auto& k : cases) EXPECT_EQ(Run(k.command), k.ok) << k.command;
  EXPECT_EQ(ole->activation, 0);
  EXPECT_EQ(ole->display_type, 0);
  EXPECT_EQ(ole->link_update_options, 1);
  EXPECT_EQ(ole->contents_allowed, 2) << "an out-of-range value keeps the old one";
  EXPECT_EQ(ole->range, 3);
  EXPECT_EQ(Int(ole->border), 2);
  EXPECT_EQ(Int(ole->y), 7);
  EXPECT_EQ(Int(ole->x), 700);
  EXPECT_TRUE(ole->h.flags & RZ_OBJF_MOVEABLE);
  EXPECT_FALSE(ole->h.flags & RZ_OBJF_SIZE_TO_DISPLAY);
  ASSERT_TRUE(ole->group_by);
  ASSERT_TRUE(ole->target);
  EXPECT_STREQ(ole->group_by->source, "a");
  EXPECT_STREQ(ole->target->source, "a, n");
  // The content reaches the object's right edge without its border.
  EXPECT_EQ(in()->widest_right_edge, 790);
  EXPECT_STREQ(ole->client_name, "Sheet");
}

TEST_F(OleModify, ALiveControlTakesTheNewClientName) {
  ASSERT_TRUE(w());
  auto* ole = object<RZ_OLE_OBJ>("doc");
  ASSERT_TRUE(ole);
  EXPECT_TRUE(Run("doc.clientname='Before'"));
  EXPECT_STREQ(ole->client_name, "Before");
  void* control = nullptr;
  ASSERT_NO_FATAL_FAILURE(make_test_doc_control(&control));
  auto* items = static_cast<RZ_OLE_ITEM**>(kvstg_alc(in()->pool, sizeof(RZ_OLE_ITEM*), nullptr));
  auto* item = static_cast<RZ_OLE_ITEM*>(kvstg_alc(in()->pool, sizeof(RZ_OLE_ITEM), nullptr));
  *item = RZ_OLE_ITEM{0, control, RECT{0, 0, 10, 10}};
  items[0] = item;
  ole->items = items;
  ole->item_count = 1;
  EXPECT_TRUE(Run("doc.clientname='Budget 2027'"));
  EXPECT_STREQ(ole->client_name, "Budget 2027");
  EXPECT_EQ(test_doc_host_object_name(), "Budget 2027");
  // The object's release ends the control and lets the server's object go.
  rzOleObjectRelease(in(), ole, 1);
  EXPECT_EQ(test_doc_live_objects(), 0);
}

}  // namespace
