// What the window layer does for a list view around its notifications: the
// texts the control asks for come from the item records, a deleted item's
// record is freed, the Delete key deletes the selected items when the list
// deletes items, and an edited label is stored in its record. The sort by
// a column's text runs here too, and the item under the pointer and the
// moving of dropped items.
#include <string.h>

#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fnlistview.h"
#include "fnlistview_local.h"
#include "shell/methods/fnscript_local.h"
#include "kvcrt.h"

namespace {

struct FN_LVSORTPARM {
  obThis* C;
  FN_CTLDATA* rec;
  uint32_t type, column;
};

// The text of a record from the start of field column to the end of the
// whole text, empty when that field does not exist.
const unsigned char* from_column(LPARAM record, uint32_t column) {
  const auto* r = (const FN_LVITEMDATA*)record;
  const char* start = r ? FN_ListViewTextField(r->text, (int32_t)column) : nullptr;
  return (const unsigned char*)(start ? start : "");
}

}  // namespace

int32_t FN_ListViewColumnCount(HWND control) {
  int32_t count = 0;
  LVCOLUMNA column = {};
  column.mask = LVCF_SUBITEM;
  while (SendMessageA(control, LVM_GETCOLUMNA, (WPARAM)count, (LPARAM)&column)) ++count;
  return count;
}

FN_LVITEMDATA* fn_lv_record(HWND control, int32_t index) {
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  if (index < 0 || !SendMessageA(control, LVM_GETITEMA, 0, (LPARAM)&item)) return nullptr;
  return (FN_LVITEMDATA*)item.lParam;
}

void OBAPI FN_ListViewGetDispInfo(NMLVDISPINFOA* info) {
  if (!(info->item.mask & LVIF_TEXT) || info->item.pszText == nullptr || info->item.cchTextMax < 1) return;
  info->item.pszText[0] = 0;
  const auto* record = (const FN_LVITEMDATA*)info->item.lParam;
  const char* start = record ? FN_ListViewTextField(record->text, info->item.iSubItem) : nullptr;
  if (start == nullptr) return;
  size_t n = (size_t)(FN_ListViewTextFieldEnd(start) - start);
  if (n > (size_t)info->item.cchTextMax - 1) n = (size_t)info->item.cchTextMax - 1;
  memcpy(info->item.pszText, start, n);
  info->item.pszText[n] = 0;
}

void OBAPI FN_ListViewDeleteItem(NMLISTVIEW* info) {
  obThis* C = FN_WndRt(info->hdr.hwndFrom);
  if (C) FN_ListViewFreeItemData(C, (FN_LVITEMDATA*)info->lParam);
}

