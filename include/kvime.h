/* A window's input method in the numbered modes the system uses: 1 on,
 * 2 off, 3 disabled, 4 hiragana, 5 full-width katakana, 6 half-width
 * katakana, 7 full-width alphanumeric, 8 half-width alphanumeric. */
#ifndef KV_KVIME_H
#define KV_KVIME_H

#include <windef.h>
#include <wingdi.h>

#include "kvapi.h"

KV_BEGIN_C
/* Sets the window's mode: 1 when the last input-method call it made
 * succeeded, 0 when none was needed or it failed (3 answers 1). */
KVEXPORT int KVAPI SetIMEModeToIMM(HWND window, int mode);
/* The window's mode, 2 to 8. */
KVEXPORT int KVAPI GetIMEModeFromIMM(HWND window);
/* Copies at most size bytes of the last composition's result reading into
 * the buffer, not terminated: the bytes copied, 0 without an input context. */
KVEXPORT int KVAPI GetComposionString(HWND window, char* buffer, int size);
/* The composition font of the window's input context: 1, or 0 without one. */
KVEXPORT int KVAPI SetIMECompFont(HWND window, LOGFONTA* font);
KV_END_C

#endif
