// The argument pairs of an HTML link, name='expression' separated by "|",
// rebuilt from a new link-arguments text.
#include "api/api/rzmodify.h"
#include "core/api/rzcompile.h"
#include "core/api/rzobjects.h"

extern "C" RZ_HTML_LINK* rzModifyParseLinkArgs(RZ_MODIFY_CONTEXT* c, uint16_t* error, const char* text,
                                               RZ_HTML_LINK* link) {
  RZ_COMPILE_STATE* cs = rzModifyCompileState(c);
  if (!cs || !text) {
    *error = 1;
    return link;
  }
  if (link) {
    for (int16_t i = 0; i < link->arg_count; ++i) {
      if (link->args[i].name) kvstg_fee(c->target->pool, link->args[i].name);
      rzFreeAttrExpr(c, link->args[i].value);
      link->args[i] = {};
    }
    link->arg_count = 0;
  }
  const uint16_t before = *error;
  *error = 0;
  link = rzCompileLinkArgs(cs, error, text, link);
  // A value that does not compile is an error here, not a placeholder for a
  // later pass; the pairs before it stay.
  for (int16_t i = 0; link && i < link->arg_count; ++i)
    if (link->args[i].value && (link->args[i].value->flags & RZ_STMTF_UNRESOLVED)) *error = 1;
  if (before) *error = 1;
  return link;
}
