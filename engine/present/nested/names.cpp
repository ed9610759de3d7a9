// The nesting depth of a control and the names of a child's stored data:
// the report indexes and the parent rows of its chain, innermost first.
#include <stdio.h>

#include "kvstg.h"
#include "nested_local.h"
#include "present/api/rzcontrol.h"

namespace {

using namespace rznested;

bool nested_window(const RZ_INSTANCE* in) { return (in->style & RZ_WS_NESTED_WINDOW) && in->nested_child; }

// Each level's number prefixed by what came before, as a pool text of the
// owner.
template <class Number>
char* path(RZ_INSTANCE* in, char* name, RZ_INSTANCE* owner, Number number) {
  for (; in && nested_window(in); in = in->nested_child->parent) {
    char text[512];
    const unsigned long n = number(in);
    if (name)
      snprintf(text, sizeof text, "%s_%lu", name, n);
    else
      snprintf(text, sizeof text, "%lu", n);
    kvstg_fee(owner->pool, name);
    name = kvstg_strdup(owner->pool, text, owner->sub);
    if (!name) return nullptr;
  }
  return name;
}

}  // namespace

extern "C" int32_t rzNestedDepth(RZ_INSTANCE* in, int32_t start) {
  for (; in && nested_window(in); in = in->nested_child->parent) ++start;
  return start;
}

extern "C" char* rzNestedPathName(RZ_INSTANCE* in, char* name, RZ_INSTANCE* owner) {
  return path(in, name, owner, [](RZ_INSTANCE* i) {
    return static_cast<unsigned long>(i->nested_child->report ? report_of(i->nested_child->report)->report_number : 0);
  });
}

extern "C" char* rzNestedPathNameL(RZ_INSTANCE* in, char* name, RZ_INSTANCE* owner) {
  return path(in, name, owner, [](RZ_INSTANCE* i) { return static_cast<unsigned long>(i->nested_child->parent_row + 1); });
}

extern "C" void rzNameStripUnderscores(char* name) {
  if (!name) return;
  char* out = name;
  for (const char* in = name; *in; ++in)
    if (*in != '_') *out++ = *in;
  *out = '\0';
}
