// The build's message reporter: texts of the build messages in the
// session's list, the build-failed flag, and the runtime errors a link
// report becomes outside a build.
#include <stdarg.h>
#include <stdio.h>

#include "build_local.h"
#include "core/api/obclassref.h"
#include "core/api/obgroup.h"
#include "core/api/rterror.h"

namespace {

constexpr int kFirstOwnMessage = 25951; // from here no referring object is named
constexpr size_t kMessageChars = 1000;
constexpr int kErrOutOfDate = 20511;
constexpr int kErrUnresolved = 20507;

// The text of the message id formatted with the arguments (texts).
std::string formatted(obThis* ctx, int id, va_list args) {
  char* format = rt_load_error_text(ctx, id, "ob_link_error");
  char text[kMessageChars + 1];
  vsnprintf(text, sizeof text, format ? format : "", args);
  if (format) kvstg_fee(ob_pool(ctx), format);
  return text;
}

std::string formatted(obThis* ctx, int id, ...) {
  va_list args;
  va_start(args, id);
  std::string text = formatted(ctx, id, args);
  va_end(args);
  return text;
}

}  // namespace

OBEXPORT int ob_link_error(obThis* ctx, int message, OB_GROUP* group, ...) {
  OB_BUILD_STATE* state = ob_build_state(ctx);
  va_list args;
  va_start(args, group);
  if (ctx->runtime_flag && !state->linking) {
    const char* name = va_arg(args, const char*);
    va_end(args);
    const int status = ctx->group_status;
    _rt_formatted_error(ctx, status == 5 || status == 7 ? kErrOutOfDate : kErrUnresolved, name ? name : "");
    return 0;
  }
  const int mode = ob_get_mode(ctx);
  if (mode == 6 || mode == 8 || state->linking) {
    va_end(args);
    return 1;
  }
  std::string text = formatted(ctx, message, args);
  va_end(args);
  if (message < kFirstOwnMessage && group) {
    const char* name = ob_get_group_name(ctx, group->group_id);
    text += formatted(ctx, OB_MSG_REFERRED_FROM, name ? name : "");
  }
  ob_add_link_error_text(ctx, text.c_str());
  if (ob_traced(ctx, OB_TRACE_BUILD)) _sh_dbg_out(OB_TRACE_BUILD, "%s\n", text.c_str());
  return 1;
}
