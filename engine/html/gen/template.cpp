// The client-script template: a text resource of the engine library,
// never copied and never freed.
#include "core/api/rzlibrary.h"
#include "html/api/rzhtmlcontext.h"

extern "C" const char* rzHtmlFindTemplate(int32_t id) {
  HMODULE module = rzLibrary()->module;
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "TEMPLATE");
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return nullptr;
  return static_cast<const char*>(LockResource(loaded));
}
