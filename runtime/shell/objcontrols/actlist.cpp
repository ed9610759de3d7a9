// The session's active control records: activation ties a record to its
// window (the "CTLDATA" property), its object (field 0 holds the window, the
// record holds a reference) and its session; the lookups the window
// procedures and system functions use; what ends with a window.
#include <string.h>

#include "shell/api/fnactive.h"
#include "fnctlclass.h"
#include "fnactive_local.h"
#include "fnuser.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "shellstate.h"
#include "shlist.h"

namespace {

// The control kind of a system class; 0 for a class the table leaves out.
uint32_t kind_of_class(uint32_t class_id) {
  const FN_CTLCLASS* cls = fn_ctl_class(class_id);
  return cls ? cls->kind : 0;
}

}  // namespace

SH_LIST* fn_active_list(obThis* C) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  return rt ? rt->active_objects : nullptr;
}

bool fn_active_remove(obThis* C, FN_CTLDATA* rec) {
  SH_LIST* list = fn_active_list(C);
  for (auto* r = (FN_CTLDATA*)shlist_get_first(list); r; r = (FN_CTLDATA*)shlist_get_next(list))
    if (r == rec) {
      shlist_remove(list);
      return true;
    }
  return false;
}

FN_CTLDATA* OBAPI FN_CtlActivate(obThis* C, FN_CTLDATA* rec, HWND owner) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  if (!rt->active_objects) rt->active_objects = shlist_new(rt->pool, nullptr);
  uint32_t* holder = (uint32_t*)&rec->object;
  OB_OBJECT* object = rec->object;
  if (rec->class_id != FN_CLASS_DATASTORE) {
    ob_set_ulong_field(C, object, 0, (uint32_t)(uintptr_t)rec->window);
    ob_insert_inst_ref_dbg(C, object, holder, "fnactobj", 116);
  } else {
    ob_insert_local_inst_ref_dbg(C, object, holder, "fnactobj", 112);
  }
  if (const uint32_t kind = kind_of_class(rec->class_id)) rec->control_kind = kind;
  rec->owner_ctx = C;
  rec->owner_window = owner;
  if (rec->control_kind != FN_KIND_DRAWING) SetPropA(rec->window, MAKEINTATOM(fn_ctldata_atom()), (HANDLE)rec);
  shlist_insert(rt->active_objects, rec);
  return rec;
}

obThis* OBAPI FN_WndRt(HWND window) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  return rec ? rec->owner_ctx : nullptr;
}

obThis* OBAPI FN_WndRt2(HWND window) { return FN_WndRt(window); }

FN_RTCONTEXT* OBAPI FN_WndRtContext(HWND window) {
  obThis* C = FN_WndRt(window);
  return C ? fn_rt_context(C) : nullptr;
}

void* OBAPI FN_WndInfo(HWND window, int32_t selector) {
  switch (selector) {
    case 0:
    case 1: return FN_WndRt(window);
    case 2: return FN_WndRtContext(window);
    case 3:
    case 4: return FN_CtlFromWnd(window);
    default: return nullptr;
  }
}

FN_CTLDATA* OBAPI FN_ActiveFindWnd(obThis* C, HWND window) {
  for (FN_CTLDATA* rec : ActiveRecords(C))
    if (rec->window == window) return rec;
  return nullptr;
}

int32_t OBAPI FN_RtIsActiveWnd(obThis* C, HWND window) { return FN_ActiveFindWnd(C, window) ? 1 : 0; }

FN_CTLDATA* OBAPI FN_CtlIsActive(obThis* C, FN_CTLDATA* rec) {
  for (FN_CTLDATA* r : ActiveRecords(C))
    if (r == rec) return rec;
  return nullptr;
}

FN_CTLDATA* OBAPI FN_CtlFromObj(obThis* C, OB_OBJECT* object) {
  if (!object) return nullptr;
  // A visual object's first field holds its window (a drawing object's its
  // container's, a data store's something else): the record found there is
  // the object's only when it names the object. The word is read without a
  // look at the object's class: a handle that names no window finds none.
  // A local instance's word is read in place: every event fired on an
  // object without its record at hand (a posted one among them) asks.
  const OT_DATA_NODE* first = object->local ? object->local->field_item(0) : nullptr;
  HWND window = (HWND)(uintptr_t)(object->local ? (first ? first->value : 0) : ob_get_ulong_field(C, object, 0));
  if (FN_CTLDATA* rec = FN_CtlFromWnd(window); rec && rec->object == object) return rec;
  for (FN_CTLDATA* rec : ActiveRecords(C))
    if (rec->object == object) return rec;
  return nullptr;
}

