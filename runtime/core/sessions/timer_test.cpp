// Timing objects: starting and stopping their timers through the native
// methods, the event that runs when a timer elapses (on the thread that
// started it) and the end of a timer whose object was destroyed. Time is
// the platform's virtual clock, moved by the tests.
#include <future>
#include <string>
#include <thread>

#include "core/invoke/invoke_fixture.h"
#include "kvplat_clock.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "obtimer.h"
#include "core/api/otarglist.h"
#include "processthreadsapi.h"
#include "core/api/rtvmstate.h"
#include "kvsysslots.h"

namespace {

using NativeMethod = int32_t(OBAPI*)(obThis*, uint32_t);

// Fixture that builds a stand-alone n_timing class with the fields and event slot the native timer
// methods expect, then calls those methods directly with an instance made current. Timers elapse
// only when a test advances the virtual clock, and their events run only when the owning thread
// calls pump().
class TimerTest : public InvokeTest {
 protected:
  void SetUp() override {
    InvokeTest::SetUp();
    kvplat_clock_set_virtual(1);
    timing_ = declare("n_timing", system("nonvisualobject"));
    // The fixture's events and routines are those of n_timing; the probe
    // takes the first user event slot.
    cls_ = timing_;
    probe_slot();
    const uint16_t cid = OB_HNDL_CLASS(timing_);
    // The order of these two declarations matters: the native methods reach the fields by the
    // fixed numbers KV_SYSFIELD_TIMING_RUNNING and KV_SYSFIELD_TIMING_INTERVAL, not by name.
    ASSERT_EQ(ob_type_field_add(ctx_, app_, cid, "running", OT_BOOLEAN), 0);
    ASSERT_EQ(ob_type_field_add(ctx_, app_, cid, "interval", OT_DOUBLE), 0);
    // User events fill the virtual table up to the timer event's slot.
    uint16_t slot = 0;
    // OB_NO_INDEX also ends the loop, so a failed declaration reaches the assertion below instead
    // of repeating forever.
    for (int i = 0; slot < KV_SYSSLOT_TIMING_TIMER && slot != OB_NO_INDEX; ++i)
      slot = user_event(timing_, ("ue_event" + std::to_string(i)).c_str());
    ASSERT_EQ(slot, KV_SYSSLOT_TIMING_TIMER);
    // The timer event's routine reports its run to the probe.
    script(KV_SYSSLOT_TIMING_TIMER, {});
    set_code(KV_SYSSLOT_TIMING_TIMER, words(probe_op(), push_long(0), return_top()));
    ASSERT_EQ(ob_build_instance_image(ctx_, app_, cid), 0);
    ASSERT_EQ(ob_get_timer_object_mgr(&mgr_), 0);
    ASSERT_NE(mgr_, nullptr);
    ot_set_arglist(ctx_, nullptr, nullptr);
  }
  void TearDown() override {
    kvplat_clock_set_virtual(0);
    InvokeTest::TearDown();
  }

  OB_OBJECT* create() { return ob_create_obinst(ctx_, timing_); }

  // Calls the method on the instance as the current one; its integer
  // return value.
  int16_t call(NativeMethod method, OB_OBJECT* inst, std::vector<OT_DATA_NODE> args = {}) {
    ot_set_arglist(ctx_, args.empty() ? nullptr : args.data(), nullptr);
    // The native methods take their object from the session's current instance, so it is set just
    // around the call. A null inst exercises the case without one.
    ob_set_curr_rtinst_and_return(ctx_, inst);
    rt_vm_state(ctx_)->return_set = 0;
    EXPECT_EQ(method(ctx_, (uint32_t)args.size()), 1);
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    OT_STACK_NODE* last = ot_get_return_value(ctx_, &group);
    EXPECT_NE(last, nullptr);
    EXPECT_EQ(last ? last->item.type : 0, OT_INTEGER);
    // Failure is returned as 0xFFFF, which the cast to int16_t turns into -1. A missing return
    // value gives 0, distinct from both answers of the method.
    return last ? (int16_t)last->item.value : 0;
  }
  int16_t start(OB_OBJECT* inst, OT_DATA_NODE seconds) { return call(timer_Start, inst, {seconds}); }
  int16_t stop(OB_OBJECT* inst) { return call(timer_Stop, inst); }

