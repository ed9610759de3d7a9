// The methods of tabs on their pages: a page opened into a variable (with a
// parameter in the message object), closed, moved and selected by number,
// class name or object; and a user object's methods as a page, whether its
// controls exist and making them now.
#include <string.h>

#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/methods/fnscript_local.h"
#include "fntab.h"
#include "fntab_local.h"
#include "shell/objcontrols/fnuser.h"
#include "shell/api/fnwindow.h"
#include "kvcrt.h"
#include "kvstg.h"
#include "core/api/obclass.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"

namespace {

constexpr const char* kCreateOnDemand = "CreateOnDemand";

int32_t answer(obThis* C, int32_t value, bool null = false) {
  fn_return_int(C, (int16_t)value, null);
  return 1;
}

// The page made from the instance as a child of the tab: attached, the
// pages laid out, moved to the place asked. 1, or -1 with nothing left.
int32_t open_page(obThis* C, FN_CTLDATA* tab, OB_OBJECT* object, int16_t index) {
  auto* rec = (FN_CTLDATA*)kvstg_alc(ob_pool(C), sizeof(FN_CTLDATA), nullptr);
  if (rec == nullptr) return -1;
  memset(rec, 0, sizeof *rec);
  if (!FN_CtlDataInit(C, object, ob_get_obinst_system_class(C, object) & 0xFFFF, rec)) {
    kvstg_fee(ob_pool(C), rec);
    return -1;
  }
  rec->width = rec->height = 0;
  // Scripts run while it is made cannot destroy it.
  uint32_t hold = (uint32_t)(uintptr_t)object;
  ob_insert_inst_ref_dbg(C, object, &hold, "fntab", __LINE__);
  const auto* data = (const FN_TABDATA*)tab->class_data;
  const bool on_demand = data && data->create_on_demand;
  if (on_demand) SetPropA(tab->window, kCreateOnDemand, (HANDLE)1);
  const int32_t made = FN_CtlCreate(C, rec, tab->window);
  if (on_demand) RemovePropA(tab->window, kCreateOnDemand);
  int32_t result = -1;
  if (made) {
    FN_UserObjectAttach(C, tab, rec);
    FN_TabResize(C, tab);
    const int32_t own = (int32_t)fn_page_word(rec, kFnPageIndex);
    // The control array follows the tabs' order.
    if (index - 1 >= 0 && index - 1 < own && FN_TabMove(tab, own, index - 1)) FN_CtlRebuildControlArray(C, tab);
    result = 1;
  } else {
    FN_CtlFreeClassData(C, rec);
    kvstg_fee(ob_pool(C), rec);
  }
  ob_clear_instance_ref(C, &hold);
  return result;
}

// Opens the page the arguments read name; the parameter is written into
// the message object, or its parameters are cleared without one.
int32_t open_tab_as(obThis* C, const FnCall& call, FnVariable& v, const FnParm* parm, const char* class_name,
                    int16_t index) {
  if (call.null || v.null || !v.packet) return answer(C, -1, true);
  if (!call.rec) return answer(C, -1);
  if (!parm)
    fnClearMessageParms(C);
  else if (!fn_write_parms(C, *parm))
    return answer(C, -1);
  const uint32_t parent = (uint32_t)(uintptr_t)call.object;
  OB_OBJECT* object = class_name ? ot_create_obinst_with_name(C, &v.packet, 0, class_name, parent)
                                 : ot_create_obinst_at_lval(C, &v.packet, 0, parent);
  if (object == nullptr) return answer(C, -1);
  return answer(C, open_page(C, call.rec, object, index));
}

int32_t open_tab(obThis* C, uint32_t argc, bool with_parm) {
  FnCall call = fn_begin_call(C);
  FnVariable v = fn_next_variable(C);
  FnParm parm;
  if (with_parm) parm = fn_next_parm(C);
  const char* class_name = argc == (with_parm ? 4u : 3u) ? fn_next_text(C, &call) : nullptr;
  const int16_t index = fn_next_int(C, &call);
  const int32_t result = open_tab_as(C, call, v, with_parm ? &parm : nullptr, class_name, index);
  fn_free_parm(C, parm);
  return result;
}

}  // namespace

int32_t OBAPI fnTCOpenTab(obThis* C, uint32_t argc) { return open_tab(C, argc, false); }
int32_t OBAPI fnTCOpenTabWithParm(obThis* C, uint32_t argc) { return open_tab(C, argc, true); }

int32_t OBAPI fnTCCloseTab(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  uint32_t inst = 0;
  int32_t null = 0;
  ot_get_obinstarg(C, &inst, &null);
  if (call.null || null) return answer(C, -1, true);
  FN_CTLDATA* page = inst ? FN_CtlFromObj(C, (OB_OBJECT*)(uintptr_t)inst) : nullptr;
  if (!call.rec || !page || !page->window || GetParent(page->window) != call.rec->window) return answer(C, -1);
  SendMessageA(call.rec->window, TCM_DELETEITEM, fn_page_word(page, kFnPageIndex), 0);
  const int32_t closed = FN_UserObjectClose(C, page);
  fn_tab_number_pages(call.rec);
  return answer(C, closed);
}

int32_t OBAPI fnTCMoveTab(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t from = fn_next_int(C, &call);
  const int16_t to = fn_next_int(C, &call);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  const int32_t moved = FN_TabMove(call.rec, from - 1, to - 1);
  FN_CtlRebuildControlArray(C, call.rec);
  return answer(C, moved ? 1 : -1);
}

// By number from 1, by class name without regard to case, or by the page
// object; the answer is 1 for a tab that exists, also when its selection is
// refused.
int32_t OBAPI fnTCSelectTab(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const OT_DATA_NODE* arg = ot_get_next_evaled_arg(C);
  if (arg == nullptr || (arg->flags & OT_FLAG_NULL)) call.null = true;
  if (call.null || !call.rec) return answer(C, -1, call.null);
  int32_t position = 0;
  if (arg->type == OT_INTEGER) {
    position = (int16_t)arg->value - 1;
  } else {
    const char* name = arg->type == OT_STRING ? (const char*)ot_get_valptr(C, arg) : nullptr;
    for (FN_CTLDATA* page = call.rec->first_child; page; page = page->next_sibling, ++position) {
      if (name == nullptr ? page->object == (OB_OBJECT*)(uintptr_t)arg->value
                          : page->object && _mbsicmp((const unsigned char*)ob_class_name(
                                                         C, ob_get_obinst_class_hndl(C, page->object)),
                                                     (const unsigned char*)name) == 0)
        break;
    }
  }
  if (position < 0 || position >= (int32_t)SendMessageA(call.rec->window, TCM_GETITEMCOUNT, 0, 0))
    return answer(C, -1);
  FN_TabSetCurSel(C, call.rec, position);
  return answer(C, 1);
}

int32_t OBAPI fnPageCreated(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const bool created = call.rec && fn_is_page(call.rec) && fn_page_word(call.rec, kFnPageCreated);
  const OT_DATA_NODE item{created ? 1u : 0u, (uint16_t)(call.null ? 0x0501 : 0x0500), OT_BOOLEAN};
  ot_set_return_val(C, &item);
  return 1;
}

int32_t OBAPI fnCreatePage(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  if (!fn_is_page(call.rec) || fn_page_word(call.rec, kFnPageCreated)) return answer(C, -1);
  fn_page_create_controls(C, call.rec, true);
  return answer(C, 1);
}
