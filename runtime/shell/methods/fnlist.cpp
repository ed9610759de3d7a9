// The methods of list boxes and drop-down lists: items added, inserted,
// found, selected, read and deleted through the controls' messages, with
// scripts numbering items from 1 and the controls from 0.
#include <string.h>

#include "shell/api/fnactive.h"
#include "fnlist.h"
#include "fnscript_local.h"
#include "kvsysclass.h"
#include "core/api/obfield.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"

namespace {

// The messages of one control kind; the list box's and the drop-down's.
struct ListMessages {
  // The tables below fill these by position. All are of one type, so the compiler does not notice
  // two swapped messages; a new member has to be added at the same place in both tables.
  UINT add, remove, find, insert, reset, select_text, select_index, text_length, text, count;
};
constexpr ListMessages kListBox{LB_ADDSTRING,    LB_DELETESTRING, LB_FINDSTRING, LB_INSERTSTRING, LB_RESETCONTENT,
                                LB_SELECTSTRING, LB_SETCURSEL,    LB_GETTEXTLEN, LB_GETTEXT,      LB_GETCOUNT};
constexpr ListMessages kDropDown{CB_ADDSTRING,    CB_DELETESTRING, CB_FINDSTRING,   CB_INSERTSTRING, CB_RESETCONTENT,
                                 CB_SELECTSTRING, CB_SETCURSEL,    CB_GETLBTEXTLEN, CB_GETLBTEXT,    CB_GETCOUNT};

// A control's index answer as a script number; the error answers -1.
int16_t number(LRESULT answer) { return answer < 0 ? -1 : (int16_t)(answer + 1); }

// Puts the integer into C for the script. The 1 returned is the same whether the value is a
// result, -1 or null.
int32_t answer(obThis* C, int16_t value, bool null = false) {
  fn_return_int(C, value, null);
  return 1;
}

int32_t add_item(obThis* C, const ListMessages& m) {
  FnCall call = fn_begin_call(C);
  const char* item = fn_next_text(C, &call);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  // The control answers the index where the item landed, which in a sorted list is its sorted
  // place. Index 0 becomes 1, and both the plain error and the one for lack of space become -1.
  return answer(C, number(SendMessageA(call.rec->window, m.add, 0, (LPARAM)item)));
}

int32_t delete_item(obThis* C, const ListMessages& m) {
  FnCall call = fn_begin_call(C);
  const int16_t index = fn_next_int(C, &call);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  const LRESULT left = SendMessageA(call.rec->window, m.remove, (WPARAM)(index - 1), 0);
  // The message answers how many items are left, not an index, so it is not shifted by number.
  // Deleting the only item answers 0.
  return answer(C, left < 0 ? -1 : (int16_t)left);
}

int32_t find_item(obThis* C, const ListMessages& m) {
  FnCall call = fn_begin_call(C);
  const char* text = fn_next_text(C, &call);
  const int16_t index = fn_next_int(C, &call);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  // The search begins behind the given item and wraps round to the top. Index 2 is sent as 1, so
  // the third item is looked at first; index 0 is sent as -1, which searches from the top. An item
  // matches when it begins with the text, whatever its case.
  return answer(C, number(SendMessageA(call.rec->window, m.find, (WPARAM)(index - 1), (LPARAM)text)));
}

int32_t reset(obThis* C, const ListMessages& m) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  return answer(C, SendMessageA(call.rec->window, m.reset, 0, 0) == -1 ? -1 : 1);
}

int32_t item_text(obThis* C, const ListMessages& m) {
  FnCall call = fn_begin_call(C);
  const int16_t index = fn_next_int(C, &call);
  if (call.null || !call.rec) {
    fn_return_text(C, "", call.null);
    return 1;
  }
  // The temporary string lives until the end of this statement, so its pointer is valid throughout
  // the call.
  fn_return_text(C, fn_list_text(C, call.rec->window, m.text_length, m.text, index - 1).c_str(), false);
  return 1;
}

int32_t total_items(obThis* C, const ListMessages& m) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  // A count needs no shift: an empty list answers 0, and the control's error is already -1.
  return answer(C, (int16_t)SendMessageA(call.rec->window, m.count, 0, 0));
}

