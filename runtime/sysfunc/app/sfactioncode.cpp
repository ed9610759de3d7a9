// SetActionCode: the answer of the event being processed. An engine
// control hands it to the engine; any other object's event answers through
// the message object.
#include "shell/api/fnrtctx.h"
#include "shell/api/fnrzbind.h"
#include "shell/api/fnwindow.h"
#include "kvsysclass.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "core/api/otarglist.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {


bool is_engine_control(obThis* ctx, OB_OBJECT* object) {
  switch (ob_get_obinst_system_class(ctx, object) & 0xFFFF) {
    case KV_SYSCLASS_ROWSCRIBER:
    case KV_SYSCLASS_DATASTORE:
    case KV_SYSCLASS_ROWSCRIBERCHILD:
      return true;
    default:
      return false;
  }
}

}  // namespace

SF_HANDLER(fnSetActionCode) {
  OT_DATA_NODE self{};
  int32_t self_null = 0, null = 0;
  ot_get_curr_obinst_expr(ctx, &self, &self_null);
  const int32_t code = ot_get_longarg(ctx, &null);
  if (null) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  auto* object = (OB_OBJECT*)(uintptr_t)self.value;
  int16_t result = -1;
  if (object && is_engine_control(ctx, object)) {
    HWND window = FN_RZGetHandle(ctx, object);
    auto set_rc = window ? FN_RZ(ctx, rzSetRC) : nullptr;
    if (set_rc) result = set_rc(window, (uint32_t)code) >= 0 ? 1 : -1;
  } else if (const FN_RTCONTEXT* rt = fn_rt_context(ctx); rt && rt->application_object && rt->message_object) {
    auto* message = (OB_OBJECT*)rt->message_object;
    const OT_DATA_NODE processed{1, OB_FLD_FLAGS_INT, OT_BOOLEAN};
    const OT_DATA_NODE value{(uint32_t)code, OB_FLD_FLAGS_LONG, OT_LONG};
    ob_set_field(ctx, message, FN_MSG_PROCESSED, &processed);
    ob_set_field(ctx, message, FN_MSG_RETURNVALUE, &value);
    result = 1;
  }
  sf::return_int(ctx, result);
  return 1;
}
