// What the code tables and drop-down children call of the in-place edit
// and of text acceptance before those are in this tree.
#ifndef KV_CODETABLE_PENDING_H
#define KV_CODETABLE_PENDING_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

// PENDING: edit
/* The drop-down window of the column object's edit record (the child
 * control of a drop-down child column), or null. */
HWND rzEditDropdownWindow(RZ_INSTANCE* instance, RZ_OBJECT* column);
// PENDING: edit
/* Writes a text into the current edit (the setting-text flag set). */
void rzEditSetText(RZ_INSTANCE* instance, const char* text);
// PENDING: accept
/* The plain text of an item (row 0-based, column object), a pool text the
 * caller frees, or null. */
char* rzDropChildCellText(RZ_INSTANCE* instance, int32_t row, RZ_OBJECT* column);

#ifdef __cplusplus
}
#endif

#endif
