// Computed-field references (RZX_CREF_*): the compute object of the name in
// the instance's object-name hash gives the expression, evaluated for the
// same row by the evaluator of the reference's kind.
#include "core/api/rzshapes.h"
#include "eval_local.h"
#include "shhash.h"

namespace {

// Computes may come to name each other in a circle once their expressions
// are modified; a chain of references deeper than this gives null instead
// of running out of stack.
constexpr int kMaxFieldDepth = 64;
thread_local int field_depth = 0;

const RZ_STATEMENT* field_expression(const void* node, const RZ_EVAL_CONTEXT* context) {
  char* name = static_cast<const RZ_CREF_NODE*>(node)->name;
  SH_HASH* hash = context->instance->name_hash;
  if (!name || !hash) return nullptr;
  // Names are unique among an instance's objects.
  const auto* object = static_cast<const RZ_OBJECT*>(shhash_search(hash, name));
  return object && object->kind == RZ_OBJ_COMPUTE ? reinterpret_cast<const RZ_COMPUTE_OBJ*>(object)->expression
                                                   : nullptr;
}

// Evaluates the field's expression with eval, or gives null.
template <typename Result, typename Eval>
Result with_field(const void* node, const RZ_EVAL_CONTEXT* context, Result null, Eval eval) {
  const RZ_STATEMENT* expression = field_expression(node, context);
  if (!expression || field_depth >= kMaxFieldDepth) return null;
  ++field_depth;
  Result out = eval(expression);
  --field_depth;
  return out;
}

}  // namespace

double rzFieldRefNumber(const void* node, const RZ_EVAL_CONTEXT* context) {
  return with_field(node, context, RZ_NULL_NUMBER, [&](const RZ_STATEMENT* s) { return rzEvalNumber(s, context); });
}

SH_TIME* rzFieldRefDateTime(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context) {
  return with_field(node, context, result, [&](const RZ_STATEMENT* s) { return rzEvalDateTime(result, s, context); });
}

RZ_COUNTED_TEXT* rzFieldRefString(const void* node, const RZ_EVAL_CONTEXT* context) {
  return with_field(node, context, static_cast<RZ_COUNTED_TEXT*>(nullptr),
                    [&](const RZ_STATEMENT* s) { return rzEvalString(s, context); });
}
