// The value grammar of Modify: what follows "=" in a command.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "api/api/rzmodify.h"
#include "core/api/rzkeyword.h"
#include "rzkeyword_tables.h"

namespace {

void release(RZ_MODIFY_CONTEXT* c, SH_TOKEN_VALUE* v) {
  if (v && --v->refs == 0) kvstg_fee(c->pool, v);
}

}  // namespace

extern "C" int rzModifyExpectSymbol(RZ_MODIFY_CONTEXT* c, const char* symbol) {
  SH_TOKEN_VALUE* v = shtoken(c->tokens, SH_TOKEN_OTHER);
  if (!v) return 0;
  if (strcmp(v->text, symbol) != 0) {
    shtokenReject(c->tokens, v, SH_TOKEN_OTHER);
    return 0;
  }
  release(c, v);
  return 1;
}

extern "C" int rzModifyExpectEquals(RZ_MODIFY_CONTEXT* c) { return rzModifyExpectSymbol(c, "="); }

extern "C" int rzModifyReadWord(RZ_MODIFY_CONTEXT* c, char* out, size_t size) {
  for (SH_TOKEN_TYPE type : {SH_TOKEN_NAME, SH_TOKEN_STRING}) {
    SH_TOKEN_VALUE* v = shtoken(c->tokens, type);
    if (!v) continue;
    snprintf(out, size, "%s", v->text);
    release(c, v);
    return 1;
  }
  return 0;
}

extern "C" int rzModifyReadInteger(RZ_MODIFY_CONTEXT* c, int32_t* value) {
  bool negative = false;
  if (SH_TOKEN_VALUE* v = shtoken(c->tokens, SH_TOKEN_OTHER)) {
    negative = strcmp(v->text, "-") == 0;
    release(c, v);
  }
  char text[64];
  if (SH_TOKEN_VALUE* v = shtoken(c->tokens, SH_TOKEN_INTEGER)) {
    snprintf(text, sizeof text, "%s", v->text);
    release(c, v);
  } else if (SH_TOKEN_VALUE* q = shtoken(c->tokens, SH_TOKEN_STRING)) {
    const size_t n = strlen(q->text);
    if (n < sizeof text) memcpy(text, q->text, n + 1);
    release(c, q);
    if (n >= sizeof text) return 0;
    const char* p = text + (text[0] == '+' || text[0] == '-');
    if (!*p || strspn(p, "0123456789") != strlen(p)) return 0;
  } else {
    return 0;
  }
  // A number beyond 32 bits is held at the nearest 32-bit end, as the
  // 32-bit conversion does; no step overflows.
  const long long held = strtoll(text, nullptr, 10);
  long long n = held < INT32_MIN ? INT32_MIN : held > INT32_MAX ? INT32_MAX : held;
  if (negative) n = -n;
  *value = static_cast<int32_t>(n > INT32_MAX ? INT32_MAX : n);
  return 1;
}

extern "C" int rzModifyReadBoolean(RZ_MODIFY_CONTEXT* c) {
  char word[16];
  if (!rzModifyReadWord(c, word, sizeof word)) return -1;
  const uint16_t id = rzKeywordLookup(word, rzBooleanKeywords, rzBooleanKeywordsCount);
  return id == RZ_KEYWORD_NONE ? -1 : id;
}
