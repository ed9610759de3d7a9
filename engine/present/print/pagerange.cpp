// The page range text: single pages and ranges separated by commas
// ("2,5,8-10"); empty gives no ranges, all pages.
#include <stdlib.h>
#include <string.h>

#include "kvstg.h"
#include "present/api/rzprint.h"
#include "shtoken.h"

namespace {

// Reads the range text token by token through the shared tokenizer state. A token that doesn't
// match goes back by shtokenReject, so number() can try "-", then "+", then an integer at the same
// place.
struct Reader {
  SH_TOKEN_STATE* tokens;
  KVSTG_POOL* pool;

  void release(SH_TOKEN_VALUE* v) {
    if (v && --v->refs == 0) kvstg_fee(pool, v);
  }
  // The next "other" token's text is exactly this.
  bool punct(const char* text) {
    SH_TOKEN_VALUE* v = shtoken(tokens, SH_TOKEN_OTHER);
    if (!v) return false;
    const bool same = strcmp(v->text, text) == 0;
    if (!same) {
      shtokenReject(tokens, v, SH_TOKEN_OTHER);
      return false;
    }
    release(v);
    return true;
  }
  // A signed base-10 integer.
  bool number(int32_t* out) {
    const bool negative = punct("-");
    if (!negative) punct("+");
    SH_TOKEN_VALUE* v = shtoken(tokens, SH_TOKEN_INTEGER);
    if (!v) return false;
    const long n = strtol(v->text, nullptr, 10);
    release(v);
    *out = static_cast<int32_t>(negative ? -n : n);
    return true;
  }
};

}  // namespace

extern "C" int rzPageRangeParse(RZ_INSTANCE* in, RZ_PAGE_RANGES* out) {
  out->count = 0;
  out->pairs = nullptr;
  const char* text = in->print.page_range;
  if (!text || !*text) return 1;
  // Each pair takes at least one character of the text, so its length bounds the pairs: "2,5,8-10"
  // gives room for 8 and fills 3.
  const size_t room = strlen(text);
  out->pairs = static_cast<RZ_PAGE_RANGES::RZ_PAGE_PAIR*>(
      kvstg_alc(in->pool, static_cast<DWORD>(room * sizeof *out->pairs), in->sub));
  SH_TOKEN_STATE* tokens = out->pairs ? shtokenInit(in->pool, in->sub, text) : nullptr;
  if (!tokens) return 0;
  Reader r{tokens, in->pool};
  bool ok = true;
  for (;;) {
    int32_t first, last;
    if (!r.number(&first)) {
      ok = false;
      break;
    }
    // A single page is a range from itself to itself: "7" gives {7, 7}.
    last = first;
    if (r.punct("-") && !r.number(&last)) {
      ok = false;
      break;
    }
    // The pair is stored before what follows it is checked, so a failed parse keeps the pairs read
    // so far: "1-2-3" returns 0 with {1, 2}. The caller frees them to the instance's pool.
    if (static_cast<size_t>(out->count) < room) out->pairs[out->count++] = {first, last};
    if (shtokenCheck(tokens, SH_TOKEN_END)) break;
    if (!r.punct(",")) {
      ok = false;
      break;
    }
  }
  shtokenEnd(tokens);
  return ok ? 1 : 0;
}
