// Modify texts the control applies on its own behalf: the definition's
// modified state is what it was before.
#include <stdio.h>

#include "core/api/rzinstance.h"
#include "kvrzentries.h"
#include "present/api/rzinput.h"

extern "C" void rzModifyKeepModified(RZ_INSTANCE* in, const char* text) {
  HWND window = in->window;
  char* modified = rzDescribe(window, "rowscriber.syntax.modified");
  if (char* error = rzModify(window, text)) rzStgFree(window, error);
  if (!modified) return;
  if (rzInstanceFromWindow(window) == in) {
    char restore[64];
    snprintf(restore, sizeof restore, "rowscriber.syntax.modified=%s", modified);
    if (char* error = rzModify(window, restore)) rzStgFree(window, error);
  }
  rzStgFree(window, modified);
}
