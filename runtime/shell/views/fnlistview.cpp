// The methods of list views on their items: added and inserted with a
// record of their column texts that the control asks for, deleted, one
// column's text read and changed, found by label or by position and state,
// counted, arranged, edited and sorted by a column's text. Scripts number
// items and columns from 1, the control from 0.
#include <string.h>

#include "fnlistview.h"
#include "fnlistview_local.h"
#include "core/api/obfield.h"
#include "shell/methods/fnscript_local.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnshow.h"
#include "core/api/obmgr.h"
#include "core/api/otarglist.h"

namespace {

// A control's index answer as a script number; the error answers -1.
int32_t number(LRESULT index) { return index < 0 ? -1 : (int32_t)index + 1; }

// The next argument's value word as it was passed (booleans and
// enumerated values), setting the call's null flag.
uint32_t next_word(obThis* C, FnCall* call) {
  const OT_DATA_NODE* arg = ot_get_next_evaled_arg_no_convert(C);
  if (arg == nullptr || (arg->flags & OT_FLAG_NULL)) {
    call->null = true;
    return 0;
  }
  return arg->value;
}

// The label form, or with one argument fewer the listviewitem form.
int32_t add_item(obThis* C, uint32_t argc, bool insert) {
  FnCall call = fn_begin_call(C);
  const int16_t index = insert ? fn_next_int(C, &call) : 0;
  if (argc < (insert ? 3u : 2u)) {
    OB_OBJECT* object = fn_next_object(C, &call);
    if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
    const int32_t position = insert ? index - 1 : (int32_t)SendMessageA(call.rec->window, LVM_GETITEMCOUNT, 0, 0);
    const int32_t got = fn_lv_insert_object(C, call.rec, position, object);
    if (got < 0) return fn_lv_answer(C, -1);
    FN_ListViewSortItems(C, call.rec);
    return fn_lv_answer(C, got + 1);
  }
  const char* label = fn_next_text(C, &call);
  const int16_t picture = fn_next_int(C, &call);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  HWND control = call.rec->window;
  FN_LVITEMDATA* record = FN_ListViewNewItemData(C);
  if (record == nullptr) return fn_lv_answer(C, -1);
  fn_lv_set_text(C, record, label, FN_ListViewColumnCount(control));
  LVITEMA item = {};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
  item.iItem = insert ? index - 1 : (int)SendMessageA(control, LVM_GETITEMCOUNT, 0, 0);
  item.pszText = LPSTR_TEXTCALLBACKA;
  item.iImage = picture - 1;
  item.lParam = (LPARAM)record;
  const LRESULT got = SendMessageA(control, LVM_INSERTITEMA, 0, (LPARAM)&item);
  if (got < 0) {
    FN_ListViewFreeItemData(C, record);
    return fn_lv_answer(C, -1);
  }
  FN_ListViewSortItems(C, call.rec);
  return fn_lv_answer(C, number(got));
}

// A method that sends one message with its object's only argument, the
// item index, made the control's (or none); 1 when the control answers
// nonzero, else -1.
int32_t on_item(obThis* C, UINT message, bool with_index) {
  FnCall call = fn_begin_call(C);
  const int16_t index = with_index ? fn_next_int(C, &call) : 1;
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  return fn_lv_answer(C, SendMessageA(call.rec->window, message, (WPARAM)(index - 1), 0) ? 1 : -1);
}

int32_t count(obThis* C, UINT message) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  return fn_lv_answer(C, (int32_t)SendMessageA(call.rec->window, message, 0, 0));
}

}  // namespace

int32_t OBAPI fnLVAddItem(obThis* C, uint32_t argc) { return add_item(C, argc, false); }
int32_t OBAPI fnLVInsertItem(obThis* C, uint32_t argc) { return add_item(C, argc, true); }

int32_t OBAPI fnLVDeleteItem(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t index = fn_next_int(C, &call);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  const LRESULT items = SendMessageA(call.rec->window, LVM_GETITEMCOUNT, 0, 0);
  if (index < 1 || index > items) return fn_lv_answer(C, -1);
  return fn_lv_answer(C, SendMessageA(call.rec->window, LVM_DELETEITEM, (WPARAM)(index - 1), 0) ? 1 : -1);
}

int32_t OBAPI fnLVDeleteItems(obThis* C, uint32_t) { return on_item(C, LVM_DELETEALLITEMS, false); }
int32_t OBAPI fnLVArrange(obThis* C, uint32_t) { return on_item(C, LVM_ARRANGE, false); }
int32_t OBAPI fnLVTotalItems(obThis* C, uint32_t) { return count(C, LVM_GETITEMCOUNT); }
int32_t OBAPI fnLVTotalSelected(obThis* C, uint32_t) { return count(C, LVM_GETSELECTEDCOUNT); }
int32_t OBAPI fnLVEditLabel(obThis* C, uint32_t) { return on_item(C, LVM_EDITLABELA, true); }

