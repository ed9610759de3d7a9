// The model sessions of the trace group map and of reflection's runtimes.
#include "devsupport/peers/model_session.h"

#include "core/api/obclass.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obmgr.h"
#include "core/api/obsearch.h"
#include "core/api/obthis.h"
#include "core/api/obtypedef.h"
#include "core/api/rtrunctl.h"
#include "devsupport/api/obbuild.h"
#include "kvstg.h"
#include "rtthread.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnstartup.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr char kDefaultApplication[] = "__kv_default_application";

// The default application: the group and class of that name in the runtime
// library's own library; a running model links its project first and takes
// it only when the link succeeds.
void set_default_application(obThis* model, bool link) {
  uint16_t app = ob_group_reference(model, nullptr, kDefaultApplication, 0x4068);
  if (app == kNone || (link && ob_link_project(model, app) != 1)) return;
  if (ob_class_reference(model, app, kDefaultApplication) != 0)
    if (const char* library = ob_get_group_lib(model, app)) ob_set_default_appl(model, library, kDefaultApplication);
}

}  // namespace

extern "C" {

obThis* peer_model_session_open(obThis* caller, const char* const* names, int count, const char* pool_name,
                                PEER_MODEL_KIND kind, KVSTG_POOL** pool) {
  obThis* bound = rt_get_current_this();
  obThis* model = nullptr;
  const bool running = kind == PEER_MODEL_RUNNING;
  *pool = kvstg_begin_allocflags(0, 0x2002);
  if (*pool) {
    kvstg_set_pool_name(*pool, nullptr, pool_name);
    model = ob_mgr_init(caller->trace, *pool);
    if (!model) {
      kvstg_end(*pool);
      *pool = nullptr;
    }
  }
  if (model) {
    ob_set_mode(model, running ? OB_MODE_EXECUTABLE : OB_MODE_IDLE);
    model->compile_flags |= 3;
    model->native_binding = 0;  // no listed library is ever loaded as code
    rt_init(model, 0);
    model->nested_call = 0;
    // The window layer a running model's scripts reach; its end in close
    // goes with the run's.
    if (running && !FN_Init(model, *pool, nullptr, 1)) {
      ob_mgr_terminate(model);
      kvstg_end(*pool);
      *pool = nullptr;
      model = nullptr;
    }
  }
  if (model) {
    ob_set_liblist(model, names, count);
    if (running) rt_start_run(model);
    if (ob_share_typedef_group(model, caller)) set_default_application(model, running);
  }
  // Making the context bound the thread to it.
  rt_add_task(bound ? bound : caller);
  return model;
}

void peer_model_session_close(obThis* caller, obThis* model, KVSTG_POOL* pool) {
  if (model) {
    obThis* bound = rt_get_current_this();
    if (fn_rt_context(model)) {
      // A running model ends as a hosted runtime does. Its run's end resets
      // only its own state of the shared system type group and leaves the
      // routines bound to that group's prototypes, which the caller calls.
      FN_RuntimeDestroy(model);
    } else {
      // A data-only model never began a run, so it ends none.
      ob_unshare_typedef_group(model);
      ob_mgr_terminate(model);
    }
    rt_add_task(bound && bound != model ? bound : caller);
  }
  if (pool) kvstg_end(pool);
}

}  // extern "C"
