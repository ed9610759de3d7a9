// Blocks of per-session state registered by their owners: made with the
// context, reached through the owner's accessor, released once when the
// context ends.
#include <string>
#include <vector>

#include "core/api/obext.h"
#include "core/api/obmgr.h"
#include "ob_session.h"

namespace {

using obtest::Scratch;
using obtest::Session;

// What a subsystem keeps per session in this test.
struct CounterBlock {
  obThis* owner;
  int zero_at_init;  // 1 when the block came zeroed
  int value;
};

std::vector<std::string> g_log;

void log_event(const char* what, obThis* ctx, CounterBlock* block) {
  g_log.push_back(std::string(what) + (block->owner == ctx ? "" : " of another context"));
}

void KVAPI init_first(obThis* ctx, void* block) {
  auto* b = static_cast<CounterBlock*>(block);
  b->zero_at_init = b->owner == nullptr && b->value == 0;
  b->owner = ctx;
  log_event("init first", ctx, b);
}
void KVAPI release_first(obThis* ctx, void* block) { log_event("release first", ctx, static_cast<CounterBlock*>(block)); }
void KVAPI init_second(obThis* ctx, void* block) {
  static_cast<CounterBlock*>(block)->owner = ctx;
  log_event("init second", ctx, static_cast<CounterBlock*>(block));
}
void KVAPI release_second(obThis* ctx, void* block) { log_event("release second", ctx, static_cast<CounterBlock*>(block)); }

const OB_EXT_KIND kFirst = {sizeof(CounterBlock), init_first, release_first};
const OB_EXT_KIND kSecond = {sizeof(CounterBlock), init_second, release_second};

// Both kinds registered once for the program, as their owners would at
// start-up, before the test's contexts are made.
int first_slot() {
  static const int slot = ob_ext_register(&kFirst);
  return slot;
}
int second_slot() {
  static const int slot = (first_slot(), ob_ext_register(&kSecond));
  return slot;
}

// The typed accessor an owner's header gives.
CounterBlock* first_block(obThis* ctx) { return static_cast<CounterBlock*>(ctx->ext[first_slot()]); }
CounterBlock* second_block(obThis* ctx) { return static_cast<CounterBlock*>(ctx->ext[second_slot()]); }

TEST(ObExt, BlocksAreMadeWithTheContextAndReleasedOnceInReverseOrder) {
  Scratch scratch;
  ASSERT_GE(first_slot(), 0);
  ASSERT_GT(second_slot(), first_slot());
  g_log.clear();
  {
    Session s;
    obThis* ctx = s.ctx();
    EXPECT_EQ(g_log, (std::vector<std::string>{"init first", "init second"}));
    CounterBlock* first = first_block(ctx);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ob_ext_block(ctx, first_slot()), first);
    EXPECT_EQ(first->zero_at_init, 1);
    ASSERT_NE(second_block(ctx), nullptr);
    EXPECT_NE(static_cast<void*>(second_block(ctx)), static_cast<void*>(first));
    first->value = 7;
    EXPECT_EQ(first_block(ctx)->value, 7);
    g_log.clear();
  }
  EXPECT_EQ(g_log, (std::vector<std::string>{"release second", "release first"}));
}

TEST(ObExt, DerivedContextHasBlocksOfItsOwn) {
  Scratch scratch;
  obtest::bind_thread_slots();
  first_slot();
  second_slot();
  Session s;
  obThis* parent = s.ctx();
  first_block(parent)->value = 11;
  g_log.clear();
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(parent, &child), 0);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"init first", "init second"}));
  ASSERT_NE(first_block(child), nullptr);
  EXPECT_NE(first_block(child), first_block(parent));
  EXPECT_EQ(first_block(child)->value, 0);
  EXPECT_EQ(first_block(child)->owner, child);
  g_log.clear();
  ob_mgr_terminate(child);
  EXPECT_EQ(g_log, (std::vector<std::string>{"release second", "release first"}));
  // The parent's blocks outlive the child's (the sanitizer build catches a
  // use after free here).
  EXPECT_EQ(first_block(parent)->value, 11);
  EXPECT_EQ(first_block(parent)->owner, parent);
}

// The registration is the process's: a repeated run registers nothing more
// (the slots would run out) and counts the releases of its own sessions.
TEST(ObExt, KindRegisteredLaterIsAbsentFromOlderContexts) {
  Scratch scratch;
  static int late_releases;
  static const OB_EXT_KIND kLate = {sizeof(int), nullptr, [](obThis*, void*) KVAPI { ++late_releases; }};
  static int slot = -1;
  Session older;
  const bool registering = slot < 0;
  if (registering) slot = ob_ext_register(&kLate);
  ASSERT_GE(slot, 0);
  if (registering) {
    EXPECT_EQ(ob_ext_block(older.ctx(), slot), nullptr);
  }
  late_releases = 0;
  {
    Session newer;
    auto* block = static_cast<int*>(ob_ext_block(newer.ctx(), slot));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(*block, 0);
  }
  EXPECT_EQ(late_releases, 1);
  EXPECT_EQ(ob_ext_block(older.ctx(), -1), nullptr);
  EXPECT_EQ(ob_ext_block(older.ctx(), OB_EXT_SLOTS), nullptr);
  EXPECT_EQ(ob_ext_register(nullptr), -1);
}

// A host's kinds come after the runtime's fixed slots, and a fixed slot
// keeps the kind it was given: every copy of the runtime in the process
// then reads a session's table alike.
TEST(ObExt, FixedSlotsKeepTheirKindsAndHostKindsComeAfterThem) {
  static const OB_EXT_KIND kIntruder = {sizeof(int), nullptr, nullptr};
  EXPECT_GE(first_slot(), OB_EXT_FIXED_SLOTS);
  EXPECT_GE(second_slot(), OB_EXT_FIXED_SLOTS);
  EXPECT_EQ(ob_ext_register_fixed(OB_EXT_CALL_STACK, &kIntruder), -1);
  EXPECT_EQ(ob_ext_register_fixed(first_slot(), &kIntruder), -1);
  EXPECT_EQ(ob_ext_register_fixed(-1, &kIntruder), -1);
  EXPECT_EQ(ob_ext_register_fixed(OB_EXT_CALL_STACK, nullptr), -1);
  Scratch scratch;
  Session s;
  // The call stack's block sits at its slot, not the intruder's.
  EXPECT_NE(ob_ext_block(s.ctx(), OB_EXT_CALL_STACK), nullptr);
}

}  // namespace
