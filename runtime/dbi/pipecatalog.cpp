// The catalogue inserts of a created table: the display formats,
// validation rules and edit styles its columns name that the destination
// does not know yet, copied from the source's catalogue into the
// destination's statement list, each once.
#include <string.h>

#include <kvcrt.h>

#include <string>
#include <vector>

#include "dbiint.h"
#include "kvdbiattr.h"
#include "kvdbisql.h"
#include "pipeint.h"

using namespace dp;

namespace {

// Names handled in one call, compared without regard to case.
struct Handled {
  std::vector<std::string> names;
  bool take(const char* name) {
    for (const std::string& n : names)
      if (_mbsicmp((const unsigned char*)n.c_str(), (const unsigned char*)name) == 0) return false;
    names.emplace_back(name);
    return true;
  }
};

// A text as an SQL string body, its quotes doubled.
std::string doubled(DBI_TRANSACTION* t, const char* text) {
  char* out = nullptr;
  DBI_DoubleTheQuotes(t, text, &out);
  std::string s = out ? out : "";
  if (out) kvstg_fee(t->pool, out);
  return s;
}

// The first entry of the name in a hash of the connection, loading the hash
// on first use; null when neither has it. The hash is read through the
// getter each time: the block is packed, and loading fills it in.
template <typename Hash>
DBI_ATTRIBUTE* known(DBI_TRANSACTION* t, Hash hash, int(KVAPI* load)(DBI_TRANSACTION*), const char* name) {
  if (!hash()) {
    load(t);
    clear_error(t);
  }
  void* const h = hash();
  return h ? (DBI_ATTRIBUTE*)shhash_search((SH_HASH*)h, name) : nullptr;
}

// "insert into [owner.]table values(" for the destination's catalogue.
std::string insert_into(DBI_TRANSACTION* d, const char* table) {
  std::string text = "insert into ";
  const auto* owner = (const char*)(uintptr_t)run_ask(d, DBI_REQ_CATALOGUE_INSERT);
  if (owner && *owner) text += delimited(d, owner) + ".";
  return text + table + " values('";
}

}  // namespace

void KVAPI DP_CatalogueInserts(DP_PIPE* pipe, DBI_TRANSACTION* d, DBI_TRANSACTION* s, SH_LIST* blocks) {
  auto* entry = blocks ? (const DBI_DDL_TABLE*)shlist_get_first(blocks) : nullptr;
  if (!entry || !d || !s) return;
  Handled formats, rules, styles;
  bool newformats = false, newrules = false, newstyles = false;
  walk<DBI_DDL_COLUMN>(entry->columns, [&](const DBI_DDL_COLUMN* c) {
    const char* format = c->displayformat;
    if (format && *format && !known(d, [d] { return d->formathash; }, DBI_FormatHash, format) && formats.take(format))
      if (const DBI_ATTRIBUTE* f = known(s, [s] { return s->formathash; }, DBI_FormatHash, format)) {
        DBI_AddSyntaxLine(d, (insert_into(d, "kvcatfmt") + doubled(d, f->name) + "', '" + doubled(d, f->value) +
                              "', " + std::to_string(f->kind) + ", 0)")
                                 .c_str());
        newformats = true;
      }
    const char* rule = c->validation;
    if (rule && *rule && !known(d, [d] { return d->validhash; }, DBI_ValidHash, rule) && rules.take(rule))
      if (const DBI_ATTRIBUTE* v = known(s, [s] { return s->validhash; }, DBI_ValidHash, rule)) {
        DBI_AddSyntaxLine(d, (insert_into(d, "kvcatvld") + doubled(d, v->name) + "', '" + doubled(d, v->value) +
                              "', " + std::to_string(v->kind) + ", 0, '" + doubled(d, v->second) + "' )")
                                 .c_str());
        newrules = true;
      }
    const char* style = c->editstyle;
    if (style && *style && !known(d, [d] { return d->edithash; }, DBI_EditStyleHash, style) && styles.take(style)) {
      // Every row of the style, in the order the hash holds them, as the
      // driver's edit-style records of a new style.
      SH_LIST* rows = shlist_new(pipe->pool, pipe->sub);
      for (auto* e = known(s, [s] { return s->edithash; }, DBI_EditStyleHash, style); e;
           e = (DBI_ATTRIBUTE*)shhash_searchNext((SH_HASH*)s->edithash, style)) {
        auto* r = (DBI_ATTRIBUTE*)alloc(pipe, sizeof(DBI_ATTRIBUTE));
        r->name = e->name, r->value = e->value, r->kind = e->kind, r->row = 1;
        r->flags = e->flags, r->number20 = e->number20, r->second = e->second;
        shlist_insert(rows, r);
      }
      if (shlist_get_count(rows) > 0) {
        d->argc = dbi::word(rows);
        d->argb = 0;
        dbi::send(d, DBI_REQ_EDIT_UPDATE);
        newstyles = true;
      }
      walk<DBI_ATTRIBUTE>(rows, [&](DBI_ATTRIBUTE* r) { return drop(pipe, r), false; });
      shlist_delete(rows);
    }
    return false;
  });
  // The destination's hashes that miss the new entries are read again when
  // next needed.
  const auto drop_hash = [d](void* hash) {
    auto* h = (SH_HASH*)hash;
    DBI_FreeValidHash(d, &h);
  };
  if (newformats) drop_hash(d->formathash), d->formathash = nullptr;
  if (newrules) drop_hash(d->validhash), d->validhash = nullptr;
  if (newstyles) drop_hash(d->edithash), d->edithash = nullptr;
}
