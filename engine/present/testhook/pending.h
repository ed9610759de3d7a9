// What the test hook calls of the presentation's other parts that are
// built beside it.
#ifndef KV_TESTHOOK_PENDING_H
#define KV_TESTHOOK_PENDING_H

#include <stdint.h>

#include "kvapi.h"
#include "windows.h"

extern "C" {
// PENDING: control (the least item text of the engine's interface)
int32_t KVAPI rzGetItemString(HWND window, int32_t row, int16_t column, char* text, int16_t size, int16_t buffer,
                              int32_t original);
}

#endif