  OT_DATA_NODE seconds(double s) {
    auto* p = static_cast<double*>(kvstg_alc(pool_, sizeof s, nullptr));
    *p = s;
    // The node carries the block's address in a 32-bit value, and interval() casts it back, so the
    // pool's addresses must fit in 32 bits.
    return OT_DATA_NODE{(uint32_t)(uintptr_t)p, OT_OWN_HEAP_FLAGS, OT_DOUBLE};
  }

  OT_DATA_NODE field(OB_OBJECT* inst, uint32_t index) {
    OT_DATA_NODE out{};
    EXPECT_EQ(inst->get_field(index, &out), 0);
    return out;
  }
  bool running(OB_OBJECT* inst) { return field(inst, KV_SYSFIELD_TIMING_RUNNING).value != 0; }
  // The interval field's value, or -1 when it holds none.
  double interval(OB_OBJECT* inst) {
    OT_DATA_NODE item = field(inst, KV_SYSFIELD_TIMING_INTERVAL);
    // A successful start never stores a negative interval, so -1 cannot be mistaken for a real
    // one.
    if ((item.flags & OT_FLAG_NULL) || !item.value) return -1.0;
    return *reinterpret_cast<double*>((uintptr_t)item.value);
  }

  // How many times the timer event of n_timing ran.
  size_t timer_events() {
    OB_CLASS_DEF* d = def(timing_);
    const uint16_t routine = d->proto_list[d->vtable[KV_SYSSLOT_TIMING_TIMER].proto].record->symbol;
    size_t n = 0;
    // Class and routine must both match, which keeps probe runs of other routines out of the
    // count.
    for (const ProbeRun& r : probes_) n += r.class_id == OB_HNDL_CLASS(timing_) && r.routine_id == routine;
    return n;
  }

  OB_CLASS_HNDL timing_ = 0;
  OB_TIMER_MGR* mgr_ = nullptr;
};

// Dispatches what the calling thread's queue holds; the WM_TIMER messages
// among it.
int pump() {
  MSG m;
  int timers = 0;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    // Counts elapsed timers, not events: a message whose timer has lost its object is counted here
    // although no event runs. Dispatching it calls obTimerProc, which looks the timer up by id and
    // thread.
    timers += m.message == WM_TIMER;
    DispatchMessageA(&m);
  }
  return timers;
}

