// The control's framing: row-data messages of a control that shows another
// control's rows go to that owner, and private messages reach an engine
// control's procedure directly.
#include <gtest/gtest.h>

#include <vector>

#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"

namespace {

const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=0 processing=0)\r\n"
    "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n"
    "table(column=(type=number name=id dbname=\"id\") column=(type=char(20) name=nm dbname=\"nm\"))\r\n"
    "column(band=detail id=1 name=id x=\"1\" y=\"1\" height=\"10\" width=\"40\")\r\n";

struct Got {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
std::vector<Got>* g_got = nullptr;

// Stands for the owner of shared rows: records what reaches it and answers
// with the message number plus the row parameter.
LRESULT CALLBACK recorder_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message < WM_USER || !g_got) return DefWindowProcA(window, message, wparam, lparam);
  g_got->push_back({message, wparam, lparam});
  return static_cast<LRESULT>(message + lparam);
}

class Control : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = recorder_proc;
    wc.lpszClassName = "control_test_owner";
    RegisterClassA(&wc);
  }
  HWND make_control(const char* name) {
    auto* in = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
    EXPECT_NE(in, nullptr);
    HWND w = rzCreateWindow(nullptr, name, WS_CHILD, 0, 0, 100, 50, parent_, nullptr, nullptr, in);
    EXPECT_TRUE(w && in->row_store);
    windows_.push_back(w);
    return w;
  }
  void SetUp() override {
    parent_ = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    owner_ = CreateWindowExA(0, "control_test_owner", "owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(parent_ && owner_);
    g_got = &got_;
  }
  void TearDown() override {
    g_got = nullptr;
    for (HWND w : windows_)
      if (IsWindow(w)) DestroyWindow(w);
    if (IsWindow(owner_)) DestroyWindow(owner_);
    DestroyWindow(parent_);
  }
  static RZ_ROW_STORE* store(HWND w) { return rzInstanceFromWindow(w)->row_store; }

  HWND parent_ = nullptr, owner_ = nullptr;
  std::vector<HWND> windows_;
  std::vector<Got> got_;
};

TEST_F(Control, RowDataMessagesOfASharingControlGoToTheOwner) {
  HWND sharing = make_control("sharing");
  store(sharing)->shareOwner = owner_;
  const UINT forwarded[] = {1304, 1306, 1307, 1308, 1309, 1310, 1312, 1329, 1342};
  for (UINT m : forwarded) {
    got_.clear();
    EXPECT_EQ(SendMessageA(sharing, m, 3, 40), static_cast<LRESULT>(m + 40)) << m;
    ASSERT_EQ(got_.size(), 1u) << m;
    EXPECT_EQ(got_[0].message, m);
    EXPECT_EQ(got_[0].wparam, 3u);
    EXPECT_EQ(got_[0].lparam, 40);
  }
  // Messages that read or show rows stay with the control.
  got_.clear();
  for (UINT m : {1305u, 1313u, 1338u, 1339u}) SendMessageA(sharing, m, 0, 0);
  EXPECT_TRUE(got_.empty());
  // The window procedure of the sharing control ends its framing.
  EXPECT_EQ(rzInstanceFromWindow(sharing)->recovery_armed, 0);
}

TEST_F(Control, AControlShowingItsOwnRowsKeepsItsMessages) {
  HWND own = make_control("own");
  for (HWND owner : {static_cast<HWND>(nullptr), own}) {
    store(own)->shareOwner = owner;
    SendMessageA(own, 1329, 0, 0);
  }
  EXPECT_TRUE(got_.empty());
}

TEST_F(Control, AChangeThroughAGoneOwnerIsRefused) {
  HWND sharing = make_control("sharing");
  store(sharing)->shareOwner = owner_;
  DestroyWindow(owner_);
  for (UINT m : {1306u, 1307u, 1312u, 1329u}) EXPECT_EQ(SendMessageA(sharing, m, 0, 1), -1) << m;
  EXPECT_TRUE(got_.empty());
}

TEST_F(Control, PrivateMessagesReachAnEngineControlsProcedureDirectly) {
  // A chain of two sharing controls: the first hands the message to the
  // second's procedure, which passes it on to the rows' real owner.
  HWND first = make_control("first");
  HWND second = make_control("second");
  store(first)->shareOwner = second;
  store(second)->shareOwner = owner_;
  EXPECT_EQ(rzSendMessage(first, 1312, 0, 2), 1312 + 2);
  ASSERT_EQ(got_.size(), 1u);
  EXPECT_EQ(got_[0].message, 1312u);
  // A window of another kind gets the message through the window system.
  EXPECT_EQ(rzSendMessage(owner_, 1400, 0, 1), 1401);
  EXPECT_EQ(got_.size(), 2u);
}

TEST_F(Control, NothingIsPendingToAccept) {
  HWND w = make_control("edit");
  EXPECT_EQ(rzAcceptText(rzInstanceFromWindow(w), 0), 1);
}

}  // namespace
