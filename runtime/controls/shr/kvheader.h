/* The header window class "KVHeader32_70": the row of column titles above a
 * report list; it answers the published header messages and records
 * (commctrl.h) and tells its parent with the HDN_ and NM_ notifications. */
#ifndef KV_KVHEADER_H
#define KV_KVHEADER_H

#include <windef.h>

#include "kvapi.h"

KV_BEGIN_C
#define KV_HEADER_CLASS "KVHeader32_70"
KVEXPORT LRESULT KVAPI KVHeaderProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* Registers the class under KVSHR_Instance (a copy of the platform's header
 * class on the new shell when there is one): the class atom or 0. */
ATOM KVHeader_Register(void);
int KVHeader_Unregister(void);
KV_END_C

#endif
