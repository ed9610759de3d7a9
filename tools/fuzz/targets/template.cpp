// Template expander: the input as a template, expanded whole and by the
// section names it may hold, with a provider whose answers come from the
// template's own characters.
#include "../fuzz_target.h"
#include "heapkit.h"
#include "shtemplate.h"

namespace {

// Conditions hold for names beginning with a letter before "n"; a variable's
// value is a short text naming it, and nothing for digits.
int STDMETHODCALLTYPE test(SH_TEMPLATE_VALUES*, const char* name) { return (*name | 0x20) < 'n'; }
const char* STDMETHODCALLTYPE value(SH_TEMPLATE_VALUES*, DWORD c) {
  static const char kValue[] = "<v>";
  return (c & 0xFF) >= '0' && (c & 0xFF) <= '9' ? nullptr : kValue;
}
const SH_TEMPLATE_VALUES_VTBL kValuesVtbl = {test, value};

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText in(data, size);
  SH_TEMPLATE_EXPANDER* e = shCreateTemplateExpander();
  if (!e) return 0;
  SH_TEMPLATE_VALUES values{&kValuesVtbl};
  for (SH_TEMPLATE_VALUES* v : {&values, static_cast<SH_TEMPLATE_VALUES*>(nullptr)}) {
    SH_TEMPLATE_TEXT out{nullptr, 0, 0};
    e->lpVtbl->Expand(e, in.get(), &out, v);
    for (const char* section : {"main", "a", ""}) e->lpVtbl->ExpandSection(e, in.get(), section, &out, v);
    hk_free(out.text);
  }
  shDestroyTemplateExpander(e);
  return 0;
}
