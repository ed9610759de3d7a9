// Instance references that the interpreter holds, and garbage collection:
// roots, cycles, the interval of an injected clock, unused groups.
#include <processthreadsapi.h>

#include <functional>
#include <string>
#include <vector>

#include "instance_test_support.h"
#include "core/sessions/test_requests.h"
#include "core/api/obargprep.h"
#include "core/api/obinvoke.h"
#include "core/api/obreqqueue.h"
#include "core/api/obroutlist.h"

namespace {

uint32_t g_now = 0;
uint32_t KVAPI fake_ticks() { return g_now; }

class GcTest : public InstanceTest {
 protected:
  void SetUp() override {
    InstanceTest::SetUp();
    previous_ = ob_set_gc_tick_source(fake_ticks);
    g_now = 100000;
    ctx_->gc_last = g_now;
    ob_set_runtime(ctx_, 1);
    ctx_->runtime_flag = 1;
  }
  void TearDown() override {
    stop_routine();
    ob_set_gc_tick_source(previous_);
    InstanceTest::TearDown();
  }

  // A routine frame whose routine has one local variable.
  void start_routine() {
    lookup_.entries = &local_;
    lookup_.count = 1;
    routine_.locals.lookup = &lookup_;
    frame_.routine = &routine_;
    ASSERT_TRUE(ob_call_stack_push(ctx_, &frame_));
    pushed_ = true;
  }
  void stop_routine() {
    if (!pushed_) return;
    EXPECT_EQ(ob_call_stack_pop(ctx_), &frame_);
    pushed_ = false;
  }

  // The item as the only entry of the expression stack; calls: how many
  // of its entries belong to the call being set up.
  void push(OT_DATA_NODE item, uint32_t calls = 0) {
    stack_[0].item = item;
    ctx_->expr_base = stack_;
    ctx_->expr_top = stack_ + 1;
    ctx_->call_entries = calls;
  }

  // A new instance the session makes, held by the word alone (an
  // uncounted reference); null when it was not made.
  OB_OBJECT* held_by_word(obThis* session, uint32_t* held) {
    OB_OBJECT* o = ob_create_obinst(session, item_);
    if (!o) return nullptr;
    *held = word(o);
    ob_insert_local_inst_ref_dbg(session, o, held, __FILE__, __LINE__);
    return o;
  }

  OT_DATA_NODE object_item(OB_OBJECT* o) {
    return OT_DATA_NODE{word(o), OT_WITH_STYLE(0, OT_STYLE_HEAP), OB_HNDL_CLASS(item_)};
  }

