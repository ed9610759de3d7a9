// A display text typed or chosen for a column turned into its data value
// through the column's code table.
#include "codetable_local.h"
#include "kvcrt.h"
#include "kvstg.h"

extern "C" char* rzCodeTableTextToValue(RZ_INSTANCE* in, char* text, int16_t column) {
  RZ_CODETABLE* table = rzColumnCodeTable(in, column);
  if (!table || !text || !table->byDisplay) return text;
  const auto* entry = static_cast<const RZ_CODE_ENTRY*>(shhash_search_unique(table->byDisplay, text));
  if (!entry || !entry->value) return text;
  if (_stricmp(entry->value, RZ_NULL_TEXT) == 0) {
    kvstg_fee(in->pool, text);
    return nullptr;
  }
  char* value = kvstg_strdup(in->pool, entry->value, in->sub);
  if (!value) return text;
  kvstg_fee(in->pool, text);
  return value;
}
