// The select statement and the retrieval arguments of the table entry.
#include <string.h>

#include "core/api/rzwriter.h"
#include "rows/api/rzcriteria.h"
#include "rows/api/rzrowstore.h"

namespace {

// The statement with every 0x01 byte replaced, in order, by the name of
// the next argument reference, in the writer's temporary pool.
char* referencesNamed(RZ_SYNTAX_WRITER* w, const RZ_ROW_STORE* rs, const char* select) {
  const RZ_ARG_REF_LIST* refs = rs->argRefs;
  const uint16_t count = refs ? refs->count : 0;
  // Each 0x01 byte stands for the next reference of the list, in order: the
  // length first, then the text in one block.
  size_t size = 1;
  uint16_t next = 0;
  for (const char* p = select; *p; p++)
    size += *p == '\x01' && next < count ? strlen(refs->ref[next++].name) : 1;
  char* text = (char*)kvstg_alc(w->temp_pool, (DWORD)size, w->temp_sub);
  if (text == nullptr) return nullptr;
  char* out = text;
  next = 0;
  for (const char* p = select; *p; p++) {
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

}  // namespace

extern "C" {

char* rzRetrieveText(RZ_SYNTAX_WRITER* w, int query) {
  RZ_INSTANCE* in = w->instance;
  const RZ_ROW_STORE* rs = in->row_store;
  if (rs == nullptr || rs->select == nullptr) return nullptr;
  // With the query flag the statement carries query mode's criteria and
  // sort order.
  char* withCriteria = query ? rzQueryAddWhere(in, rs->select) : nullptr;
  char* withOrder = withCriteria ? rzQueryAddOrderBy(in, withCriteria) : nullptr;
  if (withCriteria) kvstg_fee(in->pool, withCriteria);
  if (query && !withOrder) return nullptr;
  const char* select = withOrder ? withOrder : rs->select;
  char* text = referencesNamed(w, rs, select);
  if (withOrder) kvstg_fee(in->pool, withOrder);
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
