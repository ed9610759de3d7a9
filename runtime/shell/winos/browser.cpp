// Opening a web address in the default browser: the program of the ".htm"
// file type's open command, else the URL-moniker library's navigation. The
// address always travels as one argument of its own.
#include <string.h>

#include <algorithm>
#include <string>

#include "fjstr.h"
#include "libloaderapi.h"
#include "processthreadsapi.h"
#include "shwinos.h"
#include "winnls.h"
#include "winerror.h"
#include "winreg.h"

namespace {

constexpr int kMonikerChars = 260;  // the navigation takes at most this many UTF-16 units, terminator included

typedef HRESULT(WINAPI* NavigateFn)(LPCWSTR, LPCWSTR, LPCWSTR, void*, void*, void*, DWORD, DWORD);

// The default value of a class key, "" when there is none.
std::string class_value(const std::string& key) {
  char buf[MAX_PATH * 2];
  LONG size = sizeof buf;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), buf, &size) != ERROR_SUCCESS) return "";
  buf[sizeof buf - 1] = '\0';
  return buf;
}

// The program of the ".htm" open command: the command upper-cased and cut
// after the character that follows ".EXE", without its quotes or the blank
// that ended it. "" when there is no such command.
std::string registered_browser() {
  std::string type = class_value(".htm");
  if (type.empty()) return "";
  std::string command = class_value(type + "\\shell\\open\\command");
  fjstrupr(&command[0]);
  size_t exe = command.find(".EXE");
  if (exe == std::string::npos) return "";
  command.resize(std::min(command.size(), exe + 5));
  size_t first = command.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  if (command[first] == '"') {
    size_t close = command.find('"', first + 1);
    return command.substr(first + 1, (close == std::string::npos ? command.size() : close) - first - 1);
  }
  size_t last = command.find_last_not_of(' ');
  return command.substr(first, last - first + 1);
}

bool start_registered(const char* address) {
  std::string program = registered_browser();
  if (program.empty()) return false;
  const LPCSTR args[] = {address, nullptr};
  return kvplat_start_program(program.c_str(), args) != FALSE;
}

// The URL-moniker library's navigation; true when it reached a browser.
bool navigate_by_moniker(const char* address) {
  WCHAR wide[kMonikerChars];
  if (MultiByteToWideChar(CP_ACP, 0, address, -1, wide, kMonikerChars) == 0) return false;
  HMODULE urlmon = LoadLibraryA("URLMON.DLL");
  if (urlmon == nullptr) return false;
  auto navigate =
      reinterpret_cast<NavigateFn>(reinterpret_cast<void*>(GetProcAddress(urlmon, "HlinkSimpleNavigateToString")));
  const bool reached =
      navigate != nullptr && SUCCEEDED(navigate(wide, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0));
  FreeLibrary(urlmon);
  return reached;
}

}  // namespace

int KVAPI shRunDefltBrowser(const char* address) {
  // A line break would let the address pass for more than one; a NUL ends it.
  if (address == nullptr || strpbrk(address, "\r\n") != nullptr) return -1;
  if (start_registered(address)) return 0;
  return navigate_by_moniker(address) ? 0 : -1;
}
