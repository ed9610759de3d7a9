// A control rebuilt in place: a new window made from the object's current
// fields takes over the record, the Z order position, the control id, the
// focus and the list items of the old one, which is then destroyed. The new
// window is made before anything of the old control changes, so a failed
// rebuild leaves it as it was.
#include "ctlrecreate_local.h"

#include <string.h>

#include "shell/api/fnactive.h"
#include "fnctlclass.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/attributes/fnrecreate.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "shell/engine/rzwindow_local.h"
#include "shellstate.h"
#include "shell/windows/wndmain_local.h"

namespace {

// Item data of an added item are set only below the lists' error answers.
constexpr LRESULT kLastItemIndex = 65534;
constexpr uint32_t kRadioRuntimeWords = 4;

bool is_list(uint32_t id) { return id == KV_SYSCLASS_LISTBOX || id == KV_SYSCLASS_PICTURELISTBOX; }
// What the old control holds beside its fields goes to the new window:
// list items, a drop-down's selected text, a radio button's group.
void carry_state(const FN_CTLDATA* rec, FN_CTLDATA* copy) {
  const uint32_t id = rec->class_id;
  if (is_list(id) || fn_is_dropdown_class(id)) FN_CtlCopyListItems(copy, rec->window, copy->window);
  if (fn_is_dropdown_class(id) && copy->text) SendMessageA(copy->window, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)copy->text);
  if (id == KV_SYSCLASS_RADIOBUTTON && rec->runtime_data && copy->runtime_data)
    memcpy(copy->runtime_data, rec->runtime_data, kRadioRuntimeWords * 4);
}

}  // namespace

bool fn_recreate_reread(obThis* C, const FN_CTLDATA* rec, FN_CTLDATA* copy) {
  if (!FN_CtlDataInit(C, rec->object, rec->class_id, copy)) {
    FN_CtlFreeClassData(C, copy);
    return false;
  }
  copy->owner_ctx = rec->owner_ctx;
  copy->owner_window = rec->owner_window;
  copy->control_kind = rec->control_kind;
  copy->first_child = rec->first_child;
  copy->next_sibling = rec->next_sibling;
  copy->next_tab = rec->next_tab;
  copy->prev_tab = rec->prev_tab;
  copy->dde_conversations = rec->dde_conversations;
  copy->dde_servers = rec->dde_servers;
  copy->owns_object = rec->owns_object;
  return true;
}

bool fn_recreate_has_focus(HWND window) {
  HWND focus = GetFocus();
  return focus && (focus == window || IsChild(window, focus));
}

void fn_recreate_take_over(obThis* C, FN_CTLDATA* rec, const FN_CTLDATA* copy, bool focus) {
  HWND old = rec->window;
  RemovePropA(old, MAKEINTATOM(fn_ctldata_atom()));
  FN_CtlUnsubclass(C, rec);
  if (focus) {
    SetFocus(copy->window);
    FN_WndSetFocusCtl(copy->window);
  }
  DestroyWindow(old);
  FN_CtlFreeClassData(C, rec);
  *rec = *copy;
  SetPropA(rec->window, MAKEINTATOM(fn_ctldata_atom()), (HANDLE)rec);
  if (rec->class_id != FN_CLASS_DATASTORE) ob_set_ulong_field(C, rec->object, 0, (uint32_t)(uintptr_t)rec->window);
}

// Multi-line edits and edit masks are made as their fields say, shown or
// not; the other controls are made hidden and shown once they are in
// place.
// A Rowscriber control's or data store's engine storage object is held
// while the new window makes its own, and goes with the old window.
int32_t OBAPI FN_CtlRebuild(obThis* C, FN_CTLDATA* rec) {
  if (!rec || !rec->window || !rec->object) return 0;
  const bool simple = rec->class_id == KV_SYSCLASS_MULTILINEEDIT || rec->class_id == KV_SYSCLASS_EDITMASK;
  const bool engine = rec->class_id == KV_SYSCLASS_ROWSCRIBER || rec->class_id == KV_SYSCLASS_DATASTORE;
  HWND old = rec->window;
  HWND parent = GetParent(old);
  FN_CTLDATA copy;
  if (!fn_recreate_reread(C, rec, &copy)) return 0;
  const uint32_t shown = copy.style & WS_VISIBLE;
  if (!simple) copy.style &= ~WS_VISIBLE;
  OB_OBJECT* storage = engine ? ob_get_inst_field(C, rec->object, fn_rz_storage_holder(rec)) : nullptr;
  uint32_t held = (uint32_t)(uintptr_t)storage;
  if (storage) ob_insert_inst_ref_dbg(C, storage, &held, "fnfldupd", __LINE__);
  const int32_t made = FN_CtlCreate(C, &copy, parent);
  // A destroyed instance clears the words that hold it.
  const bool storage_left = held != 0;
  if (storage) ob_clear_instance_ref_no_del(C, &held);
  if (!made) {
    FN_CtlFreeClassData(C, &copy);
    return 0;
  }
  if (storage && storage_left && ob_get_inst_field(C, rec->object, fn_rz_storage_holder(rec)) != storage)
    ob_destroy_obinst(C, storage);
  if (engine) fn_rz_clear_icons(old);
  copy.style |= shown;
  if (!simple) carry_state(rec, &copy);
  SetWindowPos(copy.window, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
  const LONG id = GetWindowLongA(old, GWL_ID);
  // The old window's brush and font go once it is gone; the new one made
  // its own.
  FN_CTLDATA old_resources = *rec;
  fn_recreate_take_over(C, rec, &copy, fn_recreate_has_focus(old));
  FN_CtlResFree(C, &old_resources);
  FN_CtlSubclass(C, rec);
  SetWindowLongA(rec->window, GWL_ID, id);
  if (!simple && shown) {
    ShowWindow(rec->window, SW_SHOW);
    UpdateWindow(rec->window);
  }
  if (rec->tab_order != 0) FN_WndTabOrder(C, rec->owner_window);
  return 1;
}

int32_t OBAPI FN_CtlRecreate(obThis* C, HWND window) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  return rec ? FN_CtlRebuild(C, rec) : 0;
}

