// Atom tables (winatom.h): the local one and the "global" one, both of this
// process.
#include "winatom.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "cp932_text.h"
#include "errhandlingapi.h"
#include "winerror.h"

namespace {

const size_t kMaxName = 255;
const unsigned kFirstString = MAXINTATOM; // string atoms are 0xC000..0xFFFF
const unsigned kLastString = 0xFFFF;

struct Named {
  std::string name; // as first added
  long refs;
};

struct AtomTable {
  std::mutex mu;
  std::unordered_map<std::string, ATOM> by_key; // name in upper case
  std::unordered_map<ATOM, Named> names;
  std::vector<ATOM> free_atoms;
  unsigned next = kFirstString;
};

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

ATOM add(AtomTable& t, LPCSTR s) {
  ATOM value = 0;
  Kind kind = classify(s, &value);
  if (kind != NAME) return value;
  std::string key = kvmod_cp932_upper(s);
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.by_key.find(key);
  if (it != t.by_key.end()) {
    ++t.names[it->second].refs;
    return it->second;
  }
  ATOM atom;
  if (!t.free_atoms.empty()) {
    atom = t.free_atoms.back();
    t.free_atoms.pop_back();
  } else if (t.next <= kLastString) {
    atom = (ATOM)t.next++;
  } else {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  t.by_key.emplace(key, atom);
  t.names.emplace(atom, Named{s, 1});
  return atom;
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
  if (it == t.names.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return atom;
  }
  if (--it->second.refs == 0) {
    t.by_key.erase(kvmod_cp932_upper(it->second.name.c_str()));
    t.names.erase(it);
    t.free_atoms.push_back(atom);
  }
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
