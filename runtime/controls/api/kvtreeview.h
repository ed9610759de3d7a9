/* The tree-view window class "KVTreeView32_70": a hierarchy of items with
 * labels, images, state images, lines and expand buttons, answering the
 * published tree-view messages and records (commctrl.h) and telling its
 * parent with the TVN_ and NM_ notifications. The exported functions work
 * through the messages alone. */
#ifndef KV_KVTREEVIEW_H
#define KV_KVTREEVIEW_H

#include <windef.h>

#include <commctrl.h>

#include "kvapi.h"

KV_BEGIN_C
#define KV_TREEVIEW_CLASS "KVTreeView32_70"
/* Next-item codes of the control beyond the published ones: the next and the
 * previous item in depth-first order whatever is expanded, the last item of
 * the tree and the last visible item. */
#define KV_TVGN_NEXTANY 100
#define KV_TVGN_PREVIOUSANY 101
#define KV_TVGN_LASTANY 102
#define KV_TVGN_LASTVISIBLE 105

KVEXPORT LRESULT KVAPI KVTreeProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* The procedure put on the label editor: Enter gives the focus back to the
 * tree, which ends editing. */
KVEXPORT LRESULT KVAPI KVTreeEditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* Expands the item and everything below it, depth first (null or TVI_ROOT:
 * the whole tree, then shows the first root item); a first expansion is
 * told to the parent again. */
KVEXPORT void KVAPI KVTreeView_ExpandAll(HWND window, HTREEITEM item);
/* The number of parents above the item. */
KVEXPORT int KVAPI KVTreeView_GetLevel(HWND window, HTREEITEM item);
/* Makes the window as high as the whole rows that fit in it now; 0 without
 * a top item or a whole row. */
KVEXPORT int KVAPI KVTreeView_SetIntegralHeight(HWND window);
/* Sorts the children of sort->hParent and, below them, every level; the
 * answer of the first sort. */
KVEXPORT LRESULT KVAPI KVTreeView_SortAllCB(HWND window, const TVSORTCB* sort);
/* Registers the class under KVSHR_Instance (a copy of the platform's tree
 * view on the new shell when there is one): the class atom or 0. */
ATOM KVTreeView_Register(void);
int KVTreeView_Unregister(void);
KV_END_C

#endif
