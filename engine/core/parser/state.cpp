// The state of one parse: its tokenizer, the operator and operand stacks
// with their frames, the first error and the nodes it builds.
#include <string.h>
#include <strings.h>

#include "core/api/rzexprtree.h"
#include "core/api/rzmessage.h"
#include "kvstg.h"
#include "parser.h"

namespace rzparse {

// Zeroing leaves both stacks without entries, with top and base 0, and no error set. A null
// context is accepted: runtime_context is then null too, and script_call declines at once. On
// false the caller in rzParseStatement returns without calling end.
bool begin(RZ_PARSE_STATE* st, RZ_PARSE_CONTEXT* context, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* text) {
  memset(st, 0, sizeof *st);
  st->pool = pool;
  st->sub = sub;
  st->context = context;
  st->runtime_context = context ? context->runtime_context : nullptr;
  st->tokens = shtokenInit(pool, sub, text);
  return st->tokens != nullptr;
}

// Frees the tokenizer and the two stack arrays, but neither the nodes the entries point to nor a
// pending message, so take_error comes first.
void end(RZ_PARSE_STATE* st) {
  shtokenEnd(st->tokens);
  st->tokens = nullptr;
  kvstg_fee(st->pool, st->operators.entries);
  kvstg_fee(st->pool, st->operands.entries);
  st->operators = RZ_PARSE_STACK{};
  st->operands = RZ_PARSE_STACK{};
}

void fail(RZ_PARSE_STATE* st, uint16_t id) {
  // The first error wins: script_call can report 14 after a failed argument without hiding the
  // argument's own message. The id is set even if no message text could be made.
  if (st->error_id) return;
  st->error_id = id;
  st->error = rzFormatMessage(st->pool, st->sub, id);
}

// The buffer, when given, needs 256 bytes. Only the text is handed over and freed; error_id stays
// set.
void take_error(RZ_PARSE_STATE* st, char* buffer) {
  if (buffer) {
    buffer[0] = 0;
    if (st->error) {
      strncpy(buffer, st->error, 255);
      buffer[255] = 0;
    }
  }
  kvstg_fee(st->pool, st->error);
  st->error = nullptr;
}

SH_TOKEN_VALUE* take(RZ_PARSE_STATE* st, SH_TOKEN_TYPE type) { return shtoken(st->tokens, type); }

void push_back(RZ_PARSE_STATE* st, SH_TOKEN_VALUE* value, SH_TOKEN_TYPE type) {
  shtokenReject(st->tokens, value, type);
}

// Drops one reference and frees the token with the last. A string literal's node keeps its token,
// so literal does not release it on success.
void release(RZ_PARSE_STATE* st, SH_TOKEN_VALUE* value) {
  if (value && --value->refs == 0) kvstg_fee(st->pool, value);
}

bool take_type(RZ_PARSE_STATE* st, SH_TOKEN_TYPE type) { return shtokenCheck(st->tokens, type) != 0; }

bool take_word(RZ_PARSE_STATE* st, const char* word) {
  SH_TOKEN_VALUE* v = take(st, SH_TOKEN_NAME);
  if (!v) return false;
  if (strcasecmp(v->text, word) == 0) {
    release(st, v);
    return true;
  }
  // A name that does not match goes back, so the caller can try another reading of the same token.
  push_back(st, v, SH_TOKEN_NAME);
  return false;
}

bool take_symbol(RZ_PARSE_STATE* st, const char* text) {
  SH_TOKEN_VALUE* v = take(st, SH_TOKEN_OTHER);
  if (!v) return false;
  if (strcmp(v->text, text) == 0) {
    release(st, v);
    return true;
  }
  push_back(st, v, SH_TOKEN_OTHER);
  return false;
}

bool at_type(RZ_PARSE_STATE* st, SH_TOKEN_TYPE type) {
  SH_TOKEN_VALUE* v = take(st, type);
  if (!v) return false;
  push_back(st, v, type);
  return true;
}

bool at_lparen(RZ_PARSE_STATE* st) { return at_type(st, SH_TOKEN_LPAREN); }

// Both stacks grow by ten entries when fewer than two are free above the
// top, so that the first frame begins at index 1.
bool push(RZ_PARSE_STATE* st, RZ_PARSE_STACK* stack, void* n) {
  // With capacity 10, top 8 still fits and fills index 9; top 9 grows the array to 20 first.
  // Growing may move entries, so pointers into it do not outlive a push.
  if (stack->capacity < stack->top + 2) {
    int32_t capacity = stack->capacity + 10;
    // A false return sets no error here; the caller has to report it.
    if (capacity > INT16_MAX) return false;
    void** grown = static_cast<void**>(
        kvstg_realc(st->pool, stack->entries, static_cast<uint32_t>(capacity) * sizeof(void*), st->sub));
    if (!grown) return false;
    stack->entries = grown;
    stack->capacity = static_cast<int16_t>(capacity);
  }
  stack->entries[++stack->top] = n;
  return true;
}

namespace {

// The entry on top of the stack's current frame; the message when the
// frame is empty.
void* pop(RZ_PARSE_STATE* st, RZ_PARSE_STACK* s, uint16_t message) {
  // An empty frame has top at base - 1, so entries of the enclosing frame are never popped.
  if (s->top < s->base || s->top < 1) {
    fail(st, message);
    return nullptr;
  }
  return s->entries[s->top--];
}

}  // namespace

void* pop_operand(RZ_PARSE_STATE* st) { return pop(st, &st->operands, 19); }
void* pop_operator(RZ_PARSE_STATE* st) { return pop(st, &st->operators, 20); }

// The token is given up either way, released on a match and pushed back otherwise, so callers must
// not use value afterwards.
uint16_t lookup(RZ_PARSE_STATE* st, SH_TOKEN_VALUE* value, SH_TOKEN_TYPE type, const RZ_NAME_TOKEN* table,
                int16_t count) {
  uint16_t code = rzLookupName(value->text, table, count);
  if (code == RZX_NOT_BUILTIN)
    push_back(st, value, type);
  else
    release(st, value);
  return code;
}

// With operands.top at 3 the new base is 4. The caller keeps saved for the matching close_frame.
void open_frame(RZ_PARSE_STATE* st, int16_t saved[2]) {
  saved[0] = st->operators.base;
  saved[1] = st->operands.base;
  st->operators.base = static_cast<int16_t>(st->operators.top + 1);
  st->operands.base = static_cast<int16_t>(st->operands.top + 1);
}

void* close_frame(RZ_PARSE_STATE* st, const int16_t saved[2]) {
  void* result = nullptr;
  if (!failed(st)) {
    reduce(st, nullptr);
    int left = frame_operands(st);
    if (left > 1) fail(st, 15);
    // An empty frame gives null without an error; parenthesised turns that into message 8.
    if (left == 1 && !failed(st)) result = pop_operand(st);
  }
  // What a failed frame leaves is dropped with it.
  st->operators.top = static_cast<int16_t>(st->operators.base - 1);
  // Both tops are computed from this frame's bases, so they must be set before the saved bases
  // return.
  st->operands.top = static_cast<int16_t>(st->operands.base - 1);
  st->operators.base = saved[0];
  st->operands.base = saved[1];
  return result;
}

// The size includes the first four bytes, which callers leave alone: a number's 12 bytes hold its
// double from offset 4.
void* node(RZ_PARSE_STATE* st, uint16_t opcode, uint32_t size) {
  void* n = rzExprNodeAlloc(st, opcode, size - 4);
  if (!n) fail(st, 19);
  return n;
}

uint16_t kind(const void* n) { return static_cast<uint16_t>(rzExprResultType(n)); }

uint16_t expected_message(uint16_t k) {
  switch (k) {
    case KIND_STRING: return 26;
    case KIND_NUMBER: return 25;
    case KIND_BOOL: return 23;
    case KIND_TIME: return 27;
    case KIND_DATE: return 24;
    default: return 29;
  }
}

// The mark is the operand top before the first value. With mark 3 and top 5, entries 4 and 5 go to
// offsets 8 and 12 of a 16-byte node. The list takes its kind from the first value alone.
void* value_list(RZ_PARSE_STATE* st, int16_t mark) {
  int count = st->operands.top - mark;
  void* list = node(st, RZX_VALUELIST, 8 + 4u * static_cast<uint32_t>(count));
  if (!list) return nullptr;
  set_u16(list, 4, static_cast<uint16_t>(count));
  set_u16(list, 6, count ? kind(st->operands.entries[mark + 1]) : static_cast<uint16_t>(KIND_UNKNOWN));
  for (int i = 0; i < count; ++i) set_ptr(list, 8 + 4u * i, st->operands.entries[mark + 1 + i]);
  st->operands.top = mark;
  return list;
}

const char* position(const RZ_PARSE_STATE* st) {
  const SH_TOKEN_SOURCE* src = &st->tokens->sources[0];
  return st->tokens->current ? src->position - 1 : src->position;
}

}  // namespace rzparse
