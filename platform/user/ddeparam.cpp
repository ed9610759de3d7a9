// The long parameter of the DDE messages: the four messages that carry two
// 32-bit values (an acknowledgement that is no reply to an initiate, an
// advise, data and poke) hold them in a record of shared global memory,
// marked so that a parameter that is no such record is told apart; the
// others hold two 16-bit values in the low and high word.
#include <string.h>

#include "dde.h"
#include "globalmem.h"
#include "winuser.h"

namespace {

constexpr DWORD kMark = 0x50454444;  // "DDEP"

struct Packed {
  DWORD mark;
  UINT_PTR lo, hi;
};

bool is_packed(UINT msg) { return msg == WM_DDE_ACK || msg == WM_DDE_ADVISE || msg == WM_DDE_DATA || msg == WM_DDE_POKE; }

// The packed record behind the parameter, locked; null when it is none.
Packed* lock_packed(LPARAM lParam) {
  HGLOBAL h = (HGLOBAL)lParam;
  if (!h || GlobalSize(h) != sizeof(Packed)) return nullptr;
  auto* p = static_cast<Packed*>(GlobalLock(h));
  if (p && p->mark == kMark) return p;
  if (p) GlobalUnlock(h);
  return nullptr;
}

}  // namespace

LPARAM WINAPI PackDDElParam(UINT msg, UINT_PTR uiLo, UINT_PTR uiHi) {
  if (!is_packed(msg)) return (LPARAM)MAKELONG((WORD)uiLo, (WORD)uiHi);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, sizeof(Packed));
  auto* p = h ? static_cast<Packed*>(GlobalLock(h)) : nullptr;
  if (!p) {
    if (h) GlobalFree(h);
    return 0;
  }
  *p = Packed{kMark, uiLo, uiHi};
  GlobalUnlock(h);
  return (LPARAM)h;
}

BOOL WINAPI UnpackDDElParam(UINT msg, LPARAM lParam, PUINT_PTR puiLo, PUINT_PTR puiHi) {
  UINT_PTR lo = 0, hi = 0;
  BOOL ok = TRUE;
  if (!is_packed(msg)) {
    lo = LOWORD(lParam);
    hi = HIWORD(lParam);
  } else if (Packed* p = lock_packed(lParam)) {
    lo = p->lo;
    hi = p->hi;
    GlobalUnlock((HGLOBAL)lParam);
  } else {
    ok = FALSE;
  }
  if (puiLo) *puiLo = lo;
  if (puiHi) *puiHi = hi;
  return ok;
}

BOOL WINAPI FreeDDElParam(UINT msg, LPARAM lParam) {
  if (!is_packed(msg)) return TRUE;
  Packed* p = lock_packed(lParam);
  if (!p) return FALSE;
  p->mark = 0;
  GlobalUnlock((HGLOBAL)lParam);
  return GlobalFree((HGLOBAL)lParam) == nullptr;
}
