// Raising a runtime error and the decision among its outcomes: absorbed,
// handled by the application's SystemError event, offered to the host's
// hook, shown, and the application halted.
#include <stdarg.h>

#include "error_local.h"
#include "kvstg.h"
#include "core/api/obinst.h"
#include "core/api/obinvoke.h"
#include "core/api/oboverload.h"
#include "core/api/obtrace.h"
#include "core/api/rtdebug.h"
#include "core/api/rtrunctl.h"
#include "core/api/rtvmstate.h"
#include "shdbg.h"
#include "shlist.h"
#include "kvsysslots.h"

namespace {

// Trace category of the shutdown notes.
constexpr long kTraceShutdown = 32;

bool is_fatal(int id) { return id >= RT_ERR_FATAL_FIRST; }

OB_OBJECT* application(obThis* ctx) { return static_cast<OB_OBJECT*>(rt_application_object(ctx)); }

// The application class has a routine in the SystemError slot.
bool has_system_error_script(obThis* ctx) {
  return application(ctx) &&
         ob_get_routid_from_vtable_id(ctx, ctx->app_class, KV_SYSSLOT_APPLICATION_SYSTEMERROR) != 0xFFFFu;
}

bool has_entries(void* list) { return list && shlist_get_count(static_cast<SH_LIST*>(list)) > 0; }

// Runs the SystemError event of the application object; true when it ran
// and raised no unabsorbed error.
bool run_system_error(obThis* ctx) {
  OB_OBJECT* app = application(ctx);
  OT_DATA_NODE result{};
  int32_t r = ob_invoke_runtime_class(ob_get_obinst_runtime_class(app), ctx, app, KV_SYSSLOT_APPLICATION_SYSTEMERROR, 0,
                                      nullptr, &result);
  return r == OB_S_OK && !ctx->stop;
}

void fill_if_application(obThis* ctx, const RT_ERROR_STRUCT* record) {
  if (!is_fatal(record->id) && application(ctx)) {
    rterr::fill_error_object(ctx, record, rt_normalize_error_id(ctx, record->id));
  }
}

// The hook, then the message when the hook wants it and messages are not
// suppressed (inside the application server they always go to its log).
void offer_and_show(obThis* ctx, RT_ERROR_STRUCT* record) {
  if (rt_call_error_hook(ctx, record, 1) == 1 && (!rt_vm_state(ctx)->error_no_box || rterr::in_app_server())) {
    rterr::show_message(ctx, record);
  }
}

// Keeps the last error raised in the session: its id and a pool copy of
// its text.
void remember(obThis* ctx, int id, const char* text) {
  KVSTG_POOL* pool = ctx->pool;
  char* copy = kvstg_strdup(pool, text, nullptr);
  kvstg_fee(pool, rt_vm_state(ctx)->rt_error_text);
  rt_vm_state(ctx)->rt_error_text = copy;
  ctx->rt_error_id = id;
}

int raise(obThis* ctx, int id, char* text) {
  remember(ctx, id, text);
  rterr::Location where;
  rterr::current_location(ctx, &where);
  RT_ERROR_STRUCT record;
  rterr::stack_record(ctx, id, text, where, &record);
  return rt_error_using_struct(ctx, &record);
}

}  // namespace

OBEXPORT int OBAPI rt_error(obThis* ctx, int id) {
  // A debugging session that is going away raises nothing more.
  if (ctx->run_mode == OB_MODE_GROUPKIND1 && (ctx->debugging || has_entries(ctx->watchpoints)) &&
      ob_call_stack_count(ctx) > 0)
    return 0;
  char text[rterr::kTextSize];
  rterr::load_text(id, text, sizeof text);
  return raise(ctx, id, text);
}

OBEXPORT int _rt_formatted_error(obThis* ctx, int id, ...) {
  char text[rterr::kTextSize];
  va_list args;
  va_start(args, id);
  rterr::vformat_resource(text, id, args);
  va_end(args);
  return raise(ctx, id, text);
}