int32_t OBAPI FN_CtlRefresh(obThis* C, FN_CTLDATA* rec) {
  FN_CTLDATA fresh;
  const int32_t read = FN_CtlDataInit(C, rec->object, rec->class_id, &fresh);
  kvstg_fee(ob_pool(C), fresh.runtime_data);
  fresh.runtime_data = rec->runtime_data;
  rec->runtime_data = nullptr;
  FN_CtlFreeClassData(C, rec);
  // Everything the reader does not fill stays the record's own.
  fresh.original_proc = rec->original_proc;
  fresh.window = rec->window;
  fresh.next_tab = rec->next_tab;
  fresh.prev_tab = rec->prev_tab;
  fresh.font = rec->font;
  fresh.large_icon = rec->large_icon;
  fresh.small_icon = rec->small_icon;
  fresh.background = rec->background;
  fresh.cursor = rec->cursor;
  fresh.first_child = rec->first_child;
  fresh.next_sibling = rec->next_sibling;
  fresh.owner_ctx = rec->owner_ctx;
  fresh.control_kind = rec->control_kind;
  fresh.owner_window = rec->owner_window;
  fresh.dde_conversations = rec->dde_conversations;
  fresh.dde_servers = rec->dde_servers;
  fresh.owns_object = rec->owns_object;
  *rec = fresh;
  return read;
}

void OBAPI FN_CtlCopyListItems(FN_CTLDATA* rec, HWND from, HWND to) {
  const bool combo = fn_is_dropdown_class(rec->class_id);
  const UINT reset = combo ? CB_RESETCONTENT : LB_RESETCONTENT, count = combo ? CB_GETCOUNT : LB_GETCOUNT,
             length = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, text = combo ? CB_GETLBTEXT : LB_GETTEXT,
             data = combo ? CB_GETITEMDATA : LB_GETITEMDATA, add = combo ? CB_ADDSTRING : LB_ADDSTRING,
             set_data = combo ? CB_SETITEMDATA : LB_SETITEMDATA;
  SendMessageA(to, reset, 0, 0);
  obThis* C = rec->owner_ctx;
  const LRESULT n = SendMessageA(from, count, 0, 0);
  for (LRESULT k = 0; k < n; ++k) {
    const LRESULT size = SendMessageA(from, length, (WPARAM)k, 0);
    if (size < 0) continue;
    auto* item = (char*)kvstg_alc(ob_pool(C), (DWORD)size + 1, nullptr);
    if (!item) continue;
    item[0] = '\0';
    SendMessageA(from, text, (WPARAM)k, (LPARAM)item);
    const LRESULT value = SendMessageA(from, data, (WPARAM)k, 0);
    const LRESULT at = SendMessageA(to, add, 0, (LPARAM)item);
    if (at >= 0 && at < kLastItemIndex) SendMessageA(to, set_data, (WPARAM)at, value);
    kvstg_fee(ob_pool(C), item);
  }
}

void OBAPI FN_MdiReplaceFocus(obThis* C, HWND old_window, HWND new_window) {
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  const FN_CTLDATA* frame = rt ? FN_CtlFromWnd(rt->frame_window) : nullptr;
  const FN_WNDDATA* frame_data = fn_wnd_data(frame);
  if (!frame_data || frame->class_id != FN_CLASS_WINDOW || frame_data->kind != FN_WND_MDI) return;
  HWND client = GetDlgItem(rt->frame_window, FN_MDI_CLIENT_ID);
  // The client's children with a record of a window are the sheets (their
  // owner is the frame).
  for (HWND sheet = client ? GetWindow(client, GW_CHILD) : nullptr; sheet; sheet = GetWindow(sheet, GW_HWNDNEXT)) {
    const FN_CTLDATA* rec = FN_CtlFromWnd(sheet);
    FN_WNDDATA* data = rec && rec->class_id == FN_CLASS_WINDOW ? fn_wnd_data(rec) : nullptr;
    if (data && data->focus_control == old_window) data->focus_control = new_window;
  }
}
