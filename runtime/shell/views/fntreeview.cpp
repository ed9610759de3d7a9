// The methods of tree views on their items, named by script handles:
// inserted from a label and a picture or from a treeviewitem, read and
// changed through one, deleted, expanded and collapsed (so that the next
// expansion populates the item again), selected, found by navigation,
// sorted, and the pictures of a level.
#include <string.h>

#include "shell/windows/fnmainwnd.h"
#include "shell/methods/fnscript_local.h"
#include "fntreeview_local.h"
#include "kvstg.h"
#include "controls/api/kvtreeview.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "core/api/otarglist.h"
#include "core/api/rtexec.h"
#include "kvsysslots.h"

namespace {

constexpr uint32_t kLevelField = KV_SYSFIELD_TREEVIEWITEM_LEVEL, kHandleField = KV_SYSFIELD_TREEVIEWITEM_ITEMHANDLE,
                   kLabelField = KV_SYSFIELD_TREEVIEWITEM_LABEL, kPictureField = KV_SYSFIELD_TREEVIEWITEM_PICTUREINDEX,
                   kDataField = KV_SYSFIELD_TREEVIEWITEM_DATA;
constexpr uint32_t kTextSize = 260;

int32_t answer(obThis* C, int32_t value, bool null = false) {
  fn_return_int(C, (int16_t)value, null);
  return 1;
}

int32_t answer_long(obThis* C, int32_t value, bool null = false) {
  const OT_DATA_NODE item{(uint32_t)value, (uint16_t)(null ? 0x1D01 : 0x1D00), OT_LONG};
  ot_set_return_val(C, &item);
  return 1;
}

uint32_t next_handle(obThis* C, FnCall* call) {
  int32_t null = 0;
  const int32_t value = ot_get_longarg(C, &null);
  if (null) call->null = true;
  return (uint32_t)value;
}

// An enumerated argument's value word as it was passed.
uint32_t next_word(obThis* C, FnCall* call) {
  const OT_DATA_NODE* arg = ot_get_next_evaled_arg_no_convert(C);
  if (arg == nullptr || (arg->flags & OT_FLAG_NULL)) {
    call->null = true;
    return 0;
  }
  return arg->value & 0xFFFF;
}

uint32_t item_of(const FN_CTLDATA* rec, uint32_t handle) { return FN_TreeViewHandleItem(fn_tv_extra(rec), handle); }

UINT state_of(HWND control, uint32_t item, UINT mask) {
  TVITEMA query = {};
  query.mask = TVIF_STATE;
  query.hItem = (HTREEITEM)(uintptr_t)item;
  query.stateMask = mask;
  SendMessageA(control, TVM_GETITEMA, 0, (LPARAM)&query);
  return query.state & mask;
}

// The next expansion of the item tells its parent again, and populates it.
void forget_expansion(HWND control, uint32_t item) {
  TVITEMA change = {};
  change.mask = TVIF_STATE;
  change.hItem = (HTREEITEM)(uintptr_t)item;
  change.stateMask = TVIS_EXPANDEDONCE;
  SendMessageA(control, TVM_SETITEMA, 0, (LPARAM)&change);
}

// A method on one item whose handle must resolve.
struct ItemCall {
  FnCall call;
  uint32_t item = 0;
  bool ok = false;
};
ItemCall begin_item(obThis* C) {
  ItemCall c;
  c.call = fn_begin_call(C);
  const uint32_t handle = next_handle(C, &c.call);
  if (!c.call.null && c.call.rec) c.item = item_of(c.call.rec, handle);
  c.ok = c.item != 0;
  return c;
}

// A selection of one kind: handle 0 passes no item, an unresolved one -1.
int32_t select(obThis* C, WPARAM code) {
  FnCall call = fn_begin_call(C);
  const uint32_t handle = next_handle(C, &call);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  const uint32_t item = handle ? item_of(call.rec, handle) : 0;
  if (handle && !item) return answer(C, -1);
  return answer(C, SendMessageA(call.rec->window, TVM_SELECTITEM, code, (LPARAM)item) ? 1 : -1);
}

// The four insertions: parent, for InsertItem the item after which, then a
// label and a picture (label_args arguments in all) or a treeviewitem.
int32_t insert(obThis* C, uint32_t argc, uint32_t position, uint32_t label_args) {
  FnCall call = fn_begin_call(C);
  const uint32_t parent_handle = next_handle(C, &call);
  const uint32_t after_handle = position == 0 ? next_handle(C, &call) : 0;
  const bool by_label = argc == label_args;
  const char* label = nullptr;
  int16_t picture = 0;
  OB_OBJECT* object = nullptr;
  if (by_label) {
    label = fn_next_text(C, &call);
    picture = fn_next_int(C, &call);
  } else {
    object = fn_next_object(C, &call);
  }
  if (call.null || !call.rec) return answer_long(C, -1, call.null);
  const uint32_t parent = parent_handle ? item_of(call.rec, parent_handle) : 0;
  const uint32_t after = position ? position : item_of(call.rec, after_handle);
  if ((parent_handle && !parent) || !after) return answer_long(C, -1);
  return answer_long(C, by_label ? FN_TreeViewInsertLabel(C, call.rec, parent, after, label, picture)
                                 : FN_TreeViewInsertObject(C, call.rec, parent, after, object));
}

int32_t sort(obThis* C, bool all) {
  FnCall call = fn_begin_call(C);
  const uint32_t handle = next_handle(C, &call);
  const uint32_t kind = next_word(C, &call);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  const uint32_t item = handle ? item_of(call.rec, handle) : 0;
  if ((handle || all) && !item) return answer(C, -1);
  return answer(C, fn_tv_sort(C, call.rec, item, kind, all) ? 1 : -1);
}

// Expands or collapses an item not in that state yet, which forgets its
// expansion first: the next expansion populates it again.
int32_t expand(obThis* C, bool open) {
  ItemCall c = begin_item(C);
  if (c.call.null || !c.ok) return answer(C, -1, c.call.null);
  HWND w = c.call.rec->window;
  if ((state_of(w, c.item, TVIS_EXPANDED) != 0) == open) return answer(C, 1);
  forget_expansion(w, c.item);
  return answer(C, SendMessageA(w, TVM_EXPAND, open ? TVE_EXPAND : TVE_COLLAPSE, (LPARAM)c.item) ? 1 : -1);
}

// The object a by-reference treeviewitem variable holds, null when none.
OB_OBJECT* referenced(obThis* C, FnCall* call) {
  FnVariable v = fn_next_variable(C);
  if (v.null || !v.held) call->null = true;
  return v.held;
}

}  // namespace

