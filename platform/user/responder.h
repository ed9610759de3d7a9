// The answer of a headless message box (kvplat_responder.h).
#ifndef KVPLAT_RESPONDER_INTERNAL_H
#define KVPLAT_RESPONDER_INTERNAL_H

#include "kvplat_responder.h"
#include "modal_ask.h"
#include "windef.h"

namespace kvuser {

// The name of an ID* answer ("OK", "CANCEL", ...), nullptr for another code.
const char* answer_name(int id);
// Whether the button set of the style (MB_OK .. MB_RETRYCANCEL) is known.
bool known_buttons(UINT type);
// The buttons of a known button set into out (at most 3), in their order on
// the box; *def is the index of the default one. Answers their number.
int box_buttons(UINT type, int* out, int* def);
// The answer to a box of a known button set: callback, KVPLAT_ANSWERS, default button.
int respond(LPCSTR caption, LPCSTR text, UINT type);
// Takes the next entry of KVPLAT_ANSWERS as an ID* code (0 when none or unknown).
int listed_answer();

}  // namespace kvuser

#endif
