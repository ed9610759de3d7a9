// Atom tables (winatom.h): the local one and the "global" one, both of this
// process, and the holds the layer keeps on atoms (atom_hold.h). The two
// tables draw their string atoms from one set of numbers, so that a number
// names one atom of one table at a time.
#include "winatom.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "atom_hold.h"
#include "cp932_text.h"
#include "errhandlingapi.h"
#include "winerror.h"

namespace {

const size_t kMaxName = 255;
const unsigned kFirstString = MAXINTATOM; // string atoms are 0xC000..0xFFFF
const unsigned kLastString = 0xFFFF;

struct Named {
  std::string name; // as first added
  long refs;        // GlobalAddAtomA's, dropped by GlobalDeleteAtom
  long holds = 0;   // the layer's own (atom_hold.h)
};

struct AtomTable {
  std::mutex mu;
  std::unordered_map<std::string, ATOM> by_key; // name in upper case
  std::unordered_map<ATOM, Named> names;
};

// The string atom numbers both tables share; taken under a table's lock.
struct Numbers {
  std::mutex mu;
  std::vector<ATOM> free_atoms;
  unsigned next = kFirstString;
};

Numbers& numbers() {
  static Numbers* n = new Numbers;
  return *n;
}

// A number for a new string atom; 0 when none is left.
ATOM take_number() {
  Numbers& n = numbers();
  std::lock_guard<std::mutex> lock(n.mu);
  if (!n.free_atoms.empty()) {
    ATOM atom = n.free_atoms.back();
    n.free_atoms.pop_back();
    return atom;
  }
  return n.next <= kLastString ? (ATOM)n.next++ : 0;
}

void give_back_number(ATOM atom) {
  Numbers& n = numbers();
  std::lock_guard<std::mutex> lock(n.mu);
  n.free_atoms.push_back(atom);
}

// Never destroyed: atoms may be deleted by code that runs at exit.
AtomTable& local_table() {
  static AtomTable* t = new AtomTable;
  return *t;
}

AtomTable& global_table() {
  static AtomTable* t = new AtomTable;
  return *t;
}

enum Kind { INTEGER, NAME, INVALID };

// An integer atom (MAKEINTATOM(n) or "#n", 1 <= n < 0xC000) sets *value.
// A name must be 1..255 bytes. An invalid argument sets the last error.
Kind classify(LPCSTR s, ATOM* value) {
  unsigned long n = 0;
  if (IS_INTRESOURCE(s)) {
    n = (ULONG_PTR)s;
  } else if (s[0] == '#' && s[1] != '\0' && strspn(s + 1, "0123456789") == strlen(s + 1)) {
    for (const char* p = s + 1; *p != '\0' && n < MAXINTATOM; ++p) n = n * 10 + (*p - '0');
  } else {
    size_t len = strlen(s);
    if (len == 0 || len > kMaxName) {
      SetLastError(len == 0 ? ERROR_INVALID_NAME : ERROR_INVALID_PARAMETER);
      return INVALID;
    }
    return NAME;
  }
  if (n == 0 || n >= MAXINTATOM) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID;
  }
  *value = (ATOM)n;
  return INTEGER;
}

