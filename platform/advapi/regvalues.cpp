// Registry values: query, set, delete, enumerate; the default-value forms.
#include <string.h>

#include "regcopy.h"
#include "reghandle.h"
#include "winerror.h"
#include "winreg.h"

using kvreg::KeyId;
using kvreg::Session;

namespace {

// Texts are kept with their terminator (a list with its final empty text).
std::string stored_form(DWORD type, const BYTE* data, DWORD size) {
  std::string s(reinterpret_cast<const char*>(data), size);
  // Adds only what is missing. REG_SZ "abc" given as 3 bytes is stored as 4; with its terminator
  // it stays as it is. Other types are kept byte for byte.
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
    if (s.empty() || s.back() != '\0') s += '\0';
    // A list ends in two zero bytes. The 3 bytes a, 0, b first become a, 0, b, 0 and then get the
    // final zero, 5 bytes in all. Empty data becomes two zeros, and the size test keeps the index
    // in range.
    if (type == REG_MULTI_SZ && (s.size() < 2 || s[s.size() - 2] != '\0')) s += '\0';
  }
  return s;
}

}  // namespace

LONG WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                             LPDWORD lpcbData) {
  // A buffer without its size cannot be filled; the size without a buffer is allowed. A null
  // lpValueName asks for the default value.
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  return kvreg::with_key(hKey, false, [&](Session& s, KeyId key) {
    kvreg::Value v;
    LONG rc = kvreg::value_get(s, key, lpValueName, &v);
    return rc ? rc : kvreg::copy_data(v.data, v.type, lpType, lpData, lpcbData);
  });
}

LONG WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                           DWORD cbData) {
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  // Null data of size 0 is valid, and the "" gives stored_form a readable pointer for it.
  std::string data = stored_form(dwType, lpData ? lpData : reinterpret_cast<const BYTE*>(""), cbData);
  return kvreg::with_key(hKey, true,
                         [&](Session& s, KeyId key) { return kvreg::value_set(s, key, lpValueName, dwType, data); });
}

LONG WINAPI RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  return kvreg::with_key(hKey, false, [&](Session& s, KeyId base) {
    KeyId key;
    kvreg::Value v{"", REG_SZ, std::string(1, '\0')};  // a key without default value answers ""
    LONG rc = kvreg::key_open(s, base, lpSubKey, &key);
    if (rc) return rc;
    // When the default value is missing, value_get leaves v alone, so the preset empty text stands
    // and the call goes on as if it had been stored.
    rc = kvreg::value_get(s, key, nullptr, &v);
    if (rc && rc != ERROR_FILE_NOT_FOUND) return rc;
    // This form answers only texts, so a default value stored as, say, REG_BINARY is refused.
    // REG_EXPAND_SZ data is passed on without expanding it.
    if (v.type != REG_SZ && v.type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    DWORD cb = lpcbData ? static_cast<DWORD>(*lpcbData) : 0;
    rc = kvreg::copy_data(v.data, v.type, nullptr, reinterpret_cast<LPBYTE>(lpData), lpcbData ? &cb : nullptr);
    // The size travels through cb because this call takes a signed LONG while copy_data takes a
    // DWORD. It is written back whatever copy_data answered.
    if (lpcbData) *lpcbData = static_cast<LONG>(cb);
    return rc;
  });
}

LONG WINAPI RegSetValueA(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData) {
  if (dwType != REG_SZ || !lpData) return ERROR_INVALID_PARAMETER;
  // The length comes from the text, with its terminator, and cbData plays no part. The data is
  // therefore already in the form stored_form would give.
  std::string data(lpData, strlen(lpData) + 1);
  return kvreg::with_key(hKey, true, [&](Session& s, KeyId base) {
    KeyId key;
    bool created;
    // Missing keys on the path are created with an empty class, so setting the default value of a
    // new sub-key needs no separate create call.
    LONG rc = kvreg::key_create(s, base, lpSubKey, "", &key, &created);
    return rc ? rc : kvreg::value_set(s, key, nullptr, REG_SZ, data);
  });
}

LONG WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  // A null name deletes the default value. A name that is not there gives ERROR_FILE_NOT_FOUND.
  return kvreg::with_key(hKey, true,
                         [&](Session& s, KeyId key) { return kvreg::value_delete(s, key, lpValueName); });
}

LONG WINAPI RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                          LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  return kvreg::with_key(hKey, false, [&](Session& s, KeyId key) {
    kvreg::Value v;
    LONG rc = kvreg::value_at(s, key, dwIndex, &v);
    // The name comes first: if copying it fails, type and data are not written.
    if (!rc) rc = kvreg::copy_name(v.name, lpValueName, lpcchValueName);
    return rc ? rc : kvreg::copy_data(v.data, v.type, lpType, lpData, lpcbData);
  });
}
