// The items of a select list (with table.* expanded through the driver),
// one select item by its number, and the items of GROUP BY and ORDER BY.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "dbicache.h"
#include "dbiint.h"
#include "dbiparse.h"
#include "kvplat_base.h"

using dbi::Parse;
using dbi::Scan;

namespace {

// One select item: its bounds, where an alias after "as" starts, whether it
// is an expression, where a star stands, and how it ended.
struct Item {
  const char *start, *end, *alias = nullptr, *star = nullptr, *next = nullptr;
  bool expression = false;
  bool last = false;  // ended by "from", "into" or the end of the text
};

// Scans a select item from p. quotes: a quote opened marks an expression.
Item scan_item(Parse& ps, const char* p, bool quotes) {
  Item it{};
  it.start = p;
  int depth = 0;
  Scan state = Scan::Normal;
  const char* q = p;
  for (char c; (c = ps.at(q));) {
    if (state == Scan::Normal) {
      if (depth == 0 && c == ',') {
        it.next = q + 1;
        break;
      }
      if (depth == 0 && (ps.word(q, "from") || ps.word(q, "into"))) break;
      if (it.star && !dbi::blank(c)) it.expression = true;
      if (c == '(' || c == ')') it.expression = true, depth += c == '(' ? 1 : -1;
      if (strchr("+-/%=", c) || (c == '|' && ps.at(q + 1) == '|')) it.expression = true;
      if (quotes && (c == '\'' || c == '"')) it.expression = true;
      if (c == '*' && depth == 0 && !it.expression) it.star = q;
      if (depth == 0 && it.expression && ps.word(q, "as")) it.alias = dbi::skip_blanks(ps, q + 2);
    }
    q = dbi::scan_step(ps, q, state);
  }
  it.end = q;
  it.last = it.next == nullptr;
  return it;
}

// After "select" (first-word comparison) and its "distinct" or "all", or
// null. With stop, a "from" or "into" before the select ends the search.
const char* select_list(Parse& ps, const char* p, bool stop) {
  Scan state = Scan::Normal;
  for (; ps.at(p); p = dbi::scan_step(ps, p, state)) {
    if (state != Scan::Normal || dbi::blank(*p)) continue;
    if (dbi::first_word(p, ps.end, "select")) break;
    if (stop && (ps.word(p, "from") || ps.word(p, "into"))) return nullptr;
  }
  if (!ps.at(p)) return nullptr;
  p = dbi::skip_blanks(ps, p + 6);
  if (ps.word(p, "distinct") || ps.word(p, "all")) p = dbi::skip_blanks(ps, dbi::skip_word(ps, p));
  return p;
}

// Reads a name in column mode inside the item; false when it was refused.
bool item_name(Parse& ps, const Item& it, DBI_NAME_RECORD& r) {
  Parse in = ps;
  in.end = it.end;
  r = DBI_NAME_RECORD{};
  r.position = it.start;
  dbi::parse_identifier(in, r, it.star);
  return !r.stop;
}

// One entry per column of each table the star takes (all of them, or those
// its qualifier and owner name), asked of the driver.
void expand_star(DBI_TRANSACTION* t, SH_LIST* tables, const DBI_COLUMN_ENTRY* star, SH_LIST* list) {
  bool stopped = false;
  dbi::each<DBI_TABLE_ENTRY>(tables, [&](DBI_TABLE_ENTRY* table) {
    if (stopped) return;
    if (star->qualifier[0]) {
      const char* owner = star->owner[0] ? star->owner : t->userid ? t->userid : "";
      if (!(dbi::same_nocase(star->qualifier, table->name) || dbi::same_nocase(star->qualifier, table->correlation)) ||
          !dbi::same_nocase(owner, table->owner))
        return;
    }
    t->arga = dbi::word(table);
    t->argc = table->zero387;
    t->owner = dbi::word(table->owner);
    t->result = 0;
    dbi::send(t, DBI_REQ_TABLE_EXPLODE);
    auto* columns = dbi::ptr<SH_LIST>(t->result);
    if (t->error || !columns || !columns->count) {
      stopped = true;
      if (columns) shlist_delete(columns);
      return;
    }
    dbi::each<DBI_COLUMN>(columns, [&](DBI_COLUMN* c) {
      DBI_COLUMN_ENTRY* e = dbi::new_column(t);
      e->text = dbi::copy(t, c->name ? c->name : "");
      dbi::set_field(e->qualifier, star->qualifier);
      dbi::set_field(e->owner, star->owner);
      shlist_insert(list, e);
      dbi::free_column(t->pool, c);
    });
    shlist_delete(columns);
  });
}

char* trimmed_copy(DBI_TRANSACTION* t, const char* from, const char* to) {
  dbi::trim(from, to);
  return dbi::entry_text(t, from, to);
}

std::string cp932_of(const char* utf8) {
  char text[16];
  kvplat_utf8_to_cp932(utf8, -1, text, sizeof text);
  return text;
}

// The direction words of ORDER BY in the code page of the texts.
const std::string& japanese(int descending) {
  static const std::string words[2] = {cp932_of("昇順"), cp932_of("降順")};
  return words[descending];
}

// 1 ascending, 0 descending at p, or -1.
int direction(const Parse& ps, const char* p) {
  if (ps.word(p, "asc") || ps.word(p, japanese(0).c_str())) return 1;
  if (ps.word(p, "desc") || ps.word(p, japanese(1).c_str())) return 0;
  return -1;
}

// A column position: shorter than 5 characters and a non-zero number.
bool position_number(const char* from, const char* to) {
  if (to - from >= 5 || to == from) return false;
  for (const char* p = from; p < to; ++p)
    if (*p < '0' || *p > '9') return false;
  return atoi(std::string(from, to).c_str()) != 0;
}

}  // namespace

