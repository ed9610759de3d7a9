// The listviewitem forms of the list view's methods: an item read into a
// listviewitem (its states, the label of a column, its pictures, position
// and data) and a listviewitem written into an item.
#include <string.h>

#include "fnlistview.h"
#include "fnlistview_local.h"
#include "shell/methods/fnscript_local.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "core/api/rtexec.h"
#include "kvsysslots.h"

namespace {

// Translates between a script object's fields and a control item whose texts and data live in a
// separate record that the item's lParam points to. Insert and set both go through
// fn_lv_object_to_item, which fills the LVITEMA and the record together; get reads the states and
// pictures from the control and the label and data from the record. Script indexes, columns and
// picture numbers count from 1, the control's from 0, so the methods shift by one on the way in
// and out.
constexpr uint32_t kLabel = KV_SYSFIELD_LISTVIEWITEM_LABEL, kPicture = KV_SYSFIELD_LISTVIEWITEM_PICTUREINDEX,
                   kOverlayPicture = KV_SYSFIELD_LISTVIEWITEM_OVERLAYPICTUREINDEX,
                   kStatePicture = KV_SYSFIELD_LISTVIEWITEM_STATEPICTUREINDEX, kItemX = KV_SYSFIELD_LISTVIEWITEM_ITEMX,
                   kItemY = KV_SYSFIELD_LISTVIEWITEM_ITEMY, kData = KV_SYSFIELD_LISTVIEWITEM_DATA;
// Fields 0 to 3: focus, selection, cut and drop highlight.
constexpr UINT kStateBits[] = {LVIS_FOCUSED, LVIS_SELECTED, LVIS_CUT, LVIS_DROPHILITED};
// Covers the flag bits as well as the overlay number in bits 8 to 11 and the state picture in bits
// 12 to 15, so a write also clears states the object has off.
constexpr UINT kAllStates = 0xFFFF;

// Field n of the record's text as a new string, empty when it has none.
char* text_field(obThis* C, const FN_LVITEMDATA* record, int32_t n) {
  // A missing record or field gives length 0 and a one-byte empty string; nullptr comes back only
  // when the allocation fails.
  const char* start = record ? FN_ListViewTextField(record->text, n) : nullptr;
  const size_t length = start ? (size_t)(FN_ListViewTextFieldEnd(start) - start) : 0;
  char* copy = ob_alloc_string(C, (uint32_t)length + 1);
  if (copy == nullptr) return nullptr;
  memcpy(copy, start ? start : "", length);
  copy[length] = 0;
  return copy;
}

}  // namespace

// The caller sets item->iSubItem beforehand, since it picks the column for the label; mask, iItem
// and stateMask stay the caller's to fill.
void fn_lv_object_to_item(obThis* C, OB_OBJECT* object, LVITEMA* item, POINT* at, FN_LVITEMDATA* record,
                          int32_t columns) {
  item->state = 0;
  for (uint32_t k = 0; k < 4; ++k)
    if (fn_int_field(C, object, k)) item->state |= kStateBits[k];
  // Overlay 3 becomes 0x0300 and state picture 1 becomes 0x1000; the mask keeps a larger number
  // from spilling into neighbouring bits.
  item->state |= ((UINT)fn_int_field(C, object, kOverlayPicture) & 15) << 8;
  item->state |= ((UINT)fn_int_field(C, object, kStatePicture) & 15) << 12;
  OT_DATA_NODE label{};
  ob_get_field(C, object, kLabel, &label);
  const char* text = (label.flags & OT_FLAG_NULL) ? nullptr : (const char*)(uintptr_t)label.value;
  item->iImage = fn_int_field(C, object, kPicture) - 1;
  at->x = FN_ConvertUnits(fn_int_field(C, object, kItemX), 3);
  at->y = FN_ConvertUnits(fn_int_field(C, object, kItemY), 4);
  // A record without text takes the whole label, laid out for the column count; one that has text
  // changes in the field of iSubItem alone.
  if (record->text == nullptr)
    fn_lv_set_text(C, record, text ? text : "", columns);
  else
    FN_ListViewSetTextField(C, record, item->iSubItem, text ? text : "");
  // The control keeps no text of its own and asks its parent for it when it paints.
  item->pszText = LPSTR_TEXTCALLBACKA;
  OT_DATA_NODE data{};
  ob_get_field(C, object, kData, &data);
  // The old value is released before it is overwritten; if the copy fails, a fresh node replaces
  // it so that the record does not hold freed data.
  rtDataFree(C, &record->data);
  if (!rtDataCopy(C, &record->data, &data, 0)) record->data = OT_DATA_NODE{0, 0x0001, OT_ANY};
}

