// The current cell as the host reads it: its row and column, and the text
// of its in-place edit (or the text being validated), read or replaced.
#include <string.h>

#include "core/api/rzobjects.h"
#include "core/api/rzservices.h"
#include "items_local.h"
#include "kvrzentries.h"
#include "kvrzrte.h"
#include "kvstg.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzinput.h"

namespace {

bool has_current_cell(const RZ_INSTANCE* in) {
  const RZ_ROW_STORE* store = in->row_store;
  return store && store->primaryCount > 0 && store->currentColumn >= 0 && store->tabOrderCount > 0;
}

// The current cell's text: what is being validated, else the edit's text
// as column text (a new pool text, owned set). Null for none.
const char* current_text(RZ_INSTANCE* in, bool* owned) {
  *owned = false;
  if (in->pending_edit_text) return in->pending_edit_text;
  char* text = rzEditGetText(in);
  *owned = text != nullptr;
  return text;
}

// How the current text reads: 0 with the text, or the answer.
struct CurrentText {
  explicit CurrentText(RZ_INSTANCE* in) : in_(in) {
    if (!has_current_cell(in)) {
      answer_ = kNotPossible;
      return;
    }
    text_ = current_text(in, &owned_);
    if (!text_) answer_ = kNullItem;
  }
  ~CurrentText() {
    if (owned_) kvstg_fee(in_->pool, const_cast<char*>(text_));
  }
  CurrentText(const CurrentText&) = delete;
  CurrentText& operator=(const CurrentText&) = delete;
  RZ_INSTANCE* in_;
  const char* text_ = nullptr;
  bool owned_ = false;
  int32_t answer_ = 0;
};

// Form (a): at most size bytes, the rest of the buffer zeroed.
void copy_padded(char* buffer, size_t size, const char* text) {
  const size_t n = strnlen(text, size);
  memcpy(buffer, text, n);
  memset(buffer + n, 0, size - n);
}

int32_t clamp16(size_t n) { return n > INT16_MAX ? INT16_MAX : static_cast<int32_t>(n); }

}  // namespace

extern "C" int32_t KVAPI rzGetCurrentRowCol(HWND window, int32_t* row, uint16_t* column) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !row || !column) return kNoInstance;
  const RZ_ROW_STORE* store = in->row_store;
  if ((in->state2 & RZ_SF2_NESTED) || !store || store->primaryCount < 1 || store->tabOrderCount < 1)
    return kNotPossible;
  const RZ_COLUMN_OBJ* c = rzCurrentTabColumn(in);
  *row = store->currentRow + (c ? c->row_in_detail : 0) + 1;
  *column = c ? c->column : 0;
  return 0;
}

extern "C" int32_t KVAPI rzGetCurrentText(HWND window, char* buffer, int16_t length) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !buffer || length <= 0) return kNoInstance;
  if (in->state2 & RZ_SF2_NESTED) return kNotPossible;
  if (in->presentation_style == RZ_STYLE_RICHTEXT) {
    const auto* text = reinterpret_cast<const char*>(SendMessageA(window, RZRTE_MSG_CURRENT_TEXT, 0, 0));
    if (!text) return kNotPossible;
    copy_padded(buffer, static_cast<size_t>(length), text);
    return 0;
  }
  CurrentText current(in);
  if (current.answer_ != 0) return current.answer_;
  copy_padded(buffer, static_cast<size_t>(length), current.text_);
  return 0;
}

extern "C" int32_t KVAPI rzGetCurrentTextLength(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return kNoInstance;
  if (in->state2 & RZ_SF2_NESTED) return kNotPossible;
  if (in->presentation_style == RZ_STYLE_RICHTEXT) {
    const LRESULT length = SendMessageA(window, RZRTE_MSG_CURRENT_TEXT_LENGTH, 0, 0);
    return length < 0 ? kNotPossible : clamp16(static_cast<size_t>(length));
  }
  CurrentText current(in);
  if (current.answer_ != 0) return current.answer_;
  return clamp16(strlen(current.text_));
}

extern "C" int32_t KVAPI rzSetCurrentText(HWND window, const char* text) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !text) return kNoInstance;
  if ((in->state2 & RZ_SF2_NESTED) || in->presentation_style == RZ_STYLE_CROSSTAB) return kNotPossible;
  if (in->presentation_style == RZ_STYLE_RICHTEXT)
    return static_cast<int32_t>(SendMessageA(window, RZRTE_MSG_SET_TEXT, 0, reinterpret_cast<LPARAM>(text)));
  if (!has_current_cell(in)) return kNotPossible;
  rzEditSetText(in, text);
  // Accepted later like typed text.
  in->state1 |= RZ_SF1_EDIT_CHANGED;
  return 0;
}
