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

/* The help library's entry: help owner and help id. */
typedef void(KVAPI* KV_HELPFORDIALOGEX)(DWORD help_owner, DWORD help_id);

KV_END_C

#endif
