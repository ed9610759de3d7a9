// Which name parts PostgreSQL reads unquoted, and the words of its select
// statements that the SQL text parser must know.
#include "pgparse.h"

#include "kvplat_base.h"
#include "pgliterals.h"

namespace pgdrv {

namespace {

bool letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

}  // namespace

bool plain_part(const char* part) {
  const auto* p = (const unsigned char*)part;
  if (!*p || !(letter(*p) || *p >= 0x80)) return false;
  for (; *p; ++p) {
    if (*p >= 0x80) {
      // A double-byte character's trail byte may be any byte but NUL.
      if (kvplat_cp932_is_lead(*p) && !*++p) return false;
      continue;
    }
    if (!(letter(*p) || (*p >= '0' && *p <= '9') || *p == '$')) return false;
  }
  return !reserved(part);
}

const kvdrv::ParserWords& parser_words() {
  static const char* const clause_ends[] = {"limit", "offset", "fetch", "except", "intersect", "window", ""};
  static const char* const before_table[] = {"only", "lateral", ""};
  static const char* const none[] = {""};
  static const kvdrv::ParserWords words{plain_part, clause_ends, none, before_table};
  return words;
}

}  // namespace pgdrv
