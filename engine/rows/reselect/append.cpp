// The growing statement text of a reselect: whole pieces, identifiers
// delimited when the database reserves them.
#include <string.h>

#include "kvdbisql.h"
#include "rows/api/rzreselect.h"

namespace {

// Room for `more` bytes and the terminator, growing by `step` beyond them.
bool reserve(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_GROWING_TEXT* t, int32_t more, int32_t step) {
  if (t->text && t->length + more < t->capacity) return true;
  const int32_t capacity = t->capacity + more + step;
  char* grown = static_cast<char*>(t->text ? kvstg_realc(pool, t->text, static_cast<DWORD>(capacity), sub)
                                           : kvstg_alc(pool, static_cast<DWORD>(capacity), sub));
  if (!grown) return false;
  if (!t->text) grown[0] = 0;
  t->text = grown;
  t->capacity = capacity;
  return true;
}

}  // namespace

extern "C" int rzReselectAppendChar(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_GROWING_TEXT* t, char ch) {
  if (!reserve(pool, sub, t, 1, 50)) return 0;
  t->text[t->length++] = ch;
  t->text[t->length] = 0;
  return 1;
}

extern "C" int rzReselectAppend(RZ_INSTANCE* in, RZ_GROWING_TEXT* t, const char* piece, int is_identifier,
                                DBI_TRANSACTION* transaction) {
  if (!piece) piece = "";
  char* delimited = nullptr;
  if (is_identifier && transaction && !transaction->nodelimit && *piece) {
    // The driver writes the delimited word only when the word needs it.
    delimited = static_cast<char*>(kvstg_alc(in->pool, static_cast<DWORD>(2 * strlen(piece) + 3), in->sub));
    if (!delimited) return 0;
    delimited[0] = 0;
    DBI_DelimitReservedWord(transaction, piece, delimited);
    if (*delimited) piece = delimited;
  }
  const int32_t n = static_cast<int32_t>(strlen(piece));
  const bool ok = reserve(in->pool, in->sub, t, n, 50);
  if (ok) {
    memcpy(t->text + t->length, piece, static_cast<size_t>(n) + 1);
    t->length += n;
  }
  kvstg_fee(in->pool, delimited);
  return ok;
}
