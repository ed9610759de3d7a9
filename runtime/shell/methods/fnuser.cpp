// User objects placed into an open window while the application runs and
// taken out again: the window methods OpenUserObject, its form with a
// parameter, and CloseUserObject, with the attaching of a control record to
// its parent (child list, control id, control array, tab order, constructor
// event) and its detaching.
#include <string.h>

#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnactive_local.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/views/fntab_local.h"
#include "shell/objcontrols/fnuser.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/obtypedef.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "shell/objcontrols/shellstate.h"
#include "shlist.h"
#include "kvsysevents.h"

namespace {

constexpr uint32_t kConstructor = KV_SYSEVT_CONSTRUCTOR, kDestructor = KV_SYSEVT_DESTRUCTOR;
constexpr int32_t kFirstRuntimeId = 2000;

// 2000 when no child of the window has it, else the first free id above.
int32_t free_control_id(HWND parent, HWND self) {
  // A control that already holds the id keeps it, since its own window counts as free. With 2000
  // and 2001 held by others the answer is 2002.
  int32_t id = kFirstRuntimeId;
  for (HWND held = GetDlgItem(parent, id); held && held != self; held = GetDlgItem(parent, ++id)) {
  }
  return id;
}

bool is_drawing(uint32_t class_id) {
  return class_id == KV_SYSCLASS_LINE || class_id == KV_SYSCLASS_OVAL || class_id == KV_SYSCLASS_RECTANGLE ||
         class_id == KV_SYSCLASS_ROUNDRECTANGLE;
}

}  // namespace

// Zero means the class has no control array, and FN_CtlRebuildControlArray then stops without
// doing anything.
uint32_t OBAPI FN_CtlArrayField(uint32_t class_id) {
  switch (class_id) {
    case KV_SYSCLASS_USEROBJECT:
      return FNF_USEROBJECT_CONTROL;
    case KV_SYSCLASS_WINDOW:
      return FNF_WINDOW_CONTROL;
    case KV_SYSCLASS_TAB:
      return FNF_TAB_CONTROL;
    default:
      return 0;
  }
}

// Builds a fresh array from the child list and puts it in place of the old one, so the list must
// be up to date before the call. Answers 1 when the array was stored, otherwise 0.
int32_t OBAPI FN_CtlRebuildControlArray(obThis* C, FN_CTLDATA* parent) {
  const uint32_t field = parent && parent->object ? FN_CtlArrayField(parent->class_id) : 0;
  if (!field) return 0;
  uint32_t count = 0;
  OB_NARRAY* current = ob_get_array_field(C, parent->object, field, &count);
  // The new array takes over the element class of the current one, or 0 when there is none.
  OB_NARRAY* rebuilt = ot_array_create_unbounded(C, current ? ot_array_class_hndl(C, current) : 0, 0);
  if (!rebuilt) return 0;
  uint32_t index = 0;
  for (const FN_CTLDATA* child = parent->first_child; child; child = child->next_sibling)
    if (OT_DATA_NODE* element = ot_array_index(C, rebuilt, index)) {
      ot_assign_lvalue_obinst(C, element, child->object, 0);
      ++index;
    }
  return ob_set_array_field(C, parent->object, field, rebuilt) == 0 ? 1 : 0;
}

// The window must already exist, since the top window, the control id and the events are all
// reached through it.
void OBAPI FN_UserObjectAttach(obThis* C, FN_CTLDATA* parent, FN_CTLDATA* rec) {
  HWND top = FN_WndFindTop(rec->window);
  FN_CtlActivate(C, rec, top);
  // Attached at run time, the control's object goes with its window.
  rec->owns_object = 1;
  // Walking the links themselves lets an empty list take the same path. The new record goes last,
  // so the control array keeps the order of attaching.
  FN_CTLDATA** end = &parent->first_child;
  while (*end) end = &(*end)->next_sibling;
  *end = rec;
  rec->next_sibling = nullptr;
  FN_CtlSubclass(C, rec);
  SetWindowLongA(rec->window, GWL_ID, free_control_id(parent->window, rec->window));
  // Needs the record in the child list, otherwise the new control would not be in the array.
  FN_CtlRebuildControlArray(C, parent);
  FN_CtlActivateChildren(C, top, rec);
  FN_WndTabOrder(C, top);
  if (rec->class_id == KV_SYSCLASS_GROUPBOX || rec->class_id == KV_SYSCLASS_RADIOBUTTON)
    FN_RadioGroupBuild(parent->window);
  InvalidateRect(rec->window, nullptr, TRUE);
  // A page whose controls wait for its selection gets its constructor then.
  if (fn_is_page(rec) && !fn_page_word(rec, kFnPageCreated)) return;
  FN_EvtFireTree(rec->window, kConstructor);
  // FN_UserObjectClose reads this mark and fires the destructor only for a page that has had its
  // constructor.
  if (fn_is_page(rec)) fn_set_page_word(rec, kFnPageConstructed, 1);
}

