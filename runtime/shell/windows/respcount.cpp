// The count of open response windows of a session, kept in its window-layer
// context (0 for a session without one).
#include "shell/api/fnrtctx.h"
#include "shell/api/fnrtstate.h"

OBEXPORT int32_t OBAPI FN_RtRespCnt(obThis* ctx) {
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  return rt ? rt->response_windows : 0;
}
