// Test support of the shared-object tests: a main session (the calls
// tests' world: n_calc in an application library) and sessions of their
// own runtime made by the process manager over the same library, each
// with the system type group the runtime library carries.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "core/sessions/session_world.h"
#include "core/api/obprocmgr.h"
#include "core/api/obref.h"
#include "core/api/obsharedobj.h"
#include "core/api/otarglist.h"
#include "core/api/rtvmstate.h"
#include "shdbg.h"

namespace shobjtest {

// The library the runtimes of new sessions open.
inline std::string& library() {
  static std::string path;
  return path;
}

// The runtimes made and not yet ended, and those whose end began.
inline std::atomic<int>& live_runtimes() {
  static std::atomic<int> count{0};
  return count;
}
inline std::atomic<int>& runtimes_ending() {
  static std::atomic<int> count{0};
  return count;
}
// While set, a runtime's end takes a while: a caller that does not wait
// for it finds it still running.
inline std::atomic<bool>& slow_runtime_ends() {
  static std::atomic<bool> slow{false};
  return slow;
}

inline obThis* KVAPI make_runtime(HINSTANCE, const char*, char**, uint32_t, int32_t, KVSTG_POOL* pool, obThis*) {
  obThis* ctx = ob_mgr_init_ex(sh_dbg_init(pool), pool, kvtest::kRuntimeLibrary);
  if (!ctx) return nullptr;
  const char* libs[] = {library().c_str()};
  if (!kvtest::open_runtime_group(ctx) || ob_set_liblist(ctx, libs, 1) != 1) {
    ob_mgr_terminate(ctx);
    return nullptr;
  }
  // The application is the world's: its classes are found by name.
  ctx->appl_library = kvstg_strdup(pool, library().c_str(), nullptr);
  ctx->appl_entry = kvstg_strdup(pool, "app.pbg", nullptr);
  // A failed creation shows no message box in the shared object's session.
  rt_vm_state(ctx)->error_no_box = 1;
  ++live_runtimes();
  return ctx;
}

inline void KVAPI end_runtime(obThis* ctx) {
  ++runtimes_ending();
  if (slow_runtime_ends()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto* trace = ctx->trace;
  ob_mgr_terminate(ctx);
  sh_dbg_term(trace);
  --live_runtimes();
}

inline const OB_RUNTIME_HOOKS kHooks = {make_runtime, end_runtime, nullptr};

class SharedObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = std::make_unique<SessionWorld>(dir_.path(), "main");
    ASSERT_NE(main_->app, nullptr);
    library() = dir_.path() + "/main.kvl";
    previous_ = ob_set_runtime_hooks(&kHooks);
    ctx = main_->ctx;
    rt_vm_state(ctx)->error_no_box = 1;
    registry = ob_get_shared_object_registry(ctx);
    ASSERT_NE(registry, nullptr);
  }
  // The sessions' threads end before the main session does: a thread that
  // is still finishing a call answers into the main session's queue. The
  // main session's end lets go of what it held of shared objects, whose
  // sessions then close themselves: the second shutdown waits for them
  // before the hooks that end their runtimes are given back.
  void TearDown() override {
    ob_destroy_shared_object_registry(ctx);
    ob_destroy_process_mgr();
    main_.reset();
    ob_destroy_process_mgr();
    ob_set_runtime_hooks(previous_);
  }

  // Calls the script function with the arguments; its enumerated result,
  // -1 when it set none.
  int call(int32_t(OBAPI* fn)(obThis*, uint32_t), std::vector<OT_DATA_NODE> args) {
    ot_set_arglist(ctx, args.empty() ? nullptr : args.data(), nullptr);
    ob_set_curr_rtinst_and_return(ctx, nullptr);
    rt_vm_state(ctx)->return_set = 0;
    EXPECT_EQ(fn(ctx, (uint32_t)args.size()), 1);
    const bool set = rt_vm_state(ctx)->return_set != 0;
    ob_unset_curr_rtinst_and_return(ctx);
    uint16_t group = 0;
    OT_STACK_NODE* last = ot_get_return_value(ctx, &group);
    if (!set || !last) return -1;
    EXPECT_EQ(last->item.type, OB_SHOBJ_RESULT_TYPE);
    return (int)last->item.value;
  }
  OT_DATA_NODE text(const char* s) {
    return OT_DATA_NODE{(uint32_t)(uintptr_t)kvstg_strdup(main_->pool(), s, nullptr), OT_WITH_STYLE(0, OT_STYLE_HEAP),
                        OT_STRING};
  }
  int register_object(const char* cls, const char* name) {
    return call(ob_SharedObjectRegister, {text(cls), text(name)});
  }
  int unregister(const char* name) { return call(ob_SharedObjectUnregister, {text(name)}); }

  // A by-reference argument over the variable.
  OT_DATA_NODE ref(OT_DATA_NODE* variable) {
    OT_REFPAK* packet = ot_build_simple_refpak(ctx, variable, main_->app->group_id);
    EXPECT_NE(packet, nullptr);
    return OT_DATA_NODE{(uint32_t)(uintptr_t)packet, OT_PASS_REFPAK, variable->type};
  }

  WorldDir dir_;
  std::unique_ptr<SessionWorld> main_;
  const OB_RUNTIME_HOOKS* previous_ = nullptr;
  obThis* ctx = nullptr;
  OB_SHARED_OBJECT_REGISTRY* registry = nullptr;
};

}  // namespace shobjtest
