// The literal forms of the SQL standard as PostgreSQL reads them, and its
// reserved words: those that cannot name a column or a table unquoted (the
// server's reserved keywords, and those it reserves but for function and
// type names).
#include "pgliterals.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <iterator>

#include "drvvalues.h"

namespace pgdrv {

namespace {

// In the order of strcmp on lower-case ASCII.
const char* const kReserved[] = {
    "all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric", "authorization", "binary", "both",
    "case", "cast", "check", "collate", "collation", "column", "concurrently", "constraint", "create", "cross",
    "current_catalog", "current_date", "current_role", "current_schema", "current_time", "current_timestamp",
    "current_user", "default", "deferrable", "desc", "distinct", "do", "else", "end", "except", "false", "fetch",
    "for", "foreign", "freeze", "from", "full", "grant", "group", "having", "ilike", "in", "initially", "inner",
    "intersect", "into", "is", "isnull", "join", "lateral", "leading", "left", "like", "limit", "localtime",
    "localtimestamp", "natural", "not", "notnull", "null", "offset", "on", "only", "or", "order", "outer",
    "overlaps", "placing", "primary", "references", "returning", "right", "select", "session_user", "similar",
    "some", "symmetric", "table", "tablesample", "then", "to", "trailing", "true", "union", "unique", "user",
    "using", "variadic", "verbose", "when", "where", "window", "with",
};

bool plain(const char* word) {
  if (!*word || (*word >= '0' && *word <= '9')) return false;
  for (const char* p = word; *p; ++p)
    if (!((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '_')) return false;
  return true;
}

}  // namespace

bool reserved(const char* word) {
  std::string lower(word);
  for (char& c : lower) c = (char)tolower((unsigned char)c);
  return std::binary_search(std::begin(kReserved), std::end(kReserved), lower.c_str(),
                            [](const char* a, const char* b) { return strcmp(a, b) < 0; });
}

std::string date_literal(const SH_TIME* t) {
  const DWORD type = t->year == SH_NO_DATE ? DBI_TYPE_TIME : t->hour == SH_NO_TIME ? DBI_TYPE_DATE : DBI_TYPE_DATETIME;
  const char* kind = type == DBI_TYPE_TIME ? "TIME" : type == DBI_TYPE_DATE ? "DATE" : "TIMESTAMP";
  return std::string(kind) + " '" + kvdrv::time_text(t, type) + "'";
}

std::string double_literal(double v) {
  if (isnan(v)) return "'NaN'::double precision";
  if (isinf(v)) return v > 0 ? "'Infinity'::double precision" : "'-Infinity'::double precision";
  // The fewest digits that read back as the same double.
  char text[40];
  for (int digits = 15; digits <= 17; ++digits) {
    snprintf(text, sizeof text, "%.*g", digits, v);
    if (strtod(text, nullptr) == v) break;
  }
  return std::string(text) + "::double precision";
}

std::string delimited(const char* word) {
  if (plain(word) && !reserved(word)) return std::string();
  return kvdrv::enclosed(word, '"');
}

}  // namespace pgdrv
