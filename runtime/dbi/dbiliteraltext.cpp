// Text services around SQL texts: quote doubling, search and replace with a
// skip text, the escapes of line breaks, blank filling.
#include <string.h>

#include <string>

#include "dbiint.h"
#include "kvdbisql.h"
#include "kvdbitext.h"

namespace {

// Every occurrence of search replaced in text (both non-empty), scanning at
// character boundaries; where search does not follow, a skip text that
// stands there is passed over whole.
std::string replaced_all(const char* text, const char* search, const char* replacement, const char* skip) {
  const size_t n = strlen(search), k = skip ? strlen(skip) : 0;
  std::string out;
  for (const char* p = text; *p;) {
    if (*p == search[0] && strncmp(p, search, n) == 0) {
      out += replacement;
      p += n;
    } else if (*p == search[0] && k && strncmp(p, skip, k) == 0) {
      out.append(p, k);
      p += k;
    } else {
      const size_t step = kvdbi_lead_byte((unsigned char)*p) && p[1] ? 2 : 1;
      out.append(p, step);
      p += step;
    }
  }
  return out;
}

// The text through each (search, replacement, skip) step in turn, as one
// new pool text.
char* replaced_steps(DBI_TRANSACTION* t, const char* text, const char* const (*steps)[3], size_t count) {
  if (!text) return nullptr;
  std::string s = text;
  for (size_t i = 0; i < count; ++i) s = replaced_all(s.c_str(), steps[i][0], steps[i][1], steps[i][2]);
  return dbi::copy(t, s.c_str());
}

}  // namespace

int KVAPI DBI_DoubleTheQuotes(DBI_TRANSACTION* t, const char* text, char** out) {
  *out = nullptr;
  if (!text || !*text) return 0;
  std::string s;
  for (const char* p = text; *p; ++p) {
    s += *p;
    if (*p == '\'') s += '\'';
  }
  *out = dbi::copy(t, s.c_str());
  return 0;
}

int KVAPI DBI_SearchReplace(DBI_TRANSACTION* t, const char* text, const char* search, const char* replacement,
                            const char* skip, char** out) {
  if (!text || !search || !*search || !replacement) {
    *out = dbi::copy(t, text);
    return 0;
  }
  const char* const step[1][3] = {{search, replacement, skip}};
  *out = replaced_steps(t, text, step, 1);
  return 0;
}

int KVAPI DBI_CtrlChars2Text(DBI_TRANSACTION* t, const char* text, char** out) {
  static const char* const steps[][3] = {{"~", "~~", nullptr}, {"\n", "~n", "~~"}, {"\r", "~r", "~~"}};
  *out = replaced_steps(t, text, steps, 3);
  return 0;
}

int KVAPI DBI_Text2CtrlChars(DBI_TRANSACTION* t, const char* text, char** out) {
  static const char* const steps[][3] = {{"~r", "\r", "~~"}, {"~n", "\n", "~~"}, {"~~", "~", nullptr}};
  *out = replaced_steps(t, text, steps, 3);
  return 0;
}

int KVAPI DBI_FillBlanks(char* buffer, int count) {
  if (count > 0) memset(buffer, ' ', (size_t)count);
  return 0;
}
