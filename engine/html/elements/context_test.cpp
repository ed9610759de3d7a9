// The control's context and rows as the page carries them: the change
// records of a control with a modified, a deleted and a new row (keys from
// the values the rows were read with), texts whose escapes and double-byte
// characters survive, and the context read back by the posted-action
// reader, which makes a second control's rows equal the first's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "html/api/rzhtmlgen.h"
#include "html/api/rzhtmlpost.h"
#include "kvrzentries.h"
#include "kvrzmsgs.h"
#include "rows/api/rzsetitem.h"
#include "html_page.h"
#include "rows_fixture.h"

namespace {

using pagetest::Page;
using rowstest::Control;
using rowstest::Cp932;

const char kColumns[] =
    "column=(type=number name=id dbname=\"id\" key=yes update=yes) "
    "column=(type=char(20) name=name dbname=\"name\" update=yes) "
    "column=(type=date name=d dbname=\"d\" update=yes) "
    "column=(type=datetime name=dt dbname=\"dt\" update=yes) "
    "column=(type=long name=l dbname=\"l\" update=yes)";
const char kObjects[] =
    "column(band=detail id=1 name=id tabsequence=5 x=\"0\" y=\"0\" height=\"18\" width=\"40\")\r\n"
    "column(band=detail id=2 name=name tabsequence=10 x=\"40\" y=\"0\" height=\"18\" width=\"60\")\r\n"
    "column(band=detail id=3 name=d tabsequence=20 x=\"100\" y=\"0\" height=\"18\" width=\"40\")\r\n"
    "column(band=detail id=4 name=dt tabsequence=30 x=\"140\" y=\"0\" height=\"18\" width=\"40\")\r\n"
    "column(band=detail id=5 name=l tabsequence=40 x=\"180\" y=\"0\" height=\"18\" width=\"40\")\r\n";

std::string rows() {
  return "1, \"it's~" + Cp932("ソ") + "\", 2001-03-05, 2001-03-05 10:11:12, -4, "
         "2, \"b\", null, null, 7, "
         "3, \"c\", 1999-12-31, 2000-01-01 00:00:00, 0";
}

class PageContext : public ::testing::Test {
 protected:
  void SetUp() override {
    first_ = std::make_unique<Control>(rowstest::Source(kColumns, rows(), kObjects, "update=\"t\""));
    second_ = std::make_unique<Control>(rowstest::Source(kColumns, rows(), kObjects, "update=\"t\""));
    ASSERT_NE(first_->window, nullptr);
    ASSERT_NE(second_->window, nullptr);
  }
  // Items of every column, as text.
  std::vector<std::string> items(Control& c) {
    std::vector<std::string> out;
    const int32_t rows = static_cast<int32_t>(rzSendMessage(c.window, RZ_PM_ROWCOUNT, 0, 0));
    for (int32_t r = 1; r <= rows; ++r) {
      std::string line;
      for (int16_t col = 1; col <= 5; ++col) {
        char text[80] = {};
        const int32_t n = rzGetItemString(c.window, r, col, text, sizeof text, 0, 0);
        line += (n < 0 ? std::string("-") : std::string(text)) + "|";
      }
      out.push_back(line);
    }
    return out;
  }
  std::unique_ptr<Control> first_, second_;
};

TEST_F(PageContext, WithoutChangesOnlyTheHeaderAndSequence) {
  Page page(first_->in());
  const int32_t seq = page.generator->context->sequence;
  EXPECT_EQ(first_->in()->html_sequence, seq);
  EXPECT_EQ(page.context(), "(htmlrz 0)(" + std::to_string(seq) + " )");
}

TEST_F(PageContext, ChangesCarryTheReadKeysAndComeBackWhole) {
  RZ_INSTANCE* in = first_->in();
  // Row 1: its key and its text change; row 2 goes; a new row at the end.
  auto* key = static_cast<double*>(kvstg_alc(in->pool, sizeof(double), in->sub));
  *key = 10;
  rzSetItemValue(in, 0, 1, key);
  const std::string text = "a'b~\"c" + Cp932("表ソ") + "\r\n";
  rzSetItemValue(in, 0, 2, kvstg_strdup(in->pool, text.c_str(), in->sub));
  ASSERT_EQ(rzSendMessage(first_->window, RZ_PM_DELETEROW, 0, 2), 1);
  const auto added = static_cast<int32_t>(rzSendMessage(first_->window, RZ_PM_INSERTROW, 0, 0));
  ASSERT_EQ(added, 3);
  ASSERT_EQ(rzSetItemString(first_->window, added, 2, "new"), 0);
  ASSERT_EQ(rzSetItemString(first_->window, added, 4, "2003-05-17 13:45:07"), 0);

  Page page(in);
  const std::string seq = std::to_string(page.generator->context->sequence);
  EXPECT_EQ(page.context(),
            "(htmlrz 0)(" + seq + " (DeleteRow ((1 0 '2')))" +
                "(ModifyRow 0 ((1 0 '1')) ((1 0 '10')(2 0 'a~'b~~~\"c" + Cp932("表ソ") + "~r~n')))" +
                "(InsertRow 2 ((1 1 )(2 0 'new')(3 1 )(4 0 '2003-05-17 13:45:07:000000')(5 1 ))))");

  // Read back by a control that did not generate the page, the changes
  // make its rows the same.
  EXPECT_EQ(rzSetHTMLAction(second_->window, "NONE", page.context().c_str()), 0);
  EXPECT_EQ(items(*second_), items(*first_));
  EXPECT_EQ(items(*second_)[0], "10|" + text + "|3/5/01|3/5/01 10:11:12|-4|");
}

TEST_F(PageContext, RowObjectsCarryKeysAndScriptValues) {
  Page page(first_->in());
  RZ_ROW_STORE* s = first_->store();
  RZ_HTML_BUFFER b{};
  page.generator->writeRowCreation(&b, s, 0, s->primaryRows);
  const std::string once = b.text;
  rzHtmlBufferFree(&b);
  b = {};
  page.generator->writeRowCreation(&b, s, 1, s->primaryRows);
  const std::string again = b.text;
  rzHtmlBufferFree(&b);
  // The date library comes with the first row only.
  EXPECT_NE(once.find("function RZ_DateClass"), std::string::npos);
  EXPECT_EQ(again.find("function RZ_DateClass"), std::string::npos);
  EXPECT_EQ(once.substr(once.find("htmlrz.addRow(")),
            "htmlrz.addRow(0, \"((1 0 \\'1\\'))\",1,\"it\\'s~" + Cp932("ソ") +
                "\",new RZ_DateClass(101,2,5),new RZ_DatetimeClass(101,2,5,10,11,12,0),-4);");
  EXPECT_EQ(again, " htmlrz.addRow(1, \"((1 0 \\'2\\'))\",2,\"b\",null,null,7);");
}

}  // namespace
