/* The responder: answers message boxes when no person is there. A box asks,
 * in this order:
 *   1. the callback set with kvplat_set_responder (tests): it gets the
 *      caption, the text and the style and answers an ID* code, or 0 to
 *      leave the box to the next step;
 *   2. the setting KVPLAT_ANSWERS: a comma-separated list of answers (OK,
 *      CANCEL, ABORT, RETRY, IGNORE, YES, NO; any case), of which every box
 *      of the process takes the next one; when the setting changes, the new
 *      list is taken from its start;
 *   3. the box's default button (MB_DEFBUTTON1..3 of its button set).
 * An answer that is not one of the box's buttons (an unknown word too) goes
 * on to the next step; a used list entry counts as taken all the same.
 * Every box is written to standard error in UTF-8 as one block:
 *   --- MessageBox: <caption>
 *   <text>
 *   --- answer: <OK|CANCEL|...>
 */
#ifndef KVPLAT_KVPLAT_RESPONDER_H
#define KVPLAT_KVPLAT_RESPONDER_H
#include "windef.h"

typedef int(CALLBACK* KVPLAT_RESPONDER)(LPCSTR caption, LPCSTR text, UINT type, void* ctx);

/* Sets the callback of the process (NULL removes it). */
KVPLAT_API void kvplat_set_responder(KVPLAT_RESPONDER fn, void* ctx);

#endif