// SelectItem by a text (and the item to search after) or by a number; 0
// when the control finds or takes none.
int32_t select_item(obThis* C, const ListMessages& m, bool drop_down) {
  FnCall call = fn_begin_call(C);
  // The argument is taken as a node because its type decides between the two forms of the call.
  OT_DATA_NODE* first = ot_get_next_evaled_arg(C);
  const bool by_text = first && first->type == OT_STRING;
  call.null = call.null || !first || (first->flags & OT_FLAG_NULL);
  const char* text = by_text && !call.null ? (const char*)ot_get_valptr(C, first) : nullptr;
  // Only the text form has a second argument, so only there is another one read. In the number
  // form the first argument is itself the index.
  const int16_t index = by_text ? fn_next_int(C, &call) : first ? (int16_t)first->value : 0;
  if (call.null || !call.rec) return answer(C, -1, call.null);
  HWND control = call.rec->window;
  // LB_SETCURSEL is for single-selection lists, so a multiple-selection one is refused. The
  // drop-down is left out of the test because its style bits have other meanings.
  if (!by_text && !drop_down && (call.rec->style & LBS_MULTIPLESEL)) return answer(C, -1);
  // Index 0 is sent as -1 in both forms. With a text it searches from the top; with a number it
  // clears the selection, which the control answers with -1, so the script gets 0.
  const LRESULT got = by_text ? SendMessageA(control, m.select_text, (WPARAM)(index - 1), (LPARAM)text)
                              : SendMessageA(control, m.select_index, (WPARAM)(index - 1), 0);
  if (got >= 0) return answer(C, (int16_t)(got + 1));
  // A drop-down that selects nothing keeps the typed text in its text.
  if (drop_down && call.rec->object) {
    // One more than the length, for the terminator.
    const int n = GetWindowTextLengthA(control) + 1;
    char* typed = ob_alloc_string(C, (uint32_t)n);
    if (typed) {
      // Leaves an empty string should GetWindowTextA copy nothing.
      typed[0] = 0;
      GetWindowTextA(control, typed, n);
      OT_DATA_NODE value{(uint32_t)(uintptr_t)typed, OB_FLD_FLAGS_STRING, OT_STRING};
      // The string goes over to the object's field and is not released here afterwards.
      ob_set_field_handing_over(C, call.rec->object, FNF_DROPDOWNLISTBOX_TEXT, &value);
    }
  }
  // 0 tells a script that nothing was selected, as opposed to the -1 for a call without a control.
  return answer(C, 0);
}

// The first selected item of a list box, -1 when none.
LRESULT first_selected(HWND list) {
  // An error answers -1 here, so the loop does not run and the result is -1 as for an empty list.
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  // Asking item by item works for single and multiple selection alike. LB_GETCURSEL would give the
  // focused item of a multiple-selection list, selected or not. Testing for more than 0 also
  // passes over errors.
  for (LRESULT k = 0; k < count; ++k)
    if (SendMessageA(list, LB_GETSEL, (WPARAM)k, 0) > 0) return k;
  return -1;
}

// The list box methods that raise 20502 for a missing object.
bool missing_object(obThis* C, const FnCall& call) {
  // A null call is left to the caller, which answers null without raising the error.
  if (call.object || call.null) return false;
  rt_error(C, RT_ERR_NULL_OBJECT);
  return true;
}

}  // namespace

// The pairs below differ only in the message table they hand to the shared function.
int32_t OBAPI fnLISTAddItem(obThis* C, uint32_t) { return add_item(C, kListBox); }
int32_t OBAPI fnCOMBOAddItem(obThis* C, uint32_t) { return add_item(C, kDropDown); }
int32_t OBAPI fnLISTDeleteItem(obThis* C, uint32_t) { return delete_item(C, kListBox); }
int32_t OBAPI fnCOMBODeleteItem(obThis* C, uint32_t) { return delete_item(C, kDropDown); }
int32_t OBAPI fnLISTFindItem(obThis* C, uint32_t) { return find_item(C, kListBox); }
int32_t OBAPI fnCOMBOFindItem(obThis* C, uint32_t) { return find_item(C, kDropDown); }
int32_t OBAPI fnLISTReset(obThis* C, uint32_t) { return reset(C, kListBox); }
int32_t OBAPI fnCOMBOReset(obThis* C, uint32_t) { return reset(C, kDropDown); }
int32_t OBAPI fnLISTText(obThis* C, uint32_t) { return item_text(C, kListBox); }
int32_t OBAPI fnCOMBOText(obThis* C, uint32_t) { return item_text(C, kDropDown); }
int32_t OBAPI fnLISTTotalItems(obThis* C, uint32_t) { return total_items(C, kListBox); }
int32_t OBAPI fnCOMBOTotalItems(obThis* C, uint32_t) { return total_items(C, kDropDown); }
// The flag has to agree with the table: true skips the list box style test and lets a failed
// selection write the drop-down's text field.
int32_t OBAPI fnLISTSelectItem(obThis* C, uint32_t) { return select_item(C, kListBox, false); }
int32_t OBAPI fnCOMBOSelectItem(obThis* C, uint32_t) { return select_item(C, kDropDown, true); }

