// The entries of the OLE controls: without a control each answers that
// there is none; a control holding an object of the test document server
// answers through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvolecontrol_docfixture.h"
#include "ole/api/kvroicontrol.h"
#include "oleidl.h"

namespace {

// Without a control the entries that pack their result answer -4008 in
// the high word and -9 in the low word (0xF058FFF7); those that answer the
// raw code answer -4008, or 0 where callers read "nothing to do".
TEST(OleControls, WithoutAControlEveryEntryAnswersNoControlInItsOwnForm) {
  constexpr int32_t kPacked = static_cast<int32_t>(0xF058FFF7u);
  const uint32_t block[2] = {4, 0x11223344};
  int32_t flag = 7, invisible = 5;
  uint32_t word = 9;
  KVROI_BINARY binary{reinterpret_cast<void*>(1), 9, nullptr};
  IDataObject* data = reinterpret_cast<IDataObject*>(1);
  void* unknown = reinterpret_cast<void*>(1);
  RECT r{};
  const KVROI_CONTROLSHOW show{};
  const KVROI_ACTIVATE activate{};
  KvOleInsertRecord insert{};
  char name[8] = "x";
  const struct {
    const char* entry;
    int32_t answer;
    int32_t expected;
  } cases[] = {
      {"Activate", KVROI_ControlActivate(nullptr, &activate), kPacked},
      {"Destroy", KVROI_ControlDestroy(nullptr), kPacked},
      {"Clear", KVROI_ControlClear(nullptr), kPacked},
      {"Show", KVROI_ControlShow(nullptr, &show), kPacked},
      {"Insert", KVROI_ControlInsert(nullptr, &insert), kPacked},
      {"InPlaceDeactivate", KVROI_ControlInPlaceDeactivate(nullptr), kPacked},
      {"InPlaceResizeBorder", KVROI_ControlInPlaceResizeBorder(nullptr, 0, &r), kPacked},
      {"InPlaceWindowActivated", KVROI_ControlInPlaceWindowActivated(nullptr, 0, 1), kPacked},
      {"SaveSameStorage", KVROI_ControlSaveSameStorage(nullptr, 0), kPacked},
      {"SetDisplayType", KVROI_ControlSetDisplayType(nullptr, 1), kPacked},
      {"SetContentsAllowed", KVROI_ControlSetContentsAllowed(nullptr, 2), kPacked},
      {"SetLinkUpdateOptions", KVROI_ControlSetLinkUpdateOptions(nullptr, 0), kPacked},
      {"SetIsDropTarget", KVROI_ControlSetIsDropTarget(nullptr, 0), kPacked},
      {"GetIsOCX", KVROI_ControlGetIsOCX(nullptr, &flag), kPacked},
      {"GetInvisibleAtRuntime", KVROI_ControlGetInvisibleAtRuntime(nullptr, &invisible), kPacked},
      {"GetOleIDataObject", KVROI_ControlsysGetOleIDataObject(nullptr, &data), kPacked},
      {"GetDisplayType", KVROI_ControlGetDisplayType(nullptr, &word), kPacked},
      {"SetDisplayName", KVROI_ControlSetDisplayName(nullptr, "x"), KVROI_E_NOCONTROL},
      {"SetBinary", KVROI_ControlSetBinary(nullptr, block), KVROI_E_NOCONTROL},
      {"GetBinary", KVROI_ControlGetBinary(nullptr, &binary), KVROI_E_NOCONTROL},
      {"HasBinary", KVROI_ControlHasBinary(nullptr, &flag), KVROI_E_NOCONTROL},
      {"GetIUnknown", KVROI_ControlGetIUnknown(nullptr, &unknown), KVROI_E_NOCONTROL},
      {"FreezeEvents", KVROI_ControlFreezeEvents(nullptr, 1), KVROI_E_NOCONTROL},
      {"EatsEscape", KVROI_ControlEatsEscape(nullptr, &flag), KVROI_E_NOCONTROL},
      {"UserClassName", KVROI_ControlUserClassName(nullptr, name, sizeof name), KVROI_E_NOCONTROL},
      {"SetNotify", KVROI_ControlSetNotify(nullptr, nullptr, nullptr), KVROI_E_NOCONTROL},
      {"AttributeChanged", KVROI_ControlAttributeChanged(nullptr, 3), 0},
      {"DisplayAsDefault", KVROI_ControlDisplayAsDefault(nullptr, 1), 0},
      {"PointInIPWindow", KVROI_ControlPointInIPWindow(nullptr, 1, 1), 0},
      {"SetIROIClientSite", KVROI_ControlSetIROIClientSite(nullptr, nullptr), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.answer) << c.entry;
  // The out values are cleared, never left as they were.
  EXPECT_EQ(0, invisible);
  EXPECT_EQ(nullptr, binary.data);
  EXPECT_EQ(nullptr, data);
  EXPECT_EQ(nullptr, unknown);
  EXPECT_EQ(static_cast<int32_t>(0xF016FFF7u), KVROI_ControlCreate(nullptr, &unknown)) << "no record";
}

// A control of the runtime holding an object of the test document server
// inserted by class: the entries reach the object, its data travels as a
// blob into the other control, and both let the server's objects go.
using DocumentEntries = oletest::DocumentControls;

TEST_F(DocumentEntries, AControlAnswersTheRequestsThroughTheObjectItHolds) {
  int32_t has = 7;
  EXPECT_EQ(0, KVROI_ControlHasBinary(c, &has));
  EXPECT_EQ(0, has) << "empty before the insertion";
  KvOleInsertClassRecord insert{};
  strcpy(insert.class_name, KVTESTDOC_PROGID);
  ASSERT_EQ(0, KVROI_ControlInsertClass(c, &insert));
  EXPECT_EQ(0, KVROI_ControlHasBinary(c, &has));
  EXPECT_EQ(1, has);
  char name[64] = "";
  EXPECT_EQ(0, KVROI_ControlUserClassName(c, name, sizeof name));
  EXPECT_STREQ(KVTESTDOC_USER_TYPE, name);
  // The record's display name went to the object, and so does a new one.
  EXPECT_EQ("Sheet1", test_doc_host_object_name());
  EXPECT_EQ(0, KVROI_ControlSetDisplayName(c, "Budget"));
  EXPECT_EQ("Budget", test_doc_host_object_name());

  // Its data as a blob, loaded into the other control.
  KVROI_BINARY binary{};
  ASSERT_EQ(0, KVROI_ControlGetBinary(c, &binary));
  ASSERT_NE(nullptr, binary.data);
  ASSERT_GT(binary.size, 0u);
  std::vector<uint8_t> block(4 + binary.size);
  memcpy(block.data(), &binary.size, 4);
  memcpy(block.data() + 4, binary.data, binary.size);
  EXPECT_EQ(0, KVROI_ControlFreeBinary(c, &binary));
  EXPECT_EQ(nullptr, binary.data);
  EXPECT_EQ(KVROI_E_NOARGUMENT, KVROI_ControlSetBinary(other, nullptr));
  ASSERT_EQ(0, KVROI_ControlSetBinary(other, block.data()));
  EXPECT_EQ(0, KVROI_ControlHasBinary(other, &has));
  EXPECT_EQ(1, has);
  EXPECT_EQ(text_of(c), text_of(other));

  uint32_t type = 9;
  EXPECT_EQ(0, KVROI_ControlSetDisplayType(c, 1));
  EXPECT_EQ(0, KVROI_ControlGetDisplayType(c, &type));
  EXPECT_EQ(1u, type);
  EXPECT_EQ(2, test_doc_live_objects());
  EXPECT_EQ(0, KVROI_ControlDestroy(c));
  c = nullptr;
  EXPECT_EQ(0, KVROI_ControlDestroy(other));
  other = nullptr;
  EXPECT_EQ(0, test_doc_live_objects());
}

}  // namespace
