// Messages posted with a release callback: the block lives until the
// message has been dispatched or dropped, and is released exactly once.
#include "wm_fixture.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "kvplat_post.h"
#include "processthreadsapi.h"

namespace {

std::vector<LPARAM> g_released;
std::vector<std::string> g_read;  // the texts the procedure read, with whether released then
bool g_nest = false;              // the procedure takes and dispatches further messages

void release_block(LPARAM block) {
  g_released.push_back(block);
  free(reinterpret_cast<void*>(block));
}

bool released(LPARAM block) { return std::count(g_released.begin(), g_released.end(), block) > 0; }

LPARAM block(const char* text) { return reinterpret_cast<LPARAM>(strdup(text)); }

LRESULT CALLBACK reader_proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg != WM_USER + 1) return DefWindowProcA(h, msg, w, l);
  g_read.push_back(std::string(reinterpret_cast<const char*>(l)) + (released(l) ? " released" : " live"));
  if (g_nest) {
    g_nest = false;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    g_read.push_back(std::string(reinterpret_cast<const char*>(l)) + (released(l) ? " released" : " live"));
  }
  return 0;
}

class PostReleased : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    register_plain_class("KvPostReader", reader_proc);
    reader_ = make_at(WS_OVERLAPPEDWINDOW, nullptr, 0, 0, 50, 50, 0, nullptr, "KvPostReader");
    g_released.clear();
    g_read.clear();
  }
  HWND reader_ = nullptr;
};

TEST_F(PostReleased, TheBlockLivesUntilItsMessageIsDispatched) {
  LPARAM first = block("first"), second = block("second");
  ASSERT_TRUE(kvplat_post_released(reader_, WM_USER + 1, 0, first, release_block));
  ASSERT_TRUE(kvplat_post_released(reader_, WM_USER + 1, 0, second, release_block));
  // Allocations after the post must not reuse the block.
  std::vector<void*> others;
  for (int i = 0; i < 100; ++i) others.push_back(malloc(8));
  g_nest = true;  // the first one's procedure dispatches the second
  pump();
  for (void* p : others) free(p);
  EXPECT_EQ(g_read, (std::vector<std::string>{"first live", "second live", "first live"}));
  EXPECT_EQ(g_released, (std::vector<LPARAM>{second, first}));
}

TEST_F(PostReleased, DroppedBlocksAreReleasedOnce) {
  // Taken but never dispatched: released when the next message is taken.
  LPARAM taken = block("taken");
  ASSERT_TRUE(kvplat_post_released(reader_, WM_USER + 1, 0, taken, release_block));
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_FALSE(released(taken));
  PostMessageA(reader_, WM_USER + 2, 0, 0);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(g_released, std::vector<LPARAM>{taken});

  // With its window.
  HWND doomed = make_at(WS_OVERLAPPEDWINDOW, nullptr, 0, 0, 50, 50, 0, nullptr, "KvPostReader");
  LPARAM queued = block("queued"), thread_msg = block("thread");
  ASSERT_TRUE(kvplat_post_released(doomed, WM_USER + 1, 0, queued, release_block));
  ASSERT_TRUE(kvplat_post_released(nullptr, WM_USER + 3, 0, thread_msg, release_block));
  DestroyWindow(doomed);
  EXPECT_EQ(g_released, (std::vector<LPARAM>{taken, queued}));

  // A failed post, at once.
  LPARAM refused = block("refused");
  EXPECT_FALSE(kvplat_post_released(doomed, WM_USER + 1, 0, refused, release_block));
  EXPECT_EQ(g_released, (std::vector<LPARAM>{taken, queued, refused}));

  // A thread message taken and dispatched without a window.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.lParam, thread_msg);
  DispatchMessageA(&m);
  EXPECT_EQ(g_released, (std::vector<LPARAM>{taken, queued, refused, thread_msg}));
  EXPECT_TRUE(g_read.empty());
}

TEST_F(PostReleased, BlocksGoWithTheQueueOfAnEndedThread) {
  LPARAM orphan = block("orphan");
  std::thread([orphan] {
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
    EXPECT_TRUE(kvplat_post_released(nullptr, WM_USER + 1, 0, orphan, release_block));
  }).join();
  EXPECT_EQ(g_released, std::vector<LPARAM>{orphan});
}

}  // namespace
