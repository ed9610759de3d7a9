/* Menus and accelerator tables: menu handles and their items, the menu bar
 * of a top-level window, popup tracking and the translation of accelerator
 * keys into commands. */
#ifndef KVPLAT_WINMENU_H
#define KVPLAT_WINMENU_H
#include "winuser.h" /* which includes this header at its end */

DECLARE_HANDLE(HACCEL);

/* ---- Item flags (AppendMenuA, InsertMenuA, ModifyMenuA, GetMenuState) ---- */
#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_USECHECKBITMAPS 0x0200
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_UNHILITE 0x0000
#define MF_HILITE 0x0080
#define MF_DEFAULT 0x1000
#define MF_SYSMENU 0x2000
#define MF_HELP 0x4000
#define MF_RIGHTJUSTIFY 0x4000
#define MF_MOUSESELECT 0x8000
#define MF_END 0x0080

/* ---- Types and states of MENUITEMINFOA ------------------------------------ */
#define MFT_STRING MF_STRING
#define MFT_BITMAP MF_BITMAP
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_RADIOCHECK 0x0200
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RIGHTORDER 0x2000
#define MFT_RIGHTJUSTIFY MF_RIGHTJUSTIFY
#define MFS_GRAYED 0x0003
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_UNHILITE MF_UNHILITE
#define MFS_DEFAULT MF_DEFAULT

#define MIIM_STATE 0x0001
#define MIIM_ID 0x0002
#define MIIM_SUBMENU 0x0004
#define MIIM_CHECKMARKS 0x0008
#define MIIM_TYPE 0x0010
#define MIIM_DATA 0x0020

/* 44 bytes. With MIIM_TYPE a string item's dwTypeData is its text and cch
 * the buffer's size (GetMenuItemInfoA sets it to the text's length). */
typedef struct tagMENUITEMINFOA {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPSTR dwTypeData;
  UINT cch;
} MENUITEMINFOA, *LPMENUITEMINFOA;
typedef const MENUITEMINFOA* LPCMENUITEMINFOA;

/* ---- Menu messages ---------------------------------------------------------
 * WM_MENUSELECT: wParam MAKELONG(id, or the position of a popup item; flags),
 * lParam the menu; when the menu closes 0xFFFF for the flags and lParam 0.
 * WM_MENUCHAR answers MAKELONG(position, MNC_*). */
#define MNC_IGNORE 0
#define MNC_CLOSE 1
#define MNC_EXECUTE 2
#define MNC_SELECT 3

/* ---- Popup tracking -------------------------------------------------------- */
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_VCENTERALIGN 0x0010
#define TPM_BOTTOMALIGN 0x0020
#define TPM_HORIZONTAL 0x0000
#define TPM_VERTICAL 0x0040
#define TPM_NONOTIFY 0x0080
#define TPM_RETURNCMD 0x0100

typedef struct tagTPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
} TPMPARAMS, *LPTPMPARAMS;

/* ---- Accelerators ----------------------------------------------------------- */
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

typedef struct tagACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
} ACCEL, *LPACCEL;

/* ---- Menus ------------------------------------------------------------------
 * A menu is a list of items; an item is a command (its id), a separator or a
 * popup (its submenu, which the menu owns: destroying the menu destroys it).
 * Items are found by command (searching submenus too) or by position. */
WINBASEAPI HMENU WINAPI CreateMenu(void);
WINBASEAPI HMENU WINAPI CreatePopupMenu(void);
WINBASEAPI BOOL WINAPI DestroyMenu(HMENU hMenu);
WINBASEAPI BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
WINBASEAPI BOOL WINAPI InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
WINBASEAPI BOOL WINAPI ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
WINBASEAPI BOOL WINAPI InsertMenuItemA(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOA lpmi);
WINBASEAPI BOOL WINAPI SetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOA lpmii);
WINBASEAPI BOOL WINAPI GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii);
/* RemoveMenu keeps a popup item's submenu; DeleteMenu destroys it. */
WINBASEAPI BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
WINBASEAPI BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
/* Answer the item's former MF_GRAYED|MF_DISABLED or MF_CHECKED bits, -1 when
 * there is no such item. */
WINBASEAPI BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
WINBASEAPI DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
WINBASEAPI BOOL WINAPI CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags);
WINBASEAPI int WINAPI GetMenuItemCount(HMENU hMenu);
WINBASEAPI UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos);
WINBASEAPI HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos);
/* The item's flags; a popup's count of items in the high byte. */
WINBASEAPI UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
WINBASEAPI int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
WINBASEAPI HMENU WINAPI LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName);
WINBASEAPI HMENU WINAPI LoadMenuIndirectA(const void* lpMenuTemplate);

/* The menu bar of a top-level window takes SM_CYMENU from the top of its
 * client area. */
WINBASEAPI BOOL WINAPI SetMenu(HWND hWnd, HMENU hMenu);
WINBASEAPI HMENU WINAPI GetMenu(HWND hWnd);
WINBASEAPI BOOL WINAPI DrawMenuBar(HWND hWnd);
/* The window's own copy of the system menu (bRevert FALSE; made on first
 * use); bRevert TRUE drops the copy and answers NULL. */
WINBASEAPI HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert);

/* Headless tracking asks the modal responder (kvplat_responder.h): CLICK
 * chooses the command of *value, anything else closes the menu. The choice
 * is posted to the owner as WM_COMMAND, or answered with TPM_RETURNCMD. */
WINBASEAPI BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                                      const RECT* prcRect);
WINBASEAPI BOOL WINAPI TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS lptpm);

WINBASEAPI HACCEL WINAPI LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName);
WINBASEAPI HACCEL WINAPI CreateAcceleratorTableA(LPACCEL paccel, int cAccel);
WINBASEAPI BOOL WINAPI DestroyAcceleratorTable(HACCEL hAccel);
/* The table's entry count for a null destination, else the number of
 * entries copied (at most cAccelEntries); 0 for an unknown table. */
WINBASEAPI int WINAPI CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
/* A key message (WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR, WM_SYSCHAR) matching an
 * entry sends WM_COMMAND (HIWORD 1) to the window, or WM_SYSCOMMAND for a
 * command of the window's system menu; none when the command's item in the
 * window's menu is grayed, but the message still counts as translated. */
WINBASEAPI int WINAPI TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);

#include "winmdi.h"
#endif
