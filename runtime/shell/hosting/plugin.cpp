// Plug-in sessions: a protected runtime that a host program starts in a
// pool of its own, whose application's open event runs at once and whose
// window lives in the host's window; its libraries must lie inside a
// directory the setting KVPLUGIN_PATH names. In such a session only child,
// popup and response windows open.
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>
#include <set>
#include <string>

#include "shell/api/fnactive.h"
#include "fnhost.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnwndprocs.h"
#include "shell/api/fnstartup.h"
#include "shell/api/fnwindow.h"
#include "kvplat_base.h"
#include "controls/api/kvshr.h"
#include "core/api/obinst.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obprocmgr.h"
#include "core/api/obref.h"
#include "core/api/obreqqueue.h"
#include "core/api/obsession.h"
#include "core/api/rtexec.h"
#include "kvsysslots.h"

namespace {

// The protection of a plug-in session: every bit but bit 6.
constexpr int32_t kProtection = (int32_t)0xFFFFFFBF;
constexpr DWORD kPoolFlags = 0x2002;
constexpr uint32_t kOpenSlot = KV_SYSSLOT_APPLICATION_OPEN, kCloseSlot = KV_SYSSLOT_APPLICATION_CLOSE;

std::mutex sessions_lock;
std::set<const obThis*>& sessions() {
  static std::set<const obThis*> plugin_sessions;
  return plugin_sessions;
}

// The host path of a directory or file with links resolved, "" when it
// does not exist.
std::string resolved(const char* winpath) {
  char host[PATH_MAX];
  if (kvplat_path_to_host(winpath, host, sizeof host) < 0) return "";
  char real[PATH_MAX];
  return realpath(host, real) ? std::string(real) : std::string();
}

// Whether every library lies inside one of the directories KVPLUGIN_PATH
// names (';' between them); without the setting none does.
bool libraries_allowed(const char** libraries, uint32_t count) {
  char setting[4096];
  const DWORD n = GetEnvironmentVariableA("KVPLUGIN_PATH", setting, sizeof setting);
  if (n == 0 || n >= sizeof setting) return false;
  std::set<std::string> dirs;
  for (char* part = strtok(setting, ";"); part; part = strtok(nullptr, ";"))
    if (std::string dir = resolved(part); !dir.empty()) dirs.insert(dir + "/");
  for (uint32_t k = 0; k < count; ++k) {
    const std::string file = libraries && libraries[k] ? resolved(libraries[k]) : "";
    bool inside = false;
    for (const std::string& dir : dirs) inside = inside || file.compare(0, dir.size(), dir) == 0;
    if (!inside) return false;
  }
  return count > 0;
}

void mark(obThis* C, bool plugin) {
  std::lock_guard<std::mutex> hold(sessions_lock);
  if (plugin)
    sessions().insert(C);
  else
    sessions().erase(C);
}

}  // namespace

int32_t fn_plugin_session(const obThis* C) {
  std::lock_guard<std::mutex> hold(sessions_lock);
  return sessions().count(C) ? 1 : 0;
}

// UNFINISHED: the session-context interface is handed to the session once
// the distributed-objects layer comes; until then it is not kept.
int32_t OBAPI FN_PluginStart(HINSTANCE module, const char* name, const char** libraries, uint32_t count,
                             int32_t open_window, int32_t width, int32_t height, int32_t machine_code,
                             obThis* share, HWND parent, OB_CLASS_HNDL window_class,
                             const char* command_line, KVSTG_POOL** pool_slot, obThis** context_slot,
                             OB_OBJECT** window_slot, HWND* window_handle, void* session_context) {
  (void)session_context;
  if (!libraries_allowed(libraries, count)) return -2;
  KVSTG_POOL* pool = kvstg_begin_allocflags(0, kPoolFlags);
  if (!pool) return -1;
  *pool_slot = pool;
  int32_t status = 0;
  obThis* C = FN_RuntimeCreate(module, name, libraries, count, pool, machine_code, share, &status);
  if (!C) {
    kvstg_end(pool);
    *pool_slot = nullptr;
    return -2;
  }
  *context_slot = C;
  kvstg_set_pool_name(pool, nullptr, "Plugin RTE/RTF");
  KVC_Initialize(module);
  mark(C, true);
  C->protected_session = kProtection;
  ob_set_external_message_loop(C, 1);
  FN_RTCONTEXT* rt = fn_rt_context(C);
  rt->command_line = kvstg_strdup(pool, command_line ? command_line : "", nullptr);
  OT_DATA_NODE empty{};
  rtRoutineExec(C, 0, rt->application_object, RT_MODE_OBJECT, 0, &empty, 1, kOpenSlot, RT_KIND_EVENT, 0);
  if (OB_HNDL_CLASS(window_class) == OB_NO_CLASS || !OB_HNDL_CLASS(window_class)) return 0;
  OB_OBJECT* window = ob_create_obinst(C, window_class);
  if (!window) return -4;
  *window_slot = window;
  ob_insert_instance_ref(C, window, (uint32_t*)window_slot);
  if (open_window && !*window_handle && FN_WndOpen(C, window, parent) != 1) return -3;
  const FN_CTLDATA* rec = FN_CtlFromObj(C, window);
  HWND handle = rec ? rec->window : *window_handle;
  *window_handle = handle;
  rt->frame_window = handle;
  if (handle) {
    SetWindowPos(handle, nullptr, 0, 0, width, height, SWP_NOACTIVATE | SWP_NOZORDER);
    ShowWindow(handle, SW_SHOWNOACTIVATE);
  }
  return 0;
}

// The loader registry and the process manager are the process's: other
// sessions of the host may still use them, so they stay.
// The objects active in place in the window (one inside a Rowscriber control
// too) are deactivated first, without a retry: the window goes right after.
// UNFINISHED: the memory manager's remaining pools and the font
// substitution list are released once those services come.
int32_t OBAPI FN_PluginStop(obThis** context_slot, KVSTG_POOL** pool_slot, OB_OBJECT** window_slot,
                            HWND* window_handle) {
  obThis* C = context_slot ? *context_slot : nullptr;
  if (window_handle && *window_handle) {
    if (IsWindow(*window_handle)) {
      if (C) {
        FN_RzOleDeactivate(fn_rt_context(C), 0);
        FN_OleDeactivateInPlace(fn_rt_context(C), *window_handle, 1, 0);
      }
      FN_WndClose(*window_handle);
      DestroyWindow(*window_handle);
    }
    *window_handle = nullptr;
  }
  if (C) ob_run_dispatch_loop(C, 0, 1);
  if (C && window_slot && *window_slot) ob_clear_instance_ref(C, (uint32_t*)window_slot);
  if (window_slot) *window_slot = nullptr;
  if (C && fn_rt_context(C) && fn_rt_context(C)->application_object) {
    FN_RTCONTEXT* rt = fn_rt_context(C);
    rtRoutineExec(C, 0, rt->application_object, RT_MODE_OBJECT, 0, nullptr, 0, kCloseSlot, RT_KIND_EVENT, 0);
    KVC_Terminate();
    mark(C, false);
    FN_RuntimeDestroy(C);
    *context_slot = nullptr;
    if (pool_slot && *pool_slot) kvstg_end(*pool_slot);
    if (pool_slot) *pool_slot = nullptr;
  }
  return 0;
}
