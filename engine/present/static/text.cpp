// The static's text: a pool copy set by WM_SETTEXT, read by WM_GETTEXT.
#include <string.h>

#include "static_local.h"

namespace st {

void set_text(RZ_STATIC* st, const char* text) {
  kvstg_fee(st->pool, st->text);
  st->text = kvstg_strdup(st->pool, text ? text : "", st->sub);
  InvalidateRect(st->window, nullptr, TRUE);
}

// At most size - 1 bytes and a terminating zero, never ending on the lead
// byte of a double-byte character; a size of 0 copies nothing.
int32_t get_text(const RZ_STATIC* st, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  lstrcpynA(buffer, st->text ? st->text : "", size);
  return static_cast<int32_t>(strlen(buffer));
}

}  // namespace st
