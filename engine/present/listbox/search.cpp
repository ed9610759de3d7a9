// Searching the items by typed text: by prefix (with the exact item made
// current), the next item by prefix for type-ahead, and by first
// character.
#include <string.h>

#include "kvcrt.h"
#include "kvstg.h"
#include "listbox_local.h"

namespace lb {

namespace {

// A lead byte followed by a trail byte.
bool double_byte(const unsigned char* c) { return _ismbblead(c[0]) && _ismbbtrail(c[1]); }
bool is_half_width_katakana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }

// One character of the typed text: a lead byte with its trail byte, or a
// single byte.
bool one_character(const char* text) {
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  if (!t[0]) return false;
  if (double_byte(t)) return t[2] == 0;
  return t[1] == 0;
}

}  // namespace

// A double-byte character and half-width katakana must match exactly;
// other single bytes match whatever their case.
bool is_prefix(const char* typed, const char* item) {
  const auto* t = reinterpret_cast<const unsigned char*>(typed);
  const auto* s = reinterpret_cast<const unsigned char*>(item);
  while (*t) {
    if (!*s) return false;
    if (double_byte(t)) {
      if (s[0] != t[0] || s[1] != t[1]) return false;
      t += 2, s += 2;
      continue;
    }
    if (is_half_width_katakana(*t) ? *s != *t : kvstg_ansitoupper(*t) != kvstg_ansitoupper(*s)) return false;
    ++t, ++s;
  }
  return true;
}

int32_t find_prefix(RZ_LISTBOX* lb, int32_t start, const char* text) {
  if (!text || !*text) return -1;
  int32_t match = -1;
  for (int32_t i = start < 0 ? 0 : start; i < lb->count && match < 0; ++i)
    if (is_prefix(text, lb->items[i])) match = i;
  const int32_t current = match >= 0 && lstrcmpA(lb->items[match], text) == 0 ? match : -1;
  if (current != lb->current) {
    const int32_t old = lb->current;
    lb->current = current;
    if (IsWindowVisible(lb->window)) {
      if (shows(lb, old)) redraw_item(lb, old);
      if (shows(lb, current)) redraw_item(lb, current);
    }
  }
  return match;
}

// The current item itself is not considered; only a one-character text
// wraps to the items before it.
int32_t next_by_prefix(const RZ_LISTBOX* lb, const char* text) {
  if (!text) return -1;
  for (int32_t i = lb->current + 1; i < lb->count; ++i)
    if (is_prefix(text, lb->items[i])) return i;
  if (!one_character(text)) return -1;
  for (int32_t i = 0; i < lb->current && i < lb->count; ++i)
    if (is_prefix(text, lb->items[i])) return i;
  return -1;
}

// Wraps to the start, the current item last.
int32_t first_character(const RZ_LISTBOX* lb, int character) {
  const int wanted = kvstg_ansitoupper(character & 0xFF);
  auto first = [&](int32_t i) { return kvstg_ansitoupper(static_cast<unsigned char>(lb->items[i][0])) == wanted; };
  for (int32_t i = lb->current + 1; i < lb->count; ++i)
    if (first(i)) return i;
  for (int32_t i = 0; i <= lb->current && i < lb->count; ++i)
    if (first(i)) return i;
  return -1;
}

}  // namespace lb