int32_t OBAPI FN_UserObjectOpen(obThis* C, FN_CTLDATA* window, OB_OBJECT* object, int16_t x, int16_t y,
                                 int32_t keep_parms) {
  // An object that already has a control record is refused, so one object cannot be open twice.
  if (!window || !object || FN_CtlFromObj(C, object)) return -1;
  auto* rec = (FN_CTLDATA*)kvstg_alc(ob_pool(C), sizeof(FN_CTLDATA), nullptr);
  if (!rec) return -1;
  // The links, flags and pointers the later steps test must start out as zero.
  memset(rec, 0, sizeof *rec);
  if (!FN_CtlDataInit(C, object, ob_get_obinst_system_class(C, object) & 0xFFFF, rec)) {
    kvstg_fee(ob_pool(C), rec);
    return -1;
  }
  // The record takes the converted position, while the object's fields below get x and y as the
  // script passed them.
  rec->x = FN_ConvertUnits(x, 3);
  rec->y = FN_ConvertUnits(y, 4);
  rec->tab_order = 1;
  // Made hidden, shown once it belongs to the window.
  const uint32_t style = rec->style;
  rec->style &= ~WS_VISIBLE;
  // This reference holds the object while windows are made and events run; it is released at the
  // end on success and failure alike.
  uint32_t hold = (uint32_t)(uintptr_t)object;
  ob_insert_inst_ref_dbg(C, object, &hold, "fnuser", __LINE__);
  int32_t result = -1;
  if (!FN_CtlCreate(C, rec, window->window)) {
    // A failed creation frees the class data and the record but does not destroy the object, which
    // was never marked as owned by the control.
    FN_CtlFreeClassData(C, rec);
    kvstg_fee(ob_pool(C), rec);
  } else {
    rec->style = style;
    ob_set_int_field(C, object, FNF_DRAGOBJECT_X, x);
    ob_set_int_field(C, object, FNF_DRAGOBJECT_Y, y);
    // Must come before attaching, which can fire the constructor; with keep_parms set, that event
    // still finds the parameters.
    if (!keep_parms) fnClearMessageParms(C);
    FN_UserObjectAttach(C, window, rec);
    if (style & WS_VISIBLE) ShowWindow(rec->window, SW_SHOW);
    result = 1;
  }
  ob_clear_instance_ref(C, &hold);
  return result;
}

void OBAPI FN_UserObjectFreeChildren(obThis* C, FN_CTLDATA* rec) {
  for (FN_CTLDATA* child = rec->first_child; child;) {
    // Read before the child is freed, since its link goes with it.
    FN_CTLDATA* next = child->next_sibling;
    // Only a child that was taken off the active records is freed here, its own children before
    // it.
    if (fn_active_remove(C, child)) {
      FN_UserObjectFreeChildren(C, child);
      FN_CtlFree(C, child);
      kvstg_fee(ob_pool(C), child);
    }
    child = next;
  }
  rec->first_child = nullptr;
}

// A record that is not in the list changes no link, but the array is rebuilt all the same.
int32_t OBAPI FN_UserObjectUnlink(obThis* C, FN_CTLDATA* parent, FN_CTLDATA* rec) {
  for (FN_CTLDATA** link = &parent->first_child; *link; link = &(*link)->next_sibling)
    if (*link == rec) {
      *link = rec->next_sibling;
      break;
    }
  return FN_CtlRebuildControlArray(C, parent);
}

int32_t OBAPI FN_UserObjectClose(obThis* C, FN_CTLDATA* rec) {
  // The parent and the top window are fetched first, because neither can be found through the
  // window once it is destroyed.
  FN_CTLDATA* parent = FN_CtlFromWnd(GetParent(rec->window));
  HWND top = rec->owner_window;
  // A page whose controls were never made gets no destructor.
  if (!fn_is_page(rec) || fn_page_word(rec, kFnPageConstructed)) FN_EvtFireTree(rec->window, kDestructor);
  if (rec->class_id == KV_SYSCLASS_USEROBJECT)
    for (FN_CTLDATA* child = rec->first_child; child; child = child->next_sibling)
      if (!is_drawing(child->class_id) && child->window) {
        // The children lose their subclassing and record property before the windows go, so
        // messages sent during destruction no longer reach a record through the property.
        FN_CtlUnsubclass(C, child);
        RemovePropA(child->window, MAKEINTATOM(fn_ctldata_atom()));
      }
  // When the window cannot be destroyed, no record is freed and the object stays.
  if (!DestroyWindow(rec->window)) return -1;
  OB_OBJECT* object = rec->object;
  FN_UserObjectFreeChildren(C, rec);
  // The parent's array is rebuilt without the control before its object is destroyed below, so the
  // array does not go on naming it.
  if (parent) FN_UserObjectUnlink(C, parent, rec);
  if (IsWindow(top)) FN_WndTabOrder(C, top);
  fn_active_remove(C, rec);
  if (object) ob_destroy_obinst(C, object);
  // Its brush, font and pictures go with its class data.
  FN_CtlFree(C, rec);
  kvstg_fee(ob_pool(C), rec);
  return 1;
}
