// The insert-object dialog's file helpers: the open-file dialog over a
// "|"-separated filter resource, the existence check of a typed name and
// the box that says why a file cannot be opened.
#include <stdio.h>
#include <string.h>

#include <string>

#include <commdlg.h>

#include "ole/api/kvroiinsert.h"
#include "ole/kvroitext_local.h"
#include "osfile.h"

namespace {

constexpr UINT kBrowseTitle = 32322;
constexpr UINT kMissing = 32431, kDenied = 32432, kShared = 32433, kGeneral = 32434;

}  // namespace

BOOL KvBrowseFile(HWND owner, char* buffer, const char* directory, UINT capacity, UINT filter, DWORD flags) {
  if (buffer == nullptr || capacity == 0) return FALSE;
  // Every occurrence of the filter's last character (after the first)
  // separates two entries.
  std::string filters = kvroi_resource_text(filter);
  if (!filters.empty()) {
    const char separator = filters.back();
    const size_t first = filters.find(separator);
    for (size_t i = first + 1; i < filters.size(); ++i)
      if (filters[i] == separator) filters[i] = '\0';
    if (first != std::string::npos) filters[first] = '\0';
  }
  filters.push_back('\0');
  const std::string title = kvroi_resource_text(kBrowseTitle);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filters.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = capacity;
  ofn.lpstrInitialDir = directory;
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = flags | OFN_HIDEREADONLY;
  return GetOpenFileNameA(&ofn);
}

void KvFileErrorBox(HWND owner, WORD error, const char* name) {
  UINT id = kGeneral;
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) id = kMissing;
  else if (error == ERROR_ACCESS_DENIED) id = kDenied;
  else if (error == ERROR_SHARING_VIOLATION) id = kShared;
  const std::string format = kvroi_resource_text(id);
  char text[1024];
  snprintf(text, sizeof text, format.c_str(), name);
  char caption[256] = "";
  if (owner != nullptr) GetWindowTextA(owner, caption, sizeof caption);
  MessageBoxA(owner, text, caption, MB_OK | MB_TASKMODAL);
}

BOOL KvValidateFileName(HWND field, BOOL messages, WORD* error) {
  char name[MAX_PATH] = "";
  GetWindowTextA(field, name, sizeof name);
  if (name[0] == '\0') return FALSE;
  OS_OFSTRUCT of{};
  const bool found = osOpenFile(name, &of, OS_OF_EXIST) != INVALID_HANDLE_VALUE;
  if (!found && of.nErrCode != ERROR_SHARING_VIOLATION) {
    if (error != nullptr) *error = of.nErrCode;
    if (messages) KvFileErrorBox(GetParent(field), of.nErrCode, name);
    return FALSE;
  }
  OemToCharA(name, name);
  SetWindowTextA(field, name);
  return TRUE;
}
