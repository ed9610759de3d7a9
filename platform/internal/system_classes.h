// The system control classes: global classes of no instance that enter the
// class table with its first lookup, so that CreateWindowExA finds them by
// name and GetClassInfoA(NULL, name) hands them out for superclassing.
#ifndef KVPLAT_SYSTEM_CLASSES_H
#define KVPLAT_SYSTEM_CLASSES_H
#include "winuser.h"

struct KvSystemClass {
  LPCSTR name;
  WNDPROC proc;
  UINT style;
  int wnd_extra;
  LPCSTR cursor;  // the IDC_* id of the class cursor
};

// The list, one line a class, ended by an entry without a name.
extern const KvSystemClass kv_system_classes[];

// The procedure of "MDIClient", the client window of a multiple-document frame.
LRESULT CALLBACK kv_mdiclient_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

#endif
