// The OLE layer's message catalogue and the two error events of an
// automation object. "error" gets a failed member access before its
// runtime error is raised and may ignore it, ask for it again or give the
// result in its place; "externalexception" gets the six values of a
// server's automation exception. Both take the action and the return value
// by reference, the action starting at exceptionfail and the value at a
// NULL any.
#include <stdio.h>
#include <string.h>

#include <string>

#include "ole/api/kvroierrors.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvroimodule.h"
#include "ole/server_local.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "core/api/rtexec.h"
#include "kvsysclass.h"
#include "winuser.h"

namespace {

constexpr UINT kExternalExceptionName = 8019, kErrorName = 8020;
constexpr UINT kInformationFrame = 8021, kErrorFrame = 8022;
constexpr uint32_t kArgs = 8;
constexpr uint16_t kFlags16 = 0x0500, kFlags32 = 0x1D00, kFlagsText = 0x0D00, kFlagsEnum = 0x0502;
constexpr uint32_t kFail = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONFAIL;
constexpr uint32_t kIgnore = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONIGNORE;
constexpr uint32_t kRetry = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONRETRY;
constexpr uint32_t kSubstitute = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE;

// An event's eight arguments: six values, then the action and the return
// value by reference to the caller's items.
struct EventArgs {
  obThis* C;
  OT_DATA_NODE items[kArgs]{};
  bool refs = false;
  EventArgs(obThis* rt, OT_DATA_NODE* action, OT_DATA_NODE* value) : C(rt) {
    refs = rtReferenceArgCreate(C, &items[6], action) == 1;
    if (refs && rtReferenceArgCreate(C, &items[7], value) != 1) {
      rtReferenceArgFree(C, &items[6]);
      refs = false;
    }
  }
  ~EventArgs() {
    if (!refs) return;
    rtReferenceArgFree(C, &items[6]);
    rtReferenceArgFree(C, &items[7]);
  }
  OT_DATA_NODE text(const char* s) const {
    char* copy = ob_dup_string_in_pool(C, s ? s : "", nullptr);
    return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)),
            static_cast<uint16_t>(copy ? kFlagsText : OT_FLAG_NULL), OT_STRING};
  }
  // The declared types alone, for the search.
  void types(const uint16_t (&of)[6]) {
    for (int i = 0; i < 6; ++i)
      items[i] = {0, of[i] == OT_STRING ? kFlagsText : of[i] == OT_ULONG ? kFlags32 : kFlags16, of[i]};
  }
  bool run(OB_OBJECT* object, uint32_t routine) {
    return rtRoutineExec(C, 0, object, RT_MODE_OBJECT, 0, items, kArgs, routine, RT_KIND_EVENT, 1) == RT_EXEC_RAN;
  }
};

constexpr uint16_t kErrorTypes[6] = {OT_UINT, OT_STRING, OT_STRING, OT_STRING, OT_STRING, OT_UINT};
constexpr uint16_t kExceptionTypes[6] = {OT_ULONG, OT_ULONG, OT_STRING, OT_STRING, OT_STRING, OT_ULONG};

void preset(OT_DATA_NODE* action, OT_DATA_NODE* value) {
  *action = {kFail, kFlagsEnum, static_cast<uint16_t>(KV_SYSENUM_EXCEPTIONACTION)};
  *value = {0, OT_FLAG_NULL, OT_ANY};
}

uint32_t search(obThis* C, OB_OBJECT* object, UINT name_id, const uint16_t (&types)[6]) {
  const std::string name = kvole_resource_text(name_id);
  OT_DATA_NODE action, value;
  preset(&action, &value);
  EventArgs args(C, &action, &value);
  uint32_t routine = RT_NO_ROUTINE;
  if (!args.refs || name.empty()) return KVOLE_NO_ROUTINE;
  args.types(types);
  if (rtRoutineSearch(C, 0, object, RT_MODE_OBJECT, 0, name.c_str(), args.items, kArgs, 1, &routine) != 1)
    return KVOLE_NO_ROUTINE;
  return routine & 0xFFFFu;
}

}  // namespace

int32_t KVAPI KVROI_ErrorMessage(HWND owner, int32_t code) {
  if (code == 0) return 0;
  const uint32_t high = static_cast<uint32_t>(code) >> 16;
  int32_t message = code, user = 0;
  if (high != 0 && high != 0xFFFF) {
    message = static_cast<int16_t>(high);
    user = static_cast<int16_t>(code & 0xFFFF);
  }
  if (message >= -6000 && message <= 6000 && KVROI_TxnServerWhich() != 0) {
    const std::string text = kvole_resource_text(message < 1 ? static_cast<UINT>(6000 - message)
                                                             : static_cast<UINT>(message + 8000));
    const std::string frame = kvole_resource_text(code <= 0 ? kErrorFrame : kInformationFrame);
    char shown[1024];
    snprintf(shown, sizeof shown, frame.c_str(), -message, text.c_str(), user);
    MessageBoxA(owner, shown, "KV Remote Object", 0);
  }
  return code < 0 ? 1 : 0;
}

