// The script functions that open and close windows and sheets: Open and
// OpenWithParm (with a class name and a parent window), OpenSheet and
// OpenSheetWithParm (with a position and an arrangement), Close and
// CloseWithReturn, and the message object's parameters they pass; with the
// argument helpers the other window and control methods share.
#include "shell/events/evtfire_local.h"
#include "shell/api/fnactive.h"
#include "fnmainwnd.h"
#include "shell/methods/fnscript_local.h"
#include "shell/api/fnwindow.h"
#include "kvstg.h"
#include "lmi.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"

namespace {

void return_int(obThis* C, int16_t value, bool null) { fn_return_int(C, value, null); }

bool is_null(const OT_DATA_NODE* item) { return !item || (item->flags & OT_FLAG_NULL); }

using Parm = FnParm;
using Variable = FnVariable;

// The arguments after the variable (and the parameter): an optional class
// name, the parent or frame window, and for sheets a position and an
// arrangement.
struct Rest {
  bool null = false;
  OT_VALUE_ARG class_data{};  // the class name's text, freed by the caller
  const char* class_name = nullptr;
  bool has_window = false;
  FN_CTLDATA* window = nullptr;  // the window's record, null when not open
  int32_t position = -1;
  int32_t arrangement = FN_SHEET_CASCADED;
};

// count: the arguments left; a string first is the class name.
Rest next_rest(obThis* C, uint32_t count, bool sheet) {
  Rest rest;
  if (count == 0) return rest;
  OT_DATA_NODE* first = ot_get_next_evaled_arg(C);
  OT_DATA_NODE* window_arg = first;
  if (first && first->type == OT_STRING) {
    rest.class_data = ot_item_value_arg(C, first);
    rest.null = rest.class_data.null;
    rest.class_name = (const char*)rest.class_data.data;
    --count;
    window_arg = count ? ot_get_next_evaled_arg(C) : nullptr;
  }
  if (window_arg) {
    rest.has_window = true;
    --count;
    if (is_null(window_arg)) rest.null = true;
    else if (OB_OBJECT* object = (OB_OBJECT*)(uintptr_t)window_arg->value) rest.window = FN_CtlFromObj(C, object);
  }
  if (!sheet) return rest;
  int32_t null = 0;
  if (count > 0) {
    rest.position = ot_get_intarg(C, &null) - 1;
    rest.null = rest.null || null;
    --count;
  }
  if (count > 0) {
    rest.arrangement = ot_get_simple_intarg(C, &null);
    rest.null = rest.null || null;
  }
  return rest;
}

// A new instance in the variable, opened by the window layer while a
// counted local reference holds it; one whose opening failed is destroyed.
template <typename OpenFn>
int16_t create_and_open(obThis* C, Variable& v, const Rest& rest, OpenFn open) {
  int16_t result = -1;
  OB_OBJECT* made = rest.class_name ? ot_create_obinst_with_name(C, &v.packet, 0, rest.class_name, 0)
                                    : ot_create_obinst_at_lval(C, &v.packet, 0, 0);
  if (made) {
    uint32_t hold = (uint32_t)(uintptr_t)made;
    ob_insert_inst_ref_dbg(C, made, &hold, "fnshow", __LINE__);
    result = (int16_t)open(made);
    // A destroyed instance clears the words that hold it.
    const bool exists = hold != 0;
    ob_clear_instance_ref(C, &hold);
    if (result == -1 && exists) ob_destroy_obinst(C, made);
  }
  LMI_StopRuntimeWorkUnit(C, 0);
  return result;
}

// The open functions: the variable, the parameter when given, then the
// class name and the parent window (for a sheet the frame, the position
// and the arrangement). An open window only comes to the top, a sheet is
// activated in its MDI client.
int32_t open_with(obThis* C, Variable& v, const Parm& parm, const Rest& rest, bool with_parm, bool sheet) {
  if (v.null || rest.null || !v.packet || (sheet && !rest.has_window)) {
    return_int(C, 0, true);
    return 1;
  }
  if (v.held && !v.rec) {
    return_int(C, -1, false);
    return 1;
  }
  if (rest.has_window && !rest.window) {
    return_int(C, -1, false);
    return rt_error(C, RT_ERR_NULL_OBJECT);
  }
  if (v.rec) {
    if (sheet)
      SendMessageA(GetParent(v.rec->window), WM_MDIACTIVATE, (WPARAM)v.rec->window, 0);
    else
      SetWindowPos(v.rec->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return_int(C, 1, false);
    return 1;
  }
  if (with_parm) fn_write_parms(C, parm);
  HWND window = rest.window ? rest.window->window : nullptr;
  const int16_t result = create_and_open(C, v, rest, [&](OB_OBJECT* made) {
    if (sheet) return FN_WndOpenSheet(C, made, window, rest.position, rest.arrangement);
    if (!with_parm) fnClearMessageParms(C);
    return FN_WndOpen(C, made, window);
  });
  return_int(C, result, parm.null);
  return 1;
}

// The class name's text and the parameter's are freed on every path.
int32_t open_any(obThis* C, uint32_t argc, bool with_parm, bool sheet) {
  Variable v = fn_next_variable(C);
  Parm parm;
  if (with_parm) parm = fn_next_parm(C);
  const uint32_t used = with_parm ? 2 : 1;
  const Rest rest = next_rest(C, argc > used ? argc - used : 0, sheet);
  const int32_t answer = open_with(C, v, parm, rest, with_parm, sheet);
  ot_free_value_arg(C, &rest.class_data);
  fn_free_parm(C, parm);
  return answer;
}

FN_WNDDATA* window_data(const FN_CTLDATA* rec) {
  return rec && rec->class_id == FN_CLASS_WINDOW ? (FN_WNDDATA*)rec->runtime_data : nullptr;
}

// The window argument's open window record, or null; *null its null flag.
FN_CTLDATA* next_window(obThis* C, bool* null) {
  uint32_t object = 0;
  int32_t flag = 0;
  ot_get_obinstarg(C, &object, &flag);
  *null = flag != 0;
  return !flag && object ? FN_CtlFromObj(C, (OB_OBJECT*)(uintptr_t)object) : nullptr;
}

// Whether the window is an ancestor of the window whose event runs now.
bool encloses_event_window(obThis* C, HWND window) {
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  if (!rt || !rt->event_window) return false;
  for (HWND up = GetParent(rt->event_window); up; up = GetParent(up))
    if (up == window) return true;
  return false;
}

}  // namespace

void fn_return_int(obThis* C, int16_t value, bool null) {
  OT_DATA_NODE item{(uint16_t)value, (uint16_t)(null ? 0x0501 : 0x0500), OT_INTEGER};
  ot_set_return_val(C, &item);
}

FnParm fn_next_parm(obThis* C) {
  FnParm parm;
  OT_DATA_NODE* arg = ot_get_next_evaled_arg(C);
  parm.null = is_null(arg);
  if (!arg || parm.null) return parm;
  if (arg->type == OT_STRING) {
    parm.text = (const char*)ot_get_valptr(C, arg);
    parm.text_owned = ot_arg_data_owned(arg) != 0;
  } else if (arg->type < OT_TYPE_COUNT) {
    parm.number = ot_get_double_value(C, arg);
  } else {
    parm.object = (OB_OBJECT*)(uintptr_t)arg->value;
  }
  return parm;
}

void fn_free_parm(obThis* C, const FnParm& parm) {
  if (parm.text_owned && parm.text) kvstg_fee(C->pool, (void*)parm.text);
}

bool fn_write_parms(obThis* C, const FnParm& parm) {
  OB_OBJECT* msg = fn_message_object(C);
  if (!msg) return false;
  const uint16_t null = parm.null ? OT_FLAG_NULL : 0;
  OT_DATA_NODE text{(uint32_t)(uintptr_t)(parm.null ? nullptr : ob_dup_string(C, parm.text ? parm.text : "")),
                    (uint16_t)(OB_FLD_FLAGS_STRING | null), OT_STRING};
  ob_set_field_handing_over(C, msg, FN_MSG_STRINGPARM, &text);
  double* number = parm.null ? nullptr : ob_alloc_double(C);
  if (number) *number = parm.number;
  OT_DATA_NODE value{(uint32_t)(uintptr_t)number, (uint16_t)(OB_FLD_FLAGS_STRING | null), OT_DOUBLE};
  ob_set_field_handing_over(C, msg, FN_MSG_DOUBLEPARM, &value);
  ob_set_obinst_field(C, msg, FN_MSG_OBJECTPARM, parm.null ? nullptr : parm.object);
  // No object is not null; a null parameter is.
  if (OT_DATA_NODE* object = ob_get_field_data(C, msg, FN_MSG_OBJECTPARM))
    object->flags = (uint16_t)((object->flags & ~OT_FLAG_NULL) | null);
  return true;
}

FnVariable fn_next_variable(obThis* C) {
  FnVariable v;
  v.packet = fn_next_ref(C, &v.null);
  if (!v.null) v.held = (OB_OBJECT*)(uintptr_t)ot_refpak_target(C, v.packet)->value;
  if (v.held) v.rec = FN_CtlFromObj(C, v.held);
  return v;
}

OB_OBJECT* fn_this_object(obThis* C, bool* null) {
  OT_DATA_NODE item{};
  ot_get_curr_obinst_expr(C, &item, nullptr);
  *null = (item.flags & OT_FLAG_NULL) != 0;
  return *null ? nullptr : (OB_OBJECT*)(uintptr_t)item.value;
}

void OBAPI fnClearMessageParms(obThis* C) { fn_write_parms(C, FnParm{}); }

int32_t OBAPI fnOpenWnd(obThis* C, uint32_t argc) { return open_any(C, argc, false, false); }

int32_t OBAPI fnOpenWithParm(obThis* C, uint32_t argc) { return open_any(C, argc, true, false); }

int32_t OBAPI fnOpenSheet(obThis* C, uint32_t argc) { return open_any(C, argc, false, true); }

int32_t OBAPI fnOpenSheetWithParm(obThis* C, uint32_t argc) { return open_any(C, argc, true, true); }

int32_t OBAPI fnCloseWnd(obThis* C, uint32_t argc) {
  (void)argc;
  bool null = false;
  FN_CTLDATA* rec = next_window(C, &null);
  if (null) {
    return_int(C, 0, true);
    return 1;
  }
  int16_t result = -1;
  if (rec) {
    // Inside its own close query the window is already closing: nothing
    // more is sent.
    const FN_WNDDATA* data = window_data(rec);
    if (data && data->closing) {
      result = 1;
    } else {
      fnClearMessageParms(C);
      result = SendMessageA(rec->window, WM_CLOSE, 0, 0) == 0 ? 1 : -1;
    }
  }
  return_int(C, result, false);
  return 1;
}

int32_t OBAPI fnCloseWithReturn(obThis* C, uint32_t argc) {
  (void)argc;
  bool null = false;
  FN_CTLDATA* rec = next_window(C, &null);
  const Parm parm = fn_next_parm(C);
  const FN_WNDDATA* data = window_data(rec);
  int16_t result = -1;
  if (!null && data && data->kind == FN_WND_RESPONSE && !encloses_event_window(C, rec->window)) {
    fn_write_parms(C, parm);
    result = SendMessageA(rec->window, WM_CLOSE, 0, 0) == 0 ? 1 : -1;
  }
  fn_free_parm(C, parm);
  return_int(C, result, null || parm.null);
  return 1;
}
