// The DBParm text: keyword=value items that configure a connection. The
// scanner is forgiving: what it cannot use is dropped, never rejected.
#include "dbiparm.h"

#include <string.h>

#include <string>

#include "dbiint.h"
#include "kvcrt.h"

namespace {

constexpr size_t kMaxPiece = 255;
int g_thread_safe = 0;

bool blank(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// One pass over the text; each entry found is handed to the sink.
class Scanner {
 public:
  Scanner(const char* text, KVSTG_POOL* pool, SH_LIST** list) : p_(text), pool_(pool), list_(list) {}

  void run() {
    while (*p_) {
      while (blank(*p_) || *p_ == '=' || *p_ == ',') ++p_;
      if (!*p_) break;
      item();
    }
  }

 private:
  // A key, and what follows it up to the next key.
  void item() {
    std::string key;
    while (*p_ && !blank(*p_) && *p_ != '=' && key.size() < kMaxPiece) key += *p_++;
    if (*p_ && !blank(*p_) && *p_ != '=') return;  // cut at 255: the rest is new text
    while (blank(*p_)) ++p_;
    if (*p_ != '=') {
      if (!*p_) add(key, nullptr, 0);  // waiting for a value at the end of the text
      return;                          // followed by another key or a comma: dropped
    }
    ++p_;
    while (blank(*p_)) ++p_;
    if (p_[0] == '\'' && p_[1] == '\'' && p_[2] != '\'') {
      p_ += 2;  // an empty value is skipped: the key waits on
      waiting(key);
    } else if (*p_ == '\'') {
      quoted(key);
    } else {
      number(key);
    }
  }

  // A key still without its value: the rest up to the next comma is skipped;
  // at the end of the text the key joins without a value, before a comma it
  // is dropped.
  void waiting(const std::string& key) {
    while (*p_ && *p_ != ',') ++p_;
    if (!*p_) add(key, nullptr, 0);
  }

  void quoted(const std::string& key) {
    std::string value;
    ++p_;
    while (*p_ && value.size() < kMaxPiece) {
      if (*p_ == '\'') {
        if (p_[1] != '\'') {
          ++p_;
          break;
        }
        p_ += 2;
        value += '\'';
        continue;
      }
      value += *p_++;
    }
    add(key, value.c_str(), 0);
  }

  void number(const std::string& key) {
    size_t digits = 0;
    uint32_t n = 0;
    while (digit(*p_) && digits < kMaxPiece) n = n * 10 + (uint32_t)(*p_++ - '0'), ++digits;
    if (digits == kMaxPiece) return add(key, nullptr, (int32_t)n);  // the rest is new text
    // Not a number, or a number followed by something else before the comma:
    // the value is ignored.
    if (digits == 0 || (*p_ && *p_ != ',')) return waiting(key);
    add(key, nullptr, (int32_t)n);
  }

  void add(const std::string& key, const char* value, int32_t number) {
    auto* e = (DBI_PARM*)kvstg_alc(pool_, sizeof(DBI_PARM), nullptr);
    memset(e, 0, sizeof *e);
    e->key = kvstg_strdup(pool_, key.c_str(), nullptr);
    e->value = value ? kvstg_strdup(pool_, value, nullptr) : nullptr;
    e->number = number;
    if (!*list_) *list_ = shlist_new(pool_, nullptr);
    shlist_insert(*list_, e);
  }

  const char* p_;
  KVSTG_POOL* pool_;
  SH_LIST** list_;
};

bool value_is(const DBI_PARM* e, const char* word) { return e && e->value && _stricmp(e->value, word) == 0; }

}  // namespace

namespace dbi {

SH_LIST* parse_parms(KVSTG_POOL* pool, const char* text) {
  SH_LIST* list = nullptr;
  if (text) Scanner(text, pool, &list).run();
  return list;
}

void free_parms(KVSTG_POOL* pool, SH_LIST* list) {
  if (!list) return;
  for (auto* e = (DBI_PARM*)shlist_get_first(list); e; e = (DBI_PARM*)shlist_get_next(list)) {
    kvstg_fee(pool, e->key);
    if (e->value) kvstg_fee(pool, e->value);
    kvstg_fee(pool, e);
  }
  shlist_delete(list);
}

DBI_PARM* find_parm(SH_LIST* list, const char* key) {
  if (!list || !key) return nullptr;
  for (auto* e = (DBI_PARM*)shlist_get_first(list); e; e = (DBI_PARM*)shlist_get_next(list))
    if (_mbsicmp((const unsigned char*)e->key, (const unsigned char*)key) == 0) return e;
  return nullptr;
}

void read_switches(DBI_TRANSACTION* t) {
  SH_LIST* list = parse_parms(t->pool, t->dbparm);
  t->commitondisconnect = value_is(find_parm(list, "commitondisconnect"), "no") ? 0 : 1;
  t->usecontextobject = value_is(find_parm(list, "UseContextObject"), "yes") ? 1 : 0;
  if (value_is(find_parm(list, "ThreadSafe"), "yes")) g_thread_safe = 1;
  free_parms(t->pool, list);
}

}  // namespace dbi

int KVAPI DBI_ParseParms(DBI_TRANSACTION* t, SH_LIST** out) {
  *out = dbi::parse_parms(t->pool, t->dbparm);
  t->result = dbi::word(*out);
  return 0;
}

int KVAPI DBI_GetParm(DBI_TRANSACTION* t, SH_LIST* list, const char* key, DBI_PARM** out) {
  *out = dbi::find_parm(list, key);
  return 0;
}

int KVAPI DBI_FreeParmList(DBI_TRANSACTION* t, SH_LIST** list) {
  dbi::free_parms(t->pool, *list);
  *list = nullptr;
  return 0;
}

int KVAPI DBI_YesTrue1(const DBI_PARM* entry) {
  return entry && (entry->number != 0 || value_is(entry, "YES") || value_is(entry, "TRUE")) ? 1 : 0;
}

int KVAPI DBI_ThreadSafeEnabled(int* flag) {
  *flag = g_thread_safe;
  return 0;
}
