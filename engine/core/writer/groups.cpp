// The group entries, one per group in list order, with their levels
// written as the positions 1, 2, ... of the list.
#include "core/api/rzwriter.h"

static void writeGroup(RZ_SYNTAX_WRITER* w, const RZ_GROUP* g, int32_t position) {
  rzWriterAppend(w, "group(level=");
  rzWriterAppendNumber(w, position);
  rzWriterAppend(w, " header.height=");
  rzWriterAppendNumber(w, g->header ? g->header->height : 0);
  rzWriterAppend(w, " trailer.height=");
  rzWriterAppendNumber(w, g->trailer ? g->trailer->height : 0);
  rzWriterAppend(w, " by=(");
  for (uint16_t i = 0; i < g->by_count; i++) {
    rzWriterAppendChar(w, '"');
    rzWriterAppendQuoted(w, g->by[i] ? g->by[i]->source : nullptr);
    rzWriterAppend(w, "\" ");
  }
  rzWriterAppend(w, ") ");
  if (g->header) {
    rzWriteAttr(w, (const RZ_STATEMENT*)g->header->color, "header.color");
    rzWriteAttr(w, (const RZ_STATEMENT*)g->header->pointer, "header.pointer");
  }
  if (g->trailer) {
    rzWriteAttr(w, (const RZ_STATEMENT*)g->trailer->color, "trailer.color");
    rzWriteAttr(w, (const RZ_STATEMENT*)g->trailer->pointer, "trailer.pointer");
  }
  if (g->sort_keys && g->sort_keys->count) {
    rzWriterAppend(w, " sort=\"");
    rzWriterAppendSortKeys(w, g->sort_keys, " ");
    rzWriterAppendChar(w, '"');
  }
  if (g->new_page) rzWriterAppend(w, "newpage=yes ");
  if (g->reset_page_count) rzWriterAppend(w, "resetpagecount=yes ");
  rzWriterAppend(w, ")\r\n");
}

extern "C" void rzWriteGroups(RZ_SYNTAX_WRITER* w) {
  if (w->instance->row_store == nullptr) return;
  int32_t position = 1;
  for (const RZ_GROUP* g = w->instance->groups; g; g = g->next) writeGroup(w, g, position++);
}
