// What the static calls of the drop-down cells that are not in this tree
// yet.
#ifndef KV_STATIC_PENDING_H
#define KV_STATIC_PENDING_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "windows.h"

extern "C" {

// PENDING: lookup
// Shows the drop-down under the edit window (mode 64) or hides it (any
// other mode).
int32_t rzDropdownShow(RZ_INSTANCE* instance, HWND dropdown, HWND edit, int mode);

// PENDING: lookup
// Takes the first row of the drop-down child that begins with the typed
// text; 1 when a row was found and taken.
int32_t rzDropChildIncrementalSearch(HWND child, RZ_INSTANCE* instance, const char* typed);
}

#endif
