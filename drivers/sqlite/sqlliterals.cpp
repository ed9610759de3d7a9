// SQLite's literal forms: dates and times as quoted ISO texts, decimals and
// numbers in plain digits, doubles in the shortest text that reads back as
// the same double (with a point, so that SQLite takes a real), and names in
// double quotes with inner quotes doubled.
#include "sqlliterals.h"

#include <math.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dbi_request_codes.h"
#include "drvvalues.h"
#include "sqlvalues.h"

namespace sqldrv {

namespace {

template <typename T>
const T* arg(DWORD w) {
  return (const T*)(uintptr_t)w;
}

std::string double_literal(double v) {
  if (isnan(v)) return "NULL";
  // SQLite reads a number too large for a double as an infinity.
  if (isinf(v)) return v < 0 ? "-9e999" : "9e999";
  char text[40];
  for (int digits = 15; digits <= 17; ++digits) {
    snprintf(text, sizeof text, "%.*g", digits, v);
    if (strtod(text, nullptr) == v) break;
  }
  if (!strpbrk(text, ".e")) strcat(text, ".0");
  return text;
}

// A number's text with its blanks trimmed: sign, digits with at most one
// point, an optional exponent; empty when it is not one.
std::string numeric_literal(const char* text) {
  if (!text) return std::string();
  while (*text == ' ') ++text;
  std::string s = text;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0, digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (s[i] == '.' && !point) point = true;
    else if (s[i] >= '0' && s[i] <= '9') ++digits;
    else break;
  }
  if (digits && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1 + (i + 1 < s.size() && (s[i + 1] == '-' || s[i + 1] == '+'));
    const size_t from = j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
    if (j > from) i = j;
  }
  return digits && i == s.size() ? s : std::string();
}

bool name_character(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

// Whether SQLite takes the word as a name without quotes.
bool plain_name(const char* word, size_t n) {
  bool plain = n && !(word[0] >= '0' && word[0] <= '9') && !sqlite3_keyword_check(word, (int)n);
  for (size_t i = 0; plain && i < n; ++i) plain = name_character((unsigned char)word[i]);
  return plain;
}

}  // namespace

std::string literal_text(const DBI_TRANSACTION* t) {
  switch (t->request) {
    case DBI_REQ_DATE_STRING: return date_literal(arg<SH_TIME>(t->argc));
    case DBI_REQ_DECIMAL_STRING: return decimal_literal(arg<SH_DEC>(t->argc));
    case DBI_REQ_DOUBLE_STRING: return double_literal(*arg<double>(t->argc));
    default: return numeric_literal(arg<char>(t->argc));
  }
}

void delimit_word(const DBI_TRANSACTION* t) {
  char* out = (char*)(uintptr_t)t->argc;
  if (out) delimit_name(arg<char>(t->arga), out);
}

void delimit_name(const char* word, char* out) {
  const size_t n = word ? strlen(word) : 0;
  if (!n || plain_name(word, n)) return;
  const std::string delimited = kvdrv::enclosed(word, '"');
  memcpy(out, delimited.c_str(), delimited.size() + 1);
}

void check_name(DBI_TRANSACTION* t) {
  const char* part = arg<char>(t->argc);
  t->error = part && plain_name(part, strlen(part)) ? 0 : 1;
  t->dbcode = 0;
  t->message[0] = 0;
}

const char* const* word_list(int request) {
  static const char* const clause_ends[] = {"limit", "except", "intersect", "window", ""};
  static const char* const none[] = {""};
  return request == DBI_REQ_CLAUSE_END_WORDS ? clause_ends : none;
}

}  // namespace sqldrv
