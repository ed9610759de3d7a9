// Trace contexts: the category table, the switches, the current context.
#include <gtest/gtest.h>

#include <vector>

#include "trace_fixture.h"

namespace {

// Reads only the slots in use, in table order, so a comparison checks the sorting as well as the
// content.
std::vector<LONG> table_of(const SH_DBG_CONTEXT* ctx) {
  std::vector<LONG> cats;
  for (LONG i = 0; i < ctx->ncategories; ++i) cats.push_back(ctx->categories[i].category);
  return cats;
}

// Records what a context's watcher is told.
struct Watcher {
  std::vector<LONG> told;
  // Static, to fit the plain callback type; the owner pointer brings back the recorder that was
  // registered.
  static void KVAPI changed(void* owner, LONG active) { static_cast<Watcher*>(owner)->told.push_back(active); }
};

// Gives each test a new pool and a context in it. The context must be ended before its pool, since
// its memory comes from there.
class TraceContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = kvstg_begin(0);
    ctx_ = sh_dbg_init(pool_);
    ASSERT_NE(ctx_, nullptr);
  }
  void TearDown() override {
    sh_dbg_term(ctx_);
    kvstg_end(pool_);
  }
  KVSTG_POOL* pool_ = nullptr;
  SH_DBG_CONTEXT* ctx_ = nullptr;
};

TEST_F(TraceContextTest, StartsSwitchedOffWithHeaderAndIndent) {
  EXPECT_EQ(sh_dbg_this(), ctx_);
  EXPECT_EQ(ctx_->pool, pool_);
  EXPECT_EQ(ctx_->active, 0);
  EXPECT_EQ(ctx_->switched_on, 0);
  EXPECT_EQ(ctx_->outfile, nullptr);
  EXPECT_EQ(ctx_->file, -1);
  EXPECT_EQ(ctx_->open_count, 0);
  EXPECT_EQ(ctx_->first_open, 1);
  EXPECT_EQ(ctx_->ncategories, 0);
  EXPECT_EQ(ctx_->level, 0);
  EXPECT_EQ(sh_dbg_is_hdr_on(ctx_), 1);
  EXPECT_EQ(sh_dbg_is_indent_on(ctx_), 1);
  EXPECT_EQ(ctx_->console, 0);
  sh_dbg_header(ctx_, 0);
  sh_dbg_indent(ctx_, 0);
  EXPECT_EQ(sh_dbg_is_hdr_on(ctx_), 0);
  EXPECT_EQ(sh_dbg_is_indent_on(ctx_), 0);
}

// The ten values arrive unsorted, so insertion is tried at the front (-1), in the middle and at
// the end (100). With the table full, the new category 7 is refused, while 21, already present,
// still reports success.
TEST_F(TraceContextTest, CategoriesStayOrderedAndAtMostTen) {
  for (LONG c : {30, 5, 21, -1, 100, 6, 42, 3, 27, 56}) EXPECT_EQ(sh_dbg_set(ctx_, c), 1) << c;
  const std::vector<LONG> ten = {-1, 3, 5, 6, 21, 27, 30, 42, 56, 100};
  EXPECT_EQ(table_of(ctx_), ten);
  EXPECT_EQ(sh_dbg_set(ctx_, 7), 0);
  EXPECT_EQ(sh_dbg_set(ctx_, 21), 1);
  EXPECT_EQ(table_of(ctx_), ten);
  // The console flag is no table entry, so it fits even now.
  EXPECT_EQ(sh_dbg_set(ctx_, SH_DBG_CONSOLE), 1);
  EXPECT_EQ(ctx_->console, 1);
  EXPECT_EQ(sh_dbg_query(ctx_, SH_DBG_CONSOLE), 0);
  sh_dbg_del(ctx_, 21);
  // 22 was never set, so this leaves the table as it is; only the removal of 21 makes room for 7
  // below.
  sh_dbg_del(ctx_, 22);
  EXPECT_EQ(table_of(ctx_), (std::vector<LONG>{-1, 3, 5, 6, 27, 30, 42, 56, 100}));
  EXPECT_EQ(sh_dbg_set(ctx_, 7), 1);
  EXPECT_EQ(table_of(ctx_), (std::vector<LONG>{-1, 3, 5, 6, 7, 27, 30, 42, 56, 100}));
  sh_dbg_del(ctx_, SH_DBG_CONSOLE);
  EXPECT_EQ(ctx_->console, 0);
}

