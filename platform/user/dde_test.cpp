// The DDE parameters and the broadcast send: the four packed messages keep
// two full words in a record of their own that only FreeDDElParam frees and
// that no other block is taken for; the others keep two 16-bit words; a
// send to the broadcast handle reaches every top-level window, on every
// thread, and no child window.
#include "wm_fixture.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "dde.h"
#include "globalmem.h"
#include "synchapi.h"

namespace {

std::vector<std::pair<HWND, LPARAM>> g_seen;  // receivers of WM_DDE_INITIATE

LRESULT CALLBACK initiate_proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_DDE_INITIATE) {
    g_seen.emplace_back(h, l);
    return 1;
  }
  return DefWindowProcA(h, msg, w, l);
}

class DdeTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    register_plain_class("KvDdePeer", initiate_proc);
    g_seen.clear();
  }
  HWND peer(HWND parent = nullptr) {
    return make_at(parent ? WS_CHILD : WS_OVERLAPPEDWINDOW, parent, 0, 0, 20, 20, 0, nullptr, "KvDdePeer");
  }
};

TEST_F(DdeTest, ThePackedMessagesKeepTwoWordsInARecordOfTheirOwn) {
  struct Case {
    UINT msg;
    UINT_PTR lo, hi;
    UINT_PTR want_lo, want_hi;
    bool packed;
  } cases[] = {
      {WM_DDE_ACK, 0x8000, 0xC123, 0x8000, 0xC123, true},
      {WM_DDE_ADVISE, 0x12345678, 0xC001, 0x12345678, 0xC001, true},
      {WM_DDE_DATA, 0xDEADBEEF, 0xFFFFFFFF, 0xDEADBEEF, 0xFFFFFFFF, true},
      {WM_DDE_POKE, 0, 0, 0, 0, true},
      {WM_DDE_REQUEST, 1, 0xC200, 1, 0xC200, false},
      {WM_DDE_INITIATE, 0x12345, 0xC300, 0x2345, 0xC300, false},
      {WM_DDE_UNADVISE, 0, 0xC400, 0, 0xC400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg);
    const LPARAM l = PackDDElParam(c.msg, c.lo, c.hi);
    UINT_PTR lo = 7, hi = 7;
    ASSERT_TRUE(UnpackDDElParam(c.msg, l, &lo, &hi));
    EXPECT_EQ(c.want_lo, lo);
    EXPECT_EQ(c.want_hi, hi);
    if (!c.packed) {
      EXPECT_EQ((LPARAM)MAKELONG(c.lo, c.hi), l);
      EXPECT_TRUE(FreeDDElParam(c.msg, l));
      continue;
    }
    EXPECT_EQ((UINT)GMEM_DDESHARE, GlobalFlags((HGLOBAL)l) & GMEM_DDESHARE);
    EXPECT_TRUE(FreeDDElParam(c.msg, l));
    // Freed once: no second free, no unpacking.
    EXPECT_FALSE(FreeDDElParam(c.msg, l));
    EXPECT_FALSE(UnpackDDElParam(c.msg, l, &lo, &hi));
    EXPECT_EQ(0u, lo);
  }
}

TEST_F(DdeTest, AnotherBlockIsNeverTakenForAPackedParameter) {
  HGLOBAL other = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 12);
  ASSERT_NE(other, nullptr);
  UINT_PTR lo = 1, hi = 1;
  for (LPARAM l : {(LPARAM)other, (LPARAM)0, (LPARAM)0x1234}) {
    EXPECT_FALSE(UnpackDDElParam(WM_DDE_DATA, l, &lo, &hi));
    EXPECT_FALSE(FreeDDElParam(WM_DDE_DATA, l));
  }
  EXPECT_EQ(12u, GlobalSize(other));
  EXPECT_EQ(nullptr, GlobalFree(other));
}

TEST_F(DdeTest, ABroadcastReachesEveryTopLevelWindowOnEveryThread) {
  HWND a = peer(), b = peer();
  HWND child = peer(a);
  ASSERT_TRUE(a && b && child);
  // A top-level window of another thread, served while this one sends.
  HWND remote = nullptr;
  std::atomic<bool> made{false}, done{false};
  std::thread other([&] {
    remote = CreateWindowExA(0, "KvDdePeer", "remote", WS_OVERLAPPEDWINDOW, 0, 0, 20, 20, nullptr, nullptr, nullptr,
                             nullptr);
    made = true;
    MSG m;
    while (!done) {
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      Sleep(1);
    }
    DestroyWindow(remote);
  });
  while (!made) Sleep(1);
  for (HWND to : {HWND_BROADCAST, (HWND)(LONG_PTR)-1}) {
    g_seen.clear();
    EXPECT_EQ(0, SendMessageA(to, WM_DDE_INITIATE, (WPARAM)a, MAKELONG(0xC001, 0xC002)));
    std::vector<HWND> reached;
    for (const auto& s : g_seen) {
      reached.push_back(s.first);
      EXPECT_EQ(MAKELONG(0xC001, 0xC002), s.second);
    }
    std::sort(reached.begin(), reached.end());
    std::vector<HWND> want{a, b, remote};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, reached);
  }
  done = true;
  other.join();
}

}  // namespace
