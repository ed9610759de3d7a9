/* The list-view window class "KVListView32_70": items with labels, images
 * and state images in icon, small-icon, list and report views, answering
 * the published list-view messages and records (commctrl.h) and telling its
 * parent with the LVN_ and NM_ notifications. */
#ifndef KV_KVLISTVIEW_H
#define KV_KVLISTVIEW_H

#include <windef.h>

#include "kvapi.h"

KV_BEGIN_C
#define KV_LISTVIEW_CLASS "KVListView32_70"
/* The private sort request: lParam points to a KV_LVSORT. */
#define KV_LVM_SORTITEMS 0x10C8

typedef int(CALLBACK* KV_LVCOMPARE)(LPARAM, LPARAM, LPARAM);
typedef struct KV_LVSORT {
  KV_LVCOMPARE compare;
  LPARAM argument;
} KV_LVSORT;

KVEXPORT LRESULT KVAPI KVListViewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* The procedure put on the label editor: Enter gives the focus back to the
 * list, which ends editing. */
KVEXPORT LRESULT KVAPI KVListViewEditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* Sorts the items of a list view by the comparison (called with the two
 * items' application values and the argument); answers what the list
 * answers. */
KVEXPORT LRESULT KVAPI KVListView_SortItems(HWND window, KV_LVCOMPARE compare, LPARAM argument);
/* Registers the class under KVSHR_Instance (a copy of the platform's list
 * view on the new shell when there is one): the class atom or 0. */
ATOM KVListView_Register(void);
int KVListView_Unregister(void);
KV_END_C

#endif