TEST_F(TimerTest, StartSetsTheIntervalAndRunningFlagAndTheTimerFiresWithIt) {
  OB_OBJECT* inst = create();
  ASSERT_NE(inst, nullptr);
  // The manager is shared by the whole process, so the tests compare its count with this starting
  // value rather than with zero.
  const uint32_t before = ob_timer_mgr_count(mgr_);
  EXPECT_EQ(start(inst, seconds(0.5)), 1);
  EXPECT_TRUE(running(inst));
  EXPECT_EQ(interval(inst), 0.5);
  EXPECT_EQ(ob_timer_mgr_count(mgr_), before + 1);

  // 0.5 seconds become 500 ms: 499 leaves the timer one short, and the next single millisecond
  // makes it due.
  kvplat_clock_advance(499);
  EXPECT_EQ(pump(), 0) << "not due before 500 ms";
  kvplat_clock_advance(1);
  EXPECT_EQ(pump(), 1);
  EXPECT_EQ(timer_events(), 1u);
  kvplat_clock_advance(500);
  EXPECT_EQ(pump(), 1) << "periodic";
  EXPECT_EQ(timer_events(), 2u);

  // The running flag is checked before a timer is made or the interval written, so the refused
  // call leaves 0.5 and the one listed timer as they were.
  EXPECT_EQ(start(inst, seconds(2.0)), -1) << "already running";
  EXPECT_EQ(interval(inst), 0.5);
  EXPECT_EQ(ob_timer_mgr_count(mgr_), before + 1);

  EXPECT_EQ(stop(inst), 1);
  EXPECT_FALSE(running(inst));
  EXPECT_EQ(ob_timer_mgr_count(mgr_), before);
  kvplat_clock_advance(1000);
  EXPECT_EQ(pump(), 0) << "the timer was killed";
  EXPECT_EQ(stop(inst), -1) << "not running";

  // The argument is read as a double whatever its own type, so the long 2 gives 2000 ms.
  EXPECT_EQ(start(inst, longv(2)), 1) << "started again, from a long";
  EXPECT_EQ(interval(inst), 2.0);
  kvplat_clock_advance(1999);
  EXPECT_EQ(pump(), 0);
  kvplat_clock_advance(1);
  EXPECT_EQ(pump(), 1);
  EXPECT_EQ(stop(inst), 1);
  ob_destroy_obinst(ctx_, inst);
}

TEST_F(TimerTest, InvalidIntervalsFailAndLeaveTheObjectStopped) {
  OB_OBJECT* inst = create();
  ASSERT_NE(inst, nullptr);
  const uint32_t before = ob_timer_mgr_count(mgr_);
  // Zero and the negative value fail the greater-than-zero check. 4294967.296 seconds make
  // 4294967296 ms, one more than the limit of 4294967295.
  const struct {
    const char* what;
    OT_DATA_NODE value;
  } cases[] = {
      {"NULL", OT_DATA_NODE{0, 0x0D01, OT_DOUBLE}},
      {"zero", seconds(0.0)},
      {"negative", seconds(-1.5)},
      {"more than 2^32-1 ms", seconds(4294967.296)},
  };
  // Taken before any start, so the loop can show that a refused one leaves both the value and the
  // flags of the interval untouched.
  const OT_DATA_NODE fresh = field(inst, KV_SYSFIELD_TIMING_INTERVAL);
  for (const auto& c : cases) {
    EXPECT_EQ(start(inst, c.value), -1) << c.what;
    EXPECT_FALSE(running(inst)) << c.what;
    const OT_DATA_NODE now = field(inst, KV_SYSFIELD_TIMING_INTERVAL);
    EXPECT_EQ(now.value, fresh.value) << c.what;
    EXPECT_EQ(now.flags, fresh.flags) << c.what;
    EXPECT_EQ(ob_timer_mgr_count(mgr_), before) << c.what;
  }
  // This gives 4294967000 ms, within the limit; one second more would give 4294968000 and be
  // refused.
  EXPECT_EQ(start(inst, seconds(4294967.0)), 1) << "the largest whole second that fits";
  EXPECT_EQ(stop(inst), 1);
  EXPECT_EQ(start(nullptr, seconds(1.0)), -1) << "no current instance";
  EXPECT_EQ(stop(nullptr), -1);
  ob_destroy_obinst(ctx_, inst);
}

TEST_F(TimerTest, DestroyedObjectsTimerIsKilledAtItsNextElapseWithoutEvent) {
  OB_OBJECT* inst = create();
  ASSERT_NE(inst, nullptr);
  const uint32_t before = ob_timer_mgr_count(mgr_);
  ASSERT_EQ(start(inst, seconds(0.1)), 1);
  // Destroying the object clears the instance in the timer's record but leaves the node listed.
  // The next elapse finds the node without an instance, removes it and kills the timer, which is
  // why pump() sees one message and the event count stays 0.
  ob_destroy_obinst(ctx_, inst);
  EXPECT_EQ(ob_timer_mgr_count(mgr_), before + 1) << "kept until it elapses";
  kvplat_clock_advance(100);
  EXPECT_EQ(pump(), 1);
  EXPECT_EQ(timer_events(), 0u);
  EXPECT_EQ(ob_timer_mgr_count(mgr_), before);
  kvplat_clock_advance(1000);
  EXPECT_EQ(pump(), 0) << "the timer was killed";
}

