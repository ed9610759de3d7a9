// Invocation of a local instance's routines through its runtime class, and
// the runtime errors that a failed invocation raises.
#include "core/api/obinst.h"
#include "core/api/obinvoke.h"
#include "core/api/rterror.h"

#include "instance_private.h"

void ob_raise_invoke_error(obThis* ctx, int32_t code, bool by_id, bool synchronous) {
  // A synchronous call by id of a slot without a routine is no error.
  if ((code == OB_E_NOROUTINE1 || code == OB_E_NOROUTINE2) && by_id && synchronous) return;
  rt_error(ctx, ob_invoke_error_id(code, by_id ? RT_ERR_INVOKE_ID : RT_ERR_INVOKE_NAME));
}

int32_t KVAPI OB_OBJECT_LOCAL::invoke_static(OB_RUNTIME_CLASS* cls, uint32_t vtable_id, uint32_t argc,
                                             OT_DATA_NODE* args, OT_DATA_NODE* result) {
  int32_t code = ob_invoke_runtime_class(cls ? cls : runtime_class, session, this, static_cast<uint16_t>(vtable_id),
                                         static_cast<uint16_t>(argc), args, result);
  if (code < 0) ob_raise_invoke_error(session, code, true, true);
  return code;
}

int32_t KVAPI OB_OBJECT_LOCAL::invoke_dynamic(OB_RUNTIME_CLASS* cls, uint32_t call_mode, const char* name,
                                              uint32_t argc, OT_DATA_NODE* args, OT_DATA_NODE* result) {
  int32_t code = ob_invoke_runtime_class_by_name(cls ? cls : runtime_class, session, this, call_mode, name,
                                                 static_cast<uint16_t>(argc), args, result);
  if (code < 0) ob_raise_invoke_error(session, code, false, true);
  return code;
}
