// Extended column attributes: the block's hashes of display formats,
// validation rules and edit styles as the driver reads them, the edit-style
// description of one style, and edit-style changes written back.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "dbiint.h"
#include "kvdbiattr.h"
#include "kvdbisql.h"

namespace {

using dbi::ptr;
using dbi::send;
using dbi::word;

void free_text(KVSTG_POOL* pool, void* text) {
  if (text) kvstg_fee(pool, text);
}

// The hash the driver answers for the request, in place of the old one;
// none without the catalogue.
SH_HASH* reloaded(DBI_TRANSACTION* t, SH_HASH* old, int code) {
  DBI_FreeValidHash(t, &old);
  if (t->nocatalogue) {
    t->result = 0;
    t->error = 0;
    return nullptr;
  }
  send(t, code);
  return dbi::failed(t) ? nullptr : ptr<SH_HASH>(t->result);
}

// The decimal value at the start of a text; 0 for none.
short number(const char* text) { return text ? (short)strtol(text, nullptr, 10) : 0; }

const char* value_of(const DBI_ATTRIBUTE* e) { return e->value ? e->value : ""; }

// A value for a code table: its slashes doubled.
std::string doubled_slashes(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) out += *p == '/' ? std::string("//") : std::string(1, *p);
  return out;
}

// The description being built, with the texts it owns, in the caller's pool.
class Description {
 public:
  Description(DBI_EDITSTYLE_REQUEST* r) : r_(r) {
    d_ = (DBI_EDITSTYLE*)kvstg_alc(r->pool, sizeof(DBI_EDITSTYLE), r->sub);
    if (d_) memset(d_, 0, sizeof *d_);
  }
  DBI_EDITSTYLE* get() const { return d_; }
  char* text(const std::string& s) { return kvstg_strdup(r_->pool, s.c_str(), r_->sub); }
  // The code table of the rows from the first one on: each value followed
  // by a tab or, every second one, a slash.
  char* code_table(const std::vector<DBI_ATTRIBUTE*>& rows, size_t first) {
    if (first >= rows.size()) return nullptr;
    std::string out;
    for (size_t i = first; i < rows.size(); ++i) out += doubled_slashes(value_of(rows[i])) + ((i - first) % 2 ? "/" : "\t");
    return text(out);
  }
  // The description is not made: everything it holds is freed.
  void drop() {
    if (!d_) return;
    for (char* owned : {d_->codetable, d_->text12, d_->text16, d_->text20, d_->text24}) free_text(r_->pool, owned);
    kvstg_fee(r_->pool, d_);
    d_ = nullptr;
  }

 private:
  DBI_EDITSTYLE_REQUEST* r_;
  DBI_EDITSTYLE* d_;
};

// The fields of each kind; false when a row the kind needs is missing.
bool fill(Description& out, const DBI_ATTRIBUTE* f, const std::vector<DBI_ATTRIBUTE*>& rows) {
  DBI_EDITSTYLE* d = out.get();
  const char* second = f->second && *f->second ? f->second : nullptr;
  switch (f->kind) {
    case 85: {
      // The text, a tab and each state's value, states apart by a slash.
      const size_t states = (f->flags & DBI_STYLE_THIRD_STATE) ? 3 : 2;
      if (rows.size() < states) return false;
      std::string table;
      for (size_t i = 0; i < states; ++i)
        table += (i ? "/" : "") + doubled_slashes(value_of(f)) + "\t" + doubled_slashes(value_of(rows[i]));
      d->codetable = out.text(table);
      return true;
    }
    case 86:
      d->number65 = number(f->value);
      d->codetable = out.code_table(rows, 0);
      return d->codetable != nullptr;
    case 87:
      d->number65 = number(f->value);
      d->letter = second ? second[0] : 0;
      d->codetable = out.code_table(rows, 0);
      return true;
    case 88: {
      if (!f->value || rows.size() < 2) return false;
      d->text12 = out.text(f->value);
      d->number65 = number(second ? std::string(second).substr(0, 31).c_str() : nullptr);
      d->text20 = out.text(value_of(rows[0]));
      d->letter = rows[0]->second ? rows[0]->second[0] : 0;
      d->text16 = out.text(value_of(rows[1]));
      const char* pair = rows[1]->second;
      d->number63 = number(pair);
      const char* comma = pair ? strchr(pair, ',') : nullptr;
      d->number70 = comma ? number(comma + 1) : 0;
      return true;
    }
    case 89:
      if (rows.empty()) return false;
      d->number65 = number(f->value);
      d->letter = second ? second[0] : 0;
      d->text24 = out.text(value_of(rows[0]));
      d->option = rows[0]->second && *rows[0]->second ? 1 : 0;
      d->codetable = out.code_table(rows, 1);
      return true;
    case 90: {
      d->text24 = out.text(value_of(f));
      const size_t len = second ? strlen(second) : 0;
      d->letter = len >= 3 ? second[2] : 0;
      static const char from[] = "01234";
      static const BYTE to[] = {1, 2, 4, 5, 3};
      const char* at = second ? strchr(from, second[0]) : nullptr;
      d->mapped = !second ? 1 : at ? to[at - from] : 0;
      d->option = second && second[1] != '0' ? 1 : 0;
      size_t next = 0;
      if (f->flags & DBI_STYLE_FORMAT_ROW) {
        if (rows.empty()) return false;
        d->text16 = out.text(value_of(rows[0]));
        d->number65 = number(rows[0]->second);
        next = 1;
      }
      if (f->flags & DBI_STYLE_CODE_TABLE) d->codetable = out.code_table(rows, next);
      return true;
    }
    default:
      return false;
  }
}

