// The select statement and the retrieval arguments of the table entry.
#include <string.h>

#include "core/api/rzwriter.h"
#include "rows/api/rzrowstore.h"

extern "C" {

char* rzRetrieveText(RZ_SYNTAX_WRITER* w, int query) {
  const RZ_ROW_STORE* rs = w->instance->row_store;
  // UNFINISHED: a non-zero query flag adds query mode's where and order-by
  // texts; until query mode exists it gives no text.
  if (query != 0 || rs == nullptr || rs->select == nullptr) return nullptr;
  const RZ_ARG_REF_LIST* refs = rs->argRefs;
  const uint16_t count = refs ? refs->count : 0;
  // Each 0x01 byte stands for the next reference of the list, in order: the
  // length first, then the text in one block.
  size_t size = 1;
  uint16_t next = 0;
  for (const char* p = rs->select; *p; p++)
    size += *p == '\x01' && next < count ? strlen(refs->ref[next++].name) : 1;
  char* text = (char*)kvstg_alc(w->temp_pool, (DWORD)size, w->temp_sub);
  if (text == nullptr) return nullptr;
  char* out = text;
  next = 0;
  for (const char* p = rs->select; *p; p++) {
    if (*p == '\x01' && next < count) {
      const char* name = refs->ref[next++].name;
      size_t n = strlen(name);
      memcpy(out, name, n);
      out += n;
    } else {
      *out++ = *p;
    }
  }
  *out = '\0';
  return text;
}

void rzWriteArguments(RZ_SYNTAX_WRITER* w) {
  static const char* const kTypes[] = {nullptr, "string", "number", "datetime", "date", "time"};
  const RZ_ARG_DEF_LIST* defs = w->instance->row_store->argDefs;
  if (defs == nullptr || defs->count == 0) return;
  rzWriterAppend(w, " arguments=(");
  for (uint16_t i = 0; i < defs->count; i++) {
    const RZ_ARG_DEF& d = defs->arg[i];
    if (i) rzWriterAppend(w, ", ");
    rzWriterAppend(w, "(\"");
    rzWriterAppendQuoted(w, d.name);
    rzWriterAppend(w, "\", ");
    if (d.type < sizeof kTypes / sizeof kTypes[0] && kTypes[d.type]) {
      rzWriterAppend(w, kTypes[d.type]);
      if (d.list) rzWriterAppend(w, "list");
    }
    rzWriterAppendChar(w, ')');
  }
  rzWriterAppend(w, ")\r\n");
}

}  // extern "C"
