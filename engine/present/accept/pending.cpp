// Least definitions of what acceptance calls in other parts of the
// presentation: the edit's window text set as it is, texts taken as their
// own data values.
#include "pending.h"

#include "accept_local.h"
#include "present/api/rzinput.h"
#include "windows.h"

// PENDING: lookup
extern "C" char* rzCodeTableTextToValue(RZ_INSTANCE*, char* text, int16_t) { return text; }

// PENDING: lookup
extern "C" char* rzDropChildDataValue(RZ_INSTANCE* in, RZ_OBJECT*, const char* text) {
  return rzaccept::copy(in, text);
}
