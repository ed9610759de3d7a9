// The start state with names, runs of other characters, comments and the
// "#" directives.
#include "tokscan.h"

#include <string.h>

#include "tokinput.h"

namespace kvtok {

namespace {

bool begins_name(BYTE c) { return c >= 0x80 || is_alpha(c); }

bool continues_name(const SH_TOKEN_STATE* s) {
  BYTE c = s->current;
  if (c == '.') return !s->dot_ends_names && is_alnum(s->next);
  return begins_name(c) || is_digit(c) || c == '_' || c == '#' || c == '$';
}

bool ends_run(const SH_TOKEN_STATE* s) {
  BYTE c = s->current;
  if (c == 0 || is_alnum(c) || is_kana(c) || is_lead(c)) return true;
  if (c == '/') return s->next == '/' || s->next == '*';
  return strchr(" ,.(){}\"'\n\r\t", c) != nullptr;
}

SH_TOKEN_TYPE scan_name(SH_TOKEN_STATE* s) {
  while (continues_name(s)) take_char(s);
  return SH_TOKEN_NAME;
}

SH_TOKEN_TYPE scan_run(SH_TOKEN_STATE* s) {
  do take(s);
  while (!ends_run(s));
  return SH_TOKEN_OTHER;
}

// The token of one character.
SH_TOKEN_TYPE single(SH_TOKEN_STATE* s, SH_TOKEN_TYPE type) {
  take(s);
  return type;
}

// At "/*"; false when the input ends inside the comment. Line feeds inside
// are not counted.
bool skip_block_comment(SH_TOKEN_STATE* s) {
  read(s);
  read(s);
  for (;;) {
    if (s->current == 0) return false;
    if (s->current == '*' && s->next == '/') break;
    read(s);
  }
  read(s);
  read(s);
  return true;
}

// At "//": up to and with the line feed.
void skip_line_comment(SH_TOKEN_STATE* s) {
  while (s->current != 0 && s->current != '\n') read(s);
  if (s->current == '\n') {
    newline(s);
    read(s);
  }
}

// At "#" and a digit: the digits alone.
SH_TOKEN_TYPE scan_number_sign(SH_TOKEN_STATE* s) {
  read(s);
  while (is_digit(s->current)) take(s);
  return SH_TOKEN_NUMBER_SIGN;
}

// At "#" and a character that is no digit: the directive word, which must be
// "include", then the source name up to a blank, carriage return, line feed
// or the end. The name begins an empty nested source, which the next read
// leaves again: nothing is opened. Line feeds skipped before the name and the
// one that ends it count for the source that holds them; the character that
// ends the name is used up.
// False, with the word as the token text, for another word or when the
// input ends before the name; otherwise the text is empty again.
bool directive(SH_TOKEN_STATE* s) {
  read(s);
  while (is_alnum(s->current)) take(s);
  if (strcmp(s->text, "include") != 0) return false;
  while (s->current != 0 && !is_alnum(s->current)) {
    if (s->current == '\n') newline(s);
    if (is_lead(s->current) && s->next != 0) read(s);
    read(s);
  }
  if (s->current == 0) return false;
  DWORD mark = s->length;
  while (s->current != 0 && !strchr(" \r\n", s->current)) take_char(s);
  char* name = kvstg_strdup(s->pool, s->text + mark, s->sub);
  cut(s, 0);
  if (s->current == '\n') newline(s);
  if (name) begin_source(s, name);
  read(s);
  return true;
}

}  // namespace

SH_TOKEN_TYPE scan(SH_TOKEN_STATE* s) {
  cut(s, 0);
  for (;;) {
    BYTE c = s->current;
    switch (c) {
      case 0:
        return SH_TOKEN_END;
      case ' ': case '\t': case '\r':
        read(s);
        continue;
      case '\n':
        newline(s);
        read(s);
        continue;
      case '`':
        return single(s, SH_TOKEN_BACKQUOTE);
      case '"': case '\'':
        return scan_string(s);
      case '/':
        if (s->next == '*') {
          if (!skip_block_comment(s)) return SH_TOKEN_BAD;
          continue;
        }
        if (s->next == '/') {
          skip_line_comment(s);
          continue;
        }
        return scan_run(s);
      case '.':
        if (is_digit(s->next)) {
          take(s);
          return scan_fraction(s);
        }
        return single(s, SH_TOKEN_DOT);
      case '{': return single(s, SH_TOKEN_LBRACE);
      case '}': return single(s, SH_TOKEN_RBRACE);
      case ':': return single(s, SH_TOKEN_COLON);
      case '(': return single(s, SH_TOKEN_LPAREN);
      case ')': return single(s, SH_TOKEN_RPAREN);
      case '=': return single(s, SH_TOKEN_OTHER);
      case '#':
        if (is_digit(s->next)) return scan_number_sign(s);
        if (!directive(s)) return SH_TOKEN_BAD;
        continue;
    }
    if (begins_name(c)) return scan_name(s);
    if (is_digit(c)) return scan_number(s);
    return scan_run(s);
  }
}

}  // namespace kvtok
