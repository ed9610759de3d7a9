// The end of every failed dotted access: the control's script may handle
// the failure in its "error" event (go on with a NULL value, or with a
// value of its own when one is wanted); otherwise the runtime error is
// raised.
#include "api/api/rzdotted.h"
#include "core/api/rzinstance.h"
#include "core/api/rzlibrary.h"
#include "kvobinst.h"
#include "kvscriptargs.h"
#include "kvscriptevent.h"
#include "kvsysclass.h"
#include "windows.h"

namespace {

// The engine's string resource naming the event.
constexpr UINT kErrorEventName = 269;

// The actions the event may set; it starts at "fail".
constexpr uint32_t kFail = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONFAIL;
constexpr uint32_t kIgnore = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONIGNORE;
constexpr uint32_t kSubstitute = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE;

// Flag words of the event's arguments: a 16-bit value, a text shared with
// the caller's pool, an enumerated value.
constexpr uint16_t kFlags16 = 0x0500, kFlagsText = 0x0D00, kFlagsEnum = 0x0502;

// The event's arguments: number, text, window or menu, object, script,
// line, and the action and return value by reference.
constexpr uint32_t kArgCount = 8;

struct EventArgs {
  OT_DATA_NODE items[kArgCount]{};
  OT_DATA_NODE action{kFail, kFlagsEnum, static_cast<uint16_t>(KV_SYSENUM_EXCEPTIONACTION)};
  OT_DATA_NODE value{0, OT_FLAG_NULL, OT_ANY};
  bool refs = false;
};

OT_DATA_NODE text(obThis* C, const char* s) {
  char* copy = ob_dup_string_in_pool(C, s ? s : "", nullptr);
  return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)), static_cast<uint16_t>(copy ? kFlagsText : OT_FLAG_NULL),
          OT_STRING};
}

// The argument list of the event: the types alone for the search, the
// record's values for the call. The by-reference arguments lead to the
// action and the return value.
bool makeRefs(obThis* C, EventArgs* a) {
  a->refs = rtReferenceArgCreate(C, &a->items[6], &a->action) == 1;
  if (!a->refs) return false;
  if (rtReferenceArgCreate(C, &a->items[7], &a->value) != 1) {
    rtReferenceArgFree(C, &a->items[6]);
    a->refs = false;
  }
  return a->refs;
}

void typesOnly(EventArgs* a) {
  const uint16_t types[] = {OT_UINT, OT_STRING, OT_STRING, OT_STRING, OT_STRING, OT_UINT};
  for (uint32_t i = 0; i < 6; ++i) a->items[i] = {0, types[i] == OT_UINT ? kFlags16 : kFlagsText, types[i]};
}

void fillFrom(obThis* C, EventArgs* a, const RT_ERROR_STRUCT* record) {
  a->items[0] = {static_cast<uint16_t>(rt_normalize_error_id(C, record->id)), kFlags16, OT_UINT};
  a->items[1] = text(C, record->text);
  a->items[2] = text(C, record->group);
  a->items[3] = text(C, record->class_name);
  a->items[4] = text(C, record->routine);
  a->items[5] = {record->line, kFlags16, OT_UINT};
}

// Runs the event with the record's values: true when it ran.
bool fire(obThis* C, OB_OBJECT* script, uint32_t routine, EventArgs* a, const RT_ERROR_STRUCT* record) {
  fillFrom(C, a, record);
  return rtRoutineExec(C, 0, script, RT_MODE_OBJECT, 0, a->items, kArgCount, routine, RT_KIND_EVENT, 1) ==
         RT_EXEC_RAN;
}

}  // namespace

extern "C" int32_t rzPropertyError(RZ_INSTANCE* in, obThis* C, int32_t errorId, const char* text,
                                   int32_t valueWanted) {
  if (!C) return 0;
  OB_OBJECT* script = in ? in->scriptObject : nullptr;
  uint32_t routine = RT_NO_ROUTINE;
  EventArgs args;
  if (script && makeRefs(C, &args)) {
    char name[32] = "";
    LoadStringA(rzLibrary()->module, kErrorEventName, name, sizeof name);
    typesOnly(&args);
    rtRoutineSearch(C, 0, script, RT_MODE_OBJECT, 0, name, args.items, kArgCount, 1, &routine);
  }
  RT_ERROR_STRUCT* record =
      routine != RT_NO_ROUTINE ? _rt_build_error_struct(C, errorId, text ? text : "") : nullptr;
  int32_t result = 0;
  // A failure the event does not take is raised as the runtime error of
  // the id and the name, at the place the record names.
  if (!record || !fire(C, script, routine, &args, record)) {
    _rt_formatted_error(C, errorId, text ? text : "");
  } else {
    const uint32_t action = args.action.value & 0xFFFFu;
    const bool substitute = action == kSubstitute && valueWanted;
    if (!substitute) rtDataFree(C, &args.value);
    if (action == kIgnore) {
      if (valueWanted) ot_set_return_null(C, OT_ANY);
      result = 1;
    } else if (substitute) {
      // The value moves to the result; the argument no longer holds an
      // object it refers to, and the object is not destroyed by that.
      if ((args.value.type & 0x4000u) && OT_STYLE(args.value.flags) == OT_STYLE_HEAP) ob_clear_instance_ref_no_del(C, &args.value.value);
      ot_set_return_val(C, &args.value);
      result = 1;
    } else {
      _rt_formatted_error(C, errorId, text ? text : "");
    }
  }
  if (record) rt_free_error_struct(C, record);
  if (args.refs) {
    rtReferenceArgFree(C, &args.items[6]);
    rtReferenceArgFree(C, &args.items[7]);
  }
  return result;
}
