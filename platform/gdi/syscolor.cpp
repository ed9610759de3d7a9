// GetSysColor, GetSysColorBrush and SetSysColors. The defaults come from the
// colour table (syscolors.table); each colour has one permanent brush that
// follows the colour's changes.
#include "syscolor.h"

#include <atomic>

#include "errhandlingapi.h"
#include "winerror.h"

extern const COLORREF kSysColorDefaults[KV_SYSCOLOR_COUNT];

namespace kvgdi {
namespace {

struct SysColors {
  // Read without the lock by GetSysColor; written with it held.
  std::atomic<COLORREF> value[KV_SYSCOLOR_COUNT];
  Brush* brush[KV_SYSCOLOR_COUNT];
  SysColors() {
    for (int i = 0; i < KV_SYSCOLOR_COUNT; ++i) {
      value[i].store(kSysColorDefaults[i], std::memory_order_relaxed);
      Brush* b = new Brush;
      b->lb.lbStyle = BS_SOLID;
      b->lb.lbColor = kSysColorDefaults[i];
      b->permanent = true;
      open_handle(b);
      brush[i] = b;
    }
  }
};

SysColors& colours() {
  static SysColors c;
  return c;
}

// The colours once made (they are made under the lock, with their brushes'
// handles), so that reading one needs no lock.
std::atomic<SysColors*> g_made{nullptr};

bool valid(int i) { return i >= 0 && i < KV_SYSCOLOR_COUNT; }

}  // namespace

Brush* syscolor_brush(int i) { return colours().brush[i]; }

}  // namespace kvgdi

using namespace kvgdi;

DWORD WINAPI GetSysColor(int nIndex) {
  SysColors* c = g_made.load(std::memory_order_acquire);
  if (!c) {
    Lock lock(gdi_mutex());
    c = &colours();
    g_made.store(c, std::memory_order_release);
  }
  return valid(nIndex) ? c->value[nIndex].load(std::memory_order_relaxed) : 0;
}

HBRUSH WINAPI GetSysColorBrush(int nIndex) {
  Lock lock(gdi_mutex());
  return valid(nIndex) ? (HBRUSH)colours().brush[nIndex]->handle : nullptr;
}

BOOL WINAPI SetSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues) {
  Lock lock(gdi_mutex());
  if (cElements < 0 || (cElements > 0 && (!lpaElements || !lpaRgbValues))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (int i = 0; i < cElements; ++i)
    if (!valid(lpaElements[i])) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  SysColors& c = colours();
  for (int i = 0; i < cElements; ++i) {
    COLORREF v = lpaRgbValues[i] & 0xFFFFFF;
    c.value[lpaElements[i]].store(v, std::memory_order_relaxed);
    c.brush[lpaElements[i]]->lb.lbColor = v;
  }
  return TRUE;
}
