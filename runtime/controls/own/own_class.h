// Registration of the runtime's own control classes under KVSHR_Instance:
// a copy of the platform's class on the new shell when the platform has
// it, else the own procedure with one pointer of window extra bytes.
#ifndef KV_CONTROLS_OWN_CLASS_H
#define KV_CONTROLS_OWN_CLASS_H

#include <windows.h>

// The own procedure alone: global, arrow cursor, no background brush.
ATOM register_plain_class(const char* name, UINT style, WNDPROC proc);
ATOM register_own_class(const char* system_class, const char* name, UINT style, WNDPROC proc);

#endif
