// Running inside a development host: an application or a single window of
// a library linked into the host's session and run in the host's loop, and
// the start and stop of the debugging of server components. Each run keeps
// the caller's application class and object and gives them back.
#include "shell/api/fnactive.h"
#include "fnhost.h"
#include "shell/api/fnmsgloop.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnstartup.h"
#include "shell/api/fnwindow.h"
#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obprocmgr.h"
#include "core/api/obref.h"
#include "core/api/obsession.h"
#include "core/api/obsharedobj.h"
#include "core/api/otrefpak.h"
#include "core/api/rtrunctl.h"
#include "fnctl_fields.h"

namespace {

constexpr uint32_t kWindowTypeField = FNF_WINDOW_WINDOWTYPE;
constexpr uint32_t kChild = 1, kPopup = 2;

// The caller's application class and object, and the debugging run's,
// kept between its start and stop.
struct Saved {
  uint32_t class_handle = 0;
  void* object = nullptr;
};
Saved debug_saved;

Saved save(obThis* C) { return Saved{C->app_class, rt_application_object(C)}; }
void restore(obThis* C, const Saved& s) { rt_set_class_handle(C, s.class_handle, s.object); }

// Step 1 of every run: the wait cursor while the application's group is
// found; its class, or class id 0xC000 when it cannot be linked.
OB_CLASS_HNDL link(obThis* C, const char* library, const char* name) {
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  rt_start_run(C);
  const uint16_t group = name ? ob_group_reference(C, library, name, (uint16_t)KV_SYSCLASS_APPLICATION) : OB_NO_GROUP;
  const OB_CLASS_HNDL cls = group != OB_NO_GROUP ? ob_class_reference(C, group, name)
                                                 : OB_HNDL(OB_NO_GROUP, OB_NO_CLASS);
  ob_register_main_session(C);
  SetCursor(previous);
  return cls;
}

bool linked(OB_CLASS_HNDL cls) { return OB_HNDL_CLASS(cls) != OB_NO_CLASS; }

void store_run(obThis* C, HINSTANCE module, HICON large, HICON small, uint32_t flags) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  rt->run_flags = flags;
  rt->application_instance = module;
  rt->run_instance = nullptr;
  rt->previous_instance = nullptr;
  rt->command_line = nullptr;
  rt->show_command = -1;
  rt->large_icon = large;
  rt->small_icon = small;
}

// The loop of one pass: the message loop while a visual object is active,
// else the queued requests once.
void run_pass(obThis* C) {
  if (FN_ActiveWindowCount(C) > 0)
    FN_AppMessageLoop(C);
  else
    ob_run_dispatch_loop(C, 1, 1);
}

// Step 4 of every run.
void end_run(obThis* C) {
  ob_destroy_shared_object_registry(C);
  ob_destroy_process_mgr();
  rt_stop_run(C);
}

}  // namespace

int32_t OBAPI FN_RunApplication(obThis* C, HINSTANCE module, const char* library, const char* name, HICON large,
                                HICON small, uint32_t flags) {
  const OB_CLASS_HNDL cls = link(C, library, name);
  if (linked(cls)) {
    const Saved saved = save(C);
    store_run(C, module, large, small, flags);
    FN_RTCONTEXT* rt = fn_rt_context(C);
    while (FN_AppOpen(C, cls)) {
      run_pass(C);
      if (!rt->restart_requested) break;
    }
    FN_AppClose(C, 1);
    restore(C, saved);
  } else {
    MessageBeep(0);
  }
  end_run(C);
  return linked(cls) ? 1 : 0;
}

int32_t OBAPI FN_RunWindow(obThis* C, HINSTANCE module, const char* library, const char* name, uint32_t flags,
                           OB_CLASS_HNDL window_class, int32_t suppress_events) {
  const OB_CLASS_HNDL cls = link(C, library, name);
  int32_t result = linked(cls) ? 1 : 0;
  if (linked(cls)) {
    const Saved saved = save(C);
    store_run(C, module, nullptr, nullptr, flags);
    FN_RTCONTEXT* rt = fn_rt_context(C);
    while (FN_AppCreate(C, cls)) {
      rt->events_suppressed = suppress_events;
      OB_OBJECT* window = ob_create_obinst(C, window_class);
      if (!window) break;
      if (const char* class_name = ob_class_name(C, window_class)) ot_assign_global_var_obinst(C, class_name, window);
      if (ob_get_uint_field(C, window, kWindowTypeField) == kChild) {
        OT_DATA_NODE popup{kPopup, 0x0500, ob_get_field_type(C, window, kWindowTypeField)};
        ob_set_field(C, window, kWindowTypeField, &popup);
      }
      uint32_t held = (uint32_t)(uintptr_t)window;
      ob_insert_instance_ref(C, window, &held);
      result = FN_WndOpen(C, window, nullptr);
      if (result == -1) {
        ob_clear_instance_ref(C, &held);
        break;
      }
      run_pass(C);
      if (held) ob_clear_instance_ref_no_del(C, &held);
      if (!rt->restart_requested) break;
    }
    FN_AppClose(C, 0);
    restore(C, saved);
    rt->events_suppressed = 0;
  } else {
    MessageBeep(0);
  }
  end_run(C);
  return result;
}

int32_t OBAPI FN_StartOstrelDebug(obThis* C, HINSTANCE module, const char* library, const char* name, HICON large,
                                  HICON small, uint32_t flags) {
  const OB_CLASS_HNDL cls = link(C, library, name);
  if (!linked(cls)) {
    MessageBeep(0);
    return 0;
  }
  debug_saved = save(C);
  store_run(C, module, large, small, flags);
  fn_rt_context(C)->active = 1;
  return 1;
}

int32_t OBAPI FN_StopOstrelDebug(obThis* C) {
  fn_rt_context(C)->active = 0;
  restore(C, debug_saved);
  ob_destroy_process_mgr();
  rt_stop_run(C);
  return 1;
}
