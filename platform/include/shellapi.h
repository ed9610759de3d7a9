/* The shell's icon extraction. */
#ifndef KVPLAT_SHELLAPI_H
#define KVPLAT_SHELLAPI_H
#include "windef.h"
#include "winuser.h"

KV_BEGIN_C

/* The icon nIconIndex of a module's icon groups (a negative index: the
 * group of that id) or of an icon file (index 0), read with the module
 * loaded as data; 0xFFFFFFFF answers the number of icons. Null without
 * one. The caller destroys the icon. */
WINBASEAPI HICON WINAPI ExtractIconA(HINSTANCE hInst, LPCSTR pszExeFileName, UINT nIconIndex);

KV_END_C

#endif
