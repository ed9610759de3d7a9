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
#include "kvstg.h"
#include "rtthread.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr char kDefaultApplication[] = "__kv_default_application";

}  // namespace

extern "C" {

obThis* peer_model_session_open(obThis* caller, const char* const* names, int count, const char* pool_name,
                                KVSTG_POOL** pool) {
  obThis* bound = rt_get_current_this();
  obThis* model = nullptr;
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
    ob_set_mode(model, OB_MODE_IDLE);
    model->compile_flags |= 3;
    model->native_binding = 0;  // data only: no library is ever loaded as code
    rt_init(model, 0);
    ob_set_liblist(model, names, count);
    if (ob_share_typedef_group(model, caller)) {
      uint16_t app = ob_group_reference(model, nullptr, kDefaultApplication, 0x4068);
      if (app != kNone && ob_class_reference(model, app, kDefaultApplication) != 0)
        if (const char* library = ob_get_group_lib(model, app)) ob_set_default_appl(model, library, kDefaultApplication);
    }
  }
  // Making the context bound the thread to it.
  rt_add_task(bound ? bound : caller);
  return model;
}

void peer_model_session_close(obThis* caller, obThis* model, KVSTG_POOL* pool) {
  if (model) {
    obThis* bound = rt_get_current_this();
    // The session never started a run, so none is ended: ending one resets
    // the locked groups, the system type group every session shares among
    // them, and would unbind the calling session's methods.
    // UNFINISHED: when an earlier model session over the same library list
    // has ended, giving the shared group back releases a loader slot whose
    // library record that session's end freed (seen with freed memory
    // filled); the fix waits on the loader's accounting of the libraries of
    // a shared system type group's slot.
    ob_unshare_typedef_group(model);
    ob_mgr_terminate(model);
    rt_add_task(bound && bound != model ? bound : caller);
  }
  if (pool) kvstg_end(pool);
}

}  // extern "C"
