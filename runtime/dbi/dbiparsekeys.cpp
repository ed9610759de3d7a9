// Keyword searches over a select text (a keyword's place, where the plain
// select ends, whether the select is grouped, distinct or a union) and the
// copy of a statement with its runs of blanks squeezed.
#include <ctype.h>
#include <string.h>
#include <strings.h>

#include "dbiint.h"
#include "dbiparse.h"

using dbi::Parse;
using dbi::Scan;

namespace {

// A word begins with a letter, a digit, "_" or a double-byte character.
bool word_start(char c) { return isalnum((unsigned char)c) || c == '_' || (unsigned char)c >= 0x80; }

// The offset of the keyword in the text, or -1.
long keyword_offset(DBI_TRANSACTION* t, const char* keyword, const char* text) {
  int found = 0;
  DWORD offset = 0, length = 0;
  DBI_LookForKeyWord(t, keyword, text, &found, &offset, &length);
  return found && offset ? (long)offset : -1;
}

}  // namespace

int KVAPI DBI_LookForKeyWord(DBI_TRANSACTION* t, const char* keyword, const char* text, int* found, DWORD* offset,
                             DWORD* length) {
  *found = 0;
  if (offset) *offset = 0;
  if (length) *length = 0;
  t->argb = t->argc = 0;
  t->arga = dbi::word(text);
  if (!text || !keyword) return 0;
  Parse ps(t, text);
  const char* at = dbi::find_keyword(ps, text, keyword);
  if (!at) return 0;
  *found = 1;
  t->argc = (DWORD)(at - text);
  t->argb = (DWORD)strlen(keyword);
  if (offset) *offset = t->argc;
  if (length) *length = t->argb;
  return 0;
}

int KVAPI DBI_ParseBasicSelect(DBI_TRANSACTION* t, const char* text, const char** position) {
  *position = nullptr;
  t->result = 0;
  if (!text) return 0;
  long at = keyword_offset(t, "where", text);
  if (at < 0) {
    const long group = keyword_offset(t, "group", text), having = keyword_offset(t, "having", text);
    if (group >= 0 && having >= 0) at = group < having ? group : having;
    else if (group >= 0) at = group;
    else if (having >= 0) at = having;
    else at = keyword_offset(t, "order", text);
  }
  if (at >= 0) *position = text + at;
  t->result = dbi::word(*position);
  return 0;
}

int KVAPI DBI_ParseKeyWords(DBI_TRANSACTION* t, const char* text, int* found) {
  *found = 0;
  if (!text) return 0;
  t->arga = dbi::word(text);
  Parse ps(t, text);
  bool from = false;
  Scan state = Scan::Normal;
  for (const char* p = text; ps.at(p);) {
    // A word starts after a separator, outside literals, names and comments.
    if (state == Scan::Normal && word_start(*p) && p > text && dbi::starts_word_after(p[-1])) {
      const auto word = [&](const char* k) { return ps.word(p, k); };
      if (word("from") || (!from && word("select"))) {
        from = from || word("from");
        p = dbi::skip_word(ps, p);
        continue;
      }
      if (word("group") && ps.word(dbi::skip_blanks(ps, p + 5), "by")) return *found = 1, 0;
      if (word("union") || word("distinct")) return *found = 1, 0;
      if (!from) {
        // An aggregate is most often written with its parenthesis at once.
        for (const char* k : {"avg", "count", "max", "min", "sum"})
          if (word(k) || (strncasecmp(p, k, strlen(k)) == 0 && ps.at(p + strlen(k)) == '(')) return *found = 1, 0;
        return 0;
      }
    }
    p = dbi::scan_step(ps, p, state);
  }
  return 0;
}

int KVAPI DBI_SquishSyntax(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* text, char** out) {
  *out = nullptr;
  if (!text) return 0;
  if (!*text) return *out = (char*)text, 0;
  const DWORD n = (DWORD)strlen(text);
  DWORD capacity = n + 1 < 512 ? n + 1 : 512, length = 0;
  char* buffer = (char*)kvstg_alc(pool, capacity, sub);
  buffer[0] = 0;
  Scan state = Scan::Normal;
  for (const char* p = text; *p; ++p) {
    if (!(state == Scan::Normal && *p == ' ' && p > text && p[-1] == ' '))
      kvstg_str_build_char(pool, sub, &buffer, &capacity, &length, (unsigned char)*p);
    // The state as the scanner keeps it, a byte at a time: a doubled quote
    // inside a literal or a name stays inside.
    if (state == Scan::Normal) {
      if (*p == '\'') state = Scan::Literal;
      else if (*p == '"') state = Scan::Name;
    } else if (state == Scan::Literal && *p == '\'') {
      if (p[1] == '\'') kvstg_str_build_char(pool, sub, &buffer, &capacity, &length, *++p);
      else state = Scan::Normal;
    } else if (state == Scan::Name && *p == '"') {
      if (p[1] == '"') kvstg_str_build_char(pool, sub, &buffer, &capacity, &length, *++p);
      else state = Scan::Normal;
    }
  }
  *out = buffer;
  return 0;
}
