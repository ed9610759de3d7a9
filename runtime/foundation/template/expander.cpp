// The expander object exported to the engine library: a table of operations
// and nothing else, from the general allocator.
#include "expand.h"
#include "heapkit.h"
#include "shtemplate.h"

namespace {

void STDMETHODCALLTYPE expander_destroy(SH_TEMPLATE_EXPANDER* self, unsigned flags) {
  // Bit 0 of flags decides whether the memory goes back to the allocator. With 0 the object stays
  // usable and its owner must still free it later.
  if (flags & 1) hk_free(self);
}

const char* STDMETHODCALLTYPE expander_expand(SH_TEMPLATE_EXPANDER*, const char* tmpl, SH_TEMPLATE_TEXT* out,
                                              SH_TEMPLATE_VALUES* values) {
  // A null values is let through: conditions then read as false and variables as empty.
  if (!tmpl || !out) return nullptr;
  return kvtpl::expand_text(tmpl, out, values);
}

int STDMETHODCALLTYPE expander_expand_section(SH_TEMPLATE_EXPANDER*, const char* tmpl, const char* section,
                                              SH_TEMPLATE_TEXT* out, SH_TEMPLATE_VALUES* values) {
  // A null argument gives the same answer as a missing section, and nothing is appended.
  if (!tmpl || !section || !out) return SH_TEMPLATE_NONE;
  return kvtpl::expand_section(tmpl, section, out, values);
}

const SH_TEMPLATE_EXPANDER_VTBL kExpanderVtbl = {expander_destroy, expander_expand, expander_expand_section};

}  // namespace

KVEXPORT SH_TEMPLATE_EXPANDER* KVAPI shCreateTemplateExpander(void) {
  auto* expander = static_cast<SH_TEMPLATE_EXPANDER*>(hk_alloc(hk_default_pool(), sizeof(SH_TEMPLATE_EXPANDER), 0));
  // On a failed allocation the caller receives null, so the result must be checked before lpVtbl
  // is used.
  if (expander) expander->lpVtbl = &kExpanderVtbl;
  return expander;
}

KVEXPORT void KVAPI shDestroyTemplateExpander(SH_TEMPLATE_EXPANDER* expander) {
  if (expander) expander->lpVtbl->Destroy(expander, 1);
}
