// How an external user object is made: with the window class its library
// registers when the library and the class are found, else as a white
// bordered static placeholder of the same place and size.
#include <string.h>

#include "shell/objcontrols/fnctlclass.h"
#include "core/api/obmgr.h"
#include "osfile.h"
#include "sysfunc/api/sfwindow.h"

namespace {

constexpr uint32_t kPlaceholderStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | SS_WHITERECT;

bool given(const char* text) { return text && *text; }

// The library loaded by the full path the existence check found, when it
// registers the window class; else 0.
HINSTANCE library_with_class(const char* library, const char* window_class) {
  OS_OFSTRUCT of{};
  of.cBytes = sizeof of;
  if (osOpenFile(library, &of, OS_OF_EXIST) == INVALID_HANDLE_VALUE) return nullptr;
  HINSTANCE module = LoadLibraryA(of.szPathName);
  if ((uintptr_t)module <= 32) return nullptr;
  WNDCLASSA info;
  if (GetClassInfoA(module, window_class, &info)) return module;
  FreeLibrary(module);
  return nullptr;
}

}  // namespace

int32_t OBAPI FN_CtlCreateExternal(obThis* C, FN_CTLDATA* rec, HWND) {
  const auto* d = (const FN_USEROBJECTDATA*)rec->class_data;
  const char* chosen = "static";
  uint32_t style = kPlaceholderStyle | (rec->style & WS_VISIBLE);
  HINSTANCE module = d && given(d->class_name) && given(d->library_name)
                         ? library_with_class(d->library_name, d->class_name)
                         : nullptr;
  if (module) {
    // The record's run-time data keeps the library's handle.
    if (auto* words = (uint32_t*)rec->runtime_data) words[0] = (uint32_t)(uintptr_t)module;
    chosen = d->class_name;
    style = rec->style | WS_CHILD;
  }
  const size_t size = strlen(chosen) + 1;
  auto* name = (char*)kvstg_alc(ob_pool(C), (uint32_t)size, nullptr);
  if (!name) return 0;
  memcpy(name, chosen, size);
  if (rec->class_name) kvstg_fee(ob_pool(C), rec->class_name);
  rec->class_name = name;
  return (int32_t)style;
}
