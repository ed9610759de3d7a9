// The entries of a Describe request: by control window (a nested child
// answered in the rows of its parent row), by instance with a sub-pool of
// its own, and one path for dotted access with the object and column the
// path designated.
#include <string.h>

#include "core/api/rzcrosstab.h"
#include "core/api/rzdescribe.h"
#include "describe_local.h"
#include "kvrzentries.h"
#include "present/api/rznested.h"

namespace {

// A nested child bound to its parent's row: its paths read that row's
// rows.
bool bound_child(const RZ_INSTANCE* in) {
  const RZ_NESTED_CHILD* ctx = in->nested_child;
  return (in->state2 & RZ_SF2_NESTED) && ctx && ctx->parent && ctx->report;
}

void start(RZ_DESCRIBE_REQUEST* r, RZ_INSTANCE* in) {
  *r = RZ_DESCRIBE_REQUEST{};
  r->pool = in->pool;
  r->control = r->answered = in;
  // A crosstab answers from the design its model keeps, unless it is in
  // static mode; the names of what it shows read the control itself.
  if (in->presentation_style == RZ_STYLE_CROSSTAB && in->crosstab_definition &&
      !(in->state2 & RZ_SF2_CROSSTAB_STATIC_MODE)) {
    r->answered = in->crosstab_definition;
    r->crosstab = in;
  }
}

// The answer text, or a copy of the empty text when nothing was appended.
char* result_of(RZ_DESCRIBE_REQUEST* r) {
  if (r->answer.text) return r->answer.text;
  return kvstg_strdup(r->control->pool, "", r->control->sub);
}

}  // namespace

extern "C" {

char* rzDescribeRun(RZ_INSTANCE* instance, const char* request) {
  if (!instance) return nullptr;
  RZ_DESCRIBE_REQUEST r;
  start(&r, instance);
  r.sub = kvstg_new_pool_nofast(instance->pool);
  if (r.sub) kvstg_set_pool_name(instance->pool, r.sub, "Get_Describe");
  r.tokens = shtokenInit(r.pool, r.sub, request ? request : "");
  if (r.tokens) {
    rzDescribeDispatch(&r);
    shtokenEnd(r.tokens);
  }
  if (r.sub) kvstg_free_pool(instance->pool, r.sub);
  return result_of(&r);
}

char* rzDescribePath(RZ_INSTANCE* instance, const char* path, uint16_t* status, RZ_OBJECT** object,
                     uint16_t* column) {
  if (!instance) return nullptr;
  RZ_DESCRIBE_REQUEST r;
  start(&r, instance);
  r.tokens = shtokenInit(r.pool, nullptr, path ? path : "");
  const int result = r.tokens ? rzDescribeDispatch(&r) : 1;
  if (r.tokens) shtokenEnd(r.tokens);
  if (status) *status = static_cast<uint16_t>(result);
  if (object) *object = r.current_object;
  if (column) *column = r.current_column;
  return result_of(&r);
}

KVEXPORT char* KVAPI rzDescribe(HWND window, const char* request) {
  RZ_INSTANCE* in = window ? rzInstanceFromWindow(window) : nullptr;
  if (!in || !request) return nullptr;
  const bool bound = bound_child(in);
  if (bound && rzNestedEnter(in) != 0) return nullptr;
  char* answer = rzDescribeRun(in, request);
  if (bound) rzNestedLeave(in, 0);
  return answer;
}

}  // extern "C"