int KVAPI DBI_GetColumnExpression(DBI_TRANSACTION* t, const char* text, short number, char** out) {
  *out = nullptr;
  t->result = 0;
  if (!text) return 0;
  Parse ps(t, text);
  int n = 0;
  for (const char* p = select_list(ps, text, true); p; p = select_list(ps, p, false)) {
    for (;;) {
      const Item it = scan_item(ps, dbi::skip_blanks(ps, p), false);
      if (it.star && !it.expression) return 0;
      if (++n == number) {
        const char* from = it.alias ? it.alias : it.start;
        const char* to = it.end;
        dbi::trim(from, to);
        *out = dbi::entry_text(t, from, to);
        t->result = dbi::word(*out);
        return 0;
      }
      if (it.last) {
        p = it.end;
        break;
      }
      p = it.next;
    }
    if (!ps.at(p)) break;
  }
  return 0;
}

int KVAPI DBI_ParseColList(DBI_TRANSACTION* t, const char* text, SH_LIST* tables, int resolve, SH_LIST** out) {
  *out = nullptr;
  if (!text) return 0;
  t->arga = dbi::word(text);
  t->argb = (DWORD)resolve;
  t->argc = dbi::word(tables);
  DWORD built = 0;
  dbi::ask_quietly(t, DBI_REQ_PARSE_WORD, &built);
  if (built) return t->result = built, 0;
  SH_LIST* list = shlist_new(t->pool, dbi::list_subpool(t));
  Parse ps(t, text);
  for (const char* p = select_list(ps, text, true); p;) {
    p = dbi::skip_blanks(ps, p);
    if (ps.at(p) == '/' && ps.at(p + 1) == '*') p = dbi::skip_blanks(ps, dbi::skip_comment(ps, p));
    const Item it = scan_item(ps, p, true);
    DBI_COLUMN_ENTRY* e = dbi::new_column(t);
    DBI_NAME_RECORD r;
    if (it.expression) {
      e->text = trimmed_copy(t, it.start, it.end);
      e->expression = 1;
      shlist_insert(list, e);
    } else if (!item_name(ps, it, r)) {
      e->text = trimmed_copy(t, it.start, it.end);
      shlist_insert(list, e);
    } else {
      if (r.owner[0]) dbi::set_field(e->owner, r.owner);
      if (r.qualifier[0]) dbi::set_field(e->qualifier, r.qualifier);
      if (it.star) {
        expand_star(t, tables, e, list);
        kvstg_fee(t->pool, e);
      } else {
        e->text = dbi::copy(t, r.name);
        shlist_insert(list, e);
      }
    }
    if (it.last) break;
    p = it.next;
  }
  if (resolve) dbi::resolve_correlations(list, tables);
  t->result = dbi::word(list);
  *out = list;
  return 0;
}

