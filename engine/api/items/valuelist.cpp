// A column's value list from outside: an entry as display text and data
// value, setting an entry (appended beyond the end), and emptying the list.
#include <string.h>

#include <string>

#include "core/api/rzattrs.h"
#include "items_local.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "core/api/rzeditstyle.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "present/api/rzrecovery.h"

namespace {

// The longest entry text handed out.
constexpr int16_t kEntryRoom = 256;

// The control's column with a value list to change: -2 for a crosstab or
// a column outside the table, -5 otherwise refused.
int16_t changeable(RZ_INSTANCE* in, int16_t column, RZ_COLUMN** out) {
  if ((in->state2 & RZ_SF2_NESTED) || in->presentation_style == RZ_STYLE_RICHTEXT) return kNoInstance;
  RZ_ROW_STORE* s = in->row_store;
  if (in->presentation_style == RZ_STYLE_CROSSTAB || !s || column < 1 || column >= s->cellCount) return kBadColumn;
  *out = &s->column[column];
  return 0;
}

// The column's display object drawn again for every row, shown at once.
void column_repaint(RZ_INSTANCE* in, const RZ_COLUMN& c) {
  if (!c.displayObject || !in->window || (in->state1 & RZ_SF1_REDRAW_OFF)) return;
  rzInvalidateObject(in, c.displayObject, -1, 1);
  UpdateWindow(in->window);
}

// The list window of the column's drop-down list edit, or null when the
// column edits otherwise or has no edit yet.
HWND dropdown_list(RZ_INSTANCE* in, const RZ_COLUMN& c) {
  if (!c.displayObject) return nullptr;
  const RZ_EDITCTL* r = rzEditRecord(in, rzEditRecordIndex(in, c.displayObject));
  return r && (r->edit_style & RZ_STYLE_CODE_MASK) == RZ_STYLE_DDLB ? r->dropdown : nullptr;
}

// The entry's text: display text, a tab and the data value, or the
// display text alone; empty past the end.
std::string entry_text(const RZ_CODETABLE* t, int16_t index) {
  if (!t || index > t->count) return std::string();
  const RZ_CODE_ENTRY& e = t->entries[index - 1];
  std::string text = e.display ? e.display : "";
  if (e.value) text.append("\t").append(e.value);
  return text;
}

// The entry's text when the request can be served: -2, -5 otherwise.
int32_t entry_of(HWND window, int16_t column, int16_t index, std::string* text) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || index < 1 || in->presentation_style == RZ_STYLE_RICHTEXT) return kNoInstance;
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  const RZ_ROW_STORE* s = in->row_store;
  if (!s || column < 1 || column >= s->cellCount) return kBadColumn;
  *text = entry_text(rzColumnCodeTable(in, column), index);
  return 0;
}

}  // namespace

extern "C" int16_t KVAPI rzGetColumnValue(HWND window, int16_t column, char* buffer, int16_t size, int16_t index) {
  if (!buffer || size < 1 || size > kEntryRoom) return kNoInstance;
  std::string text;
  const int32_t answer = entry_of(window, column, index, &text);
  if (answer == 0) items_copy_padded(buffer, size, text.c_str());
  return static_cast<int16_t>(answer);
}

extern "C" int32_t KVAPI rzGetColumnValueLength(HWND window, int16_t column, int16_t index) {
  std::string text;
  const int32_t answer = entry_of(window, column, index, &text);
  return answer == 0 ? static_cast<int32_t>(text.size()) : answer;
}

// The text is split at its first tab into display text and data value;
// without a tab it is both. An index beyond the list, or a column without
// one, appends. A drop-down list edit of the column takes the change at
// once: an appended entry is added to its list window, a replaced one
// fills the list anew.
extern "C" int16_t KVAPI rzSetColumnValue(HWND window, int16_t column, const char* text, int16_t index) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !text || index < 1) return kNoInstance;
  RZ_COLUMN* c = nullptr;
  if (const int16_t refused = changeable(in, column, &c)) return refused;
  // The list of the column's value-list text is made first, so that an
  // entry set before the list was first needed keeps the text's entries.
  RZ_CODETABLE* t = rzColumnCodeTable(in, column);
  int32_t at = index - 1;
  if (!t || at > t->count) at = t ? t->count : 0;
  const bool appended = !t || at == t->count;
  const char* tab = strchr(text, '\t');
  const std::string display = tab ? std::string(text, static_cast<size_t>(tab - text)) : std::string(text);
  const char* value = tab ? tab + 1 : text;
  RZ_CODETABLE* grown = rzCodeTableAppend(in, t, at, display.c_str(), 0);
  if (grown) grown = rzCodeTableAppend(in, grown, at, value, 1);
  if (!grown) return kNoInstance;
  c->codeTable = grown;
  if (!rzCodeTableHash(in, grown)) return kNoInstance;
  if (HWND list = dropdown_list(in, *c)) rzDdlbFill(in, grown, list, appended ? at : 0);
  column_repaint(in, *c);
  return 0;
}

// Runs under the control's recovery point: -1 when the control went away
// meanwhile.
extern "C" int16_t KVAPI rzResetColumnValues(HWND window, int16_t column) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return kNoInstance;
  if (in->presentation_style == RZ_STYLE_CROSSTAB) return kNoInstance;
  return static_cast<int16_t>(rzRecoveryRun(in, window, [&]() -> LRESULT {
    RZ_COLUMN* c = nullptr;
    if (const int16_t refused = changeable(in, column, &c)) return refused;
    if (!rzColumnCodeTable(in, column)) return kBadColumn;
    rzCodeTableFree(in, c->codeTable);
    c->codeTable = nullptr;
    // The list is made from the value-list text when it is needed: the
    // text goes with it, or the emptied list would come back.
    if (c->values) kvstg_fee(in->pool, c->values);
    c->values = nullptr;
    if (HWND list = dropdown_list(in, *c)) rzDdlbFill(in, nullptr, list, 0);
    column_repaint(in, *c);
    return 0;
  }));
}
