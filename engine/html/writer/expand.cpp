// The writer's template expansions: a section of the client-script
// template, or a whole text, expanded with the generator's arguments and
// appended to a buffer.
#include "html/api/rzhtmlcontext.h"
#include "heapkit.h"
#include "shtemplate.h"

namespace {

using Run = int (*)(SH_TEMPLATE_EXPANDER*, const char*, const char*, SH_TEMPLATE_TEXT*, SH_TEMPLATE_VALUES*);

// The expander's output lives on the foundation's heap; it is moved into
// the buffer as one append, so that a failure leaves the buffer as it was.
int expand(RZ_HTML_WRITER* w, const char* templ, const char* section, RZ_TEMPLATE_ARGS* args, RZ_HTML_BUFFER* out) {
  if (!templ) return 1;
  if (!w->expander) w->expander = shCreateTemplateExpander();
  if (!w->expander) return 0;
  SH_TEMPLATE_TEXT text{};
  SH_TEMPLATE_VALUES* values = args ? &args->provider : nullptr;
  bool ok;
  if (section)
    ok = w->expander->lpVtbl->ExpandSection(w->expander, templ, section, &text, values) != SH_TEMPLATE_NOMEM;
  else
    ok = w->expander->lpVtbl->Expand(w->expander, templ, &text, values) != nullptr;
  if (ok && text.length) ok = rzHtmlBufferAppend(out ? out : &w->page, text.text, text.length) != 0;
  if (text.text) hk_free(text.text);
  return ok ? 1 : 0;
}

}  // namespace

extern "C" int rzHtmlExpandSection(RZ_HTML_WRITER* w, const char* templ, const char* section, RZ_TEMPLATE_ARGS* args,
                                   RZ_HTML_BUFFER* buffer) {
  return section ? expand(w, templ, section, args, buffer) : 1;
}

extern "C" int rzHtmlExpandText(RZ_HTML_WRITER* w, const char* text, RZ_TEMPLATE_ARGS* args, RZ_HTML_BUFFER* buffer) {
  return expand(w, text, nullptr, args, buffer);
}