namespace {

void delete_selected(FN_CTLDATA* rec, const NMLVKEYDOWN* key) {
  const auto* data = (const FN_LISTVIEWDATA*)rec->class_data;
  if (key->wVKey != VK_DELETE || data == nullptr || !data->delete_items) return;
  for (;;) {
    const LRESULT first = SendMessageA(rec->window, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    if (first < 0 || !SendMessageA(rec->window, LVM_DELETEITEM, (WPARAM)first, 0)) return;
  }
}

void end_label_edit(const NMLVDISPINFOA* info) {
  obThis* C = FN_WndRt(info->hdr.hwndFrom);
  if (C == nullptr || info->item.iItem < 0 || info->item.pszText == nullptr) return;
  FN_LVITEMDATA* record = fn_lv_record(info->hdr.hwndFrom, info->item.iItem);
  if (record == nullptr || !FN_ListViewSetTextField(C, record, 0, info->item.pszText)) return;
  LVITEMA text = {};
  text.iSubItem = 0;
  text.pszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(info->hdr.hwndFrom, LVM_SETITEMTEXTA, (WPARAM)info->item.iItem, (LPARAM)&text);
}

}  // namespace

void fn_lv_notified(FN_CTLDATA* rec, const NMHDR* header, bool ran, LRESULT result) {
  // Items that come and go are counted for the user-defined sort.
  const UINT code = header->code;
  if (code == LVN_INSERTITEM || code == LVN_DELETEITEM || code == LVN_DELETEALLITEMS)
    if (auto* data = (FN_LISTVIEWDATA*)rec->class_data) ++data->changes;
  switch (code) {
    case LVN_GETDISPINFOA:
      FN_ListViewGetDispInfo((NMLVDISPINFOA*)header);
      break;
    case LVN_DELETEITEM:
      FN_ListViewDeleteItem((NMLISTVIEW*)header);
      break;
    case LVN_KEYDOWN:
      delete_selected(rec, (const NMLVKEYDOWN*)header);
      break;
    case LVN_ENDLABELEDITA:
      if (!ran || result == 0) end_label_edit((const NMLVDISPINFOA*)header);
      break;
    default:
      break;
  }
}

int CALLBACK FN_ListViewCompare(LPARAM first, LPARAM second, LPARAM parm) {
  const auto* sort = (const FN_LVSORTPARM*)parm;
  const int order = _mbsicmp(from_column(first, sort->column), from_column(second, sort->column));
  return sort->type == 1 ? order : sort->type == 2 ? -order : 0;
}

LRESULT fn_lv_sort_by_text(obThis* C, FN_CTLDATA* rec, uint32_t type, uint32_t column) {
  FN_LVSORTPARM parm{C, rec, type, column};
  return SendMessageA(rec->window, LVM_SORTITEMS, (WPARAM)&parm, (LPARAM)FN_ListViewCompare);
}

int32_t FN_ListViewInsertItem(obThis* C, FN_CTLDATA* rec, const char* label, int32_t picture) {
  FN_LVITEMDATA* record = FN_ListViewNewItemData(C);
  if (record == nullptr) return -1;
  fn_lv_set_text(C, record, label, FN_ListViewColumnCount(rec->window));
  LVITEMA item = {};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
  item.iItem = (int)SendMessageA(rec->window, LVM_GETITEMCOUNT, 0, 0);
  item.pszText = (LPSTR)label;
  item.iImage = picture - 1;
  item.lParam = (LPARAM)record;
  const LRESULT at = SendMessageA(rec->window, LVM_INSERTITEMA, 0, (LPARAM)&item);
  if (at < 0) FN_ListViewFreeItemData(C, record);
  return at < 0 ? -1 : (int32_t)at;
}

void fn_lv_initial_items(obThis* C, FN_CTLDATA* rec) {
  auto* data = (FN_LISTVIEWDATA*)rec->class_data;
  if (data == nullptr) return;
  const struct {
    WPARAM selector;
    FN_PICTURELIST* triple;
  } lists[] = {{LVSIL_NORMAL, &data->large}, {LVSIL_SMALL, &data->small}, {LVSIL_STATE, &data->state}};
  for (const auto& l : lists)
    if (void* list = fn_named_pictures(C, rec->window, l.triple, false))
      SendMessageA(rec->window, LVM_SETIMAGELIST, l.selector, (LPARAM)list);
  if (data->items == nullptr) return;
  const int32_t* picture = data->picture_indexes;
  for (char* const* item = data->items; *item; ++item) {
    const bool numbered = picture && *picture != FN_PICTURE_END;
    FN_ListViewInsertItem(C, rec, *item, numbered ? *picture++ : 0);
  }
  FN_ListViewSortItems(C, rec);
}

void FN_ListViewSortItems(obThis* C, FN_CTLDATA* rec) {
  const auto* data = (const FN_LISTVIEWDATA*)rec->class_data;
  if (data && (data->sort_type == 1 || data->sort_type == 2)) fn_lv_sort_by_text(C, rec, (uint32_t)data->sort_type, 0);
  if (data && data->sort_type == 3) FN_ListViewUserSort(C, rec, 0);
}

int32_t FN_ListViewHitIndex(obThis* C, OB_OBJECT* object) {
  const FN_CTLDATA* rec = object ? FN_CtlFromObj(C, object) : nullptr;
  if (rec == nullptr || rec->class_id != KV_SYSCLASS_LISTVIEW || !rec->window) return -1;
  LVHITTESTINFO hit = {};
  hit.pt = fn_message_point(rec->window);
  const LRESULT index = SendMessageA(rec->window, LVM_HITTEST, 0, (LPARAM)&hit);
  return index < 0 ? -1 : (int32_t)index + 1;
}

void FN_ListViewMoveSelected(HWND window) {
  const FN_RTCONTEXT* rt = FN_WndRtContext(window);
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  const auto* data = rec ? (const FN_LISTVIEWDATA*)rec->class_data : nullptr;
  if (rt == nullptr || rt->drag_window != window || data == nullptr || data->fixed_locations) return;
  const DWORD at = GetMessagePos();
  const LONG dx = (int16_t)LOWORD(at) - rt->start_point.x, dy = (int16_t)HIWORD(at) - rt->start_point.y;
  for (LRESULT i = SendMessageA(window, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED); i >= 0;
       i = SendMessageA(window, LVM_GETNEXTITEM, (WPARAM)i, LVNI_SELECTED)) {
    POINT place = {};
    SendMessageA(window, LVM_GETITEMPOSITION, (WPARAM)i, (LPARAM)&place);
    place.x += dx;
    place.y += dy;
    SendMessageA(window, LVM_SETITEMPOSITION32, (WPARAM)i, (LPARAM)&place);
  }
}