  OB_TICK_SOURCE previous_ = nullptr;
  bool pushed_ = false;
  OB_ROUTINE_FRAME frame_{};
  OB_ROUTINE routine_{};
  OB_LOOKUP lookup_{};
  OB_LOOKUP_ENTRY local_{};
  OB_LOOKUP_ENTRY call_slot_{};
  OT_STACK_NODE stack_[2]{};
  OB_LOOKSYM shared_{};
  OT_DATA_NODE held_{};
  OT_REFPAK packet_{};
  uint32_t owner_word_ = 0;
  uint32_t counted_ = 0;
};

TEST_F(GcTest, InstanceHeldOnlyUncountedSurvivesOnlyWhenReachable) {
  struct Root {
    const char* name;
    std::function<void(OB_OBJECT*)> hold;  // makes a root hold the instance
    bool survives;
  };
  const Root roots[] = {
      {"nothing", [](OB_OBJECT*) {}, false},
      {"expression stack",
       [this](OB_OBJECT* o) {
         push(object_item(o));
       },
       true},
      {"local variable", [this](OB_OBJECT* o) { local_.value = object_item(o); }, true},
      // A routine instance shares its record's table and holds the values.
      {"local variable of a routine instance",
       [this](OB_OBJECT* o) {
         call_slot_.value = object_item(o);
         routine_.value_slots = &call_slot_;
         routine_.value_count = 1;
       },
       true},
      {"reference packet to a variable",
       [this](OB_OBJECT* o) {
         held_ = object_item(o);
         packet_ = OT_REFPAK{OT_REFPAK_VARIABLE, app_->group_id, &held_, nullptr, 0, 0, 0, 0, nullptr, nullptr};
         push(OT_DATA_NODE{word(&packet_), OT_WITH_STYLE(OT_PASS_REFPAK, OT_STYLE_HEAP), OB_HNDL_CLASS(item_)});
       },
       true},
      {"reference packet to a field",
       [this](OB_OBJECT* o) {
         // The owner of the field is held by an uncounted word only.
         OB_OBJECT* owner = create();
         owner_word_ = word(owner);
         ob_insert_local_inst_ref_dbg(ctx_, owner, &owner_word_, __FILE__, __LINE__);
         ob_set_obinst_field(ctx_, owner, kOther, o);
         packet_ = OT_REFPAK{OT_REFPAK_FIELD, app_->group_id, nullptr, owner, kOther, 0, 0, 0, nullptr, nullptr};
         push(OT_DATA_NODE{word(&packet_), OT_WITH_STYLE(OT_PASS_REFPAK, OT_STYLE_HEAP), OB_HNDL_CLASS(item_)});
       },
       true},
      {"shared variable",
       [this](OB_OBJECT* o) {
         local_.value = object_item(o);
         shared_.lookup = &lookup_;
         routine_.locals.lookup = nullptr;
         ob_group_entry(ctx_, app_->group_id)->shared_vars = &shared_;
       },
       true},
      {"marked instance",
       [this](OB_OBJECT* o) {
         OB_OBJECT* owner = create();
         ob_insert_instance_ref(ctx_, owner, &counted_);
         counted_ = word(owner);
         ob_set_obinst_field(ctx_, owner, kOther, o);
       },
       true},
      {"return slot",
       [this](OB_OBJECT* o) {
         ob_set_curr_rtinst_and_return(ctx_, nullptr);
         ctx_->return_slot->item = object_item(o);
       },
       true},
  };
  for (const Root& r : roots) {
    start_routine();
    OB_OBJECT* o = create();
    ASSERT_NE(o, nullptr);
    uint32_t local_word = word(o);
    ob_insert_local_inst_ref_dbg(ctx_, o, &local_word, __FILE__, __LINE__);
    r.hold(o);
    uint32_t before = live_instances();
    ob_run_garbage_collection(ctx_, 1);
    EXPECT_EQ(local_word != 0, r.survives) << r.name;
    EXPECT_EQ(live_instances(), r.survives ? before : before - 1) << r.name;
    // Let go of every root, then collect what is left.
    stop_routine();
    ctx_->expr_base = ctx_->expr_top = nullptr;
    local_ = {};
    routine_.value_slots = nullptr;
    routine_.value_count = 0;
    if (ctx_->return_slot) ob_unset_curr_rtinst_and_return(ctx_);
    ctx_->last_return_slot = nullptr;
    ob_group_entry(ctx_, app_->group_id)->shared_vars = nullptr;
    if (counted_) ob_clear_instance_ref(ctx_, &counted_);
    ob_run_garbage_collection(ctx_, 1);
    EXPECT_EQ(live_instances(), 0u) << r.name;
  }
}

TEST_F(GcTest, CyclesAreCollected) {
  OB_OBJECT* a = create();
  OB_OBJECT* b = create();
  ASSERT_TRUE(a && b);
  ASSERT_EQ(ob_set_obinst_field(ctx_, a, kOther, b), 1);
  ASSERT_EQ(ob_set_obinst_field(ctx_, b, kOther, a), 1);
  // Held from outside the cycle, by a counted reference: nothing goes.
  uint32_t outside = word(a);
  ob_insert_instance_ref(ctx_, a, &outside);
  ob_run_garbage_collection(ctx_, 1);
  EXPECT_EQ(live_instances(), 2u);
  ob_clear_instance_ref_no_del(ctx_, &outside);
  EXPECT_EQ(live_instances(), 2u);
  ob_run_garbage_collection(ctx_, 1);
  EXPECT_EQ(live_instances(), 0u);
}

// A field packet that is on no stack keeps its instance through a
// collection, as a counted reference does; the instance goes with the
// packet's release, or with a collection after the packet left it.
TEST_F(GcTest, FieldPacketHoldsItsInstanceThroughACollection) {
  for (const bool release_first : {true, false}) {
    OB_OBJECT* o = create();
    ASSERT_NE(o, nullptr);
    OT_REFPAK* p = ot_build_field_refpak(ctx_, app_->group_id, o, kCount, 0, 0);
    ASSERT_NE(p, nullptr);
    ob_run_garbage_collection(ctx_, 1);
    EXPECT_EQ(live_instances(), 1u) << release_first;
    EXPECT_EQ(p->instance, o);
    if (release_first) {
      ot_release_refpak(ctx_, p);
      EXPECT_EQ(live_instances(), 0u);
      continue;
    }
    // Held by a local word as well, the packet's release leaves it to the
    // collector.
    uint32_t local_word = word(o);
    ob_insert_local_inst_ref_dbg(ctx_, o, &local_word, __FILE__, __LINE__);
    ot_release_refpak(ctx_, p);
    EXPECT_EQ(live_instances(), 1u);
    ob_run_garbage_collection(ctx_, 1);
    EXPECT_EQ(live_instances(), 0u);
    EXPECT_EQ(local_word, 0u);
  }
}

TEST_F(GcTest, RunsAtMostOncePerIntervalUnlessForced) {
  auto unreachable = [this] {
    OB_OBJECT* o = create();
    static uint32_t w;
    w = word(o);
    ob_insert_local_inst_ref_dbg(ctx_, o, &w, __FILE__, __LINE__);
  };
  unreachable();
  const struct {
    uint32_t after;  // ms since the last collection
    int force;
    bool runs;
  } cases[] = {{0, 0, false}, {OB_GC_INTERVAL_MS, 0, false}, {OB_GC_INTERVAL_MS + 1, 0, true},
               {10, 0, false},   {10, 1, true}};
  for (const auto& c : cases) {
    g_now = ctx_->gc_last + c.after;
    ob_run_garbage_collection(ctx_, c.force);
    EXPECT_EQ(live_instances(), c.runs ? 0u : 1u) << c.after << " " << c.force;
    if (c.runs) {
      EXPECT_EQ(+ctx_->gc_last, g_now);
      unreachable();
    }
  }
  // Not while the session is not running.
  ctx_->runtime_flag = 0;
  ob_run_garbage_collection(ctx_, 1);
  EXPECT_EQ(live_instances(), 1u);
}

TEST_F(GcTest, UnusedUnlockedGroupLeavesMemoryLockedGroupsStay) {
  OB_GROUP* spare = ob_new_group(ctx_, lib_.c_str(), "spare.pbg", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  ASSERT_NE(spare, nullptr);
  uint16_t spare_id = spare->group_id;
  ob_run_garbage_collection(ctx_, 1);
  OB_GROUP_ENTRY* gone = ob_group_entry(ctx_, spare_id);
  ASSERT_NE(gone, nullptr);
  EXPECT_TRUE(!gone->slot || !gone->slot->group) << "the unused group is still in memory";
  OB_GROUP_ENTRY* app = ob_group_entry(ctx_, app_->group_id);
  EXPECT_TRUE(app->slot && app->slot->group == app_);
  OB_GROUP_ENTRY* sys = ob_group_entry(ctx_, sys_->group_id);
  EXPECT_TRUE(sys->slot && sys->slot->group == sys_);
}

// What the shared variables of a derived session or of another session of
// its family hold stays through the derived session's collection.
TEST_F(GcTest, ADerivedSessionKeepsWhatTheSharedVariablesOfAnySessionOfItsFamilyHold) {
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
  child->runtime_flag = 1;
  struct Case {
    const char* holder;
    obThis* session;  // whose shared variable holds the instance, or null
    bool survives;
  };
  const Case cases[] = {{"nothing", nullptr, false}, {"its own", child, true}, {"its parent's", ctx_, true}};
  for (const Case& c : cases) {
    OB_OBJECT* o = ob_create_obinst(child, item_);
    ASSERT_NE(o, nullptr) << c.holder;
    uint32_t local_word = word(o);
    ob_insert_local_inst_ref_dbg(child, o, &local_word, __FILE__, __LINE__);
    EXPECT_EQ(live_instances(child), 1u) << c.holder;
    EXPECT_EQ(live_instances(), 0u) << c.holder << ": the parent's list holds none";
    OB_GROUP_ENTRY* own = c.session ? ob_group_state(c.session, app_->group_id) : nullptr;
    OB_LOOKSYM* kept = own ? own->shared_vars : nullptr;
    if (own) {
      local_.value = object_item(o);
      lookup_.entries = &local_;
      lookup_.count = 1;
      shared_.lookup = &lookup_;
      own->shared_vars = &shared_;
    }
    ob_run_garbage_collection(child, 1);
    EXPECT_EQ(local_word != 0, c.survives) << c.holder;
    EXPECT_EQ(live_instances(child), c.survives ? 1u : 0u) << c.holder;
    if (own) own->shared_vars = kept;
    local_ = {};
    ob_run_garbage_collection(child, 1);
    EXPECT_EQ(live_instances(child), 0u) << c.holder;
  }
  ob_mgr_terminate(child);
}

// The sessions of a family reach each other's instances through the groups
// they share: a collection by any of them keeps what a running routine of
// another one holds on its expression stack or in its locals.
TEST_F(GcTest, WhatARunningRoutineOfAnySessionOfTheFamilyHoldsStays) {
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
  child->runtime_flag = 1;
  struct Case {
    const char* name;
    obThis* collector;  // makes the instance and collects
    obThis* holder;     // whose running routine holds it
    bool on_stack;      // on the expression stack, else in a local
    bool other_thread;  // the holder is bound to another thread: the collection waits
  };
  const Case cases[] = {{"the root's, on the derived session's stack", ctx_, child, true, false},
                        {"the root's, in a local of the derived session", ctx_, child, false, false},
                        {"the derived session's, on the root's stack", child, ctx_, true, false},
                        {"the derived session's, in a local of the root", child, ctx_, false, false},
                        {"the root's, on the stack of a derived session on another thread", ctx_, child, true, true},
                        {"the root's, in a local of a derived session on another thread", ctx_, child, false, true}};
  for (const Case& c : cases) {
    OB_OBJECT* o = ob_create_obinst(c.collector, item_);
    ASSERT_NE(o, nullptr) << c.name;
    uint32_t local_word = word(o);
    ob_insert_local_inst_ref_dbg(c.collector, o, &local_word, __FILE__, __LINE__);
    lookup_.entries = &local_;
    lookup_.count = 1;
    routine_.locals.lookup = &lookup_;
    frame_.routine = &routine_;
    ASSERT_TRUE(ob_call_stack_push(c.holder, &frame_)) << c.name;
    OT_STACK_NODE* const base = c.holder->expr_base;
    OT_STACK_NODE* const top = c.holder->expr_top;
    if (c.on_stack) {
      stack_[0].item = object_item(o);
      c.holder->expr_base = stack_;
      c.holder->expr_top = stack_ + 1;
    } else {
      local_.value = object_item(o);
    }
    const int32_t thread = c.holder->session_thread;
    if (c.other_thread) c.holder->session_thread = static_cast<int32_t>(GetCurrentThreadId()) + 1;
    ob_run_garbage_collection(c.collector, 1);
    c.holder->session_thread = thread;
    EXPECT_NE(local_word, 0u) << c.name << " was collected";
    // Once the routine has ended, the instance goes.
    EXPECT_EQ(ob_call_stack_pop(c.holder), &frame_) << c.name;
    c.holder->expr_base = base;
    c.holder->expr_top = top;
    local_ = {};
    stack_[0] = {};
    ob_run_garbage_collection(c.collector, 1);
    EXPECT_EQ(local_word, 0u) << c.name << " outlived the routine";
  }
  ob_mgr_terminate(child);
}

// The sessions of a family share their groups' instance lists: one
// collection unmarks, marks and sweeps the instances every member made, and
// what the requests queued with any member hold stays.
TEST_F(GcTest, ACollectionCoversTheInstancesAndQueuesOfEveryMemberOfTheFamily) {
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
  child->runtime_flag = 1;
  ASSERT_NE(+child->request_queue, nullptr);
  enum Hold { kFieldOfCountedInstance, kQueuedRequest, kNothing };
  struct Case {
    const char* name;
    obThis* maker;      // makes the instance
    obThis* holder;     // whose instance or queue holds it
    obThis* collector;
    Hold hold;
    bool survives;
  };
  const Case cases[] = {
      {"the root's, in a field of the derived session's counted instance", ctx_, child, ctx_,
       kFieldOfCountedInstance, true},
      {"the derived session's, in a field of the root's counted instance", child, ctx_, child,
       kFieldOfCountedInstance, true},
      {"the root's, held by a request queued with the derived session", ctx_, child, ctx_, kQueuedRequest, true},
      {"the derived session's, held by a request queued with the root", child, ctx_, child, kQueuedRequest, true},
      {"the derived session's, held by nothing, at the root's collection", child, child, ctx_, kNothing, false},
      {"the root's, held by nothing, at the derived session's collection", ctx_, ctx_, child, kNothing, false},
  };
  for (const Case& c : cases) {
    OB_OBJECT* o = ob_create_obinst(c.maker, item_);
    ASSERT_NE(o, nullptr) << c.name;
    uint32_t local_word = word(o);
    ob_insert_local_inst_ref_dbg(c.maker, o, &local_word, __FILE__, __LINE__);
    uint32_t counted = 0;
    reqtest::Log log;
    reqtest::Held request(&log, 1, reqtest::kLocal);
    auto* queue = c.holder->request_queue;
    if (c.hold == kFieldOfCountedInstance) {
      OB_OBJECT* owner = ob_create_obinst(c.holder, item_);
      ASSERT_NE(owner, nullptr) << c.name;
      counted = word(owner);
      ob_insert_instance_ref(c.holder, owner, &counted);
      ASSERT_EQ(ob_set_obinst_field(c.holder, owner, kOther, o), 1) << c.name;
    } else if (c.hold == kQueuedRequest) {
      request->on_mark = [o](obThis* s) { ob_mark_rtinst_used(s, o); };
      ASSERT_EQ(queue->AddRequest(request.get()), 0) << c.name;
    }
    ob_run_garbage_collection(c.collector, 1);
    EXPECT_EQ(local_word != 0, c.survives) << c.name;
    if (c.hold == kQueuedRequest) {
      EXPECT_EQ(log.marked, std::vector<int>{1}) << c.name;
    }
    // Once nothing holds it any more, the next collection takes it.
    queue->CancelAll();
    if (counted) ob_clear_instance_ref(c.holder, &counted);
    ob_run_garbage_collection(c.collector, 1);
    EXPECT_EQ(local_word, 0u) << c.name;
    EXPECT_EQ(live_instances(ctx_) + live_instances(child), 0u) << c.name;
  }
  ob_mgr_terminate(child);
}

// One collection covers the family and is not entered again: a collection
// that a destroy event asks of another member while it runs does nothing.
TEST_F(GcTest, NoMemberCollectsWhileACollectionOfItsFamilyRuns) {
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
  child->runtime_flag = 1;
  uint32_t local_word = 0;
  ASSERT_NE(held_by_word(ctx_, &local_word), nullptr);
  child->gc_last = g_now - 1000;
  const uint32_t before = child->gc_last;
  int asked = 0;
  recorder_.hook = [&](obThis*) {
    ++asked;
    ob_run_garbage_collection(child, 1);
  };
  ob_run_garbage_collection(ctx_, 1);
  recorder_.hook = nullptr;
  EXPECT_EQ(local_word, 0u) << "the unreachable instance went";
  EXPECT_EQ(asked, 1) << "its destroy event ran";
  EXPECT_EQ(+child->gc_last, before) << "the derived session collected inside the root's collection";
  EXPECT_EQ(+child->gc_running, 0);
  ob_run_garbage_collection(child, 1);
  EXPECT_EQ(+child->gc_last, g_now) << "afterwards it collects";
  ob_mgr_terminate(child);
}

// A destroy event of the collection may end another member of the family:
// the collection passes over that member's instances from then on, and the
// ended session's instances went with it (meant for the sanitizer build,
// where reading the ended session's list is an error).
TEST_F(GcTest, AMemberEndedByADestroyEventIsPassedOverByTheCollection) {
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
  child->runtime_flag = 1;
  uint32_t root_word = 0, child_word = 0;
  ASSERT_NE(held_by_word(ctx_, &root_word), nullptr);
  ASSERT_NE(held_by_word(child, &child_word), nullptr);
  obThis* ending = child;
  recorder_.hook = [&ending](obThis*) {
    obThis* session = ending;
    ending = nullptr;
    if (session) ob_mgr_terminate(session);
  };
  ob_run_garbage_collection(ctx_, 1);
  recorder_.hook = nullptr;
  EXPECT_EQ(ending, nullptr) << "no destroy event ran";
  EXPECT_EQ(root_word, 0u) << "the root's unreachable instance stayed";
  EXPECT_EQ(child_word, 0u) << "the ended session's instance stayed";
  EXPECT_EQ(live_instances(ctx_), 0u);
  EXPECT_EQ(+ctx_->gc_running, 0);
}

// A group nobody holds leaves memory at the root's collection, unless a
// derived session has a copy of its shared variables; when that session
// ends, the next collection takes the group.
TEST_F(GcTest, AGroupStaysInMemoryWhileADerivedSessionHoldsItsVariables) {
  OB_GROUP* spare = ob_new_group(ctx_, lib_.c_str(), "spare.pbg", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  ASSERT_NE(spare, nullptr);
  const uint16_t id = spare->group_id;
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
  ASSERT_NE(ob_session_shared_vars(child, spare), nullptr);
  ob_run_garbage_collection(ctx_, 1);
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx_, id);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->slot && entry->slot->group == spare) << "the group left memory under the derived session";
  ob_mgr_terminate(child);
  ob_run_garbage_collection(ctx_, 1);
  entry = ob_group_entry(ctx_, id);
  EXPECT_TRUE(!entry->slot || !entry->slot->group) << "the unused group is still in memory";
}

// A routine running on an instance calls the instance's own create event,
// which takes no reference (the running-instance stack keeps the instance):
// an instance nobody refers to runs the event, which collects (or calls the
// event of another instance, which collects, leaving the first a caller
// further down the stack), in its own session or another of the family.
// The collection keeps it and the event goes on with its own fields; once
// it no longer runs, the next collection takes it (under the sanitizer
// build, a collected running instance is a use of freed memory).
TEST_F(GcTest, AnInstanceThatRunsOutlivesACollectionWithoutReferences) {
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
  child->runtime_flag = 1;
  struct Case {
    const char* name;
    obThis* runner;  // makes the instances, whose events run in it
    obThis* collector;
    bool nested;     // the collection runs in the event of another instance the event calls
  };
  const Case cases[] = {
      {"current instance, its session collects", ctx_, ctx_, false},
      {"caller down the stack, its session collects", ctx_, ctx_, true},
      {"current instance of the derived session, the root collects", child, ctx_, false},
      {"caller down the stack of the root, the derived session collects", ctx_, child, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OB_OBJECT* outer = ob_create_obinst(c.runner, item_);
    OB_OBJECT* inner = c.nested ? ob_create_obinst(c.runner, item_) : nullptr;
    ASSERT_TRUE(outer && (inner || !c.nested));
    int events = c.nested ? 2 : 1;  // events of the case still to come; destroy events pass
    int32_t kept = 0;               // events that found their own field as they wrote it
    std::vector<void*> runners;
    recorder_.hook = [&](obThis* s) {
      if (events == 0) return;
      OB_OBJECT* self = s->curr_rtinst;
      runners.push_back(self);
      const int32_t value = 70 + events;
      if (--events > 0) {
        OT_DATA_NODE result{0, OB_NULL_ANY_FLAGS, OT_ANY};
        ob_invoke_static(inner, nullptr, ctor_, 0, nullptr, &result);
      } else {
        const uint32_t before = live_instances(c.runner);
        ob_run_garbage_collection(c.collector, 1);
        EXPECT_EQ(live_instances(c.runner), before) << "the collection took a running instance";
      }
      ob_set_long_field(s, self, kCount, value);
      if (ob_get_long_field(s, self, kCount) == value) ++kept;
    };
    // A routine of the outer instance runs (a native one: no frame of its
    // own) and calls the instance's event.
    ob_set_curr_rtinst_and_return(c.runner, outer);
    ASSERT_FALSE(ob_inst_is_held(outer));
    OT_DATA_NODE result{0, OB_NULL_ANY_FLAGS, OT_ANY};
    ob_invoke_static(outer, nullptr, ctor_, 0, nullptr, &result);
    const std::vector<void*> ran = c.nested ? std::vector<void*>{outer, inner} : std::vector<void*>{outer};
    EXPECT_EQ(runners, ran);
    EXPECT_EQ(kept, c.nested ? 2 : 1) << "an event lost its own field";
    ob_unset_curr_rtinst_and_return(c.runner);
    recorder_.hook = nullptr;
    ob_run_garbage_collection(c.collector, 1);
    EXPECT_EQ(live_instances(ctx_) + live_instances(child), 0u) << "an instance that no longer runs stayed";
  }
  ob_mgr_terminate(child);
}

// A call without a routine frame (a native call, a request on a proxy)
// runs on an instance too: that instance and its caller's stay through a
// collection, while one beside them that nothing refers to goes.
TEST_F(GcTest, ACallWithoutARoutineFrameKeepsItsInstancesThroughACollection) {
  OB_OBJECT* caller = create();
  OB_OBJECT* callee = create();
  ASSERT_TRUE(caller && callee && create());
  ob_set_curr_rtinst_and_return(ctx_, caller);
  ob_set_curr_rtinst_and_return(ctx_, callee);
  ASSERT_EQ(ob_call_stack_count(ctx_), 0u);
  ob_run_garbage_collection(ctx_, 1);
  EXPECT_EQ(live_instances(), 2u);
  for (OB_OBJECT* o : {caller, callee}) {
    ob_set_long_field(ctx_, o, kCount, 5);
    EXPECT_EQ(ob_get_long_field(ctx_, o, kCount), 5);
  }
  ob_unset_curr_rtinst_and_return(ctx_);
  ob_unset_curr_rtinst_and_return(ctx_);
  ob_run_garbage_collection(ctx_, 1);
  EXPECT_EQ(live_instances(), 0u) << "an instance that no longer runs stayed";
}

TEST_F(GcTest, LastReferenceDestroysUnlessTheInterpreterHoldsTheInstance) {
  struct Hold {
    const char* name;
    std::function<void(OB_OBJECT*)> hold;
    bool destroyed;
  };
  const Hold holds[] = {
      {"nothing", [](OB_OBJECT*) {}, true},
      {"current instance", [this](OB_OBJECT* o) { ob_set_curr_rtinst_and_return(ctx_, o); }, false},
      {"return slot",
       [this](OB_OBJECT* o) {
         ob_set_curr_rtinst_and_return(ctx_, nullptr);
         ctx_->return_slot->item = object_item(o);
       },
       false},
      {"expression stack",
       [this](OB_OBJECT* o) {
         push(object_item(o));
       },
       false},
      {"entries of the call being set up",
       [this](OB_OBJECT* o) {
         push(object_item(o), 1);
       },
       true},
  };
  for (const Hold& h : holds) {
    OB_OBJECT* o = create();
    ASSERT_NE(o, nullptr);
    uint32_t holder = word(o);
    ob_insert_instance_ref(ctx_, o, &holder);
    h.hold(o);
    ob_clear_instance_ref(ctx_, &holder);
    EXPECT_EQ(holder, 0u) << h.name;
    EXPECT_EQ(live_instances(), h.destroyed ? 0u : 1u) << h.name;
    ctx_->expr_base = ctx_->expr_top = nullptr;
    ctx_->call_entries = 0;
    if (ctx_->return_slot || ctx_->curr_rtinst) ob_unset_curr_rtinst_and_return(ctx_);
    if (!h.destroyed) ob_destroy_obinst(ctx_, o);
  }
}

TEST_F(GcTest, RunningInstanceStackSavesAndRestores) {
  OB_OBJECT* a = create();
  OB_OBJECT* b = create();
  OT_DATA_NODE args[1] = {object_item(a)};
  ctx_->curr_args = args;
  ctx_->curr_arg_count = 1;
  ob_set_curr_rtinst_and_return(ctx_, a);
  OT_STACK_NODE* outer = ctx_->return_slot;
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->item.flags, OB_NULL_ANY_FLAGS);
  EXPECT_EQ(outer->item.type, OT_ANY);
  EXPECT_EQ(+ctx_->curr_args, nullptr);
  ob_set_curr_rtinst_and_return(ctx_, b);
  EXPECT_EQ(+ctx_->curr_rtinst, b);
  ob_unset_curr_rtinst_and_return(ctx_);
  EXPECT_EQ(+ctx_->curr_rtinst, a);
  EXPECT_EQ(+ctx_->return_slot, outer);
  EXPECT_NE(+ctx_->last_return_slot, nullptr);
  // Destroying an instance clears it from the saved state.
  ob_destroy_obinst(ctx_, a);
  EXPECT_EQ(+ctx_->curr_rtinst, nullptr);
  ob_unset_curr_rtinst_and_return(ctx_);
  EXPECT_EQ(+ctx_->curr_args, args);
  EXPECT_EQ(args[0].value, 0u);
  EXPECT_EQ(+ctx_->return_slot, nullptr);
  ob_destroy_obinst(ctx_, b);
}

// Calls nested deeper than the stack's room: each level gets a fresh NULL
// return slot, and unwinding gives every caller back its own instance and
// its own slot with what it held.
TEST_F(GcTest, RunningInstanceStackKeepsEveryLevelAcrossItsGrowth) {
  constexpr uint32_t kDepth = 3 * OB_RTINST_STACK_STEP + 5;
  std::vector<OB_OBJECT*> made;
  for (uint32_t i = 0; i < kDepth; ++i) {
    made.push_back(create());
    ASSERT_NE(made.back(), nullptr);
  }
  for (uint32_t i = 0; i < kDepth; ++i) {
    ob_set_curr_rtinst_and_return(ctx_, made[i]);
    auto* slot = ctx_->return_slot;
    ASSERT_NE(slot, nullptr) << i;
    EXPECT_EQ(+slot->item.flags, OB_NULL_ANY_FLAGS) << i;
    EXPECT_EQ(+slot->item.type, OT_ANY) << i;
    EXPECT_EQ(+slot->item.value, 0u) << i;
    slot->item.value = 1000 + i;
  }
  for (uint32_t i = kDepth; i-- > 0;) {
    EXPECT_EQ(+ctx_->curr_rtinst, made[i]) << i;
    EXPECT_EQ(+ctx_->return_slot->item.value, 1000 + i) << i;
    ob_unset_curr_rtinst_and_return(ctx_);
  }
  EXPECT_EQ(+ctx_->curr_rtinst, nullptr);
  EXPECT_EQ(+ctx_->return_slot, nullptr);
  for (OB_OBJECT* o : made) ob_destroy_obinst(ctx_, o);
}

}  // namespace
