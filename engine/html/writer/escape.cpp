// The escapes of the generated page: URL, script string, HTML text, HTML
// attribute, script comment and CSS font family. Each copies a double-byte
// character (lead byte and valid trail byte) as a pair, so that a trail byte
// that equals a markup or escape character is never taken for one.
#include <stdio.h>
#include <string.h>

#include "html/api/rzhtmlwriter.h"

namespace {

bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool is_trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// The length of the character at p: 2 for a double-byte pair, else 1.
int char_length(const char* p) {
  return is_lead(static_cast<unsigned char>(p[0])) && p[1] && is_trail(static_cast<unsigned char>(p[1])) ? 2 : 1;
}

bool starts(const char* p, const char* with) { return strncmp(p, with, strlen(with)) == 0; }

// The bytes an escape looks at: its special characters and the lead bytes.
struct Specials {
  bool of[256] = {};
  explicit Specials(const char* chars) {
    for (const char* c = chars; *c; ++c) of[static_cast<unsigned char>(*c)] = true;
    for (int c = 0; c < 256; ++c) of[c] = of[c] || is_lead(static_cast<unsigned char>(c));
  }
};

// Walks the text a character at a time: the replacement the rule gives for
// a single byte, or the character itself. Bytes that are no special
// character of the escape are passed over without asking the rule. No
// replacement is longer than `widest` bytes, so the text's bytes times that
// is room enough, taken at once.
template <typename Rule>
void escape_each(RZ_HTML_BUFFER* b, const char* text, const Specials& specials, size_t widest, Rule rule) {
  if (!text) return;
  const size_t n = strlen(text);
  if (n > (UINT32_MAX - 1) / widest || !rzHtmlBufferReserve(b, static_cast<uint32_t>(n * widest))) return;
  char* out = b->text + b->length;
  const char* p = text;
  while (*p) {
    if (!specials.of[static_cast<unsigned char>(*p)]) {
      *out++ = *p++;
      continue;
    }
    if (char_length(p) == 2) {
      *out++ = *p++;
      *out++ = *p++;
      continue;
    }
    if (const char* instead = rule(p)) {
      while (*instead) *out++ = *instead++;
      ++p;
    } else {
      *out++ = *p++;
    }
  }
  *out = 0;
  b->length = static_cast<uint32_t>(out - b->text);
}

// The markup characters as entities; "&amp;" and "&nbsp;" already are.
const char* markup_entity(const char* p) {
  switch (*p) {
    case '"': return "&quot;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return starts(p, "&amp;") || starts(p, "&nbsp;") ? nullptr : "&amp;";
    default: return nullptr;
  }
}

}  // namespace

extern "C" void rzHtmlUrlEncodeTo(RZ_HTML_BUFFER* b, const char* text) {
  static const char kReserved[] = " \"#%&/:;<=>?@[\\]^`{|}~";
  static const Specials specials(kReserved);
  char code[4];
  escape_each(b, text, specials, 3, [&](const char* p) -> const char* {
    if (!strchr(kReserved, *p)) return nullptr;
    snprintf(code, sizeof code, "%%%2X", static_cast<unsigned char>(*p));
    return code;
  });
}

extern "C" void rzHtmlScriptEscapeTo(RZ_HTML_BUFFER* b, const char* text) {
  static const Specials specials("\"'\r\n\\<");
  escape_each(b, text, specials, 4, [](const char* p) -> const char* {
    switch (*p) {
      case '"': return "\\\"";
      case '\'': return "\\'";
      case '\r': return "\\r";
      case '\n': return "\\n";
      case '\\': return "\\\\";
      case '<': return "\\x3C";
      default: return nullptr;
    }
  });
}

extern "C" void rzHtmlTextEscapeTo(RZ_HTML_BUFFER* b, const char* text, int keepNewlines) {
  static const Specials specials("\r\n\"<>&");
  escape_each(b, text, specials, 6, [&](const char* p) -> const char* {
    if (*p == '\r') return "";
    if (*p == '\n') return keepNewlines ? nullptr : "<BR>";
    return markup_entity(p);
  });
}

extern "C" void rzHtmlAttrEscapeTo(RZ_HTML_BUFFER* b, const char* text) {
  static const Specials specials("\r\n\"<>&");
  escape_each(b, text, specials, 6, [](const char* p) -> const char* {
    if (*p == '\r') return "&#13;";
    if (*p == '\n') return "&#10;";
    return markup_entity(p);
  });
}

extern "C" void rzHtmlScriptCommentEscapeTo(RZ_HTML_BUFFER* b, const char* text) {
  static const Specials specials("*<");
  escape_each(b, text, specials, 2, [](const char* p) -> const char* {
    if (p[0] == '*' && p[1] == '/') return "*\\";
    if (p[0] == '<' && (p[1] == '/' || p[1] == '!')) return "<\\";
    return nullptr;
  });
}

extern "C" void rzHtmlCssFontEscapeTo(RZ_HTML_BUFFER* b, const char* text) {
  static const char kDropped[] = "\"<>{};\\";
  static const Specials specials(kDropped);
  escape_each(b, text, specials, 1, [](const char* p) -> const char* { return strchr(kDropped, *p) ? "" : nullptr; });
}

extern "C" int rzHtmlIsIdentifier(const char* text) {
  if (!text || !*text) return 0;
  for (const char* p = text; *p; ++p) {
    const bool letter = (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || *p == '_';
    if (!letter && !(p > text && *p >= '0' && *p <= '9')) return 0;
  }
  return 1;
}