int32_t KVRO_SetUpErrorNotificationEvents(KVOLEAPPLICATIONDATA*, obThis* C, OB_OBJECT* object, uint32_t* error_id,
                                          uint32_t* external_id) {
  *error_id = *external_id = KVOLE_NO_ROUTINE;
  if (C == nullptr || object == nullptr) return 0;
  *external_id = search(C, object, kExternalExceptionName, kExceptionTypes);
  *error_id = search(C, object, kErrorName, kErrorTypes);
  return 0;
}

int32_t KVROI_FireKVErrorEvent(obThis* C, OB_OBJECT* object, uint32_t routine, const RT_ERROR_STRUCT* record,
                               OT_DATA_NODE* action, OT_DATA_NODE* value) {
  if (routine == KVOLE_NO_ROUTINE) return KVROI_NO_ERROR_SCRIPT;
  *value = {0, OT_FLAG_NULL, OT_ANY};
  EventArgs args(C, action, value);
  if (!args.refs) return 0;
  args.items[0] = {static_cast<uint16_t>(rt_normalize_error_id(C, record->id)), kFlags16, OT_UINT};
  args.items[1] = args.text(record->text);
  args.items[2] = args.text(record->group);
  args.items[3] = args.text(record->class_name);
  args.items[4] = args.text(record->routine);
  args.items[5] = {record->line, kFlags16, OT_UINT};
  args.run(object, routine);
  return 0;
}

int32_t KVROI_FireKVExternalExceptionEvent(obThis* C, OB_OBJECT* object, uint32_t routine,
                                           const KVROI_EXCEPTION_VALUES* v, OT_DATA_NODE* action, OT_DATA_NODE* value) {
  if (routine == KVOLE_NO_ROUTINE) return KVROI_NO_EXTERNAL_SCRIPT;
  *value = {0, OT_FLAG_NULL, OT_ANY};
  EventArgs args(C, action, value);
  if (!args.refs) return 0;
  args.items[0] = {v->resultcode, kFlags32, OT_ULONG};
  args.items[1] = {v->exceptioncode, kFlags32, OT_ULONG};
  args.items[2] = args.text(v->source);
  args.items[3] = args.text(v->description);
  args.items[4] = args.text(v->helpfile);
  args.items[5] = {v->helpcontext, kFlags32, OT_ULONG};
  args.run(object, routine);
  return 0;
}

int32_t KVROI_ErrorEventOrRaise(obThis* C, OB_OBJECT* object, uint32_t routine, int32_t error_id,
                                const char* argument, int32_t wants_result) {
  const char* text = argument ? argument : "";
  RT_ERROR_STRUCT* record =
      routine == KVOLE_NO_ROUTINE ? nullptr : _rt_build_error_struct(C, error_id, text);
  if (record == nullptr) {
    _rt_formatted_error(C, error_id, text);
    return KVROI_EVENT_RAISED;
  }
  OT_DATA_NODE action, value;
  preset(&action, &value);
  KVROI_FireKVErrorEvent(C, object, routine, record, &action, &value);
  const uint32_t chosen = action.value & 0xFFFFu;
  const bool substitute = chosen == kSubstitute && wants_result;
  if (!substitute) rtDataFree(C, &value);
  int32_t answer = KVROI_EVENT_TAKEN;
  if (chosen == kIgnore) {
    if (wants_result) ot_set_return_null(C, OT_ANY);
  } else if (chosen == kRetry) {
    answer = KVROI_EVENT_RETRY;
  } else if (substitute) {
    // The value moves to the result; the item no longer holds the object
    // it refers to, and the object is not destroyed by that.
    if ((value.type & 0x4000u) && OT_STYLE(value.flags) == OT_STYLE_HEAP)
      ob_clear_instance_ref_no_del(C, &value.value);
    ot_set_return_val(C, &value);
  } else {
    // Raised as the runtime error of the id, at the place the record
    // names, and kept as the session's last error.
    _rt_formatted_error(C, error_id, text);
    answer = KVROI_EVENT_RAISED;
  }
  rt_free_error_struct(C, record);
  return answer;
}