// A sorted list box places the item itself; a drop-down inserts where it is
// told even when sorted.
int32_t OBAPI fnLISTInsertItem(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const char* item = fn_next_text(C, &call);
  // Read even for a sorted list that ignores it, so a null index still answers null there.
  const int16_t index = fn_next_int(C, &call);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  // LB_INSERTSTRING does not sort, so a sorted list gets LB_ADDSTRING instead. In an unsorted one,
  // index 2 is sent as 1 and the item becomes the second; index 0 is sent as -1, which appends at
  // the end.
  const LRESULT got = call.rec->style & LBS_SORT
                          ? SendMessageA(call.rec->window, LB_ADDSTRING, 0, (LPARAM)item)
                          : SendMessageA(call.rec->window, LB_INSERTSTRING, (WPARAM)(index - 1), (LPARAM)item);
  return answer(C, number(got));
}

int32_t OBAPI fnCOMBOInsertItem(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const char* item = fn_next_text(C, &call);
  const int16_t index = fn_next_int(C, &call);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  // Index 0 is sent as -1, which appends the item at the end of the list.
  return answer(C, number(SendMessageA(call.rec->window, CB_INSERTSTRING, (WPARAM)(index - 1), (LPARAM)item)));
}

int32_t OBAPI fnSelectedIndex(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  // Comes before the test for a record, which would answer -1 without raising the error.
  if (missing_object(C, call)) return answer(C, -1);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  return answer(C, number(first_selected(call.rec->window)));
}

int32_t OBAPI fnSelectedItem(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  // A null call, a missing control and a list without a selection all give -1 and so the empty
  // text; only the null call marks it null.
  const LRESULT k = !call.null && call.rec ? first_selected(call.rec->window) : -1;
  fn_return_text(C, k < 0 ? "" : fn_list_text(C, call.rec->window, LB_GETTEXTLEN, LB_GETTEXT, (int32_t)k).c_str(),
                 call.null);
  return 1;
}

int32_t OBAPI fnSetState(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t index = fn_next_int(C, &call);
  int32_t null = 0;
  const int32_t state = ot_get_simple_intarg(C, &null);
  call.null = call.null || null;
  if (call.null || !call.rec) return answer(C, -1, call.null);
  // LB_SETSEL takes the state first and the index second, unlike the other messages here. Index 0
  // is sent as -1, which sets every item. A single-selection list refuses the message, and the
  // answer is -1.
  return answer(C, SendMessageA(call.rec->window, LB_SETSEL, state ? TRUE : FALSE, (LPARAM)(index - 1)) < 0 ? -1 : 1);
}

int32_t OBAPI fnSetTop(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t index = fn_next_int(C, &call);
  // The index is read first, so a null one answers null and raises no error even when the object
  // is missing.
  if (missing_object(C, call)) return answer(C, -1);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  return answer(C, SendMessageA(call.rec->window, LB_SETTOPINDEX, (WPARAM)(index - 1), 0) < 0 ? -1 : 1);
}

int32_t OBAPI fnState(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t index = fn_next_int(C, &call);
  if (missing_object(C, call)) return answer(C, -1);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  if (index < 1) return answer(C, -1);
  const LRESULT got = SendMessageA(call.rec->window, LB_GETSEL, (WPARAM)(index - 1), 0);
  // The control answers any positive number for a selected item; the script gets exactly 1, 0 or
  // -1.
  return answer(C, got < 0 ? -1 : got ? 1 : 0);
}

int32_t OBAPI fnTop(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  if (missing_object(C, call)) return answer(C, -1);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  return answer(C, number(SendMessageA(call.rec->window, LB_GETTOPINDEX, 0, 0)));
}

int32_t OBAPI fnTotalSelected(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  // A count, so not shifted. A single-selection list answers LB_ERR, which reaches the script as
  // -1.
  return answer(C, (int16_t)SendMessageA(call.rec->window, LB_GETSELCOUNT, 0, 0));
}
