/* Process-wide state of the window system, kept from library attach. */
#ifndef KV_SHELLSTATE_H
#define KV_SHELLSTATE_H

#include <windef.h>
#include <winuser.h>

#include <atomic>

#include "kvplat_props.h"
#include "shell/api/fnctldata.h"

/* The runtime library's module handle as the window system received it. */
HINSTANCE fn_lib_instance(void);
/* 1 when the Windows major version is 4 or later. */
int fn_is_windows4(void);
/* The atom of the window property "CTLDATA", added by the first window layer
 * of the process and deleted by the last (0 while none runs). */
extern std::atomic<ATOM> fn_ctldata;
inline ATOM fn_ctldata_atom() { return fn_ctldata.load(std::memory_order_acquire); }
/* FN_CtlFromWnd in line, for the window procedures, which read their
 * windows' records at every message. */
inline FN_CTLDATA* fn_ctl_of(HWND window) { return (FN_CTLDATA*)kvplat_window_atom_prop(window, fn_ctldata_atom()); }
/* fn_ctl_of for the two records every command reads, the control's
 * (FN_SEEN_CONTROL) and its window's (FN_SEEN_WINDOW): what the thread
 * found last for each, kept with the platform's count of property changes,
 * holds while the count stays. */
struct FnCtlSeen {
  HWND window;
  FN_CTLDATA* rec;
  DWORD stamp;
};
enum { FN_SEEN_CONTROL, FN_SEEN_WINDOW };
extern constinit thread_local FnCtlSeen fn_ctl_seen[2];
inline FN_CTLDATA* fn_ctl_of_seen(HWND window, unsigned which) {
  const DWORD stamp = kvplat_window_props_stamp();
  FnCtlSeen& seen = fn_ctl_seen[which];
  if (seen.window == window && seen.stamp == stamp) return seen.rec;
  FN_CTLDATA* rec = fn_ctl_of(window);
  seen = FnCtlSeen{window, rec, stamp};
  return rec;
}

#endif
