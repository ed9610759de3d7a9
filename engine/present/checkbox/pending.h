// What the self-drawn cells call of text acceptance and the in-place edit
// before those are in this tree.
#ifndef KV_CHECKBOX_PENDING_H
#define KV_CHECKBOX_PENDING_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

// PENDING: accept
/* Accepts a text (a pool text it frees) into the current item while the
 * modified flag is set: 1 when the cell may be left. Its least form in
 * this tree takes no text and answers 1. */
int rzAcceptText(RZ_INSTANCE* instance, char* text);
// PENDING: edit
/* The drop-down window of the current edit record, or null. */
HWND rzEditCurrentDropdown(RZ_INSTANCE* instance);
// PENDING: edit
/* An edit record's drop-down window, its width percentage and its copy of
 * the edit-style word; 0 for no such record. */
int rzEditRecordDropdown(RZ_INSTANCE* instance, int32_t record, HWND* dropdown, uint16_t* percent, uint32_t* style);

#ifdef __cplusplus
}
#endif

#endif
