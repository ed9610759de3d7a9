/* The OLE class browser: the registered classes in a tree view under three
 * roots (insertable objects, custom controls, automation objects), each
 * class with its registry information and, with a type library, its
 * methods, events and properties; and the paste text of the selected node. */
#ifndef KV_KVROIBROWSER_H
#define KV_KVROIBROWSER_H

#include <stdint.h>

#include <commctrl.h>
#include <windows.h>

#include "kvapi.h"
#include "ole/api/kvroiclasslist.h"

KV_BEGIN_C

/* Item kinds (the u32 at the head of every item's record). */
#define KVROI_TREE_ROOT 0x001u
#define KVROI_TREE_MEMBER 0x002u
#define KVROI_TREE_METHODS 0x010u
#define KVROI_TREE_EVENTS 0x020u
#define KVROI_TREE_PROPERTIES 0x040u
#define KVROI_TREE_CLASSINFO 0x080u
#define KVROI_TREE_INSERTABLE 0x100u
#define KVROI_TREE_CONTROLS 0x200u
#define KVROI_TREE_AUTOMATION 0x400u
#define KVROI_TREE_LOADED 0x1000u
/* Request flag of an options record: open the class its key name gives. */
#define KVROI_TREE_OPEN_CLASS 0x2u

/* The browser's dialog: the tree 3107 and OK. */
#define KVROI_BROWSER_DIALOG 32240
#define KVROI_BROWSER_TREE 3107
#define KVROI_BROWSER_SHOW_PASTE 2134
#define KVROI_E_BROWSER_REFUSED ((int32_t)-4011)

/* An item's record: its kind, then a zero-terminated text. */
typedef struct KVROI_TREEITEM {
  uint32_t kind;
  char text[1];
} KVROI_TREEITEM;

/* Loads the tree: 0, or (code << 16) | 0xFF9D for a failure of the thread's
 * OLE state or -4011 for a refusal argument other than 0. */
KVEXPORT int32_t KVAPI KVROI_FindListLoadTree(HWND tree, HWND second, uint32_t refusal, KVROI_CLASSRECORD* options);
KVEXPORT void KVAPI KVROI_TreeViewExpand(HWND tree, uint32_t unused, NMTREEVIEWA* notification);
/* The paste text of the selected item (kept by the browser), or null. */
KVEXPORT const char* KVAPI KVROI_TreeViewGetPasteText(HWND tree);
KVEXPORT void KVAPI KVROI_TreeViewFreePasteText(void);
KVEXPORT void KVAPI KVROI_TreeViewCleanup(HWND tree);
KVEXPORT void KVAPI KVROI_TreeViewPrintIt(void);
/* The browser dialog's procedure (its parameter: an options record). */
INT_PTR CALLBACK KvBrowserDialogProc(HWND dialog, UINT message, WPARAM word, LPARAM value);

KV_END_C

#endif
