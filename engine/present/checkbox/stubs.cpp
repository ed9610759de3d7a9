// The custom-control entry points of the library: present for the hosts
// that look them up, without effect.
#include "present/api/rzlookup.h"

extern "C" KVEXPORT int32_t KVAPI rzControlFlags(int32_t, int32_t, int32_t) { return 0; }
extern "C" KVEXPORT int32_t KVAPI rzControlInfo(void) { return 0; }
extern "C" KVEXPORT int32_t KVAPI rzControlStyle(int32_t, int32_t, int32_t, int32_t) { return 0; }
extern "C" KVEXPORT BOOL KVAPI rzControlStyleDlgProc(HWND, UINT, WPARAM, LPARAM) { return TRUE; }
