// The source compiler's state over a Modify text, so that CREATE and TABLE
// read their definitions with the compiler's entry readers: the target's
// pool (the objects and statements are the control's), the work pool for
// what the readers keep only while they read, the command tokenizer and the
// target's parse context. It is not a whole compile: objects are bound and
// registered as they are installed, and no finishing pass runs.
#include <string.h>

#include "api/api/rzmodify.h"
#include "core/api/rzcompile.h"

extern "C" RZ_COMPILE_STATE* rzModifyCompileState(RZ_MODIFY_CONTEXT* c) {
  if (c->compile_context) {
    auto* cs = static_cast<RZ_COMPILE_STATE*>(c->compile_context);
    cs->error[0] = 0;
    cs->parse_context = c->target->parse_context;
    return cs;
  }
  auto* cs = static_cast<RZ_COMPILE_STATE*>(kvstg_alc(c->pool, sizeof(RZ_COMPILE_STATE), c->work));
  if (!cs) return nullptr;
  memset(cs, 0, sizeof *cs);
  cs->pool = c->target->pool;
  cs->sub = c->work;
  cs->tokens = c->tokens;
  cs->instance = c->target;
  cs->parse_context = c->target->parse_context;
  c->compile_context = cs;
  return cs;
}
