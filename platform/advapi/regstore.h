// The registry store: keys and values in an SQLite database shared by the
// processes of the user. Keys are rows of "keys" (parent, name, folded name,
// class, last write time), values rows of "vals" (key, name, folded name,
// type, data); the predefined roots are the keys 1 to 6. Names are stored as
// the code page 932 bytes they were given.
#ifndef KVPLAT_REGSTORE_H
#define KVPLAT_REGSTORE_H

#include <sqlite3.h>

#include <functional>
#include <mutex>
#include <string>

#include "windef.h"

namespace kvreg {

typedef long long KeyId;

// The key of a predefined root handle, or 0.
KeyId root_id(HKEY h);
// The name of a root key ("HKEY_CURRENT_USER"), or nullptr.
const char* root_name(KeyId root);
// The root key of a name, 0 when the name is no root's.
KeyId root_by_name(const std::string& name);

// The registry lock of the process and the open database, for the life of
// the session. The database follows kvplat_root(): a changed root opens the
// database there.
class Session {
 public:
  Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  // ERROR_SUCCESS, or why the database cannot be used.
  LONG status() const { return status_; }

 private:
  std::unique_lock<std::mutex> lock_;
  LONG status_;
};

// Runs fn in a write transaction, committed when fn answers ERROR_SUCCESS
// and rolled back otherwise.
LONG write_txn(Session& s, const std::function<LONG()>& fn);

bool key_exists(Session& s, KeyId key);
// The key at the path below base (NULL or "" is base itself).
LONG key_open(Session& s, KeyId base, const char* path, KeyId* out);
// As key_open, creating the missing keys (inside a write transaction); the
// new keys get the class text cls.
LONG key_create(Session& s, KeyId base, const char* path, const std::string& cls, KeyId* out, bool* created);
// Deletes a key that has no sub-keys (ERROR_ACCESS_DENIED otherwise), with its values.
LONG key_delete(Session& s, KeyId key);
// Deletes a key with everything below it.
LONG key_delete_tree(Session& s, KeyId key);

struct KeyRow {
  std::string name;
  std::string cls;
  long long mtime;  // FILETIME: 100 ns since 1601
};
// The sub-key at index in the order of folded names; ERROR_NO_MORE_ITEMS past the end.
LONG key_child(Session& s, KeyId key, DWORD index, KeyRow* row, KeyId* child);
LONG key_row(Session& s, KeyId key, KeyRow* row);
// Root name and path of a key ("HKEY_CURRENT_USER\Software\x").
std::string key_path(Session& s, KeyId key);

struct KeyCounts {
  DWORD subkeys, max_subkey_len, max_class_len, values, max_value_name_len, max_value_len;
};
LONG key_counts(Session& s, KeyId key, KeyCounts* counts);

struct Value {
  std::string name;
  DWORD type;
  std::string data;
};
// A NULL name is the default value (""); ERROR_FILE_NOT_FOUND when missing.
LONG value_get(Session& s, KeyId key, const char* name, Value* v);
// The value at index in the order values were first set.
LONG value_at(Session& s, KeyId key, DWORD index, Value* v);
// Sets (inside a write transaction) a value; an existing value keeps its
// place and the spelling of its name.
LONG value_set(Session& s, KeyId key, const char* name, DWORD type, const std::string& data);
LONG value_delete(Session& s, KeyId key, const char* name);

}  // namespace kvreg

#endif
