// The value grammar of Modify: what follows "=" in a command, the release
// of a statement a command replaces, and the pointer shown again after a
// pointer attribute changed.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "api/api/rzmodify.h"
#include "core/api/rzexpr.h"
#include "core/api/rzhittest.h"
#include "core/api/rzkeyword.h"
#include "core/api/rzparse.h"
#include "modify_local.h"
#include "rzkeyword_tables.h"

extern "C" void rzModifyRelease(RZ_MODIFY_CONTEXT* c, SH_TOKEN_VALUE* v) {
  if (v && --v->refs == 0) kvstg_fee(c->pool, v);
}

namespace {

void release(RZ_MODIFY_CONTEXT* c, SH_TOKEN_VALUE* v) { rzModifyRelease(c, v); }

}  // namespace

extern "C" char* rzModifyCopy(RZ_INSTANCE* in, const char* text) {
  return text ? kvstg_strdup(in->pool, text, in->sub) : nullptr;
}

extern "C" void rzModifyReplaceText(RZ_INSTANCE* in, char** slot, char* text) {
  if (!text) return;
  kvstg_fee(in->pool, *slot);
  *slot = text;
}

extern "C" char* rzModifyReadText(RZ_MODIFY_CONTEXT* c) {
  SH_TOKEN_VALUE* v = shtoken(c->tokens, SH_TOKEN_STRING);
  if (!v) return nullptr;
  char* copy = rzModifyCopy(c->target, v->text);
  release(c, v);
  return copy;
}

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

extern "C" void rzModifySkipValue(RZ_MODIFY_CONTEXT* c) {
  char word[8];
  rzModifyReadWord(c, word, sizeof word);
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

extern "C" void rzFreeAttrExpr(RZ_MODIFY_CONTEXT* c, RZ_STATEMENT* statement) {
  // rzExprFree leaves a shared statement (a shared integer or text, a
  // shared default format) to its owner.
  if (statement) rzExprFree(c->target, statement);
}

namespace {

// The text of a number after an optional "-" symbol, the sign joined to
// the digits: 1 with the text, 0 when no number came (nothing consumed but
// a sign that no number follows: -1).
int number_text(RZ_MODIFY_CONTEXT* c, bool real, char* out, size_t size) {
  bool negative = false;
  if (SH_TOKEN_VALUE* v = shtoken(c->tokens, SH_TOKEN_OTHER)) {
    if (strcmp(v->text, "-") != 0) {
      shtokenReject(c->tokens, v, SH_TOKEN_OTHER);
      return 0;
    }
    release(c, v);
    negative = true;
  }
  SH_TOKEN_VALUE* v = shtoken(c->tokens, SH_TOKEN_INTEGER);
  if (!v && real) v = shtoken(c->tokens, SH_TOKEN_REAL);
  if (!v) return negative ? -1 : 0;
  snprintf(out, size, "%s%s", negative ? "-" : "", v->text);
  release(c, v);
  return 1;
}

}  // namespace

extern "C" RZ_STATEMENT* rzModifyReadAttrValue(RZ_MODIFY_CONTEXT* c, uint16_t kind, uint16_t* error) {
  *error = 1;
  const bool numeric = kind == RZX_STMT_INT || kind == RZX_STMT_NUM;
  char number[64];
  const int got = numeric ? number_text(c, kind == RZX_STMT_NUM, number, sizeof number) : 0;
  if (got < 0) return nullptr;
  SH_TOKEN_VALUE* quoted = got ? nullptr : shtoken(c->tokens, SH_TOKEN_STRING);
  const char* text = got ? number : quoted ? quoted->text : nullptr;
  if (!text && numeric) {
    // A bare yes or no stands for 1 or 0.
    if (SH_TOKEN_VALUE* word = shtoken(c->tokens, SH_TOKEN_NAME)) {
      const uint16_t id = rzKeywordLookup(word->text, rzBooleanKeywords, rzBooleanKeywordsCount);
      release(c, word);
      if (id != RZ_KEYWORD_NONE) text = id ? "1" : "0";
    }
  }
  RZ_STATEMENT* statement = nullptr;
  RZ_PARSE_CONTEXT* pc = c->parse_context;
  if (text && pc) {
    pc->object_hash = c->target->name_hash;
    pc->text = text;
    char message[256];
    // A text with a tab is a default, the tab and a per-row expression;
    // without one it is a constant of the kind. Any result of an untyped
    // expression fits.
    statement = rzParseStatement(pc, kind, kind != RZX_NOT_BUILTIN, message);
    pc->text = nullptr;
  }
  release(c, quoted);
  if (!statement) return nullptr;
  if (statement->tree) c->target->state1 |= RZ_SF1_HAS_EXPRESSIONS;
  *error = 0;
  return statement;
}

extern "C" void rzModifyRefreshCursor(RZ_MODIFY_CONTEXT* c) {
  RZ_INSTANCE* in = c->crosstab ? c->crosstab : c->target;
  if (!in->window) return;
  POINT p;
  if (!GetCursorPos(&p) || !ScreenToClient(in->window, &p)) return;
  RECT client;
  GetClientRect(in->window, &client);
  if (PtInRect(&client, p)) rzSetMouseCursor(in, p.x, p.y);
}
