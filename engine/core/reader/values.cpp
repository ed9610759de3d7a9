// The shared value readers of the entries: integers, yes/no words, names,
// quoted strings and the punctuation between attributes.
#include <stdlib.h>
#include <string.h>

#include "core/api/rzcompile.h"
#include "core/api/rzkeyword.h"
#include "rzkeyword_tables.h"
#include "fjstr.h"
#include "kvstg.h"

namespace {

// The digits as a value of 32 bits: up to 4294967295 (kept as its bit
// pattern), down to -2147483648 when negated; false beyond.
bool to_int32(const char* digits, bool negative, int32_t* value) {
  uint64_t v = 0;
  for (const char* p = digits; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    if (v > 0xFFFFFFFFull) return false;
  }
  if (negative) {
    if (v > 0x80000000ull) return false;
    *value = static_cast<int32_t>(0 - static_cast<uint32_t>(v));
  } else {
    *value = static_cast<int32_t>(static_cast<uint32_t>(v));
  }
  return true;
}

}  // namespace

extern "C" void rzTokenRelease(SH_TOKEN_VALUE* value) {
  if (value && --value->refs == 0) kvstg_fee(nullptr, value);
}

extern "C" void rzCompileInteger(RZ_COMPILE_STATE* cs, int32_t* value, uint16_t* error) {
  bool paren = shtokenCheck(cs->tokens, SH_TOKEN_LPAREN) != 0;
  bool negative = false;
  if (SH_TOKEN_VALUE* sign = shtoken(cs->tokens, SH_TOKEN_OTHER)) {
    negative = strcmp(sign->text, "-") == 0;
    rzTokenRelease(sign);
  }
  SH_TOKEN_VALUE* digits = shtoken(cs->tokens, SH_TOKEN_INTEGER);
  if (!digits) {
    *error = 1;
    return;
  }
  if (!to_int32(digits->text, negative, value)) *error = 1;
  rzTokenRelease(digits);
  if (paren) shtokenCheck(cs->tokens, SH_TOKEN_RPAREN);
}

extern "C" uint16_t rzCompileYesNo(RZ_COMPILE_STATE* cs, uint16_t* error) {
  SH_TOKEN_VALUE* word = shtoken(cs->tokens, SH_TOKEN_NAME);
  uint16_t id = word ? rzKeywordLookup(word->text, rzBooleanKeywords, rzBooleanKeywordsCount) : RZ_KEYWORD_NONE;
  rzTokenRelease(word);
  if (id == RZ_KEYWORD_NONE) {
    *error = 1;
    return 0;
  }
  return id;
}

extern "C" char* rzCompileName(RZ_COMPILE_STATE* cs, uint16_t* error) {
  SH_TOKEN_VALUE* word = shtoken(cs->tokens, SH_TOKEN_NAME);
  if (!word) {
    *error = 1;
    return nullptr;
  }
  char* name = kvstg_strdup(cs->pool, word->text, cs->instance->sub);
  rzTokenRelease(word);
  if (!name) {
    *error = 1;
    return nullptr;
  }
  fjstrlwr(name);
  return name;
}

extern "C" char* rzCompileString(RZ_COMPILE_STATE* cs) {
  SH_TOKEN_VALUE* quoted = shtoken(cs->tokens, SH_TOKEN_STRING);
  if (!quoted) return nullptr;
  char* text = kvstg_strdup(cs->pool, quoted->text, cs->instance->sub);
  rzTokenRelease(quoted);
  return text;
}

extern "C" int rzCompilePunctuation(RZ_COMPILE_STATE* cs, const char* text) {
  SH_TOKEN_VALUE* v = shtoken(cs->tokens, SH_TOKEN_OTHER);
  if (!v) return 0;
  if (strcmp(v->text, text) == 0) {
    rzTokenRelease(v);
    return 1;
  }
  shtokenReject(cs->tokens, v, SH_TOKEN_OTHER);
  return 0;
}

extern "C" int rzCompileAttribute(RZ_COMPILE_STATE* cs, const RZ_KEYWORD* table, uint32_t count, uint16_t* id) {
  SH_TOKEN_VALUE* word = shtoken(cs->tokens, SH_TOKEN_NAME);
  if (!word) return 0;
  *id = rzKeywordLookup(word->text, table, count);
  rzTokenRelease(word);
  return *id != RZ_KEYWORD_NONE && rzCompileEquals(cs) ? 1 : -1;
}

extern "C" int rzCompileEquals(RZ_COMPILE_STATE* cs) { return rzCompilePunctuation(cs, "="); }
extern "C" int rzCompileComma(RZ_COMPILE_STATE* cs) { return rzCompilePunctuation(cs, ","); }
extern "C" int rzCompileSemicolon(RZ_COMPILE_STATE* cs) { return rzCompilePunctuation(cs, ";"); }
