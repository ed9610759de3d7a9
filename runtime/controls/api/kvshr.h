/* Process-wide state of the window-control module, written at library attach
 * and read by the controls; the library file manager reads the launcher
 * template through the hooks the module installs at attach (fdhooks.h). */
#ifndef KV_KVSHR_H
#define KV_KVSHR_H

#include <windef.h>

#include "kvapi.h"
#include "kvc3d.h"

KV_BEGIN_C
/* The runtime library's module instance; every own class is registered under it. */
extern HINSTANCE KVSHR_Instance;
/* 1 when the Windows major version is 4 or later. */
extern int KVSHR_NewShell;
/* The later group of classes registered and unregistered at start-up and
 * teardown: 1 when "KVTabCtrl70" was registered. */
KVEXPORT int KVAPI KVSHR_RegisterControls(HINSTANCE module);
KVEXPORT int KVAPI KVSHR_UnregisterControls(void);
/* Beeps and tells the owner, in a stop box, that the platform does not
 * support the function; the box's answer. */
KVEXPORT int KVAPI KVSHR_FeatureUnsupported(HWND owner);
/* Byte size of the launcher-template resource, 0 when the library has none:
 * where a library stands behind an executable without trailer. */
DWORD KVSHR_LauncherTemplateSize(void);
KV_END_C

#endif
