/* The simple tab control "KVTabCtrl70": one row of equal tabs along the top,
 * each optionally tied to a page window shown while the tab is selected. Its
 * data lives in a movable global block in the window property "KVStore"; it
 * talks to its parent and children with the private messages below. */
#ifndef KV_KVSIMPLETAB_H
#define KV_KVSIMPLETAB_H

#include <windef.h>

#include "kvapi.h"

KV_BEGIN_C
#define KV_SIMPLETAB_CLASS "KVTabCtrl70"
#define KV_SIMPLETAB_STORE "KVStore"

/* To the control. */
#define KVTAB_ADDTAB (WM_USER + 200)         /* wParam id, lParam SimpleTabEntry*: the id */
#define KVTAB_REMOVETAB (WM_USER + 201)      /* wParam id: 0 removed, 1 not found */
#define KVTAB_SETPAGE (WM_USER + 202)        /* wParam id, lParam page window: 0, or 1 refused */
#define KVTAB_NOTIFYCHILDREN (WM_USER + 203) /* itself to every child of a control */
#define KVTAB_SELECT (WM_USER + 204)         /* wParam id: a click on that tab */
#define KVTAB_BROADCAST (WM_USER + 205)      /* lParam a message for every child of a control */
#define KVTAB_GETSELECTED (WM_USER + 206)    /* the selected tab's id, 0 none */
#define KVTAB_SENDTOPAGE (WM_USER + 207)     /* lParam a message for the selected page */
/* To the parent (wParam id, lParam the tab's entry) and the children. */
#define KVTAB_SELCHANGING (WM_USER + 220) /* a nonzero answer keeps the selection */
#define KVTAB_SELCHANGE (WM_USER + 221)
#define KVTAB_REFRESH (WM_USER + 222)

/* Entry flags. */
#define KVTAB_SELECTED 0x0001u
#define KVTAB_HASPAGE 0x0200u

/* One tab, and the record of KVTAB_ADDTAB. */
typedef struct SimpleTabEntry {
  char* label;
  DWORD flags;
  int id;
  RECT rect;
  HWND page;
} SimpleTabEntry;

KVEXPORT LRESULT KVAPI kvTabProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* The child-enumeration callbacks: send lParam as a message to a child of a
 * control, destroy a window, show a window with lParam. */
KVEXPORT BOOL KVAPI KVTabMsgAllChildren(HWND child, LPARAM message);
KVEXPORT BOOL KVAPI KVTabCloseChildWindows(HWND child, LPARAM unused);
KVEXPORT BOOL KVAPI KVTabShowChildWindows(HWND child, LPARAM show);
KVEXPORT int KVAPI kvTabHardLink(void);
/* Registration under KVSHR_Instance: 1 when the class was registered. The
 * unregistration deletes the class's background brush. */
KVEXPORT int KVAPI KVSHR_RegisterTabCtrl(void);
KVEXPORT int KVAPI KVSHR_UnregisterTabCtrl(void);
KV_END_C

#ifdef __cplusplus
static_assert(sizeof(SimpleTabEntry) == 32, "simple tab entry");
#endif

#endif
