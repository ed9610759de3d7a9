// The rich-text control library, loaded by name once per process before the
// first rich-text control is made, and freed by the last window layer.
#include <windows.h>

#include <mutex>

#include "fnrtlib.h"
#include "osfile.h"

namespace {
const char kLibrary[] = "kvrtc70j.dll";
std::mutex g_lock;
HMODULE g_library = nullptr;
}  // namespace

void OBAPI FN_RichTextLibLoad(void) {
  std::lock_guard<std::mutex> guard(g_lock);
  // A missing library is looked for again at the next creation.
  if (!g_library && osLibraryExists(kLibrary)) g_library = LoadLibraryA(kLibrary);
}

void OBAPI FN_RichTextLibFree(void) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_library) FreeLibrary(g_library);
  g_library = nullptr;
}
