// The application object of a run: its creation (shared by every kind of
// run), its open event with the run's command line, and its close and
// release at the end.
#include <string.h>

#include "shell/api/fnactive.h"
#include "shell/api/fndde.h"
#include "shell/api/fnmsgloop.h"
#include "shell/api/fnstartup.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "kvcrt.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/oblocks.h"
#include "core/api/obliblist.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/obroutine.h"
#include "core/api/otrefpak.h"
#include "core/api/rtexec.h"
#include "core/api/rtrunctl.h"
#include "shell/api/fnsessionend.h"
#include "startup_local.h"
#include "kvsysslots.h"

namespace {

constexpr uint32_t kOpenSlot = KV_SYSSLOT_APPLICATION_OPEN;
constexpr uint32_t kCloseSlot = KV_SYSSLOT_APPLICATION_CLOSE;
constexpr uint32_t kLongparmField = KV_SYSFIELD_MESSAGE_LONGPARM;
constexpr uint16_t kApplicationClass = 16488;
constexpr uint16_t kHeapText = 0x0D00;
constexpr uint16_t kObjectReference = 0x0D00;

uint32_t* holder(void** field) { return reinterpret_cast<uint32_t*>(field); }

// Holds the object in the context's field with a counted reference, after
// letting go of the one held before.
void hold(obThis* C, void** field, OB_OBJECT* object) {
  if (*field) ob_clear_instance_ref_no_del(C, holder(field));
  *field = object;
  if (object) ob_insert_inst_ref_dbg(C, object, holder(field), "fnrun", 0);
}

// The object a global variable holds, or null.
OB_OBJECT* global_object(obThis* C, const char* name) {
  const OT_DATA_NODE* var = ob_get_global_var_data(C, name);
  if (!var || (var->flags & OT_FLAG_NULL)) return nullptr;
  return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(var->value));
}

// The global variable named like the object's class, or null.
OT_DATA_NODE* class_variable(obThis* C, OB_OBJECT* object) {
  const char* name = ob_get_obinst_class_name(C, object);
  return name ? ob_get_global_var_data(C, name) : nullptr;
}

// The start tick of the outermost session of the chain of parents.
uint32_t start_tick(obThis* C) {
  if (!C->parent) return GetTickCount();
  const FN_RTCONTEXT* rt = fn_rt_context(ob_root_context(C));
  return rt ? rt->start_tick : GetTickCount();
}

void free_library_list(FN_RTCONTEXT* rt) {
  if (!rt->library_list) return;
  for (char** name = rt->library_list; *name; ++name) kvstg_fee(rt->pool, *name);
  kvstg_fee(rt->pool, rt->library_list);
  rt->library_list = nullptr;
}

// A null-terminated copy of the session's library list in its pool.
char** copy_library_list(obThis* C, KVSTG_POOL* pool) {
  int count = 0;
  char** names = ob_get_liblist(C, &count);
  char** copy = static_cast<char**>(kvstg_alc(pool, sizeof(char*) * (count + 1), nullptr));
  if (copy) {
    for (int i = 0; i < count; ++i) copy[i] = kvstg_strdup(pool, names[i], nullptr);
    copy[count] = nullptr;
  }
  if (names) ob_free_memory(C, names);
  return copy;
}

}  // namespace

int32_t OBAPI FN_AppCreate(obThis* C, OB_CLASS_HNDL application_class) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  // The restart is taken here, also when the new object cannot be made:
  // the run's passes end once no restart is asked for.
  if (rt->restart_requested) {
    ob_clear_unlocked_groups(C);
    ob_mgr_restart(C);
    rt->restart_requested = 0;
  }
  rt->active = 1;
  OB_OBJECT* object = ob_create_obinst(C, application_class);
  if (!object) {
    rt->active = 0;
    return 0;
  }
  if (OT_DATA_NODE* var = class_variable(C, object)) ot_assign_lvalue_obinst(C, var, object, 0);
  rt_set_class_handle(C, application_class, object);
  // Every start and restart sees the same random sequence.
  crt_srand(1);
  hold(C, &rt->application_object, object);
  rt->application_class = application_class;
  hold(C, &rt->message_object, global_object(C, "message"));

  rt->menu_init = 0;
  rt->events_suppressed = 0;
  rt->loop_nesting = 0;
  rt->response_windows = 0;
  rt->start_tick = start_tick(C);
  fn_dde_set_timeout(rt, FN_DDE_TIMEOUT);
  rt->drag_window = nullptr;
  rt->drop_target = nullptr;
  rt->drop_in_progress = 0;
  free_library_list(rt);
  if (ob_get_mode(C) == OB_MODE_EXECUTABLE) rt->library_list = copy_library_list(C, rt->pool);
  return 1;
}

int32_t OBAPI FN_AppOpen(obThis* C, OB_CLASS_HNDL application_class) {
  if (!FN_AppCreate(C, application_class)) return 0;
  FN_RTCONTEXT* rt = fn_rt_context(C);
  const char* line = rt->command_line ? rt->command_line : "";
  char* text = kvstg_strdup(ob_pool(C), line, C->value_subpool);
  OT_DATA_NODE arg{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text)), kHeapText, OT_STRING};
  // Window messages are pumped while the open script waits in a dispatch
  // loop.
  FN_DISPATCH_HANDLER* handler = new FN_DISPATCH_HANDLER;
  OB_DISPATCH_HANDLER* previous = ob_set_windows_dispatch_handler(C, handler);
  const int32_t ran = rtRoutineExec(C, 0, rt->application_object, RT_MODE_OBJECT, 0, &arg, 1, kOpenSlot,
                                    RT_KIND_EVENT, 1);
  ob_set_windows_dispatch_handler(C, previous);
  delete handler;
  return ran == RT_EXEC_RAN ? 1 : 0;
}

int32_t OBAPI FN_AppClose(obThis* C, int32_t fire) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  OB_OBJECT* object = static_cast<OB_OBJECT*>(rt->application_object);
  if (!object) return 0;
  int32_t code = 0;
  if (fire) {
    // The exit code is what the close script stores, not what the last
    // window message fired before left in longparm.
    if (rt->message_object) ob_set_long_field(C, static_cast<OB_OBJECT*>(rt->message_object), kLongparmField, 0);
    FN_EvtFireVtbl(C, object, kCloseSlot);
    if (rt->message_object)
      code = ob_get_long_field(C, static_cast<OB_OBJECT*>(rt->message_object), kLongparmField);
  }
  if (FN_ActiveWindowCount(C) != 0 && !rt->events_suppressed) FN_RtCloseAll(C, 1);
  OT_DATA_NODE* var = class_variable(C, object);
  hold(C, &rt->application_object, nullptr);
  ob_destroy_obinst(C, object);
  if (var) {
    ot_assign_lvalue_obinst(C, var, nullptr, 0);
    *var = OT_DATA_NODE{0, kObjectReference, kApplicationClass};
  }
  FN_AppRelease(C);
  return code;
}

void OBAPI FN_AppRelease(obThis* C) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  free_library_list(rt);
  if (rt->script_files) fnFileCloseAll(C);
  if (rt->idle_timer_running) {
    KillTimer(nullptr, rt->idle_timer_id);
    FN_TimerRemove(rt->idle_timer_id);
    rt->idle_timer_running = 0;
  }
  fnmailLogoffAll(rt);
  hold(C, &rt->message_object, nullptr);
  rt->active = 0;
}
