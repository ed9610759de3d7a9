// What the external-access functions share: the control record of a window
// they may act on.
#ifndef KV_FNX_LOCAL_H
#define KV_FNX_LOCAL_H

#include "shell/api/fnctldata.h"
#include "windows.h"

// The record of a live window of this process, else null.
const FN_CTLDATA* fnx_record(HWND window);

#endif
