// The row selection of the engine's interface, which the notifications
// call.
#ifndef KV_NOTIFY_PENDING_H
#define KV_NOTIFY_PENDING_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "windows.h"

extern "C" {

// PENDING: control (the least row selection of the engine's interface)
int16_t rzSelectRow(HWND window, int32_t row, int select, int repaint);
}

#endif
