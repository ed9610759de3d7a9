// Token helpers and shared steps of the table module's readers.
#ifndef KV_TABLE_LOCAL_H
#define KV_TABLE_LOCAL_H

#include <stdint.h>
#include <string.h>

#include "core/api/rzcompile.h"
#include "core/api/rzkeyword.h"
#include "rows/api/rzrowstore.h"

namespace rztable {

// What word_id answers besides a keyword's id.
constexpr int kNoWord = -1;
constexpr int kUnknownWord = -2;

// Takes a word and looks it up in the table: its id, kUnknownWord for a
// word the table lacks, kNoWord (nothing taken) when the next token is no
// word.
int word_id(RZ_COMPILE_STATE* cs, const RZ_KEYWORD* table, uint32_t count);

// Takes the token of the type: true when it was next.
bool take(RZ_COMPILE_STATE* cs, SH_TOKEN_TYPE type);

// Frees the text in the slot (instance pool) and puts the new one there.
void replace_text(RZ_COMPILE_STATE* cs, char** slot, char* text);

// A zeroed block of the instance pool, or null.
void* pool_zalloc(RZ_COMPILE_STATE* cs, uint32_t size);

// A quoted string into the text slot (instance pool); false when there is
// none.
bool read_text(RZ_COMPILE_STATE* cs, char** slot);

// A list "((...), (...) ...)" of entries separated by optional commas into
// a count and its entries (List: a u16 count and the array arg[]). Each
// entry is read behind its "(" into a zeroed slot by read, which takes its
// ")". On failure drop frees the texts of the entries read, and the list
// is freed: null.
template <class List, class Entry>
List* read_list(RZ_COMPILE_STATE* cs, bool (*read)(RZ_COMPILE_STATE*, Entry*), void (*drop)(RZ_COMPILE_STATE*, Entry*)) {
  if (!take(cs, SH_TOKEN_LPAREN)) return nullptr;
  List* list = static_cast<List*>(pool_zalloc(cs, sizeof(List)));
  bool ok = list != nullptr;
  while (ok && !take(cs, SH_TOKEN_RPAREN)) {
    ok = list->count != UINT16_MAX && take(cs, SH_TOKEN_LPAREN);
    List* grown = nullptr;
    if (ok) {
      uint32_t size = sizeof(List) + (list->count + 1u) * sizeof(Entry);
      grown = static_cast<List*>(kvstg_realc(cs->pool, list, size, cs->instance->sub));
      ok = grown != nullptr;
    }
    if (!ok) break;
    list = grown;
    Entry* entry = &list->arg[list->count++];
    memset(entry, 0, sizeof *entry);
    ok = read(cs, entry);
    if (ok) rzCompileComma(cs);
  }
  if (!ok && list) {
    for (uint16_t i = 0; i < list->count; ++i) drop(cs, &list->arg[i]);
    kvstg_fee(cs->pool, list);
    return nullptr;
  }
  return list;
}

// The text compiled through the compile's parse context as a statement of
// the kind without a constant part; when it does not compile, an
// unresolved placeholder that the finishing pass compiles again. Null only
// when no memory is left.
RZ_STATEMENT* compile_text(RZ_COMPILE_STATE* cs, uint16_t kind, const char* text);

// Fills the parse context's column entries from the store's descriptors
// (numbers 1 to the last) and the column hash with every named column that
// has no compute text; the column count is the store's cell count less its
// computed and blob columns. False when no memory is left.
bool fill_parse_columns(RZ_COMPILE_STATE* cs, RZ_PARSE_CONTEXT* pc, RZ_ROW_STORE* store);

}  // namespace rztable

#endif
