// The escaping rules of the parts of a URL, by part kind.
#include "urlescape.h"

#include <string.h>

#include "foundation/values/valueobject.h"
#include "kvcrt.h"

namespace {

// The bytes 0x20 to 0x7E that every part escapes.
const char kCommonEscaped[] = " \"#%&:;<=>?@[\\]^`{|}~";

// Bytes taken by the character at text: 2 for a lead byte with a trail byte.
size_t char_bytes(const char* text) {
  return (_ismbblead(static_cast<unsigned char>(text[0])) && text[1] != '\0') ? 2 : 1;
}

bool is_query(UrlPart kind) { return kind == URL_QUERY_NAME || kind == URL_QUERY_VALUE; }

// The characters a kind writes as another character instead of escaping
// them: the path's ":" and "\", the query's space.
struct Replacement {
  bool in_path;  // else in the query kinds
  char plain;
  char written;
};
const Replacement kReplacements[] = {{true, ':', '|'}, {true, '\\', '/'}, {false, ' ', '+'}};

const Replacement* replacement_of(UrlPart kind, char ch, bool written) {
  for (const Replacement& r : kReplacements) {
    if ((r.in_path ? kind == URL_PATH : is_query(kind)) && (written ? r.written : r.plain) == ch) return &r;
  }
  return nullptr;
}

bool escaped_in(UrlPart kind, unsigned char b) {
  if (b < 0x20 || b >= 0x7F) return true;
  if (strchr(kCommonEscaped, b)) return true;
  if (b == '/') return kind >= URL_USER && kind <= URL_PORT;
  if (b == '+') return is_query(kind);
  return false;
}

void append_escaped_byte(UrlText* out, unsigned char b) {
  static const char kHex[] = "0123456789abcdef";
  const char code[3] = {'%', kHex[b >> 4], kHex[b & 0xF]};
  url_text_append(out, code, 3);
}

int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

size_t url_span(const char* text, const char* set) {
  size_t n = 0;
  while (text[n] != '\0') {
    size_t w = char_bytes(text + n);
    if (w == 1 && strchr(set, text[n])) break;
    n += w;
  }
  return n;
}

void url_escape(UrlPart kind, const char* text, UrlText* out) {
  size_t length = strlen(text);
  size_t most;  // every byte may take three
  if (!vo_mul(length, 3, &most) || !url_text_reserve(out, most)) return;
  for (size_t i = 0; i < length;) {
    size_t w = char_bytes(text + i);
    if (w == 2) {
      append_escaped_byte(out, static_cast<unsigned char>(text[i]));
      append_escaped_byte(out, static_cast<unsigned char>(text[i + 1]));
    } else if (const Replacement* r = replacement_of(kind, text[i], false)) {
      url_text_append_char(out, r->written);
    } else if (escaped_in(kind, static_cast<unsigned char>(text[i]))) {
      append_escaped_byte(out, static_cast<unsigned char>(text[i]));
    } else {
      url_text_append_char(out, text[i]);
    }
    i += w;
  }
}

// A "%" followed by two characters of which the first is a hexadecimal digit
// stands for the byte of the digits among them ("%4g" gives 4); any other "%"
// (also one with fewer than two characters behind it) is kept as it is, so
// that a stray "%" does not become a zero byte that cuts the text short. A
// "%00" ends the part, as the zero byte ends every text.
HRESULT url_unescape(UrlPart kind, const char* text, size_t count, IValueString** out) {
  UrlText t{};
  url_text_reserve(&t, count);  // unescaping never lengthens a text
  for (size_t i = 0; i < count && !t.failed;) {
    if (i + 1 < count && char_bytes(text + i) == 2) {
      url_text_append(&t, text + i, 2);
      i += 2;
    } else if (text[i] == '%' && i + 2 < count && hex_digit(text[i + 1]) >= 0) {
      int value = hex_digit(text[i + 1]);
      int low = hex_digit(text[i + 2]);
      if (low >= 0) value = value * 16 + low;
      if (value == 0) break;
      url_text_append_char(&t, static_cast<char>(value));
      i += 3;
    } else {
      const Replacement* r = replacement_of(kind, text[i], true);
      url_text_append_char(&t, r ? r->plain : text[i]);
      i += 1;
    }
  }
  return url_text_finish(&t, out);
}
