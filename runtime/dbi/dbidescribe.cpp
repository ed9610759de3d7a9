// Describing a statement's input parameters or output columns, with the
// parameter markers rewritten into the driver's own form first, and freeing
// the described columns and parameter lists.
#include <string.h>

#include "dbiint.h"
#include "kvdbicat.h"

using dbi::send;
using dbi::word;

namespace {

constexpr DWORD kGrowth = 512;
constexpr size_t kMarkerRoom = 64;

// A pool text that grows by 512 bytes whenever the next piece would not fit.
class Builder {
 public:
  explicit Builder(DBI_TRANSACTION* t) : t_(t) {}
  void add(const char* p, size_t n) {
    if (len_ + n + 1 > cap_) {
      DWORD cap = cap_;
      while (len_ + n + 1 > cap) cap += kGrowth;
      buf_ = (char*)kvstg_realc(t_->pool, buf_, cap, nullptr);
      cap_ = cap;
    }
    memcpy(buf_ + len_, p, n);
    len_ += n;
    buf_[len_] = 0;
  }
  // The text, or null when it stayed empty (its buffer is freed then).
  char* take() {
    if (len_ == 0 && buf_) kvstg_fee(t_->pool, buf_), buf_ = nullptr;
    return buf_;
  }

 private:
  DBI_TRANSACTION* t_;
  char* buf_ = nullptr;
  size_t len_ = 0;
  DWORD cap_ = 0;
};

// The SQL text with each question mark outside quotes replaced by the marker
// the driver hands back for its ordinal (request 180).
char* rewrite_markers(DBI_TRANSACTION* t, const char* sql) {
  Builder out(t);
  char scratch[kMarkerRoom];
  DWORD ordinal = 0;
  for (const char* p = sql; *p;) {
    if (*p == '\'' || *p == '"') {
      const char quote = *p;
      const char* q = p + 1;
      for (; *q; ++q) {
        if (*q != quote) continue;
        if (q[1] == quote) {
          ++q;  // a doubled quote stays inside
          continue;
        }
        ++q;
        break;
      }
      out.add(p, (size_t)(q - p));
      p = q;
      continue;
    }
    if (*p == '?') {
      scratch[0] = 0;
      t->argb = ++ordinal;
      t->argc = word(scratch);
      t->result = 0;
      send(t, DBI_REQ_PARAMETER_MARKER);
      if (const char* marker = dbi::ptr<const char>(t->result)) out.add(marker, strlen(marker));
      ++p;
      continue;
    }
    const char* q = p;
    while (*q && *q != '?' && *q != '\'' && *q != '"') ++q;
    out.add(p, (size_t)(q - p));
    p = q;
  }
  return out.take();
}

void describe(DBI_TRANSACTION* t, const char* sql, int begin, int end) {
  send(t, begin);
  if (t->result == 0) return;
  char* text = rewrite_markers(t, sql ? sql : "");
  if (!text) return;
  t->arga = word(text);
  send(t, DBI_REQ_PREPARE_TEXT);
  kvstg_fee(t->pool, text);
  t->arga = 0;
  if (dbi::failed(t)) return;
  send(t, DBI_REQ_DESCRIBE_AFTER_PREPARE);
  if (t->result == 0) {
    send(t, DBI_REQ_EXECUTE_PREPARED);
    if (dbi::failed(t)) return;
  }
  t->argb = 0;
  send(t, end);
}

void free_text(KVSTG_POOL* pool, char* text) {
  if (text) kvstg_fee(pool, text);
}

}  // namespace

// The texts a describe record owns.
void dbi::free_column(KVSTG_POOL* pool, DBI_COLUMN* c) {
  char* texts[] = {c->name,    c->tabletext, c->nativetypetext, c->initialvalue,  c->displayformat,
                   c->label,   c->heading,   c->sqlname,        c->tag,           c->validationmsg,
                   c->validation, c->editstyle, c->headingtext, c->formatname};
  for (char* text : texts) free_text(pool, text);
  kvstg_fee(pool, c);
}

int KVAPI DBI_DescribeInput(DBI_TRANSACTION* t, const char* sql) {
  describe(t, sql, DBI_REQ_DESCRIBE_INPUT_BEGIN, DBI_REQ_DESCRIBE_INPUT);
  return 0;
}

int KVAPI DBI_DescribeOutput(DBI_TRANSACTION* t, const char* sql) {
  describe(t, sql, DBI_REQ_DESCRIBE_OUTPUT_BEGIN, DBI_REQ_DESCRIBE_OUTPUT);
  return 0;
}

int KVAPI DBI_CleanUpColumnList(DBI_TRANSACTION* t) {
  SH_LIST* columns = t->columns;
  if (!columns) return 0;
  SH_LIST* tables = shlist_new(t->pool, nullptr);
  for (auto* c = (DBI_COLUMN*)shlist_get_first(columns); c; c = (DBI_COLUMN*)shlist_get_next(columns)) {
    if (c->table) {
      bool seen = false;
      for (void* x = shlist_get_first(tables); x && !seen; x = shlist_get_next(tables)) seen = x == c->table;
      if (!seen) shlist_insert(tables, c->table);
    }
    dbi::free_column(t->pool, c);
  }
  // Each table record goes with everything it owns, as a table list's do.
  DBI_DeleteDir(t->pool, tables);
  shlist_delete(columns);
  t->columns = nullptr;
  return 0;
}

int KVAPI DBI_ReleaseInputParms(DBI_TRANSACTION* t, SH_LIST** list) {
  SH_LIST* l = *list;
  *list = nullptr;
  if (!l) return 0;
  for (auto* p = (DP_PARAM*)shlist_get_first(l); p; p = (DP_PARAM*)shlist_get_next(l)) {
    // The byte at 78 is the capacity's low byte: a non-zero one asks that the
    // value's first byte be cleared before it is freed.
    if (p->value) {
      if (((BYTE*)p)[78]) p->value[0] = 0;
      kvstg_fee(t->pool, p->value);
    }
    BYTE* second;
    memcpy(&second, p->zero86, sizeof second);
    if (second) {
      second[0] = 0;
      kvstg_fee(t->pool, second);
    }
    kvstg_fee(t->pool, p);
  }
  shlist_delete(l);
  return 0;
}
