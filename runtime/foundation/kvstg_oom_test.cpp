// The out-of-memory dialog: the kit's failure becomes a box; Retry tries the
// request again, Cancel ends the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvplat_responder.h"
#include "kvstg.h"
#include "winuser.h"

namespace {

struct Box {
  std::string caption, text;
  UINT type;
};

struct Answers {
  std::vector<Box> boxes;
  int answer;
  HK_POOL lift;  // the pool whose limit the box lifts (null: none)
};

int CALLBACK answer_box(LPCSTR caption, LPCSTR text, UINT type, void* ctx) {
  Answers* a = static_cast<Answers*>(ctx);
  a->boxes.push_back({caption, text, type});
  if (a->lift) hk_pool_set_limit(a->lift, 0);
  return a->answer;
}

struct OutOfMemory : ::testing::Test {
  KVSTG_POOL* pool = kvstg_begin(0);
  void TearDown() override {
    kvplat_set_responder(nullptr, nullptr);
    kvstg_end(pool);
  }
  // The kit pool may take no more memory.
  static void exhaust(HK_POOL kit) { hk_pool_set_limit(kit, hk_pool_size(kit)); }
};

TEST_F(OutOfMemory, RetryRepeatsTheRequestOnceThereIsRoom) {
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  struct {
    KVSTG_SUBPOOL* sub;
    HK_POOL kit;
    DWORD size;
  } cases[] = {{nullptr, pool->kitpool, 100000}, {sub, sub->kitpool, 3000}, {nullptr, pool->kitpool, 8}};
  for (auto& c : cases) {
    // Fill what the kit pool holds so that the next block needs a new chunk.
    exhaust(c.kit);
    std::vector<void*> filled;
    HK_ERROR_HANDLER installed = hk_set_error_handler(nullptr);
    while (void* b = kvstg_alc(pool, c.size, c.sub)) filled.push_back(b);
    hk_set_error_handler(installed);

    Answers retry{{}, IDRETRY, c.kit};
    kvplat_set_responder(answer_box, &retry);
    void* b = kvstg_alc(pool, c.size, c.sub);
    EXPECT_TRUE(b) << c.size;
    ASSERT_EQ(retry.boxes.size(), 1u);
    EXPECT_EQ(retry.boxes[0].text, "Out of Memory");
    EXPECT_EQ(retry.boxes[0].caption, "Error");  // the platform's default caption
    EXPECT_EQ(retry.boxes[0].type, UINT(MB_RETRYCANCEL | MB_ICONERROR | MB_TASKMODAL));
    for (void* f : filled) kvstg_fee(pool, f);
    kvstg_fee(pool, b);
  }
}

TEST_F(OutOfMemory, ZeroSizeNeverShowsTheBox) {
  Answers a{{}, IDCANCEL, nullptr};
  kvplat_set_responder(answer_box, &a);
  EXPECT_EQ(hk_alloc(pool->kitpool, 0, 0), nullptr);
  EXPECT_EQ(kvstg_alc(pool, 0, nullptr), nullptr);
  EXPECT_TRUE(a.boxes.empty());
}

TEST_F(OutOfMemory, CancelEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto cancel_the_box = [this] {
    Answers cancel{{}, IDCANCEL, nullptr};
    kvplat_set_responder(answer_box, &cancel);
    exhaust(pool->kitpool);
    kvstg_alc(pool, 100000, nullptr);
  };
  EXPECT_EXIT(cancel_the_box(), ::testing::ExitedWithCode(3), "Insufficient memory to continue\\.");
}

}  // namespace
