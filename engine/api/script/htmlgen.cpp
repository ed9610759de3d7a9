// The actions posted back from a control's HTML form.
#include "kvrzentries.h"

// UNFINISHED: applying a posted-back action waits for the same HTML
// generation (the form's action and context texts it writes); until then
// every action fails with -5.
extern "C" int16_t KVAPI rzSetHTMLAction(HWND, const char*, const char*) { return -5; }
