// The container's colours and the extended control's names as an ActiveX
// control sees them.
#include <gtest/gtest.h>

#include <string>

#include "ole/api/kvoleambient.h"
#include "windows.h"

namespace {

TEST(OleAmbient, HostColourValuesSelectSystemColoursByTheirHighBits) {
  struct Case {
    uint32_t value;
    uint32_t expected;
  } const cases[] = {
      {0x80000000u, GetSysColor(1)},
      {0x82000000u, GetSysColor(1)},  // bit 31 before every other
      {0x02000000u, GetSysColor(8)},
      {0x52000000u, GetSysColor(8)},  // bit 25 before 28 and 30
      {0x10000000u, GetSysColor(12)},
      {0x40000000u, GetSysColor(5)},  // what a refused colour counts as
      {0x04000000u, GetSysColor(15)},
      {0x08000010u, GetSysColor(16)},
      {0x08000000u | 13u, GetSysColor(13)},
      {0x00123456u, 0x00123456u},
      {0x01ABCDEFu, 0x00ABCDEFu},  // bit 24 selects nothing
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, KvOleHostColor(c.value)) << std::hex << c.value;
  // The table is not one colour for all: the window text and window differ.
  EXPECT_NE(KvOleHostColor(0x02000000u), KvOleHostColor(0x40000000u));
}

TEST(OleAmbient, ExtendedNamesFindTheirIdsWithoutRegardToCase) {
  struct Case {
    const char16_t* name;
    DISPID id;
  } const cases[] = {
      {u"Visible", static_cast<DISPID>(0x80010007)}, {u"NAME", static_cast<DISPID>(0x80010000)},
      {u"parent", static_cast<DISPID>(0x80010008)},  {u"Cancel", static_cast<DISPID>(0x80010025)},
      {u"Default", static_cast<DISPID>(0x80010026)}, {u"x", static_cast<DISPID>(0x8001CC00)},
      {u"Left", static_cast<DISPID>(0x8001CC00)},    {u"Y", static_cast<DISPID>(0x8001CC01)},
      {u"top", static_cast<DISPID>(0x8001CC01)},     {u"Width", static_cast<DISPID>(0x8001CC02)},
      {u"HEIGHT", static_cast<DISPID>(0x8001CC03)},  {u"hWnd", static_cast<DISPID>(0x8001CC04)},
  };
  for (const Case& c : cases) {
    LPOLESTR name = const_cast<LPOLESTR>(c.name);
    DISPID id = 0;
    EXPECT_EQ(S_OK, KvOleExtendedIds(&name, 1, &id));
    EXPECT_EQ(c.id, id);
    const KVOLE_EXTENDED* entry = KvOleExtendedEntry(id);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(id, entry->id);
  }
}

TEST(OleAmbient, AnUnknownExtendedNameAnswersUnknownNameWithIdMinusOne) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"visible"), const_cast<LPOLESTR>(u"color"),
                      const_cast<LPOLESTR>(u"visiblex"), const_cast<LPOLESTR>(u"__eol__")};
  DISPID ids[4] = {7, 7, 7, 7};
  EXPECT_EQ(DISP_E_UNKNOWNNAME, KvOleExtendedIds(names, 4, ids));
  EXPECT_EQ(static_cast<DISPID>(0x80010007), ids[0]);
  EXPECT_EQ(-1, ids[1]);
  EXPECT_EQ(-1, ids[2]);
  EXPECT_EQ(-1, ids[3]);
  EXPECT_EQ(nullptr, KvOleExtendedEntry(0));
  // The fields the entries name are the script object's.
  EXPECT_EQ(3, KvOleExtendedEntry(static_cast<DISPID>(0x8001CC00))->field);
  EXPECT_EQ(24, KvOleExtendedEntry(static_cast<DISPID>(0x80010025))->field);
}

}  // namespace
