// GETTEXT: the text the presentation has pending for the in-place edit,
// else the edit's own text, else null.
#include <string.h>

#include "present/api/rzpresent.h"
#include "eval_local.h"

RZ_COUNTED_TEXT* rzEvalGetText(const RZ_EVAL_CONTEXT* context) {
  RZ_INSTANCE* in = context->instance;
  if (const char* pending = in->pending_edit_text)
    return rzCountedTextNew(in, pending, static_cast<uint32_t>(strlen(pending)));
  if (!in->edit_window) return nullptr;
  char* edited = rzEditGetText(in);
  if (!edited) return nullptr;
  RZ_COUNTED_TEXT* out = rzCountedTextNew(in, edited, static_cast<uint32_t>(strlen(edited)));
  kvstg_fee(in->pool, edited);
  return out;
}
