// The horizontal scroll range of a list box sized to its widest item.
#include <algorithm>
#include <string>

#include "shwinos.h"
#include "winctl.h"
#include "wingdi.h"
#include "winuser.h"

// Measures the items' text in the list's own font and sets the widest width plus one average
// character as the horizontal extent; an empty list gets just that one character.
void KVAPI shSetListHorzExt(KVSTG_POOL*, HWND list) {
  HDC dc = GetDC(list);
  if (!dc) return;
  // WM_GETFONT answers null for a list on the system font; the select then fails, old stays null
  // and the DC's default font does the measuring.
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(list, WM_GETFONT, 0, 0));
  LONG widest = 0;
  LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT len = SendMessageA(list, LB_GETTEXTLEN, (WPARAM)i, 0);
    if (len <= 0) continue;
    std::string text((size_t)len + 1, '\0');
    len = SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text.data());
    SIZE size = {0, 0};
    if (len > 0 && GetTextExtentPoint32A(dc, text.data(), (int)len, &size)) widest = std::max(widest, size.cx);
  }
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  if (old) SelectObject(dc, old);
  ReleaseDC(list, dc);
  SendMessageA(list, LB_SETHORIZONTALEXTENT, (WPARAM)(widest + tm.tmAveCharWidth), 0);
}
