// The control's private messages that answer the current row and column,
// the modified-row count, the row selection, the in-place edit's window
// and the windows and graphs the control holds for its named objects.
#include "api/api/rzitems.h"
#include "core/api/rzeditstyle.h"
#include "core/api/rzobjects.h"
#include "core/api/rzservices.h"
#include "items_local.h"
#include "present/api/rzedit.h"
#include "rows/api/rzrow.h"

namespace {

// Separates a nested child from the control itself. The current column, edit window and row
// selection answers below are empty or zero for a nested child, while the modified count does not
// ask.
bool nested_child(const RZ_INSTANCE* in) { return (in->state2 & RZ_SF2_NESTED) != 0; }

// The index counts from 0 and must already be checked against primaryCount. A row without levels,
// or without one at the store's levelIndex, counts as not selected.
bool row_selected(const RZ_ROW_STORE* store, int32_t index) {
  RZ_ROW_LEVEL** levels = rzRowTrailer(store->primaryRows[index])->levels;
  return levels && levels[store->levelIndex] && (rzLevelFlags(levels[store->levelIndex]) & RZ_LEVEL_SELECTED);
}

int32_t modified_rows(RZ_ROW** rows, int32_t count) {
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i)
    if (rows[i] && (rzRowTrailer(rows[i])->status & RZ_ROW_MODIFIED)) ++n;
  return n;
}

// Whether the column's edit style takes typing in the edit window.
bool typing_style(uint32_t style) {
  // The mask strips the option bits, so a drop-down reaches its own case, where its allow-edit bit
  // decides.
  switch (style & RZ_STYLE_CODE_MASK) {
    case RZ_STYLE_EDIT:
    case RZ_STYLE_EDITMASK:
      return true;
    case RZ_STYLE_DDLB:
      return (style & RZ_DDLB_ALLOWEDIT) != 0;
    case RZ_STYLE_DDRZ:
      return (style & RZ_DDRZ_ALLOWEDIT) != 0;
    default:
      return false;
  }
}

}  // namespace

extern "C" LRESULT rzPmGetRow(RZ_INSTANCE* in, HWND, WPARAM, LPARAM) { return rzGetCurrentRow(in); }

// With flag 0 the number of the current column, else its name (the
// object's, else the table column's), owned by the control.
extern "C" LRESULT rzGetCurrentColumn(RZ_INSTANCE* in, int32_t flag) {
  const RZ_ROW_STORE* store = in->row_store;
  // For a caller that asked for the name, this 0 reads as a null pointer.
  if (nested_child(in) || !store || store->primaryCount < 1) return 0;
  const RZ_COLUMN_OBJ* c = rzCurrentTabColumn(in);
  if (!c) return 0;
  if (!flag) return c->column;
  const char* name = c->header.name;
  // Valid columns run from 1 to cellCount - 1, so a table of three columns has a cellCount of 4.
  // The result stays null when neither place has a name.
  if (!name && c->column >= 1 && c->column < store->cellCount) name = store->column[c->column].name;
  return reinterpret_cast<LRESULT>(name);
}

extern "C" LRESULT rzPmGetColumn(RZ_INSTANCE* in, HWND, WPARAM flag, LPARAM) {
  // Compared with 0 rather than cast, so a wide flag whose low 32 bits are zero still asks for the
  // name.
  return rzGetCurrentColumn(in, flag != 0);
}

extern "C" int32_t rzGetModifiedCount(const RZ_INSTANCE* in) {
  const RZ_ROW_STORE* store = in->row_store;
  if (!store) return 0;
  // Filtered rows are added so that a modified row still counts after a filter moves it out of the
  // primary buffer.
  return modified_rows(store->primaryRows, store->primaryCount) + modified_rows(store->filtered.rows, store->filtered.count);
}

extern "C" LRESULT rzPmModifiedCount(RZ_INSTANCE* in, HWND, WPARAM, LPARAM) { return rzGetModifiedCount(in); }

extern "C" LRESULT rzPmSelectRow(RZ_INSTANCE*, HWND window, WPARAM select, LPARAM row) {
  return rzSelectRow(window, static_cast<int32_t>(row), select != 0, 1);
}

// The first selected primary row after row (from 1), 0 for none.
extern "C" int32_t rzGetSelectedRow(const RZ_INSTANCE* in, int32_t row) {
  const RZ_ROW_STORE* store = in->row_store;
  if (nested_child(in) || !store || row > store->primaryCount) return 0;
  // A row number from 1 is also the index of the row after it. With rows 1 and 4 selected, row 1
  // starts at index 1 and index 3 answers 4. The last row passes the check above, but the loop
  // does not run.
  for (int32_t index = row < 0 ? 0 : row; index < store->primaryCount; ++index)
    if (row_selected(store, index)) return index + 1;
  return 0;
}

extern "C" LRESULT rzPmGetSelectedRow(RZ_INSTANCE* in, HWND, WPARAM, LPARAM row) {
  return rzGetSelectedRow(in, static_cast<int32_t>(row));
}

extern "C" int32_t rzIsRowSelected(const RZ_INSTANCE* in, int32_t row) {
  const RZ_ROW_STORE* store = in->row_store;
  // The range is checked before the nested test, so a nested child still answers kBadRow for a row
  // it lacks.
  if (!store || row < 1 || row > store->primaryCount) return kBadRow;
  if (nested_child(in)) return 0;
  return row_selected(store, row - 1) ? 1 : 0;
}

extern "C" LRESULT rzPmIsSelected(RZ_INSTANCE* in, HWND, WPARAM, LPARAM row) {
  return rzIsRowSelected(in, static_cast<int32_t>(row));
}

extern "C" HWND rzGetEditControl(RZ_INSTANCE* in) {
  const RZ_ROW_STORE* store = in->row_store;
  if (nested_child(in) || !store || store->primaryCount < 1) return nullptr;
  RZ_COLUMN_OBJ* c = rzCurrentTabColumn(in);
  if (!c) return nullptr;
  // In query mode the edit window is answered whatever the column's edit style, so this must
  // precede the style test.
  if (in->state1 & RZ_SF1_QUERY_MODE) return in->edit_window;
  if (!typing_style(c->edit_style)) return nullptr;
  const RZ_EDITCTL* record = rzEditRecord(in, rzEditRecordIndex(in, &c->header));
  return record ? record->main : nullptr;
}

extern "C" LRESULT rzPmEditWindow(RZ_INSTANCE* in, HWND, WPARAM, LPARAM) {
  return reinterpret_cast<LRESULT>(rzGetEditControl(in));
}
