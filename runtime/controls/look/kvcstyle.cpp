// The window styles of the border kinds.
#include <windows.h>

#include "controls/api/kvshr.h"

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
