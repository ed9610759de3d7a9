// The dialog helpers over control ids: finding, texts, numbers, checks.
#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "dialog.h"
#include "errhandlingapi.h"
#include "winerror.h"

namespace {

// Parses a number with blanks around it; fails on anything else or outside the range.
bool parse_number(const std::string& text, bool is_signed, long long* out) {
  // Accepts "  42  " and "+7", but not "12a", an empty text or "- 1": a digit must follow the sign
  // directly. *out is written only on success.
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    ++p;
  }
  // A minus sign fails an unsigned parse whatever follows it, so even "-0" is refused.
  if (!isdigit((unsigned char)*p) || (negative && !is_signed)) return false;
  long long v = 0;
  // The limit is tested after each digit, so v stays far inside long long however long the text
  // is. 4294967296 still passes here and is refused by the range test below.
  for (; isdigit((unsigned char)*p); ++p)
    if ((v = v * 10 + (*p - '0')) > (long long)UINT_MAX + 1) return false;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return false;
  v = negative ? -v : v;
  if (is_signed ? v < INT_MIN || v > INT_MAX : v > UINT_MAX) return false;
  *out = v;
  return true;
}

}  // namespace

// Looks at direct children only. When several share an id, the first in sibling order wins.
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
  for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindowLongA(c, GWL_ID) == nIDDlgItem) return c;
  SetLastError(IsWindow(hDlg) ? ERROR_CONTROL_ID_NOT_FOUND : ERROR_INVALID_WINDOW_HANDLE);
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hWnd) { return GetWindowLongA(hWnd, GWL_ID); }

BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
  HWND ctl = GetDlgItem(hDlg, nIDDlgItem);
  return ctl && SetWindowTextA(ctl, lpString);
}

UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
  HWND ctl = GetDlgItem(hDlg, nIDDlgItem);
  if (ctl) return (UINT)GetWindowTextA(ctl, lpString, cchMax);
  // A missing control still leaves the caller an empty string, provided the buffer has room for
  // one.
  if (lpString && cchMax > 0) *lpString = 0;
  return 0;
}

BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  // The longest result, "-2147483648", takes 12 bytes with its terminator.
  char text[16];
  snprintf(text, sizeof text, bSigned ? "%d" : "%u", uValue);
  return SetDlgItemTextA(hDlg, nIDDlgItem, text);
}

UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  // Cleared first so that every early return reports failure; a returned 0 may also be a real
  // value.
  if (lpTranslated) *lpTranslated = FALSE;
  HWND ctl = GetDlgItem(hDlg, nIDDlgItem);
  if (!ctl) return 0;
  // The extra byte is for the terminator GetWindowTextA writes; the resize then cuts the string to
  // the characters copied.
  std::string text((size_t)SendMessageA(ctl, WM_GETTEXTLENGTH, 0, 0) + 1, '\0');
  text.resize((size_t)GetWindowTextA(ctl, text.data(), (int)text.size()));
  long long v = 0;
  if (!parse_number(text, bSigned, &v)) return 0;
  if (lpTranslated) *lpTranslated = TRUE;
  // A negative number comes back as its unsigned bit pattern: -5 gives 0xFFFFFFFB.
  return (UINT)v;
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  HWND ctl = GetDlgItem(hDlg, nIDButton);
  if (ctl) SendMessageA(ctl, BM_SETCHECK, uCheck, 0);
  return ctl != nullptr;
}

// Selects by id, not by position among the siblings. If nIDCheckButton lies outside the range,
// every button in the range is cleared and the result is still TRUE.
BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  bool found = false;
  for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    int id = GetDlgCtrlID(c);
    if (id < nIDFirstButton || id > nIDLastButton) continue;
    SendMessageA(c, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
    found = true;
  }
  return found;
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  HWND ctl = GetDlgItem(hDlg, nIDButton);
  // A missing control gives the same 0 as BST_UNCHECKED.
  return ctl ? (UINT)SendMessageA(ctl, BM_GETCHECK, 0, 0) : 0;
}

LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  HWND ctl = GetDlgItem(hDlg, nIDDlgItem);
  return ctl ? SendMessageA(ctl, Msg, wParam, lParam) : 0;
}
