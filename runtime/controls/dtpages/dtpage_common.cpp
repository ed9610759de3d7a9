// Helpers of the design-time pages: control texts and placeholders.
#include <cstring>

#include "dtpage_local.h"

namespace kvdt {
void control_text(HWND page, int id, char* out, int size, bool trim) {
  out[0] = 0;
  GetDlgItemTextA(page, id, out, size);
  if (!trim) return;
  for (size_t n = strlen(out); n > 0 && out[n - 1] == ' '; --n) out[n - 1] = 0;
}

RECT placeholder(HWND page, int id) {
  RECT r = {0, 0, 0, 0};
  HWND w = GetDlgItem(page, id);
  if (w == nullptr) return r;
  GetWindowRect(w, &r);
  MapWindowPoints(nullptr, page, (POINT*)&r, 2);
  return r;
}

}  // namespace kvdt
