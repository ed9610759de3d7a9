// Least Describe and Modify until the control's own land: the paths the
// mouse and the buttons use, answered from and written to the instance.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/api/rzinstance.h"
#include "pending.h"
#include "rows/api/rzrowstore.h"

namespace {

// Answers are copies in the instance's pool, which is where rzStgFree gives them back.
char* pool_text(RZ_INSTANCE* in, const char* text) { return kvstg_strdup(in->pool, text, in->sub); }

}  // namespace

// PENDING: control
extern "C" KVEXPORT char* KVAPI rzDescribe(HWND window, const char* request) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !request) return nullptr;
  char text[32];
  if (!strcmp(request, "rowscriber.zoom")) {
    snprintf(text, sizeof text, "%d", in->zoom);
    return pool_text(in, text);
  }
  if (!strcmp(request, "rowscriber.syntax.modified"))
    return pool_text(in, in->state1 & RZ_SF1_CHANGED ? "yes" : "no");
  if (!strcmp(request, "rowscriber.table.updatetable")) {
    const char* table = in->row_store ? in->row_store->updateTable : nullptr;
    // An empty table name is answered like a missing one; the update action takes "?" as having
    // nothing to update.
    return pool_text(in, table && *table ? table : "?");
  }
  // Any other request gets "!", which is a pool text too and has to be freed.
  return pool_text(in, "!");
}

// PENDING: control
extern "C" KVEXPORT char* KVAPI rzModify(HWND window, const char* command) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !command) return nullptr;
  const char* value = strchr(command, '=');
  if (!value) return nullptr;
  ++value;
  // Length of the part before the equals sign: for "rowscriber.zoom=150" the sign is at index 15,
  // so path is 15 and value points at "150".
  const size_t path = static_cast<size_t>(value - 1 - command);
  // The lengths must agree as well, so a name that is merely the beginning of a longer path does
  // not match.
  auto is = [&](const char* name) { return strlen(name) == path && !strncmp(command, name, path); };
  if (is("rowscriber.zoom")) {
    in->zoom = static_cast<int16_t>(atoi(value));
  } else if (is("rowscriber.syntax.modified")) {
    // Any value other than "yes" clears the flag.
    if (!strcmp(value, "yes"))
      in->state1 |= RZ_SF1_CHANGED;
    else
      in->state1 &= ~RZ_SF1_CHANGED;
  }
  // Null means no error; a command for another path gets the same answer and changes nothing.
  return nullptr;
}

// PENDING: control
extern "C" KVEXPORT int32_t KVAPI rzStgFree(HWND window, char* text) {
  // The window is needed to find the pool the text came from; a null text is left alone.
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (in && text) kvstg_fee(in->pool, text);
  return 0;
}
