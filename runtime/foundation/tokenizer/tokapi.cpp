// The exported tokenizer operations: states, pending tokens and push-back.
#include <string.h>

#include "shtoken.h"
#include "tokinput.h"
#include "tokscan.h"

using namespace kvtok;

namespace {

// Takes the top pending token, scanning one when none is pending, when its
// type is the asked one; false leaves it pending.
bool take_pending(SH_TOKEN_STATE* s, SH_TOKEN_TYPE type, SH_TOKEN_VALUE** value) {
  // pushback is the index of the top slot, and -1 means that nothing is pending.
  if (s->pushback < 0) {
    SH_TOKEN_TYPE scanned = scan(s);
    // The scan has to come first, because make_value copies the text that the scan leaves in the
    // state.
    s->slots[0] = SH_TOKEN_SLOT{make_value(s), scanned};
    s->pushback = 0;
  }
  SH_TOKEN_SLOT* top = &s->slots[s->pushback];
  if (type != SH_TOKEN_ANY && top->type != type) return false;
  *value = top->value;
  *top = SH_TOKEN_SLOT{};
  --s->pushback;
  return true;
}

// The text is not cut first, so the result begins with the token scanned last. With "abc" pending
// in "abc def" it is "abc def", and "abc" stays pending.
SH_TOKEN_VALUE* rest_of_input(SH_TOKEN_STATE* s) {
  while (s->current != 0) take(s);
  return make_value(s);
}

}  // namespace

SH_TOKEN_STATE* KVAPI shtokenInit(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* text) {
  auto* s = static_cast<SH_TOKEN_STATE*>(kvstg_alc(pool, sizeof(SH_TOKEN_STATE), sub));
  if (!s) return nullptr;
  memset(s, 0, sizeof *s);
  s->text = static_cast<char*>(kvstg_alc(pool, SH_TOKEN_BUFFER_INITIAL, sub));
  if (!s->text) {
    kvstg_fee(pool, s);
    return nullptr;
  }
  s->pool = pool;
  s->sub = sub;
  s->capacity = SH_TOKEN_BUFFER_INITIAL;
  s->pushback = -1;
  s->date_literals = 1;
  s->sources[0] = SH_TOKEN_SOURCE{text ? text : "", nullptr, 0, 1, nullptr};
  // Makes the first character current, which the scanner expects; the source must be in place by
  // then.
  read(s);
  return s;
}

void KVAPI shtokenEnd(SH_TOKEN_STATE* s) {
  if (!s) return;
  // Values, sources and text are reached through the state, so its own block is freed last.
  for (; s->pushback >= 0; --s->pushback) release(s, s->slots[s->pushback].value);
  while (s->level > 0) leave_source(s);
  kvstg_fee(s->pool, s->text);
  kvstg_fee(s->pool, s);
}

SH_TOKEN_VALUE* KVAPI shtoken(SH_TOKEN_STATE* s, SH_TOKEN_TYPE type) {
  if (type == SH_TOKEN_REST) return rest_of_input(s);
  SH_TOKEN_VALUE* value = nullptr;
  take_pending(s, type, &value);
  // Null when the pending token has another type; that token stays for a later call.
  return value;
}

int KVAPI shtokenCheck(SH_TOKEN_STATE* s, SH_TOKEN_TYPE type) {
  SH_TOKEN_VALUE* value = nullptr;
  if (!take_pending(s, type, &value)) return 0;
  release(s, value);
  return 1;
}

void KVAPI shtokenReject(SH_TOKEN_STATE* s, SH_TOKEN_VALUE* value, SH_TOKEN_TYPE type) {
  // The caller's reference passes to this call either way: it is stored in a slot, or released
  // when the slots are full.
  if (s->pushback + 1 >= SH_TOKEN_PUSHBACK_MAX) {
    release(s, value);
    return;
  }
  s->slots[++s->pushback] = SH_TOKEN_SLOT{value, type};
}

int KVAPI shtokenLine(SH_TOKEN_STATE* s) { return s->sources[s->level].line; }

int KVAPI shtokenColumn(SH_TOKEN_STATE* s) { return s->sources[s->level].column; }

const char* KVAPI shtokenFile(SH_TOKEN_STATE* s) { return s->sources[s->level].name; }
