// The methods of list views on their columns: added, inserted, deleted,
// read and changed through the control, with every item record gaining or
// losing the column's field, widths in units and alignments as formats.
#include <string.h>

#include "fnlistview.h"
#include "fnlistview_local.h"
#include "shell/methods/fnscript_local.h"
#include "shell/api/fnshow.h"
#include "shell/api/fnwindow.h"
#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "core/api/otarglist.h"

namespace {

constexpr uint16_t kAlignmentType = 0x4000;  // the alignment enumeration
constexpr uint32_t kLeft = 0, kCenter = 1, kRight = 2;
constexpr int32_t kTextBytes = 260;

// The column format of an alignment: centred and right as named, left for
// every other value.
int format_of(uint32_t alignment) {
  return alignment == kCenter ? LVCFMT_CENTER : alignment == kRight ? LVCFMT_RIGHT : LVCFMT_LEFT;
}

// The label, alignment (its value word as passed) and width arguments.
struct ColumnArgs {
  const char* label;
  uint32_t alignment;
  int16_t width;
};

ColumnArgs next_column(obThis* C, FnCall* call) {
  ColumnArgs a;
  a.label = fn_next_text(C, call);
  const OT_DATA_NODE* alignment = ot_get_next_evaled_arg_no_convert(C);
  if (alignment == nullptr || (alignment->flags & OT_FLAG_NULL)) call->null = true;
  a.alignment = alignment ? alignment->value : 0;
  a.width = fn_next_int(C, call);
  return a;
}

// The enumeration type of the variable the reference names, the
// alignment's when it holds none.
uint16_t enum_type(obThis* C, OT_REFPAK* packet) {
  const OT_DATA_NODE* target = ot_refpak_target(C, packet);
  return target && target->type >= kAlignmentType ? target->type : kAlignmentType;
}

LVCOLUMNA descriptor(const ColumnArgs& a) {
  LVCOLUMNA c = {};
  c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
  c.fmt = format_of(a.alignment);
  c.cx = FN_ConvertUnits(a.width, FN_UNITS_TO_PIXELS_X);
  c.pszText = (LPSTR)a.label;
  return c;
}

// Each item's record, read by index from 0 until a read fails.
template <typename Change>
void each_record(HWND control, Change change) {
  for (int32_t i = 0;; ++i) {
    FN_LVITEMDATA* record = fn_lv_record(control, i);
    if (record == nullptr) return;
    change(record);
  }
}

// Inserts the column at place; every item gains an empty field at the new
// column when the new column is past the first or every is asked.
int32_t insert(obThis* C, const FnCall& call, int32_t place, const ColumnArgs& a, bool every) {
  HWND control = call.rec->window;
  LVCOLUMNA c = descriptor(a);
  const LRESULT r = SendMessageA(control, LVM_INSERTCOLUMNA, (WPARAM)place, (LPARAM)&c);
  if (r < 0) return fn_lv_answer(C, -1);
  if (r > 0 || every) each_record(control, [&](FN_LVITEMDATA* record) { FN_ListViewInsertTextField(C, record, (int32_t)r); });
  InvalidateRect(control, nullptr, TRUE);
  return fn_lv_answer(C, (int32_t)r + 1);
}

}  // namespace

int32_t OBAPI fnLVAddColumn(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const ColumnArgs a = next_column(C, &call);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  if (a.alignment > kRight) return fn_lv_answer(C, -1);
  return insert(C, call, FN_ListViewColumnCount(call.rec->window), a, false);
}

int32_t OBAPI fnLVInsertColumn(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t column = fn_next_int(C, &call);
  const ColumnArgs a = next_column(C, &call);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  return insert(C, call, column - 1, a, true);
}

// The first column's deletion leaves the records' texts as they are.
int32_t OBAPI fnLVDeleteColumn(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t column = fn_next_int(C, &call);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  HWND control = call.rec->window;
  if (!SendMessageA(control, LVM_DELETECOLUMN, (WPARAM)(column - 1), 0)) return fn_lv_answer(C, -1);
  if (column - 1 > 0)
    each_record(control, [&](FN_LVITEMDATA* record) { FN_ListViewRemoveTextField(C, record, column - 1); });
  InvalidateRect(control, nullptr, TRUE);
  return fn_lv_answer(C, 1);
}

// Every column goes; the records keep only their labels.
int32_t OBAPI fnLVDeleteColumns(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  HWND control = call.rec->window;
  int32_t result = -1;
  while (SendMessageA(control, LVM_DELETECOLUMN, 0, 0)) {
    each_record(control, [](FN_LVITEMDATA* record) {
      if (record->text) *(char*)FN_ListViewTextFieldEnd(record->text) = 0;
    });
    InvalidateRect(control, nullptr, TRUE);
    result = 1;
  }
  return fn_lv_answer(C, result);
}

// The label, alignment and width go to the references; they take no part
// in the null rule.
int32_t OBAPI fnLVGetColumn(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t column = fn_next_int(C, &call);
  OT_REFPAK* label = fn_next_ref(C);
  OT_REFPAK* alignment = fn_next_ref(C);
  OT_REFPAK* width = fn_next_ref(C);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  char* buffer = (char*)kvstg_alc(ob_pool(C), kTextBytes, nullptr);
  if (buffer == nullptr) return fn_lv_answer(C, -1);
  buffer[0] = 0;
  LVCOLUMNA c = {};
  c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
  c.pszText = buffer;
  c.cchTextMax = kTextBytes;
  const bool got = SendMessageA(call.rec->window, LVM_GETCOLUMNA, (WPARAM)(column - 1), (LPARAM)&c) != 0;
  if (got) {
    const size_t n = strlen(buffer);
    char* copy = ob_alloc_string(C, (uint32_t)n + 1);
    if (copy) memcpy(copy, buffer, n + 1);
    if (label && copy) ot_assign_ref_string(C, label, copy, 0);
    const uint32_t align = c.fmt == LVCFMT_RIGHT ? kRight : c.fmt == LVCFMT_CENTER ? kCenter : kLeft;
    if (alignment) ot_assign_ref_enum(C, alignment, (uint16_t)align, 0, enum_type(C, alignment));
    if (width) ot_assign_ref_int(C, width, (int16_t)FN_ConvertUnits(c.cx, FN_PIXELS_TO_UNITS_X), 0);
  }
  kvstg_fee(ob_pool(C), buffer);
  return fn_lv_answer(C, got ? 1 : -1);
}

int32_t OBAPI fnLVSetColumn(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t column = fn_next_int(C, &call);
  const ColumnArgs a = next_column(C, &call);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  LVCOLUMNA c = descriptor(a);
  return fn_lv_answer(C, SendMessageA(call.rec->window, LVM_SETCOLUMNA, (WPARAM)(column - 1), (LPARAM)&c) ? 1 : -1);
}

int32_t OBAPI fnLVTotalColumns(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  return fn_lv_answer(C, FN_ListViewColumnCount(call.rec->window));
}
