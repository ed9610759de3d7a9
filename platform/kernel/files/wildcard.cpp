// Windows wildcard matching of CP932 names, without regard to the case of
// ASCII letters; a double-byte character is one character.
//
// The pattern is read the Windows way:
//   '*' before a '.'  matches any characters but the last '.' of the name,
//                     so "*.txt" and "*." behave as under Windows
//   '*' elsewhere     matches any characters
//   '?'               matches one character, or nothing at a '.' or at the
//                     end of the name ("a?.txt" matches "a.txt")
//   '.' before '?', '*' or at the end
//                     matches a '.' or the end of the name ("*.*" matches
//                     names without a dot, "file.*" matches "file")
//   anything else     matches itself
#include "files_internal.h"

namespace {
enum Kind { kLiteral, kStar, kStarToLastDot, kOneOrEnd, kDotOrEnd };

struct Token {
  Kind kind;
  std::string text;  // the character of a literal, ASCII letters upper-cased
};

std::string fold(const char* p, size_t n) {
  std::string c(p, n);
  if (n == 1 && c[0] >= 'a' && c[0] <= 'z') c[0] = (char)(c[0] - 'a' + 'A');
  return c;
}

std::vector<Token> tokens(const char* pattern) {
  std::vector<Token> out;
  for (const char* p = pattern; *p;) {
    size_t n = kvfiles_char_len(p);
    char next = p[n];
    if (*p == '*')
      out.push_back({next == '.' ? kStarToLastDot : kStar, {}});
    else if (*p == '?')
      out.push_back({kOneOrEnd, {}});
    else if (*p == '.' && (next == '?' || next == '*' || next == 0))
      out.push_back({kDotOrEnd, {}});
    else
      out.push_back({kLiteral, fold(p, n)});
    p += n;
  }
  return out;
}
}  // namespace

bool kvfiles_wildcard_match(const char* pattern, const char* name) {
  std::vector<Token> toks = tokens(pattern);
  std::vector<std::string> chars;
  for (const char* p = name; *p;) {
    size_t n = kvfiles_char_len(p);
    chars.push_back(fold(p, n));
    p += n;
  }
  size_t last_dot = std::string::npos;
  for (size_t i = 0; i < chars.size(); ++i)
    if (chars[i] == ".") last_dot = i;

  // The set of pattern positions reached so far, advanced one name
  // character at a time.
  const size_t n = toks.size();
  std::vector<char> cur(n + 1, 0), next(n + 1, 0);
  cur[0] = 1;
  for (size_t i = 0;; ++i) {
    bool end = i == chars.size();
    bool dot = !end && chars[i] == ".";
    // Steps that use no character (they only lead forward, so one pass does).
    for (size_t k = 0; k < n; ++k) {
      if (!cur[k]) continue;
      Kind kind = toks[k].kind;
      if (kind == kStar || kind == kStarToLastDot || (kind == kOneOrEnd && (end || dot)) ||
          (kind == kDotOrEnd && end))
        cur[k + 1] = 1;
    }
    if (end) return cur[n];
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    for (size_t k = 0; k < n; ++k) {
      if (!cur[k]) continue;
      const Token& t = toks[k];
      bool stays = t.kind == kStar || t.kind == kStarToLastDot;
      bool step = false;
      switch (t.kind) {
        case kLiteral: step = t.text == chars[i]; break;
        case kStar: step = true; break;
        case kStarToLastDot: step = i != last_dot; break;
        case kOneOrEnd: step = !dot; break;
        case kDotOrEnd: step = dot; break;
      }
      if (step) {
        next[stays ? k : k + 1] = 1;
        any = true;
      }
    }
    if (!any) return false;
    cur.swap(next);
  }
}