// One column's text into the string the reference names.
int32_t OBAPI fnLVGetItem2(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t index = fn_next_int(C, &call);
  const int16_t column = fn_next_int(C, &call);
  OT_REFPAK* label = fn_next_ref(C);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  const FN_LVITEMDATA* record = fn_lv_record(call.rec->window, index - 1);
  if (record == nullptr || column > FN_ListViewFieldCount(record->text) || !label) return fn_lv_answer(C, -1);
  const char* start = FN_ListViewTextField(record->text, column - 1);
  const size_t n = start ? (size_t)(FN_ListViewTextFieldEnd(start) - start) : 0;
  char* copy = ob_alloc_string(C, (uint32_t)n + 1);
  if (copy == nullptr) return fn_lv_answer(C, -1);
  memcpy(copy, start ? start : "", n);
  copy[n] = 0;
  ot_assign_ref_string(C, label, copy, 0);
  return fn_lv_answer(C, 1);
}

// The item shows its texts from its record from now on, also when the
// column is not one it has.
int32_t OBAPI fnLVSetItem2(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t index = fn_next_int(C, &call);
  const int16_t column = fn_next_int(C, &call);
  const char* label = fn_next_text(C, &call);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  HWND control = call.rec->window;
  FN_LVITEMDATA* record = fn_lv_record(control, index - 1);
  if (record == nullptr) return fn_lv_answer(C, -1);
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = index - 1;
  item.pszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(control, LVM_SETITEMA, 0, (LPARAM)&item);
  if (column > FN_ListViewFieldCount(record->text) || !FN_ListViewSetTextField(C, record, column - 1, label))
    return fn_lv_answer(C, -1);
  SendMessageA(control, LVM_UPDATE, (WPARAM)(index - 1), 0);
  return fn_lv_answer(C, 1);
}

// By label after the start item: the whole label or its start, from the
// top again when asked.
int32_t OBAPI fnLVFindItem1(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t start = fn_next_int(C, &call);
  const char* label = fn_next_text(C, &call);
  const bool partial = next_word(C, &call) != 0, wrap = next_word(C, &call) != 0;
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  LVFINDINFOA find = {};
  find.flags = (partial ? LVFI_STRING | LVFI_PARTIAL : LVFI_STRING) | (wrap ? LVFI_WRAP : 0);
  find.psz = label;
  return fn_lv_answer(C, number(SendMessageA(call.rec->window, LVM_FINDITEMA, (WPARAM)(start - 1), (LPARAM)&find)));
}

// By direction from the start item and by the states asked for.
int32_t OBAPI fnLVFindItem2(obThis* C, uint32_t) {
  static const UINT kDirections[] = {LVNI_TOLEFT, LVNI_ABOVE, LVNI_TORIGHT, LVNI_BELOW};
  static const UINT kStates[] = {LVNI_FOCUSED, LVNI_SELECTED, LVNI_CUT, LVNI_DROPHILITED};
  FnCall call = fn_begin_call(C);
  const int16_t start = fn_next_int(C, &call);
  const uint32_t direction = next_word(C, &call);
  UINT flags = direction < 4 ? kDirections[direction] : 0;
  for (UINT state : kStates)
    if (next_word(C, &call)) flags |= state;
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  return fn_lv_answer(C, number(SendMessageA(call.rec->window, LVM_GETNEXTITEM, (WPARAM)(start - 1), (LPARAM)flags)));
}

int32_t OBAPI fnLVSelectedIndex(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  return fn_lv_answer(C, number(SendMessageA(call.rec->window, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED)));
}

// The view origin in units; -1 when the control has none to report.
int32_t OBAPI fnLVGetOrigin(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  OT_REFPAK* x = fn_next_ref(C);
  OT_REFPAK* y = fn_next_ref(C);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  POINT origin = {};
  if (!SendMessageA(call.rec->window, LVM_GETORIGIN, 0, (LPARAM)&origin)) return fn_lv_answer(C, -1);
  if (x) ot_assign_ref_int(C, x, (int16_t)FN_ConvertUnits(origin.x, FN_PIXELS_TO_UNITS_X), 0);
  if (y) ot_assign_ref_int(C, y, (int16_t)FN_ConvertUnits(origin.y, FN_PIXELS_TO_UNITS_Y), 0);
  return fn_lv_answer(C, 1);
}

int32_t OBAPI fnLVDataSource(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  fn_next_object(C, &call);
  return fn_lv_answer(C, -1, call.null);
}

// Once, by a column's text ascending or descending (the first selected
// item then takes the focus) or by the sort event. The control's sort type
// stays.
int32_t OBAPI fnLVSort(obThis* C, uint32_t argc) {
  FnCall call = fn_begin_call(C);
  const uint32_t kind = next_word(C, &call);
  const int16_t column = argc == 2 ? fn_next_int(C, &call) : 1;
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  if (kind == 3) return fn_lv_answer(C, FN_ListViewUserSort(C, call.rec, (uint32_t)(column - 1)));
  if (kind != 1 && kind != 2) return fn_lv_answer(C, -1);
  if (!fn_lv_sort_by_text(C, call.rec, kind, (uint32_t)(column - 1))) return fn_lv_answer(C, -1);
  const LRESULT first = SendMessageA(call.rec->window, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
  if (first >= 0) {
    LVITEMA focus = {};
    focus.state = focus.stateMask = LVIS_FOCUSED;
    SendMessageA(call.rec->window, LVM_SETITEMSTATE, (WPARAM)first, (LPARAM)&focus);
  }
  return fn_lv_answer(C, 1);
}
