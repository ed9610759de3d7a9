// The window helpers the window layer's controls use: a child window found
// by class and the list width of a drop-down list box.
#include <string.h>

#include <algorithm>

#include "fnctlclass.h"
#include "kvcrt.h"
#include "sfwindow.h"

// The window's children in z-order; the first whose class name (read into
// 32 bytes) matches the name without regard to case, double-byte aware.
HWND OBAPI FN_FindChildByClass(HWND window, const char* class_name) {
  if (!window || !class_name) return nullptr;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[32];
    if (GetClassNameA(child, name, sizeof name) &&
        _mbsicmp((const unsigned char*)name, (const unsigned char*)class_name) == 0)
      return child;
  }
  return nullptr;
}

void OBAPI FN_ComboSetItemHeight(obThis*, FN_CTLDATA* rec) {
  const auto* d = (const FN_COMBODATA*)rec->class_data;
  HWND combo = rec->window;
  const bool pictures = rec->class_id == KV_SYSCLASS_DROPDOWNPICTURELISTBOX;
  if (pictures && d && SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0) < d->pictures.height)
    SendMessageA(combo, CB_SETITEMHEIGHT, 0, d->pictures.height);
  HDC dc = GetDC(combo);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(combo, WM_GETFONT, 0, 0));
  LONG widest = 0;
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT len = SendMessageA(combo, CB_GETLBTEXTLEN, (WPARAM)i, 0);
    if (len <= 0) continue;
    char* text = (char*)malloc((size_t)len + 1);
    if (!text) break;
    const LRESULT got = SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
    SIZE size = {0, 0};
    if (got > 0 && GetTextExtentPoint32A(dc, text, (int)got, &size)) widest = std::max(widest, size.cx);
    free(text);
  }
  if (old) SelectObject(dc, old);
  ReleaseDC(combo, dc);
  if (pictures && d) widest += d->pictures.width;
  SendMessageA(combo, CB_SETHORIZONTALEXTENT, (WPARAM)(widest + 2), 0);
}
