// Show and Hide of a window, control, drawing object or menu item: the
// record decides the way, the object's visible field follows, and hiding
// the control that holds the focus hands the focus on in tab order.
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/ownerdraw/fndrawobj.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/menus/fnmenu.h"
#include "fnscript_local.h"
#include "shell/api/fnshow.h"
#include "shell/views/fntab_local.h"
#include "shell/api/fnwindow.h"
#include "ole/api/kvroicontrol.h"
#include "kvsysclass.h"
#include "core/api/obfield.h"
#include "shlist.h"

namespace {

// The visual classes whose visible field records it.
bool records_visibility(uint32_t id) {
  // An id in none of the cases or ranges, such as 16526, answers false; FN_CtlShow then leaves the
  // visible field alone but still shows or hides the window.
  switch (id) {
    case KV_SYSCLASS_USEROBJECT:
    case KV_SYSCLASS_ROWSCRIBER:
    case KV_SYSCLASS_WINDOW:
    case 16513:
    case 16514:
    case 16515:
    case 16516:
    case 16527:
    case 16528:
    case 16530:
    case 16531:
    case 16534:
    case 16543:
      return true;
    default:
      return (id >= 16519 && id <= 16525) || (id >= 16539 && id <= 16541) || (id >= 16545 && id <= 16547) ||
             (id >= 16549 && id <= 16555);
  }
}

void set_flag_field(obThis* C, OB_OBJECT* object, uint32_t field, bool on) {
  const OT_DATA_NODE value{on ? 1u : 0u, 0x0500, OT_BOOLEAN};
  ob_set_field(C, object, field, &value);
}

// Without runtime data there is nothing to ask, and a nonzero return from the query counts as not
// invisible, so in both cases the control is shown or hidden normally.
bool invisible_at_run_time(const FN_CTLDATA* rec) {
  if (rec->class_id != KV_SYSCLASS_OLECUSTOMCONTROL || !rec->runtime_data) return false;
  int32_t invisible = 0;
  return KVROI_ControlGetInvisibleAtRuntime(static_cast<void**>(rec->runtime_data)[0], &invisible) == 0 &&
         invisible;
}

// The show code of a window by its window state.
int32_t window_show_code(obThis* C, const FN_CTLDATA* rec) {
  if (rec->class_id != KV_SYSCLASS_WINDOW || !rec->object) return SW_SHOW;
  switch (ob_get_int_field(C, rec->object, FNF_WINDOW_WINDOWSTATE)) {
    case 1:
      return SW_SHOWMINIMIZED;
    case 2:
      return SW_SHOWMAXIMIZED;
    default:
      return SW_SHOW;
  }
}

// The menu item record of an open window's menu that shows the object.
FN_MENUITEM* menu_record_of(obThis* C, OB_OBJECT* object) {
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  SH_LIST* list = rt ? rt->active_menus : nullptr;
  if (!list || !list->first) return nullptr;
  // The walk stops by comparing with the last node, after that node has been looked at, and not on
  // a null next; the empty list must therefore be turned away first.
  for (SH_LIST_NODE* node = list->first;; node = node->next) {
    auto* rec = static_cast<FN_MENUITEM*>(node->item);
    if (rec && rec->item_object == object && rec->owner != (HWND)-1) return rec;
    if (node == list->last) return nullptr;
  }
}

// A null target gives a null answer. An object with neither a control record nor a menu record
// answers -1. The menus are searched only when no control record is found.
int32_t show_or_hide(obThis* C, bool show) {
  bool null = false;
  OB_OBJECT* object = fn_this_object(C, &null);
  if (null || !object) {
    fn_return_int(C, -1, null);
    return 1;
  }
  int32_t answer = -1;
  if (FN_CTLDATA* rec = FN_CtlFromObj(C, object))
    answer = FN_CtlShow(C, rec, show ? SW_SHOW : SW_HIDE);
  else if (FN_MENUITEM* item = menu_record_of(C, object))
    answer = FN_MenuShow(C, item, show ? 1 : 0);
  fn_return_int(C, (int16_t)answer, false);
  return 1;
}

}  // namespace

int32_t OBAPI FN_CtlShow(obThis* C, FN_CTLDATA* rec, int32_t code) {
  const bool show = code != SW_HIDE;
  // A drawing object leaves here, before the focus, window style and tab order are touched, and
  // the answer is 1 whatever the drawing code does.
  if (rec->control_kind == FN_KIND_DRAWING) {
    if (show)
      FN_DrawObjShow(C, rec, 1);
    else
      FN_DrawObjHide(C, rec, 1);
    return 1;
  }
  const FN_WNDDATA* data = fn_window_data(rec);
  // The refusal comes before the field and the style change, so a refused call leaves both as they
  // were.
  if ((data && data->kind == FN_WND_SHEET) || invisible_at_run_time(rec)) return -1;
  if (rec->object && records_visibility(rec->class_id))
    set_flag_field(C, rec->object, FNF_GRAPHICOBJECT_VISIBLE, show);
  // Read before the window is hidden, because hiding can itself move the focus. A focused child
  // counts too, so hiding a container also hands the focus on.
  const bool had_focus = !show && rec->window && (GetFocus() == rec->window || IsChild(rec->window, GetFocus()));
  int32_t show_code = SW_HIDE;
  if (show) {
    // Raises the window above its siblings; the zero position and size are ignored because of the
    // two flags.
    SetWindowPos(rec->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    show_code = window_show_code(C, rec);
    rec->style |= WS_VISIBLE;
  } else {
    rec->style &= ~WS_VISIBLE;
  }
  // A tab page is shown and hidden through its tab; the tab's own answer
  // does not change the result.
  if (fn_is_page(rec)) {
    FN_TabUpdatePage(C, rec, FNF_GRAPHICOBJECT_VISIBLE);
  } else {
    ShowWindow(rec->window, show_code);
    UpdateWindow(rec->window);
  }
  // The tab order call follows showing as well as hiding, but the focus moves only when the hidden
  // window held it and a next window was found.
  if (rec->tab_order && IsWindow(rec->owner_window)) {
    HWND next = FN_WndTabOrder(C, rec->owner_window);
    if (had_focus && next) SetFocus(next);
  }
  return 1;
}

int32_t OBAPI FN_MenuShow(obThis* C, FN_MENUITEM* item, int32_t visible) {
  // Both sides are reduced to true or false, so a visible of 5 matches a stored 1 and nothing is
  // rebuilt.
  if (fn_menu_update_locked(C) || (item->visible != 0) == (visible != 0)) return 1;
  FN_CTLDATA* window = FN_CtlFromWnd(item->owner);
  OB_OBJECT* menu = window && window->object ? FN_WndGetMenuInst(C, window->object) : nullptr;
  if (!menu || !item->item_object) return -1;
  OB_OBJECT* object = item->item_object;
  // The field is set before the rebuild so that the new bar takes it into account. The object is
  // kept in a local, as the item record is not read again once the menu has been replaced.
  set_flag_field(C, object, FNF_GRAPHICOBJECT_VISIBLE, visible != 0);
  const int32_t answer = FN_WindowChangeMenu(C, window, menu, 0, -1);
  // Only -1 takes the field back, to the opposite of what was asked.
  if (answer == -1) set_flag_field(C, object, FNF_GRAPHICOBJECT_VISIBLE, visible == 0);
  return answer;
}

int32_t OBAPI fnShow(obThis* C, uint32_t) { return show_or_hide(C, true); }

int32_t OBAPI fnHide(obThis* C, uint32_t) { return show_or_hide(C, false); }
