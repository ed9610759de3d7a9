// The screen for a presenter: a copy of the composed desktop, and the hook
// that tells it when to take a new one.
#include <string.h>

#include <atomic>

#include "dc.h"
#include "gdi_window.h"
#include "screen.h"

namespace kvgdi {
namespace {
std::atomic<GDI_DAMAGE> g_damage{nullptr};
}  // namespace

void notify_damage() {
  if (GDI_DAMAGE f = g_damage.load()) f();
}

}  // namespace kvgdi

using namespace kvgdi;

void gdi_set_damage_hook(GDI_DAMAGE damage) { g_damage.store(damage); }

void gdi_screen_copy(unsigned int* out) {
  capture_screen_layout();
  Lock lock(gdi_mutex());
  WinSurface& s = composed_screen();
  memcpy(out, s.px.get(), sizeof(uint32_t) * kScreenWidth * kScreenHeight);
}
