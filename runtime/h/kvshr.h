/* Process-wide state of the window-control module, written at library attach
 * and read by the controls; the library file manager reads the launcher
 * template through the hooks the module installs at attach (fdhooks.h). */
#ifndef KV_KVSHR_H
#define KV_KVSHR_H

#include <windef.h>

#include "kvapi.h"

KV_BEGIN_C
/* The runtime library's module instance; every own class is registered under it. */
extern HINSTANCE KVSHR_Instance;
/* 1 when the Windows major version is 4 or later. */
extern int KVSHR_NewShell;
/* The later group of classes registered and unregistered at start-up and
 * teardown: 1 when "KVTabCtrl70" was registered (or is not built yet). */
KVEXPORT int KVAPI KVSHR_RegisterControls(HINSTANCE module);
KVEXPORT int KVAPI KVSHR_UnregisterControls(void);
/* Beeps and tells the owner, in a stop box, that the platform does not
 * support the function; the box's answer. */
KVEXPORT int KVAPI KVSHR_FeatureUnsupported(HWND owner);
/* Byte size of the launcher-template resource, 0 when the library has none:
 * where a library stands behind an executable without trailer. */
DWORD KVSHR_LauncherTemplateSize(void);
/* Starts and ends the three-dimensional look of the controls for a session
 * of the module instance; starts and ends pair up, the last end stops it. */
KVEXPORT int KVAPI KVC_Initialize(HINSTANCE module);
KVEXPORT int KVAPI KVC_Terminate(void);
/* The styles of a border kind (0 none, 1 and 2 plain, 3 resizable, 4 none,
 * 5 and 6 sunken): the window style and the extended style it takes. */
KVEXPORT DWORD KVAPI KVC_Style(DWORD style, UINT kind);
KVEXPORT DWORD KVAPI KVC_StyleEx(DWORD ex_style, UINT kind);
/* A window's border kind recorded and its styles changed to it. */
KVEXPORT void KVAPI KVC_SetBorder(HWND window, UINT kind);
/* A control given the three-dimensional look with its border kind, and a
 * main window given it; both record what the window was given. */
KVEXPORT void KVAPI KVC_SubClass3D(HWND window, UINT flag, UINT kind);
KVEXPORT void KVAPI KVC_SubClassMain3D(HWND window);
/* The recorded look of a window: its flag and border kind, -1 without one. */
KVEXPORT int KVAPI KVC_Get3DKind(HWND window);
KV_END_C

#endif
