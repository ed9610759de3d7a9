// The entries of the OLE controls: without a control each answers that
// there is none; a control of a test's maker answers through its own table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_olecontrol.h"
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

TEST(OleControls, TheInstalledControlIsMadeFromTheRecordAndAnswersTheRequests) {
  fakeole::Installer fake;
  KVROI_CONTROLCREATE record{};
  strcpy(record.display_name, "picture");
  void* control = nullptr;
  ASSERT_EQ(0, KVROI_ControlCreate(&record, &control));
  ASSERT_EQ(fake.last(), control);
  fakeole::Control* c = fake.last();
  EXPECT_STREQ("picture", c->record.display_name);

  const uint8_t block[] = {3, 0, 0, 0, 'a', 'b', 'c'};
  EXPECT_EQ(0, KVROI_ControlSetBinary(control, block));
  EXPECT_EQ(KVROI_E_NOARGUMENT, KVROI_ControlSetBinary(control, nullptr));
  int32_t has = 0;
  EXPECT_EQ(0, KVROI_ControlHasBinary(control, &has));
  EXPECT_EQ(1, has);
  KVROI_BINARY binary{};
  ASSERT_EQ(0, KVROI_ControlGetBinary(control, &binary));
  ASSERT_EQ(3u, binary.size);
  EXPECT_EQ(0, memcmp(binary.data, "abc", 3));
  EXPECT_EQ(0, KVROI_ControlFreeBinary(control, &binary));
  EXPECT_EQ(0, KVROI_ControlSetDisplayType(control, 1));
  EXPECT_EQ(1, c->display_type);
  // A request the control has no operation for is unsupported.
  EXPECT_EQ(0, KVROI_ControlDestroy(control));
  EXPECT_EQ(0, fake.live());

  fake.fail_next(KVROI_PACKED(-4004));
  control = reinterpret_cast<void*>(1);
  EXPECT_EQ(KVROI_PACKED(-4004), KVROI_ControlCreate(&record, &control));
  EXPECT_EQ(nullptr, control);
}

}  // namespace
