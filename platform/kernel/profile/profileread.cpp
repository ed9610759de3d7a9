// Reading profiles: values, integers, key and section lists, sections.
#include <string.h>

#include <string>
#include <vector>

#include "errhandlingapi.h"
#include "profilefile.h"
#include "textfold.h"
#include "winerror.h"
#include "winprofile.h"

using kvprofile::Profile;

namespace {

// The file, or nullptr (last error ERROR_FILE_NOT_FOUND) when it is missing.
std::shared_ptr<const Profile> open_profile(LPCSTR file) {
  std::string path;
  std::shared_ptr<const Profile> p;
  if (kvprofile::host_path(file, &path)) p = kvprofile::load(path);
  if (!p) SetLastError(ERROR_FILE_NOT_FOUND);
  return p;
}

DWORD copy_text(const std::string& s, LPSTR out, DWORD size) {
  DWORD n = s.size() < size ? static_cast<DWORD>(s.size()) : size - 1;
  memcpy(out, s.data(), n);
  out[n] = '\0';
  return n;
}

// Texts each ended by a NUL, then one more NUL; a list that does not fit is
// cut to size-2 bytes and still ends with two NULs.
DWORD copy_list(const std::vector<std::string>& items, LPSTR out, DWORD size) {
  std::string all;
  for (const std::string& s : items) {
    all += s;
    all += '\0';
  }
  if (size < 2) {
    out[0] = '\0';
    return 0;
  }
  DWORD n = all.size() + 1 <= size ? static_cast<DWORD>(all.size()) : size - 2;
  memcpy(out, all.data(), n);
  out[n] = '\0';
  if (n + 1 < size) out[n + 1] = '\0';
  return n;
}

// Entries of the first section named app, as make(line) of each entry.
template <typename Make>
std::vector<std::string> section_items(const Profile& p, LPCSTR app, Make make) {
  std::vector<std::string> items;
  int h = kvprofile::find_section(p, kvtext::fold(app, strlen(app)));
  if (h < 0) return items;
  int end = kvprofile::section_end(p, h);
  for (int i = h + 1; i < end; ++i)
    if (p.lines[i].kind == kvprofile::kEntry) items.push_back(make(p.lines[i]));
  return items;
}

// The value of a key as read, or false when the file, section or key is missing.
bool find_value(LPCSTR app, LPCSTR key, LPCSTR file, std::string* value) {
  auto p = open_profile(file);
  if (!p) return false;
  int h = kvprofile::find_section(*p, kvtext::fold(app, strlen(app)));
  int k = h < 0 ? -1 : kvprofile::find_key(*p, h, kvtext::fold(key, strlen(key)));
  if (k < 0) return false;
  *value = kvprofile::unquote(p->lines[k].value);
  return true;
}

}  // namespace

DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                                      DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  if (!lpAppName) return GetPrivateProfileSectionNamesA(lpReturnedString, nSize, lpFileName);
  if (!lpKeyName) {
    auto p = open_profile(lpFileName);
    std::vector<std::string> keys;
    if (p) keys = section_items(*p, lpAppName, [](const kvprofile::Line& l) { return l.name; });
    return copy_list(keys, lpReturnedString, nSize);
  }
  std::string value;
  if (!find_value(lpAppName, lpKeyName, lpFileName, &value)) {
    value = lpDefault ? lpDefault : "";
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
  }
  return copy_text(value, lpReturnedString, nSize);
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  std::string value;
  if (!lpAppName || !lpKeyName || !find_value(lpAppName, lpKeyName, lpFileName, &value) || value.empty())
    return static_cast<UINT>(nDefault);
  size_t i = 0;
  bool negative = value[0] == '-';
  if (value[0] == '-' || value[0] == '+') ++i;
  UINT n = 0;  // wraps like the 32-bit arithmetic of the original reader
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) n = n * 10 + static_cast<UINT>(value[i] - '0');
  return negative ? 0u - n : n;
}

DWORD WINAPI GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  std::vector<std::string> lines;
  auto p = lpAppName ? open_profile(lpFileName) : nullptr;
  if (p)
    lines = section_items(*p, lpAppName, [](const kvprofile::Line& l) {
      return kvtext::find_char(l.text, '=') == std::string::npos ? l.name : l.name + "=" + l.value;
    });
  return copy_list(lines, lpReturnedString, nSize);
}

DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
  if (!lpszReturnBuffer || nSize == 0) return 0;
  std::vector<std::string> names;
  if (auto p = open_profile(lpFileName))
    for (const kvprofile::Line& l : p->lines)
      if (l.kind == kvprofile::kSection) names.push_back(l.name);
  return copy_list(names, lpszReturnBuffer, nSize);
}