// The steps build on each other, so their order matters. Switching on an empty table leaves the
// context inactive until 5 is set. Category 6, set while switched off, takes effect at the next
// switch-on and keeps the context active after 5 is deleted. The console flag never counts as a
// category: once 6 is gone, setting it does not bring the activity back.
TEST_F(TraceContextTest, ActiveWhileSwitchedOnWithCategories) {
  struct Step {
    void (*act)(SH_DBG_CONTEXT*);
    LONG active;
    int query5;
  } steps[] = {
      {[](SH_DBG_CONTEXT* c) { sh_dbg_on(c); }, 0, 0},
      {[](SH_DBG_CONTEXT* c) { sh_dbg_set(c, 5); }, 1, 1},
      {[](SH_DBG_CONTEXT* c) { sh_dbg_off(c); }, 0, 0},
      {[](SH_DBG_CONTEXT* c) { sh_dbg_set(c, 6); }, 0, 0},
      {[](SH_DBG_CONTEXT* c) { sh_dbg_on(c); }, 1, 1},
      {[](SH_DBG_CONTEXT* c) { sh_dbg_del(c, 5); }, 1, 0},
      {[](SH_DBG_CONTEXT* c) { sh_dbg_set(c, SH_DBG_CONSOLE); }, 1, 0},
      {[](SH_DBG_CONTEXT* c) { sh_dbg_del(c, 6); }, 0, 0},
      {[](SH_DBG_CONTEXT* c) { sh_dbg_set(c, SH_DBG_CONSOLE); }, 0, 0},
  };
  // A watcher is told the activity at once and at every change, and only
  // then.
  Watcher watcher;
  ASSERT_EQ(sh_dbg_watch(ctx_, Watcher::changed, &watcher), 1);
  EXPECT_EQ(watcher.told, (std::vector<LONG>{0}));
  // Starts with the 0 told at registration and grows only when a step changes the activity; after
  // all steps it is {0, 1, 0, 1, 0}.
  std::vector<LONG> told = {0};
  int i = 0;
  for (const Step& s : steps) {
    s.act(ctx_);
    EXPECT_EQ(ctx_->active, s.active) << "step " << i;
    EXPECT_EQ(sh_dbg_query(ctx_, 5), s.query5) << "step " << i;
    if (s.active != told.back()) told.push_back(s.active);
    EXPECT_EQ(watcher.told, told) << "step " << i;
    ++i;
  }
  // The recorder is a local, and ending the context in TearDown would still call a registered
  // watcher, so it has to be unregistered before it goes out of scope.
  sh_dbg_unwatch(&watcher);
}

