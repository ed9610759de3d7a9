// Reading characters, looking ahead, sources, token text and values.
#include "tokinput.h"

#include <string.h>

#include "kvcrt.h"
#include "winnls.h"

namespace kvtok {

bool is_digit(BYTE c) { return _ismbcdigit(c) != 0; }
bool is_alnum(BYTE c) { return _ismbcalnum(c) != 0; }
bool is_alpha(BYTE c) { return _ismbcalpha(c) != 0; }
bool is_lead(BYTE c) { return IsDBCSLeadByte(c) != FALSE; }

static SH_TOKEN_SOURCE* source(SH_TOKEN_STATE* s) { return &s->sources[s->level]; }

// next looks no further than the current source, so it is 0 at the last character of a nested
// source even when the outer one goes on.
void read(SH_TOKEN_STATE* s) {
  while (*source(s)->position == 0 && s->level > 0) leave_source(s);
  SH_TOKEN_SOURCE* src = source(s);
  if (*src->position == 0) {
    s->current = s->next = 0;
    return;
  }
  ++src->column;
  s->current = static_cast<BYTE>(*src->position++);
  s->next = static_cast<BYTE>(*src->position);
}

// position already points behind the current character, so p[0] is k = 1. The loop stops at the
// terminating zero and keeps the index inside the text.
BYTE peek(const SH_TOKEN_STATE* s, int k) {
  const char* p = s->sources[s->level].position;
  for (int i = 0; i < k - 1; ++i)
    if (p[i] == 0) return 0;
  return static_cast<BYTE>(p[k - 1]);
}

void newline(SH_TOKEN_STATE* s) {
  ++source(s)->line;
  source(s)->column = 0;
}

void begin_source(SH_TOKEN_STATE* s, char* name) {
  if (s->level + 1 >= SH_TOKEN_SOURCE_MAX) {
    kvstg_fee(s->pool, name);
    return;
  }
  ++s->level;
  *source(s) = SH_TOKEN_SOURCE{"", nullptr, 0, 1, name};
}

void leave_source(SH_TOKEN_STATE* s) {
  SH_TOKEN_SOURCE* src = source(s);
  kvstg_fee(s->pool, src->block);
  kvstg_fee(s->pool, src->name);
  *src = SH_TOKEN_SOURCE{};
  --s->level;
}

void add(SH_TOKEN_STATE* s, BYTE c) {
  // Two bytes are needed: the new character and the zero behind it.
  if (s->capacity - s->length < 2) {
    char* grown =
        static_cast<char*>(kvstg_realc(s->pool, s->text, s->capacity + SH_TOKEN_BUFFER_STEP, s->sub));
    if (!grown) return;
    s->text = grown;
    s->capacity += SH_TOKEN_BUFFER_STEP;
  }
  s->text[s->length++] = static_cast<char>(c);
  s->text[s->length] = 0;
}

void cut(SH_TOKEN_STATE* s, DWORD length) {
  s->length = length;
  s->text[length] = 0;
}

void take(SH_TOKEN_STATE* s) {
  add(s, s->current);
  read(s);
}

void take_char(SH_TOKEN_STATE* s) {
  // Decided before the first take, which moves current and next on. A lead byte with nothing
  // behind it in its source is taken alone.
  bool pair = is_lead(s->current) && s->next != 0;
  take(s);
  if (pair) take(s);
}

SH_TOKEN_VALUE* make_value(SH_TOKEN_STATE* s) {
  // The block ends with the text itself, sized for the characters and the closing zero.
  auto* v = static_cast<SH_TOKEN_VALUE*>(kvstg_alc(s->pool, offsetof(SH_TOKEN_VALUE, text) + s->length + 1, s->sub));
  if (!v) return nullptr;
  v->refs = 1;
  memcpy(v->text, s->text, s->length + 1);
  return v;
}

void release(SH_TOKEN_STATE* s, SH_TOKEN_VALUE* value) {
  // The count lets a caller hold a value beyond the tokenizer's own release of it.
  if (value && --value->refs == 0) kvstg_fee(s->pool, value);
}

}  // namespace kvtok
