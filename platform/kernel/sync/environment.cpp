// Environment variables of the process: the host environment, seen in code
// page 932 and with names that match regardless of ASCII case.
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <mutex>
#include <string>

#include "errhandlingapi.h"
#include "textcodec.h"
#include "processthreadsapi.h"
#include "winerror.h"

extern char** environ;

namespace {

std::mutex g_lock;  // our own readers and writers of environ

// The "NAME=value" entry for a UTF-8 name: an exact match, else one that
// differs only in ASCII case. With the lock held.
const char* find_entry(const std::string& name) {
  const char* other_case = nullptr;
  for (char** e = environ; e && *e; ++e) {
    if (strncasecmp(*e, name.c_str(), name.size()) != 0 || (*e)[name.size()] != '=') continue;
    if (strncmp(*e, name.c_str(), name.size()) == 0) return *e;
    if (!other_case) other_case = *e;
  }
  return other_case;
}

// The value (CP932) of a variable named in CP932.
bool lookup(const std::string& name, std::string* value) {
  std::string host_name = kvplat::text::cp932_to_utf8(name);
  std::string host_value;
  {
    std::lock_guard<std::mutex> g(g_lock);
    const char* entry = find_entry(host_name);
    if (!entry) return false;
    host_value = entry + host_name.size() + 1;
  }
  *value = kvplat::text::utf8_to_cp932(host_value);
  return true;
}

// Copies text to a buffer of size chars when it fits with its terminator;
// returns the length copied, else the size needed.
DWORD copy_out(const std::string& text, LPSTR buffer, DWORD size, DWORD fitted) {
  if (!buffer || size < text.size() + 1) return (DWORD)text.size() + 1;
  memcpy(buffer, text.c_str(), text.size() + 1);
  return fitted;
}

}  // namespace

DWORD WINAPI GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize) {
  std::string value;
  if (!lpName || !lookup(lpName, &value)) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  SetLastError(ERROR_SUCCESS);
  return copy_out(value, lpBuffer, nSize, (DWORD)value.size());
}

BOOL WINAPI SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue) {
  if (!lpName || !*lpName || strchr(lpName, '=')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name = kvplat::text::cp932_to_utf8(lpName);
  std::lock_guard<std::mutex> g(g_lock);
  // One variable per name regardless of case: drop the spellings that differ.
  while (const char* entry = find_entry(name)) {
    if (strncmp(entry, name.c_str(), name.size()) == 0) break;
    unsetenv(std::string(entry, name.size()).c_str());
  }
  int rc = lpValue ? setenv(name.c_str(), kvplat::text::cp932_to_utf8(lpValue).c_str(), 1) : unsetenv(name.c_str());
  if (rc != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

DWORD WINAPI ExpandEnvironmentStringsA(LPCSTR lpSrc, LPSTR lpDst, DWORD nSize) {
  if (!lpSrc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string out;
  const char* p = lpSrc;
  while (*p) {
    if (*p != '%') {
      const char* next = strchrnul(p, '%');
      out.append(p, next);
      p = next;
      continue;
    }
    const char* end = strchr(p + 1, '%');
    if (!end) {
      out += p;
      break;
    }
    std::string value;
    if (end > p + 1 && lookup(std::string(p + 1, end), &value)) {
      out += value;
      p = end + 1;
    } else {
      out.append(p, end);  // "%NAME" stays; its closing % may open the next name
      p = end;
    }
  }
  return copy_out(out, lpDst, nSize, (DWORD)out.size() + 1);
}
