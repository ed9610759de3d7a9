// The window methods that place a user object into an open window while the
// application runs and take it out again: OpenUserObject (with a class
// name and a position), OpenUserObjectWithParm (the parameter passed in the
// message object) and CloseUserObject; and the user object's methods kept
// for VBX controls.
#include "shell/api/fnactive.h"
#include "fnscript_local.h"
#include "shell/objcontrols/fnuser.h"
#include "shell/api/fnwindow.h"
#include "kvsysclass.h"
#include "core/api/obinst.h"
#include "core/api/obtypedef.h"
#include "core/api/otarglist.h"

namespace {

bool is_null(const OT_DATA_NODE* item) { return !item || (item->flags & OT_FLAG_NULL); }

// The arguments after the variable (and the parameter): a class name or x
// first, then x and y.
struct Place {
  bool null = false;
  OT_VALUE_ARG class_data{};  // the class name's text, freed by the caller
  const char* class_name = nullptr;
  int16_t x = 0, y = 0;
};

Place next_place(obThis* C, uint32_t count) {
  Place p;
  if (count == 0) return p;
  OT_DATA_NODE* first = ot_get_next_evaled_arg(C);
  int32_t null = 0;
  --count;
  if (first && first->type == OT_STRING) {
    p.class_data = ot_item_value_arg(C, first);
    p.null = p.class_data.null;
    p.class_name = (const char*)p.class_data.data;
    if (count < 2) return p;
    p.x = ot_get_intarg(C, &null);
    p.null = p.null || null;
  } else {
    p.null = is_null(first);
    p.x = first ? (int16_t)first->value : 0;
    if (count < 1) return p;
  }
  p.y = ot_get_intarg(C, &null);
  p.null = p.null || null;
  return p;
}

bool is_visual(obThis* C, OB_OBJECT* object) {
  return ob_is_class_descendant(C, OB_HNDL(C->system_group_id, KV_SYSCLASS_DRAGOBJECT),
                                ob_get_obinst_class_hndl(C, object)) != 0;
}

// The common road: the window's record, the variable's instance (made when
// it holds none, with the window as its parent), then the opening.
void open_with(obThis* C, OB_OBJECT* window, bool window_null, FnVariable& v, const FnParm& parm, const Place& place,
               bool with_parm) {
  if (window_null || v.null || place.null || !v.packet) {
    fn_return_int(C, -1, true);
    return;
  }
  FN_CTLDATA* rec = window ? FN_CtlFromObj(C, window) : nullptr;
  if (!rec) {
    fn_return_int(C, -1, false);
    return;
  }
  if (with_parm && !fn_write_parms(C, parm)) {
    fn_return_int(C, -1, false);
    return;
  }
  int16_t result = -1;
  OB_OBJECT* object = v.held;
  if (!object)
    object = place.class_name
                 ? ot_create_obinst_with_name(C, &v.packet, 0, place.class_name, (uint32_t)(uintptr_t)window)
                 : ot_create_obinst_at_lval(C, &v.packet, 0, (uint32_t)(uintptr_t)window);
  if (object && !v.rec && (with_parm || is_visual(C, object)))
    result = (int16_t)FN_UserObjectOpen(C, rec, object, place.x, place.y, with_parm ? 1 : 0);
  fn_return_int(C, result, parm.null);
}

// The class name's text and the parameter's are freed on every path.
int32_t open_user_object(obThis* C, uint32_t argc, bool with_parm) {
  bool window_null = false;
  OB_OBJECT* window = fn_this_object(C, &window_null);
  FnVariable v = fn_next_variable(C);
  FnParm parm;
  if (with_parm) parm = fn_next_parm(C);
  const uint32_t used = with_parm ? 2 : 1;
  const Place place = next_place(C, argc > used ? argc - used : 0);
  open_with(C, window, window_null, v, parm, place, with_parm);
  ot_free_value_arg(C, &place.class_data);
  fn_free_parm(C, parm);
  return 1;
}

}  // namespace

int32_t OBAPI fnOpenUserObject(obThis* C, uint32_t argc) { return open_user_object(C, argc, false); }

int32_t OBAPI fnOpenUserObjectWithParm(obThis* C, uint32_t argc) { return open_user_object(C, argc, true); }

int32_t OBAPI fnCloseUserObject(obThis* C, uint32_t) {
  bool window_null = false;
  OB_OBJECT* window = fn_this_object(C, &window_null);
  uint32_t object = 0;
  int32_t null = 0;
  ot_get_obinstarg(C, &object, &null);
  if (window_null || null) {
    fn_return_int(C, -1, true);
    return 1;
  }
  FN_CTLDATA* rec = window && object ? FN_CtlFromObj(C, (OB_OBJECT*)(uintptr_t)object) : nullptr;
  fn_return_int(C, rec ? (int16_t)FN_UserObjectClose(C, rec) : -1, false);
  return 1;
}

// The methods kept for VBX user objects: this runtime hosts none, so each
// reads its arguments and does nothing.
namespace {

int32_t vbx_method(obThis* C, bool text_first, uint32_t ints, bool variable) {
  FnCall call = fn_begin_call(C);
  if (text_first) {
    const OT_VALUE_ARG text = ot_next_value_arg(C);
    if (text.null) call.null = true;
    ot_free_value_arg(C, &text);
  }
  for (uint32_t k = 0; k < ints; ++k) fn_next_int(C, &call);
  // The variable is not written; one holding null makes the answer null.
  if (variable && fn_next_variable(C).null) call.null = true;
  fn_return_int(C, -1, call.null);
  return 1;
}

}  // namespace

int32_t OBAPI fnVBXAddItem(obThis* C, uint32_t) { return vbx_method(C, true, 0, false); }

int32_t OBAPI fnVBXDeleteItem(obThis* C, uint32_t) { return vbx_method(C, false, 1, false); }

int32_t OBAPI fnVBXInsertItem(obThis* C, uint32_t) { return vbx_method(C, true, 1, false); }

int32_t OBAPI fnEventParmDouble(obThis* C, uint32_t) { return vbx_method(C, false, 1, true); }

int32_t OBAPI fnEventParmString(obThis* C, uint32_t) { return vbx_method(C, false, 1, true); }
