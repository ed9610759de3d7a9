// The statement the control is about to run, while it lets its host look
// at it and change it, and the row whose update statement that is.
#include <string.h>

#include "items_local.h"
#include "kvrzentries.h"
#include "kvstg.h"

extern "C" const char* KVAPI rzSQLGetSyntax(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return nullptr;
  RzNestedScope nested(in);
  if (!nested.ok()) return nullptr;
  return in->sql_preview;
}

// A text that fits the statement's allocation is copied in place;
// otherwise the statement is made anew in the control's pool.
extern "C" int16_t KVAPI rzSQLSetSyntax(HWND window, const char* text) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !text || (in->state2 & RZ_SF2_NESTED) || !in->sql_preview) return kNoInstance;
  const size_t length = strlen(text);
  if (length < in->sql_preview_length) {
    memmove(in->sql_preview, text, length + 1);
    return 0;
  }
  char* copy = kvstg_strdup(in->pool, text, in->sub);
  if (!copy) return kNoInstance;
  kvstg_fee(in->pool, in->sql_preview);
  in->sql_preview = copy;
  in->sql_preview_length = static_cast<uint32_t>(length + 1);
  return 0;
}

extern "C" int32_t KVAPI rzUpdateSQLGetRow(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || (in->state2 & RZ_SF2_NESTED) || in->update_row < 1) return kNoInstance;
  return in->update_row;
}

extern "C" int16_t KVAPI rzUpdateSQLGetQ(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || (in->state2 & RZ_SF2_NESTED) || in->update_row < 1) return kNoInstance;
  return in->update_buffer;
}
