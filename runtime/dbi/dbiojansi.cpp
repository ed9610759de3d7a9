// Outer joins in the standard form, for the drivers that write them so:
// joins of the same pair of tables share one ON with AND, a join whose left
// table an earlier join of the group names continues the chain, any other
// starts a group of its own after a comma. Tables referenced in two groups,
// or twice as the preserved side, are reported to the driver (request 241)
// and the text is built all the same.
#include <string.h>

#include <string>
#include <vector>

#include "dbiint.h"
#include "kvdbisql.h"

using dbi::send;
using dbi::word;

namespace {

const char kSeparateJoins[] = "Error in Outer Join Syntax: Table is referenced in separate outer joins.";
const char kNoCorrelation[] = "Error in Outer Join Syntax: Table is referenced twice without unique correlation name";

std::string text_of(const char* s) { return s ? s : ""; }

// A name with each point-separated part in double quotes (a part that is
// quoted already stays as it is; an empty part, such as a missing owner, is
// left out), or unchanged for a connection that delimits nothing.
std::string quoted(const DBI_TRANSACTION* t, const char* name) {
  if (!name) return std::string();
  if (t->nodelimit) return name;
  std::string out, part;
  bool in_quotes = false;
  const auto flush = [&]() {
    if (part.empty()) return;
    if (!out.empty()) out += ".";
    out += part[0] == '"' ? part : "\"" + part + "\"";
    part.clear();
  };
  for (const char* p = name; *p; ++p) {
    if (*p == '"') in_quotes = !in_quotes;
    if (*p == '.' && !in_quotes) {
      flush();
      continue;
    }
    part += *p;
  }
  flush();
  return out;
}

struct Side {
  std::string table, alias;
};
// A table as compared: without the point of a missing owner.
Side side(const char* table, const char* alias) {
  std::string name = text_of(table);
  name.erase(0, name.find_first_not_of('.') == std::string::npos ? name.size() : name.find_first_not_of('.'));
  return {name, text_of(alias)};
}
Side left_of(const DBI_OUTER_JOIN* j) { return side(j->lefttable, j->leftalias); }
Side right_of(const DBI_OUTER_JOIN* j) { return side(j->righttable, j->rightalias); }

// Tables are one when their names are equal and neither has an alias, or
// when both have the same alias; a side named by the other's alias alone
// (as a condition's column names it) is that table too.
bool same(const Side& a, const Side& b) {
  if (a.alias.empty() && b.alias.empty()) return a.table == b.table;
  if (a.alias.empty()) return a.table == b.alias;
  if (b.alias.empty()) return b.table == a.alias;
  return a.alias == b.alias;
}

bool left_kept(const DBI_OUTER_JOIN* j) { return j->outer && j->left && strcmp(j->outer, j->left) == 0; }

// The report leaves the block's outcome as it was, its message too: a
// driver that takes no reports must not leave a failure text behind.
void report(DBI_TRANSACTION* t, const char* message) {
  const int32_t request = t->request, error = t->error;
  const DWORD result = t->result, argc = t->argc;
  char text[sizeof t->message];
  memcpy(text, t->message, sizeof text);
  t->argc = word(message);
  send(t, DBI_REQ_ASSERTION);
  t->request = request, t->error = error, t->result = result, t->argc = argc;
  memcpy(t->message, text, sizeof text);
}

std::string table_text(const DBI_TRANSACTION* t, const Side& s) {
  return quoted(t, s.table.c_str()) + (s.alias.empty() ? "" : " " + quoted(t, s.alias.c_str()));
}

}  // namespace

int KVAPI DBI_OuterJoinSyntax_ANSI(DBI_TRANSACTION* t, int mode) {
  SH_LIST* list = dbi::ptr<SH_LIST>(t->arga);
  const bool escape = mode == 2;
  std::vector<const DBI_OUTER_JOIN*> joins;
  for (auto* j = list ? (DBI_OUTER_JOIN*)shlist_get_first(list) : nullptr; j; j = (DBI_OUTER_JOIN*)shlist_get_next(list))
    joins.push_back(j);
  std::string out;
  size_t group = 0;  // the first record of the current group
  for (size_t i = 0; i < joins.size(); ++i) {
    const DBI_OUTER_JOIN* j = joins[i];
    const std::string condition = quoted(t, j->left) + " = " + quoted(t, j->right);
    if (i > 0) {
      const DBI_OUTER_JOIN* p = joins[i - 1];
      if (left_kept(p) == left_kept(j) && same(left_of(p), left_of(j)) && same(right_of(p), right_of(j))) {
        out += " AND " + condition;
        continue;
      }
    }
    bool chained = false;
    for (size_t k = 0; k < i; ++k) {
      const DBI_OUTER_JOIN* e = joins[k];
      if (same(left_of(j), left_of(e)) || same(left_of(j), right_of(e))) {
        if (k < group)
          report(t, kSeparateJoins);
        else
          chained = true;
      }
      if (same(left_of(e), right_of(j)) || same(right_of(e), right_of(j))) report(t, kNoCorrelation);
    }
    if (!chained) {
      if (i > 0) out += std::string(escape ? "}" : "") + ", ";
      if (escape) out += "{oj ";
      out += table_text(t, left_of(j));
      group = i;
    }
    out += left_kept(j) ? " LEFT OUTER JOIN " : " RIGHT OUTER JOIN ";
    out += table_text(t, right_of(j)) + " ON " + condition;
  }
  if (escape && !joins.empty()) out += "}";
  t->result = word(kvstg_strdup(t->pool, out.c_str(), nullptr));
  return 0;
}