OBEXPORT int OBAPI rt_error_using_struct(obThis* ctx, RT_ERROR_STRUCT* record) {
  if (ob_trace_wants(ctx, OB_ACT_ERROR))
    ob_trace_event_text(ctx, OB_ACT_ERROR, static_cast<uint32_t>(record->id), record->text);
  const bool tell_debugger = !rt_vm_state(ctx)->errors_absorbed && !ctx->stop && !rt_vm_state(ctx)->external_call &&
                             !rt_vm_state(ctx)->in_system_error && rt_debug_state(ctx)->debugger_callback;
  int result = 0;
  if (ctx->run_mode == OB_MODE_GROUPKIND1) {
    result = 0;
  } else if (rt_vm_state(ctx)->errors_absorbed) {
    result = 1;
  } else if (ctx->stop) {
    result = 0;
  } else if (!rt_vm_state(ctx)->external_call) {
    if (!rt_vm_state(ctx)->in_system_error && !is_fatal(record->id) && has_system_error_script(ctx)) {
      rt_vm_state(ctx)->in_system_error = 1;
      rterr::fill_error_object(ctx, record, rt_normalize_error_id(ctx, record->id));
      bool ran = run_system_error(ctx);
      rt_call_error_hook(ctx, record, 1);
      rt_vm_state(ctx)->in_system_error = 0;
      return ran ? 1 : 0;
    }
    fill_if_application(ctx, record);
    offer_and_show(ctx, record);
    // A call served for another session fails and reports the error back;
    // the serving session's own application goes on.
    if (!rt_vm_state(ctx)->error_no_suspend) {
      _sh_dbg_out(kTraceShutdown, "Initiating shutdown code\n");
      if (!tell_debugger) _sh_dbg_out(kTraceShutdown, "Terminating shutdown code\n");
      ctx->stop = 1;
    }
  } else if (ctx->run_mode != OB_MODE_IDLE && ctx->run_mode != OB_MODE_OUTSIDE) {
    fill_if_application(ctx, record);
    offer_and_show(ctx, record);
  }
  if (tell_debugger) rt_debug_notify(ctx);
  return result;
}

OBEXPORT int OBAPI rt_call_error_hook(obThis* ctx, RT_ERROR_STRUCT* record, int may_halt) {
  if (!ctx->error_hook) return 1;
  RT_ERROR_STRUCT empty{};
  if (!record) {
    empty.context = ctx;
    record = &empty;
  }
  int32_t show = 0;
  int32_t action = 0;
  ctx->error_hook(record, &show, &action);
  if (may_halt) {
    if (action == 2) {
      ot_halt(ctx, 0);
    } else if (action != 1) {
      ot_halt(ctx, 1);
    }
  }
  return show;
}

OBEXPORT int OBAPI rt_user_error(obThis* ctx, int id, const char* text, int fire) {
  if (ob_trace_wants(ctx, OB_ACT_ERROR)) ob_trace_event_text(ctx, OB_ACT_ERROR, static_cast<uint32_t>(id), text);
  if (fire && !has_system_error_script(ctx)) {
    RT_ERROR_STRUCT record{ctx, const_cast<char*>(text), static_cast<RT_ERROR_ID>(id), 0, nullptr, nullptr, nullptr};
    rt_call_error_hook(ctx, &record, 0);
    return 1;
  }
  rterr::Location where;
  rterr::current_location(ctx, &where);
  KVSTG_POOL* pool = ctx->pool;
  RT_ERROR_STRUCT record;
  rterr::stack_record(ctx, id, kvstg_strdup(pool, text ? text : "", nullptr), where, &record);
  rterr::fill_error_object(ctx, &record, id);
  rt_call_error_hook(ctx, &record, 0);
  bool ok = true;
  if (fire == 1) {
    rt_vm_state(ctx)->in_system_error = 1;
    ok = run_system_error(ctx);
    rt_vm_state(ctx)->in_system_error = 0;
  }
  kvstg_fee(pool, record.text);
  return ok ? 1 : 0;
}