// A copy of an edit-style row in the block's pool, for its hash.
DBI_ATTRIBUTE* row_copy(DBI_TRANSACTION* t, const DBI_ATTRIBUTE* row) {
  auto* c = (DBI_ATTRIBUTE*)kvstg_alc(t->pool, sizeof(DBI_ATTRIBUTE), nullptr);
  if (!c) return nullptr;
  *c = *row;
  c->name = dbi::copy(t, row->name);
  c->value = dbi::copy(t, row->value);
  c->second = dbi::copy(t, row->second);
  return c;
}

}  // namespace

int KVAPI DBI_ValidHash(DBI_TRANSACTION* t) {
  t->validhash = reloaded(t, (SH_HASH*)t->validhash, DBI_REQ_VALID_HASH);
  return 0;
}

int KVAPI DBI_FormatHash(DBI_TRANSACTION* t) {
  t->formathash = reloaded(t, (SH_HASH*)t->formathash, DBI_REQ_FORMAT_HASH);
  return 0;
}

int KVAPI DBI_EditStyleHash(DBI_TRANSACTION* t) {
  t->edithash = reloaded(t, (SH_HASH*)t->edithash, DBI_REQ_EDIT_STYLE_HASH);
  return 0;
}

int KVAPI DBI_FreeValidHash(DBI_TRANSACTION* t, SH_HASH** hash) {
  if (!hash || !*hash) return 0;
  for (auto* e = (DBI_ATTRIBUTE*)shhash_get_first(*hash); e; e = (DBI_ATTRIBUTE*)shhash_get_next(*hash)) {
    for (char* text : {e->name, e->value, e->second}) free_text(t->pool, text);
    kvstg_fee(t->pool, e);
  }
  shhash_delete(*hash);
  *hash = nullptr;
  return 0;
}

int KVAPI DBI_EditStyleInfo(DBI_TRANSACTION* t, DBI_EDITSTYLE_REQUEST* request, const char* name) {
  request->style = nullptr;
  auto* hash = (SH_HASH*)t->edithash;
  if (!hash || !name) return 0;
  auto* first = (DBI_ATTRIBUTE*)shhash_search(hash, name);
  if (!first || first->kind < DBI_STYLE_KIND_FIRST || first->kind > DBI_STYLE_KIND_LAST) return 0;
  std::vector<DBI_ATTRIBUTE*> rows;
  while (auto* row = (DBI_ATTRIBUTE*)shhash_searchNext(hash, name)) rows.push_back(row);
  Description d(request);
  if (!d.get()) return 0;
  d.get()->flags = first->flags;
  strncpy(d.get()->name, name, sizeof d.get()->name - 1);
  if (fill(d, first, rows))
    request->style = d.get();
  else
    d.drop();
  return 0;
}

int KVAPI DBI_EditUpdate(DBI_TRANSACTION* t, SH_LIST* styles, DWORD second) {
  t->argc = word(styles);
  t->argb = second;
  send(t, DBI_REQ_EDIT_UPDATE);
  bool failed = dbi::failed(t);
  char message[sizeof t->message] = {0};
  int32_t error = t->error;
  if (failed) memcpy(message, t->message, sizeof message);

  // The statements run in one transaction, each with its style row; a new
  // style's executed rows go into the hash as they are.
  auto* hash = (SH_HASH*)t->edithash;
  auto* first = styles && styles->first ? (DBI_ATTRIBUTE*)styles->first->item : nullptr;
  const bool in_place = !failed && hash && first && first->row == 1;
  if (!failed) {
    DBI_StartTran(t);
    SH_LIST* list = t->syntax;
    SH_LIST_NODE* style = styles ? styles->first : nullptr;
    for (SH_LIST_NODE* n = list ? list->first : nullptr; n && !failed; n = n == list->last ? nullptr : n->next) {
      DBI_Step(t, (const char*)n->item);
      if (dbi::failed(t)) {
        failed = true;
        memcpy(message, t->message, sizeof message);
        error = t->error;
        break;
      }
      if (in_place && style)
        if (DBI_ATTRIBUTE* copy = row_copy(t, (DBI_ATTRIBUTE*)style->item)) shhash_insert(hash, copy);
      style = style && style != styles->last ? style->next : nullptr;
    }
    failed ? DBI_RollBack(t) : DBI_Commit(t);
  }
  DBI_DeleteSyntaxList(t);
  if (!in_place || failed) DBI_EditStyleHash(t);
  if (failed) {
    memcpy(t->message, message, sizeof message);
    t->error = error;
  }
  return 0;
}