// Takes and answers a zero-based place, -1 on failure.
int32_t fn_lv_insert_object(obThis* C, FN_CTLDATA* rec, int32_t position, OB_OBJECT* object) {
  HWND control = rec->window;
  FN_LVITEMDATA* record = FN_ListViewNewItemData(C);
  if (record == nullptr) return -1;
  LVITEMA item = {};
  POINT at{};
  fn_lv_object_to_item(C, object, &item, &at, record, FN_ListViewColumnCount(control));
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
  item.iItem = position;
  item.stateMask = kAllStates;
  item.lParam = (LPARAM)record;
  const LRESULT got = SendMessageA(control, LVM_INSERTITEMA, 0, (LPARAM)&item);
  if (got < 0) {
    // No item refers to the record after a failed insert, so it is freed here.
    FN_ListViewFreeItemData(C, record);
    return -1;
  }
  // At 0,0 the control's own placement stands. The message packs two 16-bit halves: x 30, y 20
  // gives 0x0014001E.
  if (at.x || at.y)
    SendMessageA(control, LVM_SETITEMPOSITION, (WPARAM)got, (LPARAM)((at.x & 0xFFFF) | ((uint32_t)at.y << 16)));
  return (int32_t)got;
}

// GetItem(index, [column,] ref item): the item's states, the label of the
// column (the first unless named), pictures, position and data.
int32_t OBAPI fnLVGetItem1(obThis* C, uint32_t argc) {
  FnCall call = fn_begin_call(C);
  const int16_t index = fn_next_int(C, &call);
  const int16_t column = argc >= 3 ? fn_next_int(C, &call) : 1;
  const FnVariable target = fn_next_variable(C);
  if (target.null || !target.held) call.null = true;
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  HWND control = call.rec->window;
  LVITEMA item = {};
  item.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
  item.iItem = index - 1;
  item.iSubItem = column - 1;
  item.stateMask = kAllStates;
  // An index without an item ends here, before the object is touched.
  if (!SendMessageA(control, LVM_GETITEMA, 0, (LPARAM)&item)) return fn_lv_answer(C, -1);
  POINT at{};
  SendMessageA(control, LVM_GETITEMPOSITION, (WPARAM)(index - 1), (LPARAM)&at);
  OB_OBJECT* object = target.held;
  for (uint32_t k = 0; k < 4; ++k) ob_set_int_field(C, object, k, (item.state & kStateBits[k]) ? 1 : 0);
  const auto* record = (const FN_LVITEMDATA*)item.lParam;
  char* label = text_field(C, record, column - 1);
  if (label == nullptr) return fn_lv_answer(C, -1);
  OT_DATA_NODE text{(uint32_t)(uintptr_t)label, OB_FLD_FLAGS_STRING, OT_STRING};
  // The field takes over the string, so it is not freed here.
  ob_set_field_handing_over(C, object, kLabel, &text);
  ob_set_int_field(C, object, kPicture, (int16_t)(item.iImage < 0 ? 0 : item.iImage + 1));
  ob_set_int_field(C, object, kOverlayPicture, (int16_t)((item.state >> 8) & 15));
  ob_set_int_field(C, object, kStatePicture, (int16_t)((item.state >> 12) & 15));
  ob_set_int_field(C, object, kItemX, (int16_t)FN_ConvertUnits(at.x, 1));
  ob_set_int_field(C, object, kItemY, (int16_t)FN_ConvertUnits(at.y, 2));
  OT_DATA_NODE data{0, 0x0001, OT_ANY};
  if (record) rtDataCopy(C, &data, &record->data, 0);
  ob_set_field_handing_over(C, object, kData, &data);
  return fn_lv_answer(C, 1);
}

// SetItem(index, [column,] item): the item takes the object's states and
// pictures, its label into the column (the first unless named), its data
// and its position.
int32_t OBAPI fnLVSetItem1(obThis* C, uint32_t argc) {
  FnCall call = fn_begin_call(C);
  const int16_t index = fn_next_int(C, &call);
  const int16_t column = argc >= 3 ? fn_next_int(C, &call) : 1;
  OB_OBJECT* object = fn_next_object(C, &call);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  HWND control = call.rec->window;
  FN_LVITEMDATA* record = fn_lv_record(control, index - 1);
  if (record == nullptr) return fn_lv_answer(C, -1);
  LVITEMA item = {};
  // LVIF_PARAM is left out because the item keeps its record, which is changed in place.
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
  item.iItem = index - 1;
  item.iSubItem = column - 1;
  item.stateMask = kAllStates;
  POINT at{};
  fn_lv_object_to_item(C, object, &item, &at, record, FN_ListViewColumnCount(control));
  if (!SendMessageA(control, LVM_SETITEMA, 0, (LPARAM)&item)) return fn_lv_answer(C, -1);
  // Sent for 0,0 too, unlike on insert, so an item can be moved to the origin; this message takes
  // a POINT with full-width coordinates.
  SendMessageA(control, LVM_SETITEMPOSITION32, (WPARAM)(index - 1), (LPARAM)&at);
  return fn_lv_answer(C, 1);
}
