// The pieces the entry readers and writers of this folder share.
#include "entries_local.h"

#include "kvstg.h"

uint16_t rzEntryText(RZ_COMPILE_STATE* cs, char** field, bool required) {
  char* text = rzCompileString(cs);
  if (!text) return required ? 1 : 0;
  kvstg_fee(cs->pool, *field);
  *field = text;
  return 0;
}

void rzEntryWriteAttrs(RZ_SYNTAX_WRITER* w, std::initializer_list<std::pair<const RZ_STATEMENT*, const char*>> attrs) {
  for (const auto& a : attrs) rzWriteAttr(w, a.first, a.second);
}
