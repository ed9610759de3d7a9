// Sort keys as the sort attributes of the table and group entries read them.
#include "core/api/rzwriter.h"

#include "rows/api/rzrowstore.h"

extern "C" {

void rzWriterAppendSortKeys(RZ_SYNTAX_WRITER* w, const RZ_SORT_KEYS* keys, const char* pad) {
  // A sort text that could not be parsed yet is kept whole in one
  // unresolved key: it is written as it was read, so that each reading
  // and writing gives the same text again.
  const RZ_STATEMENT* first = keys->keys[0].statement;
  if (keys->count == 1 && first && (first->flags & RZ_STMTF_UNRESOLVED)) {
    rzWriterAppendQuoted(w, first->source);
    return;
  }
  rzWriterAppend(w, pad);
  for (uint16_t i = 0; i < keys->count; i++) {
    if (i) rzWriterAppend(w, ", ");
    const RZ_STATEMENT* s = keys->keys[i].statement;
    rzWriterAppendQuoted(w, s ? s->source : nullptr);
    rzWriterAppend(w, keys->keys[i].descending ? " D" : " A");
  }
  rzWriterAppend(w, pad);
}

void rzWriteSort(RZ_SYNTAX_WRITER* w) {
  const RZ_SORT_KEYS* keys = w->instance->row_store->sortKeys;
  if (keys == nullptr || keys->count == 0) return;
  rzWriterAppend(w, " sort=\"");
  rzWriterAppendSortKeys(w, keys, "");
  rzWriterAppend(w, "\"\r\n");
}

}  // extern "C"
