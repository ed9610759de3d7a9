// The sparse entry: the names of the columns whose repeated values are hidden.
#include "core/api/rzwriter.h"

extern "C" void rzWriteSparse(RZ_SYNTAX_WRITER* w) {
  const char* names = w->instance->sparse_names;
  if (names == nullptr) return;
  rzWriterAppend(w, "sparse(names=\"");
  rzWriterAppendQuoted(w, names);
  rzWriterAppend(w, "\")\r\n");
}
