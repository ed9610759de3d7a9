// Registry keys: open, create, close, delete, enumerate, describe.
#include "regcopy.h"
#include "reghandle.h"
#include "winerror.h"
#include "winreg.h"

using kvreg::KeyId;
using kvreg::Session;

namespace {

// Hands out a handle for an opened key.
LONG hand_out(KeyId key, PHKEY result) {
  *result = kvreg::handle_open(key);
  // A null handle from handle_open is reported as ERROR_NOT_ENOUGH_MEMORY, and *result then stays
  // null.
  return *result ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

}  // namespace

// With a null or empty lpSubKey, key_open answers the base key, and the caller gets a handle from
// hand_out for it. RegOpenKeyA differs: it gives back hKey itself.
LONG WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  KeyId key = 0;
  LONG rc = kvreg::with_key(hKey, false, [&](Session& s, KeyId base) { return kvreg::key_open(s, base, lpSubKey, &key); });
  // The handle is made only after with_key reports success, so a failed lookup leaves *phkResult
  // null.
  return rc ? rc : hand_out(key, phkResult);
}

LONG WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                            REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                            LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  KeyId key = 0;
  bool created = false;
  // The flag is true for callbacks that change the store and false for those that only read it.
  LONG rc = kvreg::with_key(hKey, true, [&](Session& s, KeyId base) {
    return kvreg::key_create(s, base, lpSubKey, lpClass ? lpClass : "", &key, &created);
  });
  if (rc) return rc;
  // Set before the handle is made, so the disposition is filled in even when hand_out then fails.
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return hand_out(key, phkResult);
}

LONG WINAPI RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  if (lpSubKey && *lpSubKey) return RegOpenKeyExA(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult);
  // With no sub-key to open, the empty callback leaves just with_key's verdict on hKey. On success
  // the result is hKey itself and not a new handle, so closing the result closes the caller's
  // original.
  LONG rc = kvreg::with_key(hKey, false, [](Session&, KeyId) { return ERROR_SUCCESS; });
  *phkResult = rc ? nullptr : hKey;
  return rc;
}

LONG WINAPI RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  if (lpSubKey && *lpSubKey)
    return RegCreateKeyExA(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, phkResult,
                           nullptr);
  // Nothing can be created without a name, so this shares the rule of RegOpenKeyA and answers hKey
  // itself.
  return RegOpenKeyA(hKey, lpSubKey, phkResult);
}

LONG WINAPI RegCloseKey(HKEY hKey) { return kvreg::handle_close(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }

LONG WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  // Lookup and deletion run in one callback, so both work on the same session. An empty lpSubKey
  // passes the null check and resolves to the key of hKey, which is then the one deleted.
  return kvreg::with_key(hKey, true, [&](Session& s, KeyId base) {
    KeyId key;
    LONG rc = kvreg::key_open(s, base, lpSubKey, &key);
    return rc ? rc : kvreg::key_delete(s, key);
  });
}

LONG WINAPI RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcName, LPDWORD lpReserved, LPSTR lpClass,
                          LPDWORD lpcClass, PFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcName || (lpClass && !lpcClass)) return ERROR_INVALID_PARAMETER;
  // The steps run in order and stop at the first failure: if the name cannot be copied, neither
  // class nor time is written.
  return kvreg::with_key(hKey, false, [&](Session& s, KeyId key) {
    kvreg::KeyRow row;
    KeyId child;
    LONG rc = kvreg::key_child(s, key, dwIndex, &row, &child);
    if (!rc) rc = kvreg::copy_name(row.name, lpName, lpcName);
    if (!rc && lpClass) rc = kvreg::copy_name(row.cls, lpClass, lpcClass);
    if (!rc && lpftLastWriteTime) *lpftLastWriteTime = kvreg::to_filetime(row.mtime);
    return rc;
  });
}

// The size goes in through the address of the by-value parameter, so a length written back by the
// call is lost to the caller.
LONG WINAPI RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
  return RegEnumKeyExA(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LONG WINAPI RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                             LPDWORD lpcMaxSubKeyLen, LPDWORD lpcMaxClassLen, LPDWORD lpcValues,
                             LPDWORD lpcMaxValueNameLen, LPDWORD lpcMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                             PFILETIME lpftLastWriteTime) {
  if (lpClass && !lpcClass) return ERROR_INVALID_PARAMETER;
  return kvreg::with_key(hKey, false, [&](Session& s, KeyId key) {
    kvreg::KeyRow row;
    kvreg::KeyCounts c;
    LONG rc = kvreg::key_row(s, key, &row);
    if (!rc) rc = kvreg::key_counts(s, key, &c);
    if (!rc && lpClass) rc = kvreg::copy_name(row.cls, lpClass, lpcClass);
    // No count, length or time is written unless the row, the counts and the class copy all
    // succeeded.
    if (rc) return rc;
    // Without a class buffer the caller still learns the length, without terminator: class "abc"
    // gives 3.
    if (lpcClass && !lpClass) *lpcClass = static_cast<DWORD>(row.cls.size());
    if (lpcSubKeys) *lpcSubKeys = c.subkeys;
    if (lpcMaxSubKeyLen) *lpcMaxSubKeyLen = c.max_subkey_len;
    if (lpcMaxClassLen) *lpcMaxClassLen = c.max_class_len;
    if (lpcValues) *lpcValues = c.values;
    if (lpcMaxValueNameLen) *lpcMaxValueNameLen = c.max_value_name_len;
    if (lpcMaxValueLen) *lpcMaxValueLen = c.max_value_len;
    // The store keeps no security descriptors, so their size is 0.
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = kvreg::to_filetime(row.mtime);
    return ERROR_SUCCESS;
  });
}

// The empty callback does no work; the answer is with_key's verdict on hKey.
LONG WINAPI RegFlushKey(HKEY hKey) {
  return kvreg::with_key(hKey, false, [](Session&, KeyId) { return ERROR_SUCCESS; });
}