int32_t OBAPI fnTVInsertItem(obThis* C, uint32_t argc) { return insert(C, argc, 0, 4); }
int32_t OBAPI fnTVInsertItemFirst(obThis* C, uint32_t argc) { return insert(C, argc, (uint32_t)(uintptr_t)TVI_FIRST, 3); }
int32_t OBAPI fnTVInsertItemLast(obThis* C, uint32_t argc) { return insert(C, argc, (uint32_t)(uintptr_t)TVI_LAST, 3); }
int32_t OBAPI fnTVInsertItemSort(obThis* C, uint32_t argc) { return insert(C, argc, (uint32_t)(uintptr_t)TVI_SORT, 3); }

int32_t OBAPI fnTVDeleteItem(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const uint32_t handle = next_handle(C, &call);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  const uint32_t item = handle ? item_of(call.rec, handle) : 0;
  if (handle && !item) return answer(C, -1);
  return answer(C, SendMessageA(call.rec->window, TVM_DELETEITEM, 0, (LPARAM)item) ? 1 : -1);
}

int32_t OBAPI fnTVSelectItem(obThis* C, uint32_t) { return select(C, TVGN_CARET); }
int32_t OBAPI fnTVSetDropHighlight(obThis* C, uint32_t) { return select(C, TVGN_DROPHILITE); }
int32_t OBAPI fnTVSetFirstVisible(obThis* C, uint32_t) { return select(C, TVGN_FIRSTVISIBLE); }

int32_t OBAPI fnTVEditLabel(obThis* C, uint32_t) {
  ItemCall c = begin_item(C);
  if (c.call.null || !c.ok) return answer(C, -1, c.call.null);
  return answer(C, SendMessageA(c.call.rec->window, TVM_EDITLABELA, 0, (LPARAM)c.item) ? 1 : -1);
}

int32_t OBAPI fnTVExpandItem(obThis* C, uint32_t) { return expand(C, true); }
int32_t OBAPI fnTVCollapseItem(obThis* C, uint32_t) { return expand(C, false); }

int32_t OBAPI fnTVExpandAll(obThis* C, uint32_t) {
  ItemCall c = begin_item(C);
  if (c.call.null || !c.ok) return answer(C, -1, c.call.null);
  HWND w = c.call.rec->window;
  if (!state_of(w, c.item, TVIS_EXPANDED)) forget_expansion(w, c.item);
  KVTreeView_ExpandAll(w, (HTREEITEM)(uintptr_t)c.item);
  return answer(C, 1);
}

// The item the navigation code reaches from the item (none for a handle
// that does not resolve); a code outside the ten is the first top item.
int32_t OBAPI fnTVFindItem(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  uint32_t code = next_word(C, &call);
  const uint32_t handle = next_handle(C, &call);
  if (call.null || !call.rec) return answer_long(C, -1, call.null);
  if (code > TVGN_CARET) code = TVGN_ROOT;
  const uint32_t from = item_of(call.rec, handle);
  const uint32_t found = (uint32_t)SendMessageA(call.rec->window, TVM_GETNEXTITEM, code, (LPARAM)from);
  const uint32_t script = found ? FN_TreeViewItemData(C, call.rec, found) : 0;
  return answer_long(C, script ? (int32_t)script : -1);
}

