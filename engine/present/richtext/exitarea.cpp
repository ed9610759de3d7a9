// The library's error exits. The library brackets each long operation with
// rzrte_terminate_check and rzrte_terminate_save, handing over an area of
// its own. The engine never jumps back into the library: checking records
// the area on the instance and answers 0; when the control is destroyed
// while the library pumps messages, the callback then running leaves only
// its own frames and answers 0, and every area still recorded is closed,
// so that the library's next check of it answers 1 and it stops.
#include <string.h>

#include "richtext_local.h"

namespace {

constexpr uint32_t kArmed = 0x41455452u;   // "RTEA"
constexpr uint32_t kClosed = 0x58455452u;  // "RTEX"

// The engine's use of the library's area.
struct ExitArea {
  uint32_t tag;
  ExitArea* previous; // the area armed before, while armed
  HWND window;        // the control it was armed for
};
static_assert(sizeof(ExitArea) <= RZRTE_EXIT_AREA_SIZE, "the exit area fits the library's");

ExitArea** armed(RZ_INSTANCE* in) { return reinterpret_cast<ExitArea**>(&in->richtext_exit); }

}  // namespace

namespace rzrte {

void exit_areas_close(RZ_INSTANCE* in) {
  for (ExitArea* a = *armed(in); a;) {
    ExitArea* previous = a->previous;
    a->tag = kClosed;
    a->previous = nullptr;
    a->window = in->window;
    a = previous;
  }
  *armed(in) = nullptr;
}

}  // namespace rzrte

extern "C" int32_t KVAPI rzrte_terminate_check(HWND window, void* save_area) {
  auto* area = static_cast<ExitArea*>(save_area);
  if (!area) return 0;
  // Closed for this window: the control died during the operation.
  if (area->tag == kClosed && area->window == window) return 1;
  RZ_INSTANCE* in = rzrte::instance(window);
  if (!in) return 0;
  // A check repeated inside its bracket leaves the chain as it is.
  for (ExitArea* a = *armed(in); a; a = a->previous)
    if (a == area) return 0;
  area->tag = kArmed;
  area->previous = *armed(in);
  area->window = window;
  *armed(in) = area;
  return 0;
}

extern "C" void KVAPI rzrte_terminate_save(HWND window, void* save_area) {
  auto* area = static_cast<ExitArea*>(save_area);
  RZ_INSTANCE* in = rzrte::instance(window);
  if (!in || !area) return;
  for (ExitArea** link = armed(in); *link; link = &(*link)->previous) {
    if (*link != area) continue;
    *link = area->previous;
    memset(area, 0, sizeof *area);
    return;
  }
}