TEST_F(TimerTest, EventRunsOnTheThreadThatStartedTheTimer) {
  OB_OBJECT* inst = create();
  ASSERT_NE(inst, nullptr);
  DWORD event_thread = 0;
  probe_hook_ = [&](obThis*) { event_thread = GetCurrentThreadId(); };
  std::promise<DWORD> started;
  std::promise<void> advanced;
  std::future<void> go = advanced.get_future();
  int starter_timers = -1;
  int16_t stopped = 0;
  // The starter makes, pumps and stops the timer itself, because a thread timer posts to its
  // creator's queue and can only be killed there.
  std::thread starter([&] {
    int16_t result = start(inst, seconds(0.25));
    // The promise is fulfilled even when the start fails, with 0 as the id, so the main thread
    // does not wait in vain.
    started.set_value(result == 1 ? GetCurrentThreadId() : 0);
    // This bound is in real time, unlike the virtual clock that drives the timer.
    if (go.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return;
    starter_timers = pump();
    stopped = stop(inst);
  });
  std::future<DWORD> starter_id = started.get_future();
  ASSERT_EQ(starter_id.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  const DWORD starter_thread = starter_id.get();
  kvplat_clock_advance(250);
  // The starter is still waiting for its signal, so the elapsed timer stays in that thread's queue
  // and no event has run yet.
  EXPECT_EQ(pump(), 0) << "no timer of this thread";
  EXPECT_EQ(timer_events(), 0u);
  advanced.set_value();
  // After the join the starter's results and event_thread can be read without a lock.
  starter.join();
  EXPECT_NE(starter_thread, 0u);
  EXPECT_EQ(starter_timers, 1);
  EXPECT_EQ(timer_events(), 1u);
  EXPECT_EQ(event_thread, starter_thread);
  EXPECT_NE(event_thread, GetCurrentThreadId());
  EXPECT_EQ(stopped, 1);
  ob_destroy_obinst(ctx_, inst);
}

TEST_F(TimerTest, UnlistedTimerOfTheCallbackIsKilledWhenItElapses) {
  const uint32_t before = ob_timer_mgr_count(mgr_);
  // Made directly with SetTimer, so the timer uses the manager's callback but has no node in its
  // list.
  UINT_PTR id = SetTimer(nullptr, 0, 100, obTimerProc);
  ASSERT_NE(id, 0u);
  // The lookup finds no node, so the call kills the timer and fails. The 1000 ms that follow would
  // cover ten periods of 100 ms, yet no message arrives, and the final KillTimer has nothing left
  // to kill.
  EXPECT_EQ(ob_timer_mgr_fire(mgr_, id), OB_E_FAIL);
  kvplat_clock_advance(1000);
  EXPECT_EQ(pump(), 0) << "killed by the failed fire";
  EXPECT_EQ(ob_timer_mgr_count(mgr_), before);
  EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST(TimerManager, FirstUsesFromManyThreadsGetOneManager) {
  std::vector<OB_TIMER_MGR*> seen(8, nullptr);
  std::vector<std::thread> threads;
  // Each thread writes only its own element, and the vector is not resized meanwhile, so the
  // references stay valid. Threads that lose the race to install a manager drop their copy and
  // return the winner's, so the pointers must be equal.
  for (auto& slot : seen) threads.emplace_back([&slot] { ob_get_timer_object_mgr(&slot); });
  for (auto& t : threads) t.join();
  for (OB_TIMER_MGR* m : seen) EXPECT_EQ(m, seen[0]);
  EXPECT_NE(seen[0], nullptr);
}

}  // namespace