int KVAPI DBI_ParseColSubset(DBI_TRANSACTION* t, const char* text, SH_LIST* tables, int kind, int resolve,
                             SH_LIST** out) {
  *out = nullptr;
  if (!text) return 0;
  t->arga = dbi::word(text);
  Parse ps(t, text);
  const char* target = kind == DBI_SUBSET_GROUP_BY ? "group" : "order";
  const char* p = text;
  Scan state = Scan::Normal;
  for (; ps.at(p); p = dbi::scan_step(ps, p, state)) {
    if (state != Scan::Normal || dbi::blank(*p)) continue;
    if (ps.word(p, target) && ps.word(dbi::skip_blanks(ps, p + 5), "by")) break;
    if (t->argf == 1 && (ps.word(p, "having") || ps.word(p, "order"))) return 0;
  }
  if (!ps.at(p)) return 0;
  p = dbi::skip_blanks(ps, dbi::skip_blanks(ps, p + 5) + 2);
  SH_LIST* list = shlist_new(t->pool, dbi::list_subpool(t));
  const auto ends_item = [&](const char* q) {
    return kind == DBI_SUBSET_GROUP_BY ? ps.word(q, "having") || ps.word(q, "order") : direction(ps, q) >= 0;
  };
  for (bool more = ps.at(p) != 0; more;) {
    DBI_COLUMN_ENTRY* e = dbi::new_column(t);
    const char *start = dbi::skip_blanks(ps, p), *q = start;
    int depth = 0;
    state = Scan::Normal;
    for (char c; (c = ps.at(q)); q = dbi::scan_step(ps, q, state)) {
      if (state != Scan::Normal) continue;
      if (depth == 0 && (c == ',' || (!dbi::blank(c) && ends_item(q)))) break;
      depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    }
    const char *from = start, *to = q;
    dbi::trim(from, to);
    DBI_NAME_RECORD r{};
    if (kind == DBI_SUBSET_GROUP_BY && to - from == 3 && strncasecmp(from, "all", 3) == 0) {
      e->text = dbi::copy(t, "all");
    } else if (position_number(from, to)) {
      e->text = dbi::entry_text(t, from, to);
    } else {
      Parse in = ps;
      in.end = to;
      r.position = from;
      dbi::parse_identifier(in, r);
      if (r.stop) {
        e->text = dbi::entry_text(t, from, to);
      } else {
        dbi::set_field(e->owner, r.owner);
        dbi::set_field(e->qualifier, r.qualifier);
        e->text = dbi::copy(t, r.name);
      }
    }
    // The words up to the next comma: a direction, or the end of the list.
    more = false;
    while (ps.at(q = dbi::skip_blanks(ps, q))) {
      if (*q == ',') {
        p = q + 1, more = true;
        break;
      }
      if (kind == DBI_SUBSET_GROUP_BY && ends_item(q)) break;
      if (kind == DBI_SUBSET_ORDER_BY && direction(ps, q) >= 0) e->ascending = (DWORD)direction(ps, q);
      const char* w = dbi::skip_word(ps, q);
      q = w > q ? w : q + 1;
    }
    shlist_insert(list, e);
  }
  if (resolve) dbi::resolve_correlations(list, tables);
  t->result = dbi::word(list);
  *out = list;
  return 0;
}
