// The methods of progress and track bars, Drag of every draggable control,
// the global ClassName of any value, and the graph-control access the
// engine library reaches by export.
#include "shell/api/fnactive.h"
#include "fnbar.h"
#include "shell/dragdrop/fndrag.h"
#include "ole/api/kvroicontrol.h"
#include "fnscript_local.h"
#include "kvsysclass.h"
#include "core/api/obclass.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"

namespace {

// The bars' own messages, by number.
constexpr UINT kProgressSetRange = 0x0401, kProgressDelta = 0x0403, kProgressStep = 0x0405,
               kTrackSetSelection = 0x040A;
// Compared with the first 32-bit word of a control's class data.
constexpr uint32_t kScatterGraph = 13;

// The message sent with the arguments the call read; 1, or -1 without a
// control.
int32_t send(obThis* C, FnCall& call, UINT message, WPARAM wparam, LPARAM lparam) {
  // Callers read their arguments first, since the null mark is tested here. A null argument
  // answers -1 marked null, even when the control is missing too; a missing control alone answers
  // a plain -1.
  if (call.null || !call.rec) {
    fn_return_int(C, -1, call.null);
    return 1;
  }
  // The control's reply is dropped, so the 1 below says only that the message was sent.
  SendMessageA(call.rec->window, message, wparam, lparam);
  fn_return_int(C, 1, false);
  return 1;
}

const FN_CTLDATA* record_of(obThis* C, OB_OBJECT* object) { return object ? FN_CtlFromObj(C, object) : nullptr; }

// The block must hold at least four bytes when it is there; an absent one reads as 0.
uint32_t first_word(const void* data) { return data ? *(const uint32_t*)data : 0; }

void return_class_name(obThis* C, OB_OBJECT* object, bool null) {
  OB_GROUP* group = nullptr;
  const uint16_t id = ob_get_obinst_class_id(C, object, &group);
  // An object without a class id or group, or whose class has no name, answers an empty text.
  const char* name = id != OB_NO_CLASS && group ? ob_class_name(C, OB_HNDL(group->group_id, id)) : nullptr;
  fn_return_text(C, name ? name : "", null);
}

}  // namespace

int32_t OBAPI fnPRSetRange(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  // The declarators run left to right, so low takes the first argument and high the second. For 0
  // and 200 the packed value is 0x00C80000, low in the lower word.
  const int16_t low = fn_next_int(C, &call), high = fn_next_int(C, &call);
  return send(C, call, kProgressSetRange, 0, MAKELPARAM(low, high));
}

int32_t OBAPI fnPRStepIt(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  return send(C, call, kProgressStep, 0, 0);
}

int32_t OBAPI fnPROffsetPos(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t increment = fn_next_int(C, &call);
  // Widened with its sign, so an increment of -5 arrives as -5 and not as 65531.
  return send(C, call, kProgressDelta, (WPARAM)(intptr_t)increment, 0);
}

int32_t OBAPI fnTRSetSelectionRange(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t start = fn_next_int(C, &call), end = fn_next_int(C, &call);
  return send(C, call, kTrackSetSelection, 1, MAKELPARAM(start, end));
}

int32_t OBAPI fnDrag(obThis* C, uint32_t) {
  bool null = false;
  OB_OBJECT* object = fn_this_object(C, &null);
  if (null || !object) {
    fn_return_int(C, -1, true);
    return 1;
  }
  const uint32_t system_class = ob_get_obinst_system_class(C, object) & 0xFFFF;
  // These two classes leave before the mode argument is read, so a null mode cannot make their
  // answer null.
  if (system_class == KV_SYSCLASS_OLECONTROL || system_class == KV_SYSCLASS_OLECUSTOMCONTROL) {
    fn_return_int(C, (int16_t)fnOleDrag(C, object), false);
    return 1;
  }
  int32_t mode_null = 0;
  const int32_t answer = FN_DragControl(C, object, &mode_null);
  // A null mode marks the answer null, whatever number came back.
  fn_return_int(C, (int16_t)answer, mode_null != 0);
  return 1;
}

int32_t OBAPI fnClassName(obThis* C, uint32_t) {
  OT_DATA_NODE* value = ot_get_next_evaled_arg(C);
  const bool null = !value || (value->flags & OT_FLAG_NULL);
  if (!value) {
    fn_return_text(C, "", true);
    return 1;
  }
  if (fn_class_typed(value)) {
    // An object reference names its object's class; an enumerated value
    // names nothing.
    if (null || !fn_holds_object(value)) {
      fn_return_text(C, "", null);
    } else if (!value->value) {
      // A reference not marked null but holding no object raises the error, and the call still
      // gets an empty text as its return value.
      rt_error(C, RT_ERR_NULL_OBJECT);
      fn_return_text(C, "", false);
    } else {
      return_class_name(C, (OB_OBJECT*)(uintptr_t)value->value, false);
    }
    return 1;
  }
  // Any other value is named by its type alone, so an integer gives "integer" whatever it holds; a
  // null one keeps the null mark.
  const char* name = ot_get_class_name(C, nullptr, value->type);
  fn_return_text(C, name ? name : "", null);
  return 1;
}

uint32_t OBAPI GR_GetHandle(obThis* C, OB_OBJECT* object) {
  const FN_CTLDATA* rec = record_of(C, object);
  return rec ? (uint32_t)(uintptr_t)rec->window : 0;
}

uint32_t OBAPI GR_IsRowscriber(obThis* C, OB_OBJECT* object) {
  const FN_CTLDATA* rec = record_of(C, object);
  // A data store counts as well.
  return rec && (rec->class_id == KV_SYSCLASS_ROWSCRIBER || rec->class_id == KV_SYSCLASS_DATASTORE) ? 1 : 0;
}

uint32_t OBAPI GR_GetPGraph(obThis* C, OB_OBJECT* object) {
  const FN_CTLDATA* rec = record_of(C, object);
  // 0 stands alike for no record, no runtime data and a first word of 0.
  return rec ? first_word(rec->runtime_data) : 0;
}

uint32_t OBAPI GR_IsGraphTypeScatter(obThis* C, OB_OBJECT* object) {
  const FN_CTLDATA* rec = record_of(C, object);
  // Missing class data reads as 0, which differs from 13, so the answer is 0.
  return rec && first_word(rec->class_data) == kScatterGraph ? 1 : 0;
}
