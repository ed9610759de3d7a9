// The host's settings an instance keeps for the program that holds the
// control: the instance as the program's reference to it, the text telling
// that a page cannot hold the report's fixed bands, and the value the
// picture loading is handed.
#include "core/api/rzinstance.h"
#include "core/api/rzlibrary.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "present/api/rzlayout.h"

namespace {

constexpr int32_t kRefused = -5;
// The string resource of the text, and the most of it that is read.
constexpr UINT kExceedPageText = 40;
constexpr int kExceedPageRoom = 256;

}  // namespace

// A nested report is no control of the program's own.
extern "C" KVEXPORT uint32_t KVAPI rzGetProgram(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || (in->state2 & RZ_SF2_NESTED)) return 0;
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(in));
}

extern "C" KVEXPORT char* KVAPI rzGetExceedPageMessage(HWND window, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !pool || !(in->state2 & RZ_SF2_PAGE_TOO_SMALL)) return nullptr;
  char text[kExceedPageRoom];
  if (LoadStringA(rzLibrary()->module, kExceedPageText, text, sizeof text) <= 0) return nullptr;
  return kvstg_strdup(pool, text, sub);
}

extern "C" KVEXPORT int32_t KVAPI rzSetWebLoadCallback(HWND window, uint32_t value) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return kRefused;
  in->web_load_callback = value;
  return 0;
}
