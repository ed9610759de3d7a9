// One possibly qualified and quoted name: up to five dot-separated parts,
// each accepted by the driver or quoted; the last parts give the name, its
// qualifier and its owner. A part longer than a name field holds is refused.
#include <string.h>

#include <string>
#include <vector>

#include "dbiint.h"
#include "dbiparse.h"
#include "kvdbitext.h"

namespace dbi {

namespace {

// The most a part copy reads, and the most a name field keeps.
constexpr size_t kPartRead = 138, kNameBytes = 128;

char quote_of(const DBI_TRANSACTION* t) { return t->aliasdelimiter ? (char)t->aliasdelimiter : '"'; }

// Copies the part at p: a quoted part with its quotes (doubled quotes made
// one), an unquoted part up to a blank, comma, point or the end. A star at
// star reads as Q. Answers the position after the part.
const char* copy_name_part(const Parse& ps, const char* p, const char* star, std::string& out) {
  const char q = quote_of(ps.t);
  out.clear();
  if (ps.at(p) == q) {
    out += *p++;
    while (ps.at(p) && out.size() < kPartRead) {
      if (*p == q && ps.at(p + 1) == q) {
        out += q, p += 2;
      } else if (*p == q) {
        out += *p++;
        break;
      } else {
        out += *p++;
      }
    }
    return p;
  }
  for (char c; (c = ps.at(p)) && !strchr(" ,\r\n\t.", c) && out.size() < kPartRead; ++p) out += p == star ? 'Q' : c;
  return p;
}

// Reads one part into part; false sets the record's stop flag.
bool parse_name_part(Parse& ps, DBI_NAME_RECORD& record, const char*& p, const char* star, std::string& part) {
  DBI_TRANSACTION* t = ps.t;
  const char q = quote_of(t);
  p = copy_name_part(ps, p, star, part);
  bool userid = false;
  if (part.empty() && record.tablemode && ps.at(p) == '.') {
    if (ps.at(p + 1) == '.') {
      p = copy_name_part(ps, p + 2, star, part);
    } else if (p > ps.start && p[-1] == '.') {
      part = t->userid ? t->userid : "";
      userid = true;
    }
  }
  if (part.empty() && !userid) return false;
  const bool quoted = part.size() > 2 && part[0] == q;
  if (!quoted && !userid) {
    t->argc = word(part.c_str());
    if (ask_quietly(t, DBI_REQ_SYNTAX_QUERY) != 0) return false;
  }
  if (quoted) {
    part.erase(0, 1);
    if (!part.empty() && part.back() == q) part.pop_back();
  }
  if (part.size() > kNameBytes) return false;
  p = skip_blanks(ps, p);
  return true;
}

}  // namespace

const char* parse_identifier(Parse& ps, DBI_NAME_RECORD& record, const char* star) {
  const char* p = record.position;
  std::vector<std::string> parts;
  std::string part;
  while (parts.size() < 5) {
    if (!parse_name_part(ps, record, p, star, part)) {
      record.stop = 1;
      break;
    }
    parts.push_back(part);
    if (ps.at(p) != '.' || parts.size() == 5) break;
    p = skip_blanks(ps, p + 1);
  }
  if (!record.stop) {
    const size_t n = parts.size();
    const auto from_end = [&](size_t i) { return i < n ? parts[n - 1 - i].c_str() : ""; };
    if (record.tablemode) {
      set_field(record.qualifier, from_end(0));
      set_field(record.owner, from_end(1));
    } else {
      set_field(record.name, from_end(0));
      set_field(record.qualifier, from_end(1));
      set_field(record.owner, from_end(2));
    }
    if (!record.owner[0]) set_field(record.owner, ps.t->userid);
  }
  record.position = p;
  return p;
}

}  // namespace dbi

int KVAPI DBI_ParseIdentifier(DBI_TRANSACTION* t, DBI_NAME_RECORD* record, const char** position) {
  if (record->position) {
    dbi::Parse ps(t, record->position);
    dbi::parse_identifier(ps, *record, nullptr);
  }
  if (position) *position = record->position;
  return 0;
}