// The atom of a name, added when it has none, with one more reference
// (hold false) or hold.
ATOM add_name(AtomTable& t, LPCSTR s, bool hold) {
  std::string key = kvmod_cp932_upper(s);
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.by_key.find(key);
  if (it != t.by_key.end()) {
    Named& named = t.names[it->second];
    ++(hold ? named.holds : named.refs);
    return it->second;
  }
  const ATOM atom = take_number();
  if (atom == 0) {
    if (!hold) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  t.by_key.emplace(key, atom);
  t.names.emplace(atom, hold ? Named{s, 0, 1} : Named{s, 1});
  return atom;
}

ATOM add(AtomTable& t, LPCSTR s) {
  ATOM value = 0;
  Kind kind = classify(s, &value);
  if (kind != NAME) return value;
  return add_name(t, s, false);
}

// With the lock held: the atom leaves the table once nothing keeps it.
void drop_if_unused(AtomTable& t, std::unordered_map<ATOM, Named>::iterator it) {
  if (it->second.refs > 0 || it->second.holds > 0) return;
  t.by_key.erase(kvmod_cp932_upper(it->second.name.c_str()));
  give_back_number(it->first);
  t.names.erase(it);
}

ATOM find(AtomTable& t, LPCSTR s) {
  ATOM value = 0;
  Kind kind = classify(s, &value);
  if (kind != NAME) return value;
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.by_key.find(kvmod_cp932_upper(s));
  if (it == t.by_key.end()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  return it->second;
}

ATOM remove(AtomTable& t, ATOM atom) {
  if (atom < kFirstString) return 0;
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.names.find(atom);
  // An atom only held has no reference left to delete.
  if (it == t.names.end() || it->second.refs == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return atom;
  }
  --it->second.refs;
  drop_if_unused(t, it);
  return 0;
}

UINT name_of(AtomTable& t, ATOM atom, LPSTR buf, int size) {
  if (buf == nullptr || size <= 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  buf[0] = '\0';
  std::string name;
  if (atom == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (atom < kFirstString) {
    name = "#" + std::to_string(atom);
  } else {
    std::lock_guard<std::mutex> lock(t.mu);
    auto it = t.names.find(atom);
    if (it == t.names.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    name = it->second.name;
  }
  return kvmod_cp932_copy(name.data(), (int)name.size(), buf, size);
}

} // namespace

ATOM WINAPI AddAtomA(LPCSTR lpString) { return add(local_table(), lpString); }
ATOM WINAPI FindAtomA(LPCSTR lpString) { return find(local_table(), lpString); }
ATOM WINAPI DeleteAtom(ATOM nAtom) { return remove(local_table(), nAtom); }
UINT WINAPI GetAtomNameA(ATOM nAtom, LPSTR lpBuffer, int nSize) { return name_of(local_table(), nAtom, lpBuffer, nSize); }

ATOM WINAPI GlobalAddAtomA(LPCSTR lpString) { return add(global_table(), lpString); }
ATOM WINAPI GlobalFindAtomA(LPCSTR lpString) { return find(global_table(), lpString); }
ATOM WINAPI GlobalDeleteAtom(ATOM nAtom) { return remove(global_table(), nAtom); }
UINT WINAPI GlobalGetAtomNameA(ATOM nAtom, LPSTR lpBuffer, int nSize) {
  return name_of(global_table(), nAtom, lpBuffer, nSize);
}

namespace {

// With the table's lock: one more hold on a string atom of the table, or
// one less; FALSE when the table has no such atom (or no hold to end).
bool change_hold(AtomTable& t, ATOM atom, int by) {
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.names.find(atom);
  if (it == t.names.end() || it->second.holds + by < 0) return false;
  it->second.holds += by;
  drop_if_unused(t, it);
  return true;
}

} // namespace

ATOM kvatom_hold(LPCSTR key) {
  if (key == nullptr) return 0;
  ATOM value = (ATOM)(ULONG_PTR)key;
  if (!IS_INTRESOURCE(key) || value < kFirstString) {
    const DWORD error = GetLastError();
    const Kind kind = classify(key, &value);
    SetLastError(error);
    if (kind == INVALID) return 0;
    if (kind == NAME) return add_name(global_table(), key, true);
    return value;
  }
  return change_hold(global_table(), value, 1) || change_hold(local_table(), value, 1) ? value : 0;
}

void kvatom_release(ATOM atom) {
  if (atom >= kFirstString && !change_hold(global_table(), atom, -1)) change_hold(local_table(), atom, -1);
}

ATOM kvatom_lookup(LPCSTR key) {
  if (key == nullptr) return 0;
  if (IS_INTRESOURCE(key)) return (ATOM)(ULONG_PTR)key;
  const DWORD error = GetLastError();
  const ATOM atom = find(global_table(), key);
  SetLastError(error);
  return atom;
}
