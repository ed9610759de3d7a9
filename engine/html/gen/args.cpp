// The argument provider of the client-script template: the conditions
// from the context's options and the generator's own AUTOSELECT, the "$"
// arguments from the block.
#include <stdio.h>
#include <string.h>

#include "html/api/rzhtmlcontext.h"

namespace {

// The cast back to the whole argument block holds only while provider is the first member of
// RZ_TEMPLATE_ARGS.
RZ_TEMPLATE_ARGS* args_of(SH_TEMPLATE_VALUES* self) { return reinterpret_cast<RZ_TEMPLATE_ARGS*>(self); }

int STDMETHODCALLTYPE test(SH_TEMPLATE_VALUES* self, const char* name) { return rzTemplateArgsFlag(args_of(self), name); }

const char* STDMETHODCALLTYPE value(SH_TEMPLATE_VALUES* self, DWORD character) {
  // Only the low byte of the DWORD picks the argument; the higher bits are dropped.
  return rzTemplateArgsValue(args_of(self), static_cast<char>(character & 0xFF));
}

// The initialisers are positional, so their order must match the slots of the table type.
const SH_TEMPLATE_VALUES_VTBL kProvider = {test, value};

// A flag name is compared over the known name's length only, ignoring case.
bool names(const char* flag, const char* known) { return strncasecmp(flag, known, strlen(known)) == 0; }

// The text lives in the block's one scratch buffer, so the next numeric argument overwrites it:
// the text for 'R' is gone once 'C' is asked for. Use or copy it before the next call.
const char* number(RZ_TEMPLATE_ARGS* a, int32_t n) {
  snprintf(a->scratch, sizeof a->scratch, "%d", static_cast<int>(n));
  return a->scratch;
}

}  // namespace

extern "C" void rzTemplateArgsInit(RZ_TEMPLATE_ARGS* a, RZ_HTML_CONTEXT* context) {
  a->provider.lpVtbl = &kProvider;
  a->context = context;
  rzTemplateArgsReset(a, -1, -1, nullptr);
}

extern "C" void rzTemplateArgsSetContext(RZ_TEMPLATE_ARGS* a, RZ_HTML_CONTEXT* context) { a->context = context; }

// Only the pointer to name is kept, so the text must outlive its use by the template. Arguments
// for a section are set after this call, since it clears them all; a number left alone then prints
// as -1 and a flag as false.
extern "C" void rzTemplateArgsReset(RZ_TEMPLATE_ARGS* a, int32_t row, int32_t column, const char* name) {
  a->row = row, a->column = column;
  a->g = name ? name : "no_name";
  a->a = a->b = a->d = a->e = a->s = nullptr;
  a->autoselect = 0;
  for (int32_t& n : a->number) n = -1;
  for (int32_t& f : a->flag) f = 0;
}

extern "C" int rzTemplateArgsFlag(RZ_TEMPLATE_ARGS* a, const char* flag) {
  const RZ_HTML_CONTEXT* c = a->context;
  if (!flag) return 0;
  // The order matters: a name is answered by the first known flag it
  // starts with.
  if (names(flag, "INPUTFORM")) return c && c->input_form;
  if (names(flag, "CLIENTVALIDATION")) return c && c->client_validation;
  if (names(flag, "CLIENTEVENTS")) return c && c->client_events;
  if (names(flag, "CLIENTSCRIPTABLE")) return c && c->client_scriptable;
  if (names(flag, "CLIENTFORMATTING")) return c && c->client_formatting;
  if (names(flag, "CLIENTCOMPUTEDFIELDS")) return c && c->client_computed_fields;
  if (names(flag, "AUTOSELECT")) return a->autoselect != 0;
  if (names(flag, "JAVASCRIPT40")) return c && c->script_level4;
  // The negation covers the context test too, so without a context this flag is true while the
  // other context flags are false.
  if (names(flag, "NOTJAVASCRIPT40")) return !(c && c->script_level4);
  return 0;
}

extern "C" const char* rzTemplateArgsValue(RZ_TEMPLATE_ARGS* a, char character) {
  switch (character) {
    // Digits share one range across two arrays: '3' prints number[3], while '7' reads flag[2].
    case '0': case '1': case '2': case '3': case '4': return number(a, a->number[character - '0']);
    case '5': case '6': case '7': case '8': case '9': return a->flag[character - '5'] ? "true" : "false";
    case 'A': return a->a;
    case 'B': return a->b;
    case 'C': return number(a, a->column);
    case 'D': return a->d;
    case 'E': return a->e;
    case 'G': return a->g;
    case 'N': return a->context ? a->context->object_name : nullptr;
    case 'R': return number(a, a->row);
    case 'S': return a->s;
    default: return nullptr;
  }
}