// Watchers of one context and of another: each hears of its own context
// until it is unregistered, and of the end of its context, which lets it go.
TEST_F(TraceContextTest, WatchersHearOfTheirOwnContextUntilTheyOrItGo) {
  SH_DBG_CONTEXT* other = sh_dbg_init(pool_);
  ASSERT_NE(other, nullptr);
  Watcher first, second, elsewhere;
  ASSERT_EQ(sh_dbg_watch(ctx_, Watcher::changed, &first), 1);
  ASSERT_EQ(sh_dbg_watch(ctx_, Watcher::changed, &second), 1);
  ASSERT_EQ(sh_dbg_watch(other, Watcher::changed, &elsewhere), 1);
  sh_dbg_set(ctx_, 5);
  sh_dbg_on(ctx_);
  EXPECT_EQ(first.told, (std::vector<LONG>{0, 1}));
  EXPECT_EQ(second.told, (std::vector<LONG>{0, 1}));
  EXPECT_EQ(elsewhere.told, (std::vector<LONG>{0}));
  sh_dbg_unwatch(&second);
  sh_dbg_unwatch(&second);  // nothing left to unregister
  sh_dbg_off(ctx_);
  EXPECT_EQ(first.told, (std::vector<LONG>{0, 1, 0}));
  EXPECT_EQ(second.told, (std::vector<LONG>{0, 1}));
  sh_dbg_set(other, 5);
  sh_dbg_on(other);
  EXPECT_EQ(elsewhere.told, (std::vector<LONG>{0, 1}));
  // The end of an active context is heard as inactive, once.
  sh_dbg_term(other);
  EXPECT_EQ(elsewhere.told, (std::vector<LONG>{0, 1, 0}));
  // Ending the context has already freed this registration, so there is nothing to find; the call
  // must simply do no harm.
  sh_dbg_unwatch(&elsewhere);
  sh_dbg_on(ctx_);
  EXPECT_EQ(first.told, (std::vector<LONG>{0, 1, 0, 1}));
  EXPECT_EQ(elsewhere.told, (std::vector<LONG>{0, 1, 0}));
  sh_dbg_unwatch(&first);
}

TEST_F(TraceContextTest, IndentationLevels) {
  sh_dbg_start_indent(ctx_);
  sh_dbg_start_indent(ctx_);
  EXPECT_EQ(ctx_->level, 2);
  sh_dbg_end_indent(ctx_);
  EXPECT_EQ(ctx_->level, 1);
}

// Before each operation the other context is made current, so the operation itself has to bring
// ctx_ back. This includes query, enter and leave on an inactive context: their shortcut past the
// lock must apply only to a context that is already current.
TEST_F(TraceContextTest, EveryOperationMakesItsContextCurrent) {
  KVSTG_POOL* pool = kvstg_begin(0);
  SH_DBG_CONTEXT* other = sh_dbg_init(pool);
  EXPECT_EQ(sh_dbg_this(), other);
  for (auto op : std::vector<void (*)(SH_DBG_CONTEXT*)>{
           [](SH_DBG_CONTEXT* c) { sh_dbg_set(c, 4); }, [](SH_DBG_CONTEXT* c) { sh_dbg_del(c, 4); },
           [](SH_DBG_CONTEXT* c) { sh_dbg_on(c); }, [](SH_DBG_CONTEXT* c) { sh_dbg_off(c); },
           [](SH_DBG_CONTEXT* c) { sh_dbg_query(c, 4); }, [](SH_DBG_CONTEXT* c) { sh_dbg_header(c, 1); },
           [](SH_DBG_CONTEXT* c) { sh_dbg_start_indent(c); }, [](SH_DBG_CONTEXT* c) { sh_dbg_end_indent(c); },
           [](SH_DBG_CONTEXT* c) { sh_dbg_enter(c, 4, "f"); }, [](SH_DBG_CONTEXT* c) { sh_dbg_leave(c, 4, "f"); },
           [](SH_DBG_CONTEXT* c) { sh_dbg_outfile(c, "nul"); }, [](SH_DBG_CONTEXT* c) { sh_dbg_read_input(c, "/nonexistent"); },
       }) {
    sh_dbg_set_this(other);
    op(ctx_);
    EXPECT_EQ(sh_dbg_this(), ctx_);
  }
  EXPECT_EQ(sh_dbg_set_this(other), other);
  // Ending the current context leaves no current context behind.
  sh_dbg_term(other);
  EXPECT_EQ(sh_dbg_this(), nullptr);
  // With no current context nothing is to be traced, and that counts as success; 0 is kept for a
  // line that could not be written.
  EXPECT_EQ(_sh_dbg_out(4, "nowhere\n"), 1);
  kvstg_end(pool);
}

}  // namespace
