// The error functions, as if the runtime had met the error: SignalError
// raises one, PopulateError only records it for the host, and DoScript,
// which runs no script language, answers that it ran nothing.
#include <string.h>

#include "shell/api/fnrtctx.h"
#include "shell/api/fnwindow.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfassign.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "kvsysslots.h"

namespace {

constexpr uint32_t kSystemErrorSlot = KV_SYSSLOT_APPLICATION_SYSTEMERROR;
// The run flag under which an error only fills the error object for the
// host's hook, which then raises nothing for its own client.
constexpr uint32_t kPopulateOnly = 0x20;

// The number and the text of the two-argument forms, fetched in that order.
struct ErrorArgs {
  int32_t number_null = 0;
  int16_t number;
  sf::TextArg text;
  explicit ErrorArgs(obThis* ctx) : number(ot_get_intarg(ctx, &number_null)), text(ctx) {}
  bool given() const { return !number_null && !text.null(); }
};

}  // namespace

SF_HANDLER(fnSignalError) {
  RT_ERROR_STRUCT record{};
  rt_call_error_hook(ctx, &record, 0);
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  if (rt && rt->application_object) FN_EvtFireVtbl(ctx, (struct OB_OBJECT*)rt->application_object, kSystemErrorSlot);
  sf::return_int(ctx, 1);
  return 1;
}

SF_HANDLER(fnSignalErrorMsg) {
  ErrorArgs e(ctx);
  if (e.given()) rt_user_error(ctx, e.number, e.text.text(), 1);
  sf::return_int(ctx, 1);
  return 1;
}

SF_HANDLER(fnPopulateError) {
  ErrorArgs e(ctx);
  if (e.given()) {
    FN_RTCONTEXT* rt = fn_rt_context(ctx);
    if (rt) rt->run_flags |= kPopulateOnly;
    rt_user_error(ctx, e.number, e.text.text(), 0);
    if (rt) rt->run_flags &= ~kPopulateOnly;
  }
  sf::return_int(ctx, 1);
  return 1;
}

SF_HANDLER(fnDoScript) {
  if (sf::refuse(ctx, "DoScript")) return 1;
  sf::TextArg script(ctx);
  OT_REFPAK* result = sf::next_ref(ctx);
  if (result) sf::assign_text(ctx, result, "", 0);
  sf::return_int(ctx, -1, script.null());
  return 1;
}