int32_t OBAPI FN_ActiveWindowCount(obThis* C) {
  int32_t n = 0;
  for (FN_CTLDATA* rec : ActiveRecords(C)) n += rec->class_id != FN_CLASS_DATASTORE;
  return n;
}

void OBAPI FN_RtBroadcastClass(obThis* C, uint32_t class_id, UINT message, WPARAM wparam, LPARAM lparam) {
  for (FN_CTLDATA* rec : ActiveRecords(C))
    if (rec->class_id == class_id && rec->window) SendMessageA(rec->window, message, wparam, lparam);
}

// The pages attached to a tab at run time leave its page list and control
// array when the tab's record goes, which is before theirs (a tab is active
// before any page is opened on it): their instances are destroyed with
// their own records, and the tab's array, released later with the window,
// then names none of them.
static void release_attached_pages(obThis* C, FN_CTLDATA* rec) {
  if (rec->class_id != KV_SYSCLASS_TAB) return;
  for (FN_CTLDATA* page = rec->first_child; page;) {
    FN_CTLDATA* next = page->next_sibling;
    if (page->owns_object) FN_UserObjectUnlink(C, rec, page);
    page = next;
  }
}

// The records a window's end takes with it: the controls it owns first,
// then its own record; the list goes when nothing is left in it.
int32_t OBAPI FN_WndDeactivate(obThis* C, HWND window) {
  FN_WndMenuDeactivate(C, window);
  SH_LIST* list = fn_active_list(C);
  for (FN_CTLDATA* rec = (FN_CTLDATA*)shlist_get_first(list); rec;) {
    if (rec->owner_window != window || rec->class_id == FN_CLASS_WINDOW) {
      rec = (FN_CTLDATA*)shlist_get_next(list);
      continue;
    }
    SH_LIST_NODE* at = shlist_curr_node(list);
    release_attached_pages(C, rec);
    if (rec->owns_object && rec->object) ob_destroy_obinst(C, rec->object);
    shlist_set_current(list, at);
    ob_clear_instance_ref(C, (uint32_t*)&rec->object);
    shlist_remove(list);
    // A control window that outlives its record no longer leads to it.
    if (rec->control_kind != FN_KIND_DRAWING && IsWindow(rec->window) &&
        GetPropA(rec->window, MAKEINTATOM(fn_ctldata_atom())) == (HANDLE)rec)
      RemovePropA(rec->window, MAKEINTATOM(fn_ctldata_atom()));
    if (rec->control_kind == FN_KIND_DRAWING)
      FN_CtlFreeClassData(C, rec);
    else
      FN_CtlFree(C, rec);
    kvstg_fee(ob_pool(C), rec);
    rec = (FN_CTLDATA*)shlist_get_curr(list);
  }
  if (FN_CTLDATA* own = FN_ActiveFindWnd(C, window)) {
    ob_clear_instance_ref(C, (uint32_t*)&own->object);
    FN_CtlFree(C, own);
    RemovePropA(window, MAKEINTATOM(fn_ctldata_atom()));
    // FN_CtlFree released the window's DDE conversation and server lists;
    // an exchange the window is still handling ends with it. (An exchange
    // of another window goes on: its event may be what closes this one.)
    FN_RTCONTEXT* rt = fn_rt_context(C);
    if (rt->dde_partner && rt->dde_receiver == window) {
      rt->dde_partner = nullptr;
      rt->dde_lparam = 0;
    }
    fn_active_remove(C, own);
    kvstg_fee(ob_pool(C), own);
  }
  const bool only_stores = FN_ActiveWindowCount(C) == 0;
  if (list && shlist_get_count(list) == 0) {
    shlist_delete(list);
    fn_rt_context(C)->active_objects = nullptr;
  }
  return only_stores ? 1 : 0;
}
