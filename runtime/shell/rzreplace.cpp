// A Rowscriber control or data store shown with a new engine object: a new
// engine window takes over the control's record, control id and focus, the
// object gets new engine storage, and the old window goes.
#include "ctlrecreate_local.h"

#include "fnactive.h"
#include "fnctlclass.h"
#include "fnmainwnd.h"
#include "fnrecreate.h"
#include "fnrzbind.h"
#include "fnwindow.h"
#include "kvshr.h"
#include "obfield.h"
#include "obinst.h"

namespace {

constexpr uint32_t kMinMaxBoxes = 0x30000, kCaption = 0xC00000, kSysMenu = 0x80000;
constexpr uint32_t kStorageField = 1;

// The field of the object that holds its engine storage object.
uint32_t storage_holder(const FN_CTLDATA* rec) {
  return rec->class_id == FN_CLASS_DATASTORE ? (uint32_t)FNF_DATASTORE_OBJECT : (uint32_t)FNF_ROWSCRIBER_OBJECT;
}

// A frame with a minimize or maximize box and a caption but without system
// menu gets one, with its close item greyed.
bool needs_system_menu(uint32_t style) {
  return KVSHR_NewShell && (style & kMinMaxBoxes) && (style & kCaption) == kCaption && !(style & kSysMenu);
}

void grey_close(HWND window) {
  if (HMENU menu = GetSystemMenu(window, FALSE)) EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

// The control's events and its engine storage, held by a new child object
// of the object; a data store's notifications reach the command mapping.
void attach_engine_storage(obThis* C, FN_CTLDATA* rec) {
  FN_RzEventFlags(C, rec);
  auto create_storage = FN_RZ(C, rzCreateObjectStorage);
  void* storage = create_storage ? create_storage(rec->window, rec->object, C) : nullptr;
  OB_OBJECT* child = nullptr;
  if (ob_instantiate_child_object(C, rec->object, KV_SYSCLASS_RZOBJECT, storage_holder(rec), &child) == 1 && child)
    ob_set_ulong_field(C, child, kStorageField, (uint32_t)(uintptr_t)storage);
  if (rec->class_id == FN_CLASS_DATASTORE)
    if (auto send = FN_RZ(C, rzSendMessage)) send(rec->window, FN_RZ_MSG_SET_NOTIFY, 0, (LPARAM)fndsNotify);
}

// The copy with its new window takes over: the old engine storage and the
// old window's icons go first.
int32_t replace_window(obThis* C, FN_CTLDATA* rec, FN_CTLDATA* copy, bool grey, bool focus) {
  if (grey) grey_close(copy->window);
  if (OB_OBJECT* held = ob_get_inst_field(C, rec->object, storage_holder(rec))) ob_destroy_obinst(C, held);
  if (KVSHR_NewShell) {
    SendMessageA(rec->window, WM_SETICON, ICON_SMALL, 0);
    SendMessageA(rec->window, WM_SETICON, ICON_BIG, 0);
  }
  // The copy shows the record's display resources on its new window.
  copy->font = rec->font;
  copy->large_icon = rec->large_icon;
  copy->small_icon = rec->small_icon;
  copy->background = rec->background;
  copy->cursor = rec->cursor;
  fn_recreate_take_over(C, rec, copy, focus);
  if (rec->owner_window) FN_WndTabOrder(C, rec->owner_window);
  if (rec->window && rec->object) attach_engine_storage(C, rec);
  FN_CtlSubclass(C, rec);
  return 1;
}

}  // namespace

int32_t OBAPI FN_RowscriberReplace(obThis* C, FN_CTLDATA* rec, void* engine_object) {
  if (!rec || !rec->window || !rec->object) return 0;
  FN_CTLDATA copy;
  if (!fn_recreate_reread(C, rec, &copy)) return 0;
  const bool grey = needs_system_menu(copy.style);
  if (grey) copy.style |= kSysMenu;
  const bool focus = fn_recreate_has_focus(rec->window);
  auto create = FN_RZ(C, rzCreateWindowEx);
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  copy.window = create ? create(copy.ex_style, copy.class_name, copy.text, copy.style, copy.x, copy.y, copy.width,
                                copy.height, GetParent(rec->window),
                                (HMENU)(uintptr_t)GetWindowLongA(rec->window, GWL_ID),
                                rt ? rt->application_instance : nullptr, engine_object)
                       : nullptr;
  if (!copy.window) {
    FN_CtlFreeClassData(C, &copy);
    return 0;
  }
  return replace_window(C, rec, &copy, grey, focus);
}

int32_t OBAPI FN_RowscriberChange(obThis* C, OB_OBJECT* object, HWND window) {
  FN_CTLDATA* rec = window ? FN_CtlFromObj(C, object) : nullptr;
  if (!rec || !rec->window) return 0;
  FN_CTLDATA copy;
  if (!fn_recreate_reread(C, rec, &copy)) return 0;
  copy.window = window;
  return replace_window(C, rec, &copy, needs_system_menu(copy.style), fn_recreate_has_focus(rec->window));
}
