// The marker scanner: a single pass over the bytes of the text. What it
// skips follows PostgreSQL's lexical rules: '...' with '' inside (and
// backslash escapes after E), "..." with "" inside, $tag$...$tag$, -- to the
// end of the line, and /* */ comments, which nest. An unclosed part runs to
// the end of the text. The driver scans the UTF-8 text, whose multibyte
// sequences hold no ASCII bytes (a code page 932 trail byte can be a "\\").
#include "pgmarkers.h"

namespace pgdrv {

namespace {

bool word_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

bool tag_char(unsigned char c) { return word_char(c) && !(c >= '0' && c <= '9'); }

// The end of a quoted part that starts at i (the opening quote): the index
// after its closing quote, where a doubled quote does not close it.
size_t skip_quoted(const std::string& s, size_t i, char quote, bool escapes) {
  for (++i; i < s.size(); ++i) {
    if (escapes && s[i] == '\\') {
      ++i;
      continue;
    }
    if (s[i] != quote) continue;
    if (i + 1 < s.size() && s[i + 1] == quote) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return s.size();
}

// The length of a dollar-quote tag ($$ or $name$) at i, or 0 when none
// starts there.
size_t dollar_tag(const std::string& s, size_t i) {
  size_t j = i + 1;
  if (j < s.size() && s[j] == '$') return 2;
  if (j >= s.size() || !tag_char((unsigned char)s[j])) return 0;
  while (j < s.size() && word_char((unsigned char)s[j]) && s[j] != '$') ++j;
  return j < s.size() && s[j] == '$' ? j + 1 - i : 0;
}

size_t skip_block_comment(const std::string& s, size_t i) {
  int depth = 0;
  while (i + 1 < s.size()) {
    if (s[i] == '/' && s[i + 1] == '*') {
      ++depth, i += 2;
    } else if (s[i] == '*' && s[i + 1] == '/') {
      i += 2;
      if (--depth == 0) return i;
    } else {
      ++i;
    }
  }
  return s.size();
}

}  // namespace

std::string number_markers(const std::string& s, int* count) {
  std::string out;
  out.reserve(s.size() + 16);
  int n = 0;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    size_t end = i + 1;
    if (c == '?') {
      out += '$' + std::to_string(++n);
      i = end;
      continue;
    }
    if (c == '\'') {
      // E'...' (not the end of a longer word) takes backslash escapes.
      const bool escapes = i > 0 && (s[i - 1] == 'E' || s[i - 1] == 'e') && (i < 2 || !word_char((unsigned char)s[i - 2]));
      end = skip_quoted(s, i, '\'', escapes);
    } else if (c == '"') {
      end = skip_quoted(s, i, '"', false);
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      end = s.find('\n', i);
      end = end == std::string::npos ? s.size() : end;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      end = skip_block_comment(s, i);
    } else if (c == '$' && (i == 0 || !word_char((unsigned char)s[i - 1]))) {
      // A dollar after a word character belongs to the word (name$1).
      if (const size_t tag = dollar_tag(s, i)) {
        const size_t close = s.find(s.substr(i, tag), i + tag);
        end = close == std::string::npos ? s.size() : close + tag;
      }
    }
    out.append(s, i, end - i);
    i = end;
  }
  if (count) *count = n;
  return out;
}

}  // namespace pgdrv
