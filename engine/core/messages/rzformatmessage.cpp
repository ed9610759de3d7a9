// The engine's messages: a template of the string table copied into a
// growable text with its arguments put in place of "%d", "%ld" and "%s".
#include <stdarg.h>
#include <stdio.h>

#include "core/api/rzlibrary.h"
#include "core/api/rzmessage.h"
#include "core/api/rztext.h"
#include "windows.h"

namespace {

// The out-of-memory message: showing it must not take memory.
const uint16_t kOutOfMemory = 1;
// A template takes at most this many bytes of the string table.
const int kTemplateMax = 255;
const char kMissing[] = "Message %d not in resource file.";

// The arguments, one 4-byte slot each: the caller's, or the one slot of
// the missing-message text.
struct Slots {
  va_list* args;
  int32_t own;
  int32_t number() { return args ? va_arg(*args, int32_t) : own; }
  const char* text() { return args ? va_arg(*args, const char*) : nullptr; }
};

struct Output {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  RZ_TEXTBUF buf = {nullptr, 0, 0};
  bool ok = true;
  void add(const char* s) { ok = ok && rzTextAppend(pool, sub, &buf.text, &buf.capacity, &buf.length, s); }
  void add(char c) { ok = ok && rzTextAppendChar(pool, sub, &buf.text, &buf.capacity, &buf.length, c); }
  void number(long value) {
    char digits[16];
    snprintf(digits, sizeof digits, "%ld", value);
    add(digits);
  }
};

void format(Output& out, const char* t, Slots& slots) {
  out.add(static_cast<const char*>(nullptr));
  while (*t && out.ok) {
    if (*t != '%') {
      out.add(*t++);
      continue;
    }
    if (t[1] == 'd') {
      out.number(static_cast<int16_t>(slots.number()));
      t += 2;
    } else if (t[1] == 's') {
      out.add(slots.text());
      t += 2;
    } else if (t[1] == 'l' && t[2] == 'd') {
      out.number(slots.number());
      t += 3;
    } else {
      // "%" and the character after it, or "%l" and the character after
      // it, as they stand.
      int n = t[1] == 'l' ? 3 : 2;
      for (; n > 0 && *t; --n) out.add(*t++);
    }
  }
}

}  // namespace

extern "C" char* rzFormatMessage(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, uint16_t id, ...) {
  if (id == kOutOfMemory) return nullptr;
  char table[kTemplateMax + 1];
  Output out{pool, sub};
  va_list args;
  va_start(args, id);
  if (LoadStringA(rzLibrary()->module, id, table, sizeof table) > 0) {
    Slots slots{&args, 0};
    format(out, table, slots);
  } else {
    Slots slots{nullptr, id};
    format(out, kMissing, slots);
  }
  va_end(args);
  if (!out.ok) {
    if (out.buf.text) kvstg_fee(pool, out.buf.text);
    return nullptr;
  }
  char* shrunk = static_cast<char*>(kvstg_realc(pool, out.buf.text, out.buf.length + 1, sub));
  return shrunk ? shrunk : out.buf.text;
}
