// Tokenizer: the input as the text, scanned to its end with every setting of
// the two options; every fourth token is pushed back and taken again, and the
// rest of the input is taken once on the way.
#include <stdlib.h>

#include "../fuzz_target.h"
#include "shtoken.h"

namespace {

void drop(KVSTG_POOL* pool, SH_TOKEN_VALUE* v) {
  if (v && --v->refs == 0) kvstg_fee(pool, v);
}

void scan(KVSTG_POOL* pool, const char* text, size_t size, int options) {
  SH_TOKEN_STATE* st = shtokenInit(pool, nullptr, text);
  if (!st) return;
  st->dot_ends_names = options & 1;
  st->date_literals = options >> 1 & 1;
  // Every token but the end takes at least one character of the input.
  for (size_t n = 0;; n++) {
    if (n > size + 1) abort();
    shtoken(st, 10);  // scans a token and leaves it pending
    const SH_TOKEN_TYPE type = st->slots[st->pushback].type;
    SH_TOKEN_VALUE* v = shtoken(st, type);
    if (n % 4 == 3 && v) {
      shtokenReject(st, v, type);
      v = shtoken(st, SH_TOKEN_ANY);
    }
    if (n == 2) drop(pool, shtoken(st, SH_TOKEN_REST));
    shtokenLine(st);
    shtokenColumn(st);
    drop(pool, v);
    if (type == SH_TOKEN_END) break;
  }
  shtokenEnd(st);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText in(data, size);
  KVSTG_POOL* pool = kvstg_begin(0);
  if (!pool) return 0;
  for (int options = 0; options < 4; options++) scan(pool, in.get(), size, options);
  kvstg_end(pool);
  return 0;
}
