// The script function that opens a window into a window variable, and the
// reset of the message object's parameters that opening and closing do.
#include "fnactive.h"
#include "fnwindow.h"
#include "lmi.h"
#include "obfield.h"
#include "obinst.h"
#include "obref.h"
#include "otarglist.h"
#include "otrefpak.h"

namespace {

void return_int(obThis* C, int16_t value, bool null) {
  OT_DATA_NODE item{(uint16_t)value, (uint16_t)(null ? 0x0501 : 0x0500), OT_INTEGER};
  ot_set_return_val(C, &item);
}

}  // namespace

void OBAPI fnClearMessageParms(obThis* C) {
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  OB_OBJECT* msg = rt ? (OB_OBJECT*)rt->message_object : nullptr;
  if (!msg) return;
  OT_DATA_NODE text{(uint32_t)(uintptr_t)ob_dup_string(C, ""), OB_FLD_FLAGS_STRING, OT_STRING};
  ob_set_field_handing_over(C, msg, FN_MSG_STRINGPARM, &text);
  double* zero = ob_alloc_double(C);
  if (zero) *zero = 0.0;
  OT_DATA_NODE number{(uint32_t)(uintptr_t)zero, OB_FLD_FLAGS_STRING, OT_DOUBLE};
  ob_set_field_handing_over(C, msg, FN_MSG_DOUBLEPARM, &number);
  ob_set_obinst_field(C, msg, FN_MSG_OBJECTPARM, nullptr);
  // No object, yet not null.
  if (OT_DATA_NODE* object = ob_get_field_data(C, msg, FN_MSG_OBJECTPARM)) object->flags &= ~OT_FLAG_NULL;
}

// UNFINISHED: the overloads with a parent window and a class name take the
// slots after this one once they are bound.
int32_t OBAPI fnOpenWnd(obThis* C, uint32_t argc) {
  (void)argc;
  OT_DATA_NODE* arg = ot_get_next_lvalue_arg(C, nullptr);
  OT_REFPAK* packet =
      arg && (arg->flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK ? (OT_REFPAK*)(uintptr_t)arg->value : nullptr;
  const OT_DATA_NODE* variable = packet ? ot_refpak_target(C, packet) : nullptr;
  if (!variable || (variable->flags & OT_FLAG_NULL)) {
    return_int(C, 0, true);
    return 1;
  }
  OB_OBJECT* held = (OB_OBJECT*)(uintptr_t)variable->value;
  int16_t result = -1;
  if (held) {
    // An open window comes to the top; an instance without window is a
    // failure.
    if (FN_CTLDATA* rec = FN_CtlFromObj(C, held)) {
      SetWindowPos(rec->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      result = 1;
    }
    return_int(C, result, false);
    return 1;
  }
  if (OB_OBJECT* made = ot_create_obinst_at_lval(C, &packet, 0, 0)) {
    fnClearMessageParms(C);
    uint32_t hold = (uint32_t)(uintptr_t)made;
    ob_insert_inst_ref_dbg(C, made, &hold, "fnshow", 1);
    result = (int16_t)FN_WndOpen(C, made, nullptr);
    // A destroyed instance clears the words that hold it.
    const bool exists = hold != 0;
    ob_clear_instance_ref(C, &hold);
    if (result == -1 && exists) ob_destroy_obinst(C, made);
  }
  LMI_StopRuntimeWorkUnit(C, 0);
  return_int(C, result, false);
  return 1;
}
