// Run control: the start and end of a run, the application object, the halt
// from a script and from outside the interpreter, and the loop guard stack.
#include <gtest/gtest.h>

#include <setjmp.h>

#include <thread>

#include "app_session_fixture.h"
#include "kvstg.h"
#include "libloaderapi.h"
#include "core/api/obref.h"
#include "core/api/rtdebug.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "kvsysslots.h"

namespace {

// Drives a live session from the AppSession fixture through its run, its application object and
// each way of halting it, and reads the outcome from the session record. The fields stop and
// halted carry the result of a halt, so a test sets them to a known value before the call it
// checks. External halts and trace control find their session through the calling thread, so a
// test that unbinds the thread binds ctx_ again before it ends. Loop guards hang on that same
// thread, innermost first.
class RunControl : public AppSession {};

TEST_F(RunControl, InitAnswersItsContextAndRunsClearTheErrorState) {
  EXPECT_EQ(ctx_, rt_init(ctx_, 5));
  // Set beforehand, so that the zero read after each call proves that the call itself cleared it.
  ctx_->stop = 1;
  EXPECT_EQ(1, rt_start_run(ctx_));
  EXPECT_EQ(0, +ctx_->stop);
  ctx_->stop = 1;
  ctx_->instr_count = 99;
  EXPECT_EQ(1, rt_stop_run(ctx_));
  EXPECT_EQ(0, +ctx_->stop);
  EXPECT_EQ(0u, +ctx_->instr_count);
}

TEST_F(RunControl, StopRunUnloadsTheLibrariesOfAnOutermostContextOnly) {
  const std::string library = std::string(KV_BIN_DIR) + "/libkvplat.so";
  struct Case {
    const char* what;
    // The child case makes the session its own parent. rt_stop_run calls ot_free_dll_list in both
    // cases, and a non-null parent makes that call leave the list alone.
    obThis* parent;
    bool unloaded;
  } cases[] = {{"outermost", nullptr, true}, {"child", ctx_, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KVSTG_POOL* pool = ctx_->pool;
    SH_LIST* list = shlist_new(pool, nullptr);
    auto* entry = static_cast<RT_DLL_ENTRY*>(kvstg_alc(pool, sizeof(RT_DLL_ENTRY), nullptr));
    entry->module = LoadLibraryA(library.c_str());
    ASSERT_NE(entry->module, nullptr);
    entry->name = kvstg_strdup(pool, library.c_str(), nullptr);
    ASSERT_TRUE(shlist_insert(list, entry));
    ctx_->dll_list = list;
    ctx_->parent = c.parent;
    rt_stop_run(ctx_);
    // Cleared before the explicit free below, which would otherwise skip the list again and leave
    // the library loaded.
    ctx_->parent = nullptr;
    EXPECT_EQ(c.unloaded, ctx_->dll_list == nullptr);
    if (!c.unloaded) ot_free_dll_list(ctx_);
    EXPECT_EQ(nullptr, +ctx_->dll_list);
  }
}

TEST_F(RunControl, ClassHandleHoldsAReferenceOnTheApplicationObject) {
  start_application();
  EXPECT_EQ(cls_, +ctx_->app_class);
  EXPECT_EQ(app_object_, rt_application_object(ctx_));
  int32_t held = ob_object_reference_count(ctx_, app_object_);
  rt_set_class_handle(ctx_, RT_NO_CLASS_HANDLE, nullptr);
  // Setting a null object clears the holder word and drops exactly the one reference that word
  // stood for.
  EXPECT_EQ(held - 1, ob_object_reference_count(ctx_, app_object_));
  EXPECT_EQ(nullptr, rt_application_object(ctx_));

  // Destroying the object drops the session's reference with it.
  rt_set_class_handle(ctx_, cls_, app_object_);
  ASSERT_EQ(app_object_, rt_application_object(ctx_));
  // The class handle stays set here, so the null answer has to come from the holder word, which is
  // zeroed when the instance goes.
  ob_destroy_obinst(ctx_, app_object_);
  EXPECT_EQ(nullptr, rt_application_object(ctx_));
}

TEST_F(RunControl, HaltRunsTheCloseEventUnlessOneIsRunning) {
  scripted_event_at(KV_SYSSLOT_APPLICATION_CLOSE);
  start_application();
  struct Case {
    const char* what;
    int fire_close;
    int32_t closing;  // close events already running
    size_t runs;
  } cases[] = {
      {"with close", 1, 0, 1},
      {"without close", 0, 0, 0},
      {"inside close", 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before leaves stop at 1, and the check after the call needs to see what this halt
    // did.
    ctx_->stop = 0;
    ctx_->halted = 0;
    rt_vm_state(ctx_)->close_nesting = c.closing;
    // A halt inside the close event does not run it again.
    int halt_inside = -1;
    probe_hook_ = [&](obThis* ctx) { halt_inside = ot_halt(ctx, 1); };
    size_t before = probes_.size();
    EXPECT_EQ(0, ot_halt(ctx_, c.fire_close));
    EXPECT_EQ(c.runs, probes_.size() - before);
    if (c.runs) {
      EXPECT_EQ(0, halt_inside);
    }
    // With close_nesting at 1, ot_halt returns before it touches stop, so the flag stays 0; the
    // other two cases end with 1.
    EXPECT_EQ(c.closing ? 0 : 1, +ctx_->stop);
    // Without a close event ot_halt sets stop but leaves halted as it was, so halted is checked
    // only where the event ran. The probe saw stop at 0 because ot_halt clears it for the event
    // and sets it afterwards.
    if (c.runs) {
      EXPECT_EQ(0, probes_.back().stop);
      EXPECT_EQ(1, +ctx_->halted);
    }
  }
  rt_vm_state(ctx_)->close_nesting = 0;
}

// A loop level as the execution loop runs one: its guard installed for the
// length of the body; 1 when an external halt resumed at it.
template <typename Body>
int guarded_level(obThis* ctx, Body body) {
  RT_LOOP_GUARD guard;
  rt_push_loop_guard(&guard, ctx);
  // The jump skips the pop at the end, so this branch pops the guard itself. The outer link was
  // written before setjmp and is still valid here.
  if (setjmp(guard.resume)) {
    rt_pop_loop_guard(&guard);
    return 1;
  }
  body();
  rt_pop_loop_guard(&guard);
  return 0;
}

TEST_F(RunControl, ExternalHaltResumesAtTheInnermostGuardAlsoAfterANestedLevelEnded) {
  EXPECT_EQ(RT_HALT_NO_GUARD, rt_external_halt());
  int inner = -1;
  int outer = guarded_level(ctx_, [&] {
    // The inner level pops its guard and makes the outer one innermost again. Were it left on the
    // stack, the halt below would jump into a frame that has ended.
    inner = guarded_level(ctx_, [] {});
    rt_external_halt();
    ADD_FAILURE() << "the halt returned";
  });
  EXPECT_EQ(0, inner);
  EXPECT_EQ(1, outer);
  EXPECT_EQ(1, +ctx_->stop);
  EXPECT_EQ(1, +ctx_->halted);
  EXPECT_EQ(nullptr, rt_get_current_task_info(0));

  // The session is looked up before the guard, so an unbound thread gets this answer although no
  // guard is installed either.
  rt_add_task(nullptr);
  EXPECT_EQ(RT_HALT_NO_SESSION, rt_external_halt());
  rt_add_task(ctx_);
}

TEST_F(RunControl, HaltRequestedFromAnotherThreadIsTakenOnce) {
  EXPECT_EQ(0, rt_take_halt_request(ctx_));
  std::thread other([this] { EXPECT_EQ(0, rt_request_halt(ctx_)); });
  other.join();
  // The request only stores a flag. The session stops when rt_take_halt_request swaps that flag
  // for 0, which is also why a second take finds nothing.
  EXPECT_EQ(0, +ctx_->stop);
  EXPECT_EQ(1, rt_take_halt_request(ctx_));
  EXPECT_EQ(1, +ctx_->stop);
  EXPECT_EQ(1, +ctx_->halted);
  EXPECT_EQ(0, rt_take_halt_request(ctx_));
}

TEST_F(RunControl, EverySessionHasRunAndDebuggerStateOfItsOwn) {
  ASSERT_NE(rt_vm_state(ctx_), nullptr);
  ASSERT_NE(rt_debug_state(ctx_), nullptr);
  rt_vm_state(ctx_)->error_no_box = 1;
  rt_debug_state(ctx_)->step_mode = RT_STEP_OVER;
  obThis* child = nullptr;
  ASSERT_EQ(0, ob_mgr_init_shared(ctx_, &child));
  ASSERT_NE(child, nullptr);
  ASSERT_NE(rt_vm_state(child), nullptr);
  ASSERT_NE(rt_debug_state(child), nullptr);
  EXPECT_NE(rt_vm_state(child), rt_vm_state(ctx_));
  EXPECT_NE(rt_debug_state(child), rt_debug_state(ctx_));
  // The child starts from zeroed state although the parent's fields were set before it was
  // created.
  EXPECT_EQ(0, rt_vm_state(child)->error_no_box);
  EXPECT_EQ(RT_STEP_RUN, rt_debug_state(child)->step_mode);
  rt_vm_state(child)->error_no_box = 1;
  // The text is pool memory held by the child's own block, and release_vm_state frees it along
  // with that block.
  _rt_formatted_error(child, RT_ERR_DLL_OPEN, "w_lib.dll");
  EXPECT_NE(rt_vm_state(child)->rt_error_text, nullptr);
  EXPECT_EQ(rt_vm_state(ctx_)->rt_error_text, nullptr);
  ob_mgr_terminate(child);
  rt_add_task(ctx_);
  // The parent's blocks outlive the child's (the sanitizer build catches a
  // use after free here).
  EXPECT_EQ(1, rt_vm_state(ctx_)->error_no_box);
  EXPECT_EQ(RT_STEP_OVER, rt_debug_state(ctx_)->step_mode);
}

TEST_F(RunControl, TraceControlActsOnTheBoundSession) {
  obtest::Scratch scratch;
  const std::string file = scratch.file("trace.log");
  EXPECT_EQ(1, rt_dbg_outfile(file.c_str()));
  rt_dbg_on();
  EXPECT_EQ(1, rt_dbg_set(30));
  EXPECT_EQ(1, sh_dbg_query(ctx_->trace, 30));
  rt_dbg_del(30);
  EXPECT_EQ(0, sh_dbg_query(ctx_->trace, 30));
  rt_add_task(nullptr);
  EXPECT_EQ(0, rt_dbg_set(30));
  // Read straight from the session's trace, which shows that an unbound thread's call changed
  // nothing there.
  EXPECT_EQ(0, sh_dbg_query(ctx_->trace, 30));
  rt_add_task(ctx_);
}

}  // namespace
