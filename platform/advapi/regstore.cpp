// The registry store over SQLite.
#include "regstore.h"

#include <time.h>

#include <unordered_map>
#include <vector>

#include "textfold.h"
#include "kvplat_base.h"
#include "winerror.h"
#include "winreg.h"

namespace kvreg {
namespace {

// A predefined key. Its row has parent 0, an id that no key has, which is where key_path stops
// climbing.
struct Root {
  KeyId id;
  const char* name;
};
// Ids are the low bits of the predefined handle plus one.
const Root kRoots[] = {{1, "HKEY_CLASSES_ROOT"},
                       {2, "HKEY_CURRENT_USER"},
                       {3, "HKEY_LOCAL_MACHINE"},
                       {4, "HKEY_USERS"},
                       {6, "HKEY_CURRENT_CONFIG"}};
// Ids up to this one are refused by both delete functions. Since the roots are inserted with ids
// up to 6 and the column is AUTOINCREMENT, ordinary keys start at 7. Id 5 has no root but lies
// within the protected range.
constexpr KeyId kLastRoot = 6;

// The UNIQUE pairs make names unique by their folded form within one parent or key, and value_set
// relies on the second for its upsert. AUTOINCREMENT never reuses an id, so the id of a deleted
// key cannot come to mean a newer key.
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS keys(id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL,"
    " name BLOB NOT NULL, fold BLOB NOT NULL, class BLOB NOT NULL, mtime INTEGER NOT NULL,"
    " UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS vals(id INTEGER PRIMARY KEY AUTOINCREMENT, key INTEGER NOT NULL,"
    " name BLOB NOT NULL, fold BLOB NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
    " UNIQUE(key, fold));";

// Waiting for another process's transaction gives up after this long.
constexpr int kBusyTimeoutMs = 30000;

// The state of the process, reached under lock, which a Session holds for its whole life. The
// statements belong to db and must go before it does.
struct Store {
  std::mutex lock;
  sqlite3* db = nullptr;
  std::string path;
  std::unordered_map<const char*, sqlite3_stmt*> stmts;  // keyed by the SQL literal
};
Store g;

void close_store() {
  // Statements are finalized first because sqlite3_close refuses to close a connection that still
  // has some.
  for (auto& entry : g.stmts) sqlite3_finalize(entry.second);
  g.stmts.clear();
  if (g.db) sqlite3_close(g.db);
  g.db = nullptr;
  g.path.clear();
}

bool exec(const char* sql) { return sqlite3_exec(g.db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// A prepared statement of the store, reset when it goes out of scope.
class Stmt {
 public:
  // The cache compares the pointer and not the text, so sql must be a literal or another string
  // that keeps its address and content. Two live objects for the same literal share one statement,
  // and the first to end would reset the other. If preparing fails, st_ is null, binding does
  // nothing and step answers SQLITE_ERROR.
  explicit Stmt(const char* sql) {
    auto it = g.stmts.find(sql);
    if (it != g.stmts.end()) {
      st_ = it->second;
    } else if (sqlite3_prepare_v2(g.db, sql, -1, &st_, nullptr) == SQLITE_OK) {
      g.stmts[sql] = st_;
    } else {
      st_ = nullptr;
    }
  }
  ~Stmt() {
    if (st_) {
      // Resetting ends the read a stepped statement may still hold open; clearing the bindings
      // keeps old parameters out of the next use.
      sqlite3_reset(st_);
      sqlite3_clear_bindings(st_);
    }
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  Stmt& bind(int i, long long v) {
    if (st_) sqlite3_bind_int64(st_, i, v);
    return *this;
  }
  // Never NULL: an empty text binds an empty blob.
  Stmt& bind(int i, const std::string& s) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because callers pass
    // temporaries such as the result of fold. Lookups must bind blobs as the inserts do, since
    // SQLite never treats a text as equal to a blob.
    if (st_) sqlite3_bind_blob(st_, i, s.empty() ? "" : s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int step() { return st_ ? sqlite3_step(st_) : SQLITE_ERROR; }
  // The column readers are valid only after step answered SQLITE_ROW, and so only with a non-null
  // st_.
  long long integer(int col) { return sqlite3_column_int64(st_, col); }
  std::string blob(int col) {
    const void* p = sqlite3_column_blob(st_, col);
    // SQLite answers a null pointer for a blob of length zero, which becomes an empty string here.
    // The bytes are copied, so the result outlives the reset.
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st_, col)))
             : std::string();
  }

 private:
  sqlite3_stmt* st_;
};

// For statements that return no rows: whatever is not SQLITE_DONE counts as a database failure.
LONG done(int rc) { return rc == SQLITE_DONE ? ERROR_SUCCESS : ERROR_BADDB; }

// Called by each new Session under the lock. It returns at once while the root is unchanged;
// otherwise it closes the old database and opens the new one, creating tables and root keys where
// missing.
LONG open_store() {
  const char* root = kvplat_root();
  if (!root) return ERROR_CANTOPEN;
  std::string path = std::string(root) + "/registry.db";
  if (g.db && g.path == path) return ERROR_SUCCESS;
  close_store();
  if (sqlite3_open_v2(path.c_str(), &g.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // SQLite can hand back a connection even when opening fails, and it has to be closed too.
    close_store();
    return ERROR_CANTOPEN;
  }
  sqlite3_busy_timeout(g.db, kBusyTimeoutMs);
  // The journal mode cannot change to WAL inside a transaction, so it comes before BEGIN. The
  // immediate transaction then lets one process at a time set up the tables and roots.
  bool ok = exec("PRAGMA journal_mode=WAL") && exec("BEGIN IMMEDIATE") && exec(kSchema);
  for (const Root& r : kRoots) {
    Stmt st("INSERT OR IGNORE INTO keys(id, parent, name, fold, class, mtime) VALUES(?1, 0, ?2, ?2, x'', 0)");
    // Roots that exist already are ignored and still end in SQLITE_DONE, so this can run at every
    // opening. The name serves as its own folded form.
    ok = ok && st.bind(1, r.id).bind(2, std::string(r.name)).step() == SQLITE_DONE;
  }
  ok = ok && exec("COMMIT");
  if (!ok) {
    // Closing the connection rolls back a transaction that is still open.
    close_store();
    return ERROR_BADDB;
  }
  // Recorded only after full success, so a failed opening is tried again by the next session.
  g.path = path;
  return ERROR_SUCCESS;
}

long long filetime_now() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  const long long kEpochDelta = 11644473600LL;  // seconds from 1601 to 1970
  // Units of 100 ns: second 0 of 1970 gives 11644473600 * 10000000 = 116444736000000000.
  return (static_cast<long long>(ts.tv_sec) + kEpochDelta) * 10000000LL + ts.tv_nsec / 100;
}

// Sets the last write time. An id without a row also succeeds, since an UPDATE that matches
// nothing still ends in SQLITE_DONE.
LONG touch(KeyId key) {
  return done(Stmt("UPDATE keys SET mtime = ?2 WHERE id = ?1").bind(1, key).bind(2, filetime_now()).step());
}

// The parts of a key path; a leading separator or an empty part is refused.
LONG split(const char* path, std::vector<std::string>* parts) {
  if (!path || !*path) return ERROR_SUCCESS;
  std::string p(path);
  if (p[0] == '\\') return ERROR_BAD_PATHNAME;
  for (size_t start = 0; start < p.size();) {
    // In code page 932 the backslash byte can also be the second byte of a character, so a plain
    // byte search in place of find_char could cut a character in two.
    size_t sep = kvtext::find_char(p, '\\', start);
    if (sep == std::string::npos) sep = p.size();
    if (sep == start) return ERROR_BAD_PATHNAME;
    parts->push_back(p.substr(start, sep - start));
    // One trailing separator is accepted: for "a\" the start moves to 2, the size of the text, and
    // the loop ends with the single part "a". In "a\\b" with two separators the second is found at
    // start, which is refused.
    start = sep + 1;
  }
  return ERROR_SUCCESS;
}

// The child key named name, 0 when missing (-1 on a database failure).
KeyId child(KeyId parent, const std::string& name) {
  Stmt st("SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
  int rc = st.bind(1, parent).bind(2, kvtext::fold(name)).step();
  return rc == SQLITE_ROW ? st.integer(0) : rc == SQLITE_DONE ? 0 : -1;
}

std::string name_fold(const char* name) { return kvtext::fold(name ? std::string(name) : std::string()); }

void read_value(Stmt& st, Value* v) {
  v->name = st.blob(0);
  v->type = static_cast<DWORD>(st.integer(1));
  v->data = st.blob(2);
}

}  // namespace

KeyId root_id(HKEY h) {
  ULONG_PTR v = reinterpret_cast<ULONG_PTR>(h);
  // Handle 0x80000002 matches id 3, HKEY_LOCAL_MACHINE. 0x80000004 would be id 5, which is not in
  // the table, so it gives 0.
  for (const Root& r : kRoots)
    if (v == 0x80000000u + static_cast<ULONG_PTR>(r.id - 1)) return r.id;
  return 0;
}

const char* root_name(KeyId root) {
  for (const Root& r : kRoots)
    if (r.id == root) return r.name;
  return nullptr;
}

KeyId root_by_name(const std::string& name) {
  std::string f = kvtext::fold(name);
  // Only the given name is folded, so this relies on folding leaving the capitals of the root
  // names as they are.
  for (const Root& r : kRoots)
    if (f == r.name) return r.id;
  return 0;
}

// lock_ is declared before status_ and so is initialized first: open_store runs with the lock
// held. The mutex is not recursive, so a thread must not create a second Session while it has one.
Session::Session() : lock_(g.lock), status_(open_store()) {}

LONG write_txn(Session& s, const std::function<LONG()>& fn) {
  if (s.status() != ERROR_SUCCESS) return s.status();
  // IMMEDIATE takes the write lock at the start, so what fn reads cannot be changed by another
  // process before it writes. Calls cannot be nested: a BEGIN inside a transaction fails and gives
  // ERROR_BADDB.
  if (!exec("BEGIN IMMEDIATE")) return ERROR_BADDB;
  LONG rc = fn();
  if (rc == ERROR_SUCCESS && exec("COMMIT")) return ERROR_SUCCESS;
  // Reached when fn failed or when COMMIT itself did; the latter is reported as ERROR_BADDB.
  exec("ROLLBACK");
  return rc == ERROR_SUCCESS ? ERROR_BADDB : rc;
}

bool key_exists(Session& s, KeyId key) {
  return s.status() == ERROR_SUCCESS && Stmt("SELECT 1 FROM keys WHERE id = ?1").bind(1, key).step() == SQLITE_ROW;
}

LONG key_open(Session& s, KeyId base, const char* path, KeyId* out) {
  std::vector<std::string> parts;
  if (LONG rc = split(path, &parts)) return rc;
  KeyId key = base;
  for (const std::string& part : parts) {
    key = child(key, part);
    if (key <= 0) return key == 0 ? ERROR_FILE_NOT_FOUND : ERROR_BADDB;
  }
  *out = key;
  return ERROR_SUCCESS;
}

LONG key_create(Session& s, KeyId base, const char* path, const std::string& cls, KeyId* out, bool* created) {
  std::vector<std::string> parts;
  if (LONG rc = split(path, &parts)) return rc;
  KeyId key = base;
  *created = false;
  // Walks down part by part and inserts what is missing. If only "Software" exists, "Software\x\y"
  // inserts x with an empty class and then y with cls, and *created ends true. An empty path
  // leaves *created false and answers base. Keys inserted before a failure are left to the
  // caller's rollback.
  for (size_t i = 0; i < parts.size(); ++i) {
    KeyId next = child(key, parts[i]);
    if (next < 0) return ERROR_BADDB;
    *created = next == 0;
    if (next == 0) {
      Stmt st("INSERT INTO keys(parent, name, fold, class, mtime) VALUES(?1, ?2, ?3, ?4, ?5)");
      st.bind(1, key).bind(2, parts[i]).bind(3, kvtext::fold(parts[i]));
      st.bind(4, i + 1 == parts.size() ? cls : std::string()).bind(5, filetime_now());
      if (st.step() != SQLITE_DONE || touch(key)) return ERROR_BADDB;
      // touch runs an UPDATE, which does not alter the last inserted row id, so this is still the
      // new key.
      next = sqlite3_last_insert_rowid(g.db);
    }
    key = next;
  }
  *out = key;
  return ERROR_SUCCESS;
}

LONG key_delete(Session& s, KeyId key) {
  // Only SQLITE_DONE proves that there are no sub-keys; a database error is therefore answered
  // with ERROR_ACCESS_DENIED as well.
  if (key <= kLastRoot || Stmt("SELECT 1 FROM keys WHERE parent = ?1").bind(1, key).step() != SQLITE_DONE)
    return ERROR_ACCESS_DENIED;
  return key_delete_tree(s, key);
}

LONG key_delete_tree(Session& s, KeyId key) {
  if (key <= kLastRoot) return ERROR_ACCESS_DENIED;
  Stmt parent("SELECT parent FROM keys WHERE id = ?1");
  if (parent.bind(1, key).step() != SQLITE_ROW) return ERROR_KEY_DELETED;
  KeyId up = parent.integer(0);
  // The key and every key below it.
  const char* const kTreeValues =
      "WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN t ON k.parent = t.id)"
      " DELETE FROM vals WHERE key IN t";
  const char* const kTreeKeys =
      "WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN t ON k.parent = t.id)"
      " DELETE FROM keys WHERE id IN t";
  // Values go first, because both statements find the tree through the rows of keys. With the keys
  // gone, the values below them could no longer be found.
  if (Stmt(kTreeValues).bind(1, key).step() != SQLITE_DONE || Stmt(kTreeKeys).bind(1, key).step() != SQLITE_DONE)
    return ERROR_BADDB;
  return touch(up);
}

LONG key_child(Session& s, KeyId key, DWORD index, KeyRow* row, KeyId* id) {
  // The position is worked out anew on each call. Deleting sub-key 0 moves sub-key 1 to index 0,
  // so a caller that deletes while counting up skips keys.
  Stmt st("SELECT id, name, class, mtime FROM keys WHERE parent = ?1 ORDER BY fold LIMIT 1 OFFSET ?2");
  int rc = st.bind(1, key).bind(2, index).step();
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? ERROR_NO_MORE_ITEMS : ERROR_BADDB;
  *id = st.integer(0);
  *row = KeyRow{st.blob(1), st.blob(2), st.integer(3)};
  return ERROR_SUCCESS;
}

LONG key_row(Session& s, KeyId key, KeyRow* row) {
  Stmt st("SELECT name, class, mtime FROM keys WHERE id = ?1");
  int rc = st.bind(1, key).step();
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? ERROR_KEY_DELETED : ERROR_BADDB;
  *row = KeyRow{st.blob(0), st.blob(1), st.integer(2)};
  return ERROR_SUCCESS;
}

std::string key_path(Session& s, KeyId key) {
  std::string path;
  // Climbs from the key to its root, putting each name in front: "x", then "Software\x", then the
  // root name. A missing row ends the climb with the path so far.
  while (key != 0) {
    Stmt st("SELECT parent, name FROM keys WHERE id = ?1");
    if (st.bind(1, key).step() != SQLITE_ROW) break;
    path = path.empty() ? st.blob(1) : st.blob(1) + "\\" + path;
    key = st.integer(0);
  }
  return path;
}

LONG key_counts(Session& s, KeyId key, KeyCounts* c) {
  // length counts bytes here, since the columns hold blobs, and leaves out terminators for names
  // and classes. max over no rows is NULL, which ifnull turns into 0. Only direct sub-keys are
  // counted.
  Stmt keys("SELECT count(*), ifnull(max(length(name)), 0), ifnull(max(length(class)), 0) FROM keys WHERE parent = ?1");
  Stmt vals("SELECT count(*), ifnull(max(length(name)), 0), ifnull(max(length(data)), 0) FROM vals WHERE key = ?1");
  if (keys.bind(1, key).step() != SQLITE_ROW || vals.bind(1, key).step() != SQLITE_ROW) return ERROR_BADDB;
  *c = KeyCounts{static_cast<DWORD>(keys.integer(0)), static_cast<DWORD>(keys.integer(1)),
                 static_cast<DWORD>(keys.integer(2)), static_cast<DWORD>(vals.integer(0)),
                 static_cast<DWORD>(vals.integer(1)), static_cast<DWORD>(vals.integer(2))};
  return ERROR_SUCCESS;
}

LONG value_get(Session& s, KeyId key, const char* name, Value* v) {
  Stmt st("SELECT name, type, data FROM vals WHERE key = ?1 AND fold = ?2");
  int rc = st.bind(1, key).bind(2, name_fold(name)).step();
  // On a missing value *v stays untouched; RegQueryValueA relies on this for its preset answer.
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : ERROR_BADDB;
  read_value(st, v);
  return ERROR_SUCCESS;
}

LONG value_at(Session& s, KeyId key, DWORD index, Value* v) {
  // Ids grow in order of insertion and an overwritten value keeps its row, so setting a value
  // again does not move it.
  Stmt st("SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
  int rc = st.bind(1, key).bind(2, index).step();
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? ERROR_NO_MORE_ITEMS : ERROR_BADDB;
  read_value(st, v);
  return ERROR_SUCCESS;
}

LONG value_set(Session& s, KeyId key, const char* name, DWORD type, const std::string& data) {
  Stmt st("INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
          " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
  std::string n = name ? name : "";
  if (st.bind(1, key).bind(2, n).bind(3, kvtext::fold(n)).bind(4, type).bind(5, data).step() != SQLITE_DONE)
    return ERROR_BADDB;
  return touch(key);
}

LONG value_delete(Session& s, KeyId key, const char* name) {
  if (Stmt("DELETE FROM vals WHERE key = ?1 AND fold = ?2").bind(1, key).bind(2, name_fold(name)).step() !=
      SQLITE_DONE)
    return ERROR_BADDB;
  // Must be read before touch, whose own UPDATE would replace the count.
  if (sqlite3_changes(g.db) == 0) return ERROR_FILE_NOT_FOUND;
  return touch(key);
}

}  // namespace kvreg
