// The requests of the OLE controls: without a maker no control is made and
// every request answers that there is no control; with the in-process
// control installed the requests reach it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_olecontrol.h"
#include "ole/api/kvroicontrol.h"

namespace {

TEST(OleControls, WithoutAServerNoControlIsMadeAndEveryRequestAnswersNoControl) {
  KVROI_CONTROLCREATE record{};
  void* control = reinterpret_cast<void*>(1);
  EXPECT_EQ(KVROI_E_NOSERVER, KVROI_ControlCreate(&record, &control));
  EXPECT_EQ(nullptr, control);
  EXPECT_LT(KVROI_E_NOSERVER, 0);
  EXPECT_EQ(0xFFF7u, (uint32_t)KVROI_E_NOSERVER & 0xFFFF);
  EXPECT_EQ(KVROI_E_NOARGUMENT, KVROI_ControlCreate(&record, nullptr));

  const uint32_t block[2] = {4, 0x11223344};
  int32_t flag = 7;
  KVROI_BINARY binary{reinterpret_cast<void*>(1), 9, nullptr};
  IDataObject* data = reinterpret_cast<IDataObject*>(1);
  RECT r{};
  const KVROI_CONTROLSHOW show{};
  const KVROI_ACTIVATE activate{};
  const std::vector<int32_t> answers = {
      KVROI_ControlDestroy(nullptr),
      KVROI_ControlSetIROIClientSite(nullptr, nullptr),
      KVROI_ControlSetDisplayType(nullptr, 1),
      KVROI_ControlSetContentsAllowed(nullptr, 2),
      KVROI_ControlSetLinkUpdateOptions(nullptr, 0),
      KVROI_ControlSetIsDropTarget(nullptr, 0),
      KVROI_ControlSetDisplayName(nullptr, "x"),
      KVROI_ControlSetBinary(nullptr, block),
      KVROI_ControlGetBinary(nullptr, &binary),
      KVROI_ControlHasBinary(nullptr, &flag),
      KVROI_ControlClear(nullptr),
      KVROI_ControlSaveSameStorage(nullptr, 0),
      KVROI_ControlShow(nullptr, &show),
      KVROI_ControlActivate(nullptr, &activate),
      KVROI_ControlInPlaceDeactivate(nullptr),
      KVROI_ControlInPlaceResizeBorder(nullptr, 0, &r),
      KVROI_ControlInPlaceWindowActivated(nullptr, 0, 1),
      KVROI_ControlGetIsOCX(nullptr, &flag),
      KVROI_ControlsysGetOleIDataObject(nullptr, &data),
  };
  for (size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(KVROI_E_NOCONTROL, answers[i]) << "request " << i;
  // The out values are cleared, never left as they were.
  EXPECT_EQ(0, flag);
  EXPECT_EQ(nullptr, binary.data);
  EXPECT_EQ(nullptr, data);
  EXPECT_EQ(0, KVROI_ControlPointInIPWindow(nullptr, 1, 1));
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
