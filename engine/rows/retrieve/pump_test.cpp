// The pump between fetched rows: the host's messages are served, a quit
// request ends the retrieval and survives for the application's loop, and
// a control destroyed by a handler abandons the running operation.
#include <gtest/gtest.h>

#include <vector>

#include "core/api/rzwindow.h"
#include "present/api/rzrecovery.h"
#include "rows/api/rzretrieve.h"
#include "rzcompile_fixture.h"

namespace {

// The smallest control that compiles and gets a window; the tests call the pump directly and never
// retrieve.
const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=0 processing=0)\r\n"
    "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n"
    "table(column=(type=number name=id dbname=\"id\"))\r\n"
    "column(band=detail id=1 name=id x=\"1\" y=\"1\" height=\"10\" width=\"40\")\r\n";

constexpr UINT kNote = WM_USER + 5;      // recorded
constexpr UINT kDestroy = WM_USER + 6;   // destroys the control in lParam

// Points at the running test's seen_ from the end of SetUp to TearDown; while null, host_proc
// records nothing.
std::vector<WPARAM>* g_seen = nullptr;

LRESULT CALLBACK host_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kNote && g_seen) g_seen->push_back(wparam);
  // The control dies inside DispatchMessageA, while the pump is still on the stack.
  if (message == kDestroy) DestroyWindow(reinterpret_cast<HWND>(lparam));
  return DefWindowProcA(window, message, wparam, lparam);
}

// Everything still queued: the quit codes seen, the rest dropped.
std::vector<WPARAM> drain_quits() {
  // This empties the whole thread queue, so a test must look at its recorded notes separately:
  // whatever is still waiting here is lost.
  std::vector<WPARAM> quits;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
    if (m.message == WM_QUIT) quits.push_back(m.wParam);
  return quits;
}

// Each test gets a fresh host window with one control on it. The quit request belongs to the
// thread, not to a window, so the queue is drained before and after; a leftover one would make the
// next test's pump answer 1.
class Pump : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = host_proc;
    wc.lpszClassName = "pump_test_host";
    RegisterClassA(&wc);
  }
  void SetUp() override {
    drain_quits();
    host_ = CreateWindowExA(0, "pump_test_host", "host", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                            nullptr);
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
    ASSERT_TRUE(host_ && in_);
    control_ = rzCreateWindow(nullptr, "c", WS_CHILD, 0, 0, 100, 50, host_, nullptr, nullptr, in_);
    ASSERT_TRUE(control_);
    g_seen = &seen_;
  }
  void TearDown() override {
    g_seen = nullptr;
    // Two of the tests destroy the control themselves, hence the check.
    if (IsWindow(control_)) DestroyWindow(control_);
    DestroyWindow(host_);
    drain_quits();
  }
  HWND host_ = nullptr, control_ = nullptr;
  RZ_INSTANCE* in_ = nullptr;
  std::vector<WPARAM> seen_;
};

TEST_F(Pump, ServesWhatIsWaitingAndGoesOn) {
  // Posted messages keep their order, so the notes must arrive as 1, 2, 3 in a single call of the
  // pump.
  for (WPARAM i = 1; i <= 3; ++i) PostMessageA(host_, kNote, i, 0);
  EXPECT_EQ(rzRetrievePump(in_), 0);
  EXPECT_EQ(seen_, (std::vector<WPARAM>{1, 2, 3}));
  EXPECT_TRUE(drain_quits().empty());
  // Nothing waiting: nothing to do.
  EXPECT_EQ(rzRetrievePump(in_), 0);
}

TEST_F(Pump, AQuitRequestEndsTheRetrievalAndIsKeptForTheApplication) {
  PostMessageA(host_, kNote, 1, 0);
  // WM_QUIT is delivered only after the posted messages, so note 1 is served first. The pump takes
  // the quit, posts it again with its code and stops, which leaves exactly one 7 to drain.
  PostQuitMessage(7);
  EXPECT_EQ(rzRetrievePump(in_), 1);
  EXPECT_EQ(seen_, (std::vector<WPARAM>{1}));
  EXPECT_EQ(drain_quits(), (std::vector<WPARAM>{7}));
  EXPECT_TRUE(IsWindow(control_));
}

TEST_F(Pump, AHandlerDestroyingTheControlAbandonsTheOperation) {
  PostMessageA(host_, kDestroy, 0, reinterpret_cast<LPARAM>(control_));
  bool went_on = false;
  // The recovery is armed here, so the pump's check does not return to the lambda: went_on stays
  // false and the run itself answers -1.
  const LRESULT answer = rzRecoveryRun(in_, control_, [&]() -> LRESULT {
    rzRetrievePump(in_);
    went_on = true;
    return 0;
  });
  EXPECT_EQ(answer, -1);
  EXPECT_FALSE(went_on);
  EXPECT_FALSE(IsWindow(control_));
}

TEST_F(Pump, UnarmedADestroyedControlStopsTheRetrieval) {
  PostMessageA(host_, kDestroy, 0, reinterpret_cast<LPARAM>(control_));
  // With no recovery armed there is nowhere to jump to, so the pump returns 1 and its caller must
  // stop without using the instance.
  EXPECT_EQ(rzRetrievePump(in_), 1);
  EXPECT_FALSE(IsWindow(control_));
}

}  // namespace
