// The start and end of a session's run and the application object it runs.
#include "kvstg.h"
#include "lmi.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/rtrunctl.h"
#include "core/api/rtsql.h"
#include "core/api/rtvmstate.h"

namespace {

// The word that holds the session's reference on the application object:
// a word of its own in the session pool, since the reference list needs an
// aligned holder and the packed session record gives none.
uint32_t* app_holder(obThis* ctx) {
  if (!rt_vm_state(ctx)->app_holder) {
    auto* word = static_cast<uint32_t*>(kvstg_alc(ctx->pool, sizeof(uint32_t), nullptr));
    if (word) *word = 0;
    rt_vm_state(ctx)->app_holder = word;
  }
  return rt_vm_state(ctx)->app_holder;
}

}  // namespace

OBEXPORT obThis* OBAPI rt_init(obThis* ctx, int32_t) { return ctx; }

OBEXPORT int OBAPI rt_start_run(obThis* ctx) {
  ob_begin_run(ctx);
  ctx->stop = 0;
  LMI_StartRuntimeSession(ctx, 0);
  return 1;
}

OBEXPORT int OBAPI rt_stop_run(obThis* ctx) {
  LMI_StopRuntimeSession(ctx, 0);
  rt_sql_shutdown(ctx);
  ob_end_run(ctx);
  ctx->instr_count = 0;
  ctx->stop = 0;
  ot_free_dll_list(ctx);
  return 1;
}

OBEXPORT void OBAPI rt_set_class_handle(obThis* ctx, uint32_t class_handle, void* app_object) {
  ctx->app_class = class_handle;
  uint32_t* holder = app_holder(ctx);
  if (!holder) return;
  ob_clear_instance_ref_no_del(ctx, holder);
  *holder = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(app_object));
  if (app_object) ob_insert_inst_ref_dbg(ctx, static_cast<OB_OBJECT*>(app_object), holder, "rtenvir", 0);
}

OBEXPORT void* OBAPI rt_application_object(obThis* ctx) {
  if (!rt_vm_state(ctx)->app_holder || OB_HNDL_CLASS(ctx->app_class) == OB_NO_CLASS) return nullptr;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(*rt_vm_state(ctx)->app_holder));
}
