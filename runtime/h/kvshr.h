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
/* Byte size of the launcher-template resource, 0 when the library has none:
 * where a library stands behind an executable without trailer. */
DWORD KVSHR_LauncherTemplateSize(void);
/* Starts and ends the three-dimensional look of the controls for a session
 * of the module instance; starts and ends pair up, the last end stops it. */
KVEXPORT int KVAPI KVC_Initialize(HINSTANCE module);
KVEXPORT int KVAPI KVC_Terminate(void);
KV_END_C

#endif
