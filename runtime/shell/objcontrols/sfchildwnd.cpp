// The window helpers the window layer's controls use: a child window found
// by class and the list width of a drop-down list box.
#include <string.h>

#include <algorithm>
#include <string>

#include "fnctlclass.h"
#include "shell/ownerdraw/fnowner.h"
#include "kvcrt.h"
#include "sysfunc/api/sfwindow.h"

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

int32_t OBAPI FN_ComboSetExtent(obThis*, FN_CTLDATA* rec) {
  HWND combo = rec->window;
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  if (count < 1) return (int32_t)count;
  const FN_LISTPICTURES* pictures =
      rec->class_id == KV_SYSCLASS_DROPDOWNPICTURELISTBOX && rec->runtime_data ? fn_owner_list_data(rec) : nullptr;
  if (pictures && SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0) < pictures->height) {
    SendMessageA(combo, CB_SETITEMHEIGHT, 0, (uint16_t)pictures->height);
    SendMessageA(combo, CB_SETITEMHEIGHT, (WPARAM)-1, (uint16_t)(pictures->height + 4));
  }
  LONG widest = 0;
  if (HDC dc = GetDC(combo)) {
    HFONT font = rec->font ? rec->font : (HFONT)SendMessageA(combo, WM_GETFONT, 0, 0);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    for (LRESULT i = 0; i < count; ++i) {
      const LRESULT len = SendMessageA(combo, CB_GETLBTEXTLEN, (WPARAM)i, 0);
      if (len <= 0) continue;
      std::string text((size_t)len + 1, '\0');
      const LRESULT got = SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)&text[0]);
      SIZE size = {0, 0};
      if (got > 0 && GetTextExtentPoint32A(dc, text.c_str(), (int)got, &size)) widest = std::max(widest, size.cx);
    }
    if (old) SelectObject(dc, old);
    ReleaseDC(combo, dc);
  }
  if (pictures) widest += pictures->width;
  return (int32_t)SendMessageA(combo, CB_SETHORIZONTALEXTENT, (WPARAM)(widest + 2), 0);
}
