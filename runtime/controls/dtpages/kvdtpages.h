/* Ready-made pieces for design tools: the file chooser of icons, pointers,
 * pictures, libraries and other resources with its hook procedures, and the
 * help call of their Help buttons, which reaches the system-and-help
 * library "kvsys70j" when it can be loaded. */
#ifndef KV_KVDTPAGES_H
#define KV_KVDTPAGES_H

#include <windows.h>

#include "kvapi.h"

KV_BEGIN_C

/* What the chooser is for. */
enum {
  KV_RES_ICON = 0,
  KV_RES_DRAGICON = 1,
  KV_RES_POINTER = 2,
  KV_RES_RICHTEXT = 4,
  KV_RES_IMAGE = 5,
  KV_RES_LIBRARY = 6,
  KV_RES_RESOURCEFILE = 7,
  KV_RES_LIBRARIES = 8,
  KV_RES_TEMPLATE = 9,
  KV_RES_IMAGEALL = 10,
  KV_RES_BITMAP = 11,
  KV_RES_ANSILIBRARY = 12,
  KV_RES_ANSILIBRARIES = 13
  /* any other kind: a picture */
};

/* The open-file dialog for a kind: nonzero when a file was chosen, the
 * buffer then holding its path. A built-in name (one holding "!") starts
 * empty; a path starts in its directory with the file name alone. */
KVEXPORT BOOL KVAPI KV_GetResourceName(DWORD help_owner, HWND owner, int kind, char* name, int size, DWORD help_id);
/* The chooser's hook, and the subclass of its Explorer-style parent. */
KVEXPORT UINT_PTR CALLBACK KV_GetResourceNameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT CALLBACK KV_GetResourceNameSubProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/* The caller's records of the pages, handed over as the page record's
 * item data. The apply callback answers nonzero to accept the values. */
typedef struct FontSheetData FontSheetData;
typedef struct PointerSheetData PointerSheetData;
typedef struct DragDropSheetData DragDropSheetData;

/* Font page flags. */
#define KV_FONTSHEET_PRINTER 0x01
#define KV_FONTSHEET_SCREEN 0x02
#define KV_FONTSHEET_TEXTCOLOR 0x08
#define KV_FONTSHEET_BACKCOLOR 0x10
#define KV_FONTSHEET_BACKEXTRA 0x20
#define KV_FONTSHEET_READONLY 0x40
#define KV_FONTSHEET_NOSTRIKEOUT 0x80
struct FontSheetData {
  DWORD help_id;
  COLORREF background; /* in/out */
  DWORD flags;
  COLORREF text;  /* in/out */
  LOGFONTA* font; /* in/out; its height is the size in points, negative */
  struct KVSTG_POOL* pool;
  DWORD help_owner;
  DWORD reserved;
  int(KVAPI* apply)(FontSheetData* data);
};

struct PointerSheetData {
  char name[260]; /* in/out */
  DWORD help_id;
  DWORD reserved1;
  char** library; /* where pointer files and library entries are loaded from */
  DWORD help_owner;
  DWORD reserved2;
  int(KVAPI* apply)(PointerSheetData* data);
};

/* Drag-and-drop and icon page flags. */
#define KV_DDSHEET_AUTOMATIC 0x02
#define KV_DDSHEET_ICONS 0x04
#define KV_DDSHEET_LISTDISABLED 0x08
#define KV_DDSHEET_LISTHIDDEN 0x10
struct DragDropSheetData {
  DWORD automatic; /* in/out, with KV_DDSHEET_AUTOMATIC */
  char name[260];  /* in/out */
  DWORD help_id;
  DWORD flags;
  char** library;
  DWORD help_owner; /* also the application context */
  DWORD reserved;
  int(KVAPI* apply)(DragDropSheetData* data);
};

/* The pages' dialog procedures (dialogs 165, 166, and 167 or 168) and the
 * font page's sample box. */
KVEXPORT INT_PTR CALLBACK KV_FontSheetProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT INT_PTR CALLBACK KV_PointerSheetProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT INT_PTR CALLBACK KV_DragDropSheetProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT CALLBACK KV_FontSheetSubClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/* The help library's entry: help owner and help id. */
typedef void(KVAPI* KV_HELPFORDIALOGEX)(DWORD help_owner, DWORD help_id);

KV_END_C

#endif
