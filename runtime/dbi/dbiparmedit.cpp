// Changing the DBParm of a live block: a new text handed to the driver, or
// one key's value rewritten in place.
#include <string.h>

#include <string>

#include "dbicache.h"
#include "dbiint.h"
#include "dbiparm.h"
#include "kvcrt.h"

namespace {

bool is_number(const char* v) {
  if (!*v) return false;
  for (; *v; ++v)
    if (*v < '0' || *v > '9') return false;
  return true;
}

// One quoted text: a quote, inner quotes doubled, a closing quote at the end.
bool is_one_quoted_text(const char* v) {
  size_t n = strlen(v);
  if (n < 2 || v[0] != '\'' || v[n - 1] != '\'') return false;
  for (size_t i = 1; i + 1 < n; ++i) {
    if (v[i] != '\'') continue;
    if (v[i + 1] != '\'' || i + 1 == n - 1) return false;
    ++i;
  }
  return true;
}

// The value as it is written into the text: a number or one quoted text as
// given, anything else quoted with its quotes doubled, so that a value can
// never end its item and add keys of its own.
std::string written_value(const char* value) {
  if (is_number(value) || is_one_quoted_text(value)) return value;
  std::string out = "'";
  for (const char* p = value; *p; ++p) {
    if (*p == '\'') out += '\'';
    out += *p;
  }
  return out + "'";
}

// The end of the value that starts at p: the next comma outside quotes.
const char* value_end(const char* p) {
  bool quoted = false;
  for (; *p; ++p) {
    if (*p == '\'') quoted = !quoted;  // a doubled quote toggles twice
    else if (*p == ',' && !quoted) break;
  }
  return p;
}

}  // namespace

int KVAPI DBI_ReplaceDbParm(DBI_TRANSACTION* t, const char* key, const char* value) {
  const std::string v = written_value(value ? value : "");
  const size_t klen = strlen(key);
  const char* old = t->dbparm;
  std::string fresh;
  bool done = false;
  for (const char* item = old; item && *item && !done;) {
    if (_mbsnbicmp((const unsigned char*)item, (const unsigned char*)key, klen) == 0 && item[klen] == '=') {
      const char* start = item + klen + 1;
      fresh = std::string(old, start) + v + value_end(start);
      done = true;
      break;
    }
    const char* comma = strchr(item, ',');
    item = comma ? comma + 1 : nullptr;
  }
  if (!done) fresh = old && *old ? std::string(old) + "," + key + "=" + v : std::string(key) + "=" + v;
  char* text = dbi::copy(t, fresh.c_str());
  t->dbparm = dbi::dropped(t, t->dbparm);
  t->dbparm = text;
  return 0;
}

int KVAPI DBI_NewDBParm(DBI_TRANSACTION* t, const char* dbparm) {
  char* text = dbi::copy(t, dbparm);
  t->dbparm = dbi::dropped(t, t->dbparm);
  t->dbparm = text;
  SH_LIST* list = dbi::parse_parms(t->pool, t->dbparm);
  if (list && shlist_get_count(list) != 0) {
    t->argc = dbi::word(list);
    dbi::send(t, DBI_REQ_NEW_DBPARM);
  }
  dbi::free_parms(t->pool, list);
  DBI_SQLCacheSetSelectCacheSize(t);
  return 0;
}
