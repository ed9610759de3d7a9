// Border kinds of the controls: the styles a kind gives and a window's kind
// recorded with it.
// UNFINISHED: the three-dimensional border drawing comes with the controls'
// own painting; until then the kind is recorded with the window and the
// platform draws the frame the styles give.
#include <windows.h>

#include "kvshr.h"

namespace {

// The window property holding the recorded look (flag in bit 8, main-window
// look in bit 9, kind in the low byte; absent: none).
const char kLookProp[] = "KVC3D";
constexpr UINT_PTR kFlagBit = 0x100, kMainBit = 0x200;

void record(HWND window, UINT_PTR bits) { SetPropA(window, kLookProp, (HANDLE)bits); }

}  // namespace

DWORD KVAPI KVC_Style(DWORD style, UINT kind) {
  const bool caption = (style & WS_CAPTION) == WS_CAPTION;
  switch (kind) {
    case 1:
    case 2:
      style = (style | WS_BORDER) & ~WS_THICKFRAME;
      break;
    case 3:
      style |= WS_BORDER | WS_THICKFRAME;
      break;
    case 5:
    case 6:
      style = KVSHR_NewShell ? style & ~(WS_BORDER | WS_THICKFRAME) : (style | WS_BORDER) & ~WS_THICKFRAME;
      break;
    case 0:
    case 4:
      style &= ~(WS_BORDER | WS_THICKFRAME);
      break;
    default:  // no border kind: the style as it was
      break;
  }
  return caption ? style | WS_CAPTION : style;
}

DWORD KVAPI KVC_StyleEx(DWORD ex_style, UINT kind) {
  if (!KVSHR_NewShell || kind > 6) return ex_style;
  return kind == 5 || kind == 6 ? ex_style | WS_EX_CLIENTEDGE : ex_style & ~WS_EX_CLIENTEDGE;
}

void KVAPI KVC_SetBorder(HWND window, UINT kind) {
  const UINT_PTR old = (UINT_PTR)GetPropA(window, kLookProp);
  record(window, (old & (kFlagBit | kMainBit)) | (kind & 0xFF));
  // A window given the look without its border drawing keeps its frame.
  if (!old || (old & (kFlagBit | kMainBit))) {
    SetWindowLongA(window, GWL_STYLE, (LONG)KVC_Style((DWORD)GetWindowLongA(window, GWL_STYLE), kind));
    SetWindowLongA(window, GWL_EXSTYLE, (LONG)KVC_StyleEx((DWORD)GetWindowLongA(window, GWL_EXSTYLE), kind));
  }
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void KVAPI KVC_SubClass3D(HWND window, UINT flag, UINT kind) { record(window, (flag ? kFlagBit : 0) | (kind & 0xFF)); }

void KVAPI KVC_SubClassMain3D(HWND window) { record(window, (UINT_PTR)GetPropA(window, kLookProp) | kMainBit); }

int KVAPI KVC_Get3DKind(HWND window) {
  const UINT_PTR bits = (UINT_PTR)GetPropA(window, kLookProp);
  return bits ? (int)bits : -1;
}

int KVAPI KVC_GetBorder(HWND window) {
  const int bits = KVC_Get3DKind(window);
  return bits < 0 ? 0 : bits & 0x0F;
}
