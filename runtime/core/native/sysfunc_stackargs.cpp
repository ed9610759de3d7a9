// What the overload resolution is told about the arguments a call
// instruction left on the expression stack.
#include "kvstg.h"
#include "core/api/obargprep.h"
#include "core/api/obmgr.h"
#include "core/api/oboverload.h"
#include "core/api/otarglist.h"
#include "core/api/rtloop.h"

OBEXPORT OB_ARG_TYPE* OBAPI ot_build_stack_arg_descriptors(obThis* ctx, uint32_t n) {
  if (n == 0 || !ctx->expr_top || !ctx->expr_base) return nullptr;
  const auto* base = ctx->expr_base;
  const auto* top = ctx->expr_top;
  if (static_cast<uint32_t>(top - base) < n) return nullptr;
  auto* out = static_cast<OB_ARG_TYPE*>(kvstg_alc(ob_pool(ctx), n * sizeof(OB_ARG_TYPE), nullptr));
  if (!out) return nullptr;
  // The first argument lies deepest.
  for (uint32_t i = 0; i < n; ++i) {
    const OT_STACK_NODE* node = rt_stack_node(ctx, n - i);
    ob_describe_arg_type(ctx, &node->item, node->group, &out[i]);
  }
  return out;
}
