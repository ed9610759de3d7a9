// Invocation of a local instance's routines through its runtime class, and
// the runtime errors that a failed invocation raises.
#include "obinst.h"
#include "obinvoke.h"
#include "rterror.h"

#include "instance_private.h"

// Picks the runtime error for a failed invocation's code; codes without a case of their own get a
// general error that depends on whether the call was by slot or by name.
void ob_raise_invoke_error(obThis* ctx, int32_t code, bool by_id, bool synchronous) {
  int id;
  switch (code) {
    case OB_E_ARGCOUNT:
      id = RT_ERR_WRONG_ARGCOUNT;
      break;
    case OB_E_ACCESS:
      id = RT_ERR_NOT_ACCESSIBLE;
      break;
    case OB_E_REFERENCE:
      id = RT_ERR_REFARG;
      break;
    case OB_E_AMBIGUOUS:
      id = RT_ERR_AMBIGUOUS;
      break;
    case OB_E_NOROUTINE1:
    case OB_E_NOROUTINE2:
      // A synchronous call by slot that finds no routine raises nothing here, and its caller
      // learns of it from the returned code alone. By name, the same code falls through to
      // RT_ERR_INVOKE_NAME.
      if (by_id && synchronous) return;
      [[fallthrough]];
    default:
      id = by_id ? RT_ERR_INVOKE_ID : RT_ERR_INVOKE_NAME;
      break;
  }
  rt_error(ctx, id);
}

// A null cls means the instance's own runtime class. The slot and argument count are narrowed to
// 16 bits, so both must stay within 65535.
int32_t KVAPI OB_OBJECT_LOCAL::invoke_static(OB_RUNTIME_CLASS* cls, uint32_t vtable_id, uint32_t argc,
                                             OT_DATA_NODE* args, OT_DATA_NODE* result) {
  int32_t code = ob_invoke_runtime_class(cls ? cls : runtime_class, session, this, static_cast<uint16_t>(vtable_id),
                                         static_cast<uint16_t>(argc), args, result);
  // Only negative codes raise an error; every code is still returned unchanged.
  if (code < 0) ob_raise_invoke_error(session, code, true, true);
  return code;
}

int32_t KVAPI OB_OBJECT_LOCAL::invoke_dynamic(OB_RUNTIME_CLASS* cls, uint32_t call_mode, const char* name,
                                              uint32_t argc, OT_DATA_NODE* args, OT_DATA_NODE* result) {
  int32_t code = ob_invoke_runtime_class_by_name(cls ? cls : runtime_class, session, this, call_mode, name,
                                                 static_cast<uint16_t>(argc), args, result);
  // Passing false for by_id makes a missing name an error, unlike a missing slot.
  if (code < 0) ob_raise_invoke_error(session, code, false, true);
  return code;
}