int32_t OBAPI fnTVGetItem(obThis* C, uint32_t) {
  ItemCall c = begin_item(C);
  OB_OBJECT* object = referenced(C, &c.call);
  if (c.call.null || !c.ok) return answer(C, -1, c.call.null);
  HWND w = c.call.rec->window;
  char* text = (char*)kvstg_alc(ob_pool(C), kTextSize, nullptr);
  if (text == nullptr) return answer(C, -1);
  TVITEMA item = {};
  item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_STATE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  item.hItem = (HTREEITEM)(uintptr_t)c.item;
  item.stateMask = 0xFFFF;
  item.pszText = text;
  item.cchTextMax = (int)kTextSize;
  if (!SendMessageA(w, TVM_GETITEMA, 0, (LPARAM)&item)) {
    kvstg_fee(ob_pool(C), text);
    return answer(C, -1);
  }
  if ((uint32_t)SendMessageA(w, TVM_GETNEXTITEM, TVGN_CARET, 0) == c.item) item.state |= TVIS_FOCUSED;
  static const UINT kBits[] = {TVIS_FOCUSED | TVIS_SELECTED, TVIS_SELECTED, TVIS_BOLD, TVIS_CUT, TVIS_DROPHILITED,
                               TVIS_EXPANDED, TVIS_EXPANDEDONCE};
  for (uint32_t k = 0; k < 7; ++k) ob_set_int_field(C, object, k, (item.state & kBits[k]) ? 1 : 0);
  ob_set_int_field(C, object, 7, item.cChildren != 0 ? 1 : 0);
  const auto* record = (const FN_TVITEMDATA*)item.lParam;
  ob_set_long_field(C, object, kHandleField, record ? (int32_t)record->handle : 0);
  ob_set_int_field(C, object, kLevelField,
                   (int16_t)(KVTreeView_GetLevel(w, (HTREEITEM)(uintptr_t)c.item) + 1));
  OT_DATA_NODE label{(uint32_t)(uintptr_t)ob_dup_string(C, text), OB_FLD_FLAGS_STRING, OT_STRING};
  ob_set_field_handing_over(C, object, kLabelField, &label);
  ob_set_int_field(C, object, kPictureField, (int16_t)(item.iImage < 0 ? 0 : item.iImage + 1));
  ob_set_int_field(C, object, kPictureField + 1, (int16_t)(item.iSelectedImage < 0 ? 0 : item.iSelectedImage + 1));
  ob_set_int_field(C, object, kPictureField + 2, (int16_t)((item.state >> 12) & 15));
  ob_set_int_field(C, object, kPictureField + 3, (int16_t)((item.state >> 8) & 15));
  OT_DATA_NODE data{0, 0x0001, OT_ANY};
  if (record) rtDataCopy(C, &data, &record->data, 0);
  ob_set_field_handing_over(C, object, kDataField, &data);
  kvstg_fee(ob_pool(C), text);
  return answer(C, 1);
}

int32_t OBAPI fnTVSetItem(obThis* C, uint32_t) {
  ItemCall c = begin_item(C);
  OB_OBJECT* object = fn_next_object(C, &c.call);
  if (c.call.null || !c.ok) return answer(C, -1, c.call.null);
  FN_TVITEMDATA* record = fn_tv_record(c.call.rec->window, c.item);
  if (record == nullptr) return answer(C, -1);
  TVITEMA item = {};
  item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_STATE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  item.hItem = (HTREEITEM)(uintptr_t)c.item;
  item.stateMask = 0xFFFF;
  FN_TreeViewObjectToItem(C, object, &item, record);
  return answer(C, SendMessageA(c.call.rec->window, TVM_SETITEMA, 0, (LPARAM)&item) == 1 ? 1 : -1);
}

int32_t OBAPI fnTVSetLevelPictures(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int32_t level = fn_next_int(C, &call);
  int32_t pictures[4];
  for (int32_t& p : pictures) p = fn_next_int(C, &call);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  return answer(C, FN_TreeViewSetLevelPictures(C, call.rec, level, pictures) ? 1 : -1);
}

int32_t OBAPI fnTVSort(obThis* C, uint32_t) { return sort(C, false); }
int32_t OBAPI fnTVSortAll(obThis* C, uint32_t) { return sort(C, true); }

int32_t OBAPI fnTVDataSource1(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  fn_next_object(C, &call);
  fn_next_int(C, &call);
  fn_next_text(C, &call);
  next_word(C, &call);
  return answer(C, -1, call.null);
}

int32_t OBAPI fnTVDataSource2(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  fn_next_object(C, &call);
  return answer(C, -1, call.null);
}

int32_t OBAPI fnTVReexpandItem(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  return answer(C, -1, call.null);
}
