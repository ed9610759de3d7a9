// Progress bars: range, position, step and what each message answers.
#include "control_fixture.h"

namespace {

using ProgressTest = ParentedControlTest;

TEST_F(ProgressTest, StartsAtZeroOfHundredWithStepTen) {
  HWND p = make(PROGRESS_CLASSA, 0);
  ASSERT_TRUE(p);
  PBRANGE r = {-1, -1};
  EXPECT_EQ(0, SendMessageA(p, PBM_GETRANGE, TRUE, (LPARAM)&r));
  EXPECT_EQ(0, r.iLow);
  EXPECT_EQ(100, r.iHigh);
  EXPECT_EQ(100, SendMessageA(p, PBM_GETRANGE, FALSE, 0));
  EXPECT_EQ(0, SendMessageA(p, PBM_GETPOS, 0, 0));
  EXPECT_EQ(10, SendMessageA(p, PBM_SETSTEP, 5, 0));
}

// Each row: a message and its arguments, the answer, and the position after it,
// in one sequence on one bar.
TEST_F(ProgressTest, MessagesAnswerTheOldValueAndKeepThePositionInRange) {
  HWND p = make(PROGRESS_CLASSA, PBS_SMOOTH);
  struct Row {
    UINT msg;
    WPARAM wparam;
    LPARAM lparam;
    LRESULT answer;
    int pos;
  } rows[] = {
      {PBM_SETPOS, 40, 0, 0, 40},
      {PBM_DELTAPOS, 25, 0, 40, 65},
      {PBM_DELTAPOS, (WPARAM)-100, 0, 65, 0},
      {PBM_SETPOS, 500, 0, 0, 100},
      {PBM_SETPOS, 95, 0, 100, 95},
      {PBM_STEPIT, 0, 0, 95, 5},  // 105 goes on from the start
      {PBM_STEPIT, 0, 0, 5, 15},
      {PBM_SETRANGE, 0, MAKELPARAM(20, 60), MAKELONG(0, 100), 20},
      {PBM_SETSTEP, (WPARAM)-30, 0, 10, 20},
      {PBM_STEPIT, 0, 0, 20, 30},  // -10 goes on from the end
      {PBM_SETRANGE32, (WPARAM)-70000, 70000, MAKELONG(20, 60), 30},
      {PBM_SETPOS, (WPARAM)-69999, 0, 30, -69999},
      {PBM_SETRANGE, 0, MAKELPARAM(0, 65535), MAKELONG(-70000, 70000), 0},
      {PBM_SETPOS, 65535, 0, 0, 65535},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.answer, SendMessageA(p, r.msg, r.wparam, r.lparam)) << std::hex << r.msg;
    EXPECT_EQ(r.pos, SendMessageA(p, PBM_GETPOS, 0, 0)) << std::hex << r.msg;
  }
  EXPECT_EQ(65535, SendMessageA(p, PBM_GETRANGE, FALSE, 0)) << "PBM_SETRANGE's words are unsigned";
  EXPECT_TRUE(told().empty()) << "a progress bar tells its parent nothing";
}

}  // namespace
