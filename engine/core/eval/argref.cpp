// Reads of retrieval arguments (RZX_ARG_*): the store's copy of the last
// retrieval's arguments, by index and type.
#include <string.h>

#include "eval_local.h"
#include "rows/api/rzresults.h"

namespace {

// The value of the reference's argument when its type is one of the kind's,
// else null.
const void* argument_value(const void* node, const RZ_EVAL_CONTEXT* context, uint8_t low, uint8_t high) {
  const RZ_RETRIEVE_ARGS* args = context->store ? context->store->retrieveArgs : nullptr;
  const uint16_t index = static_cast<const RZ_ARGREF_NODE*>(node)->index;
  if (!args || args->count <= 0 || index >= static_cast<uint16_t>(args->count)) return nullptr;
  const RZ_RETRIEVE_ARG& arg = args->entry[index];
  return arg.type >= low && arg.type <= high ? arg.value : nullptr;
}

}  // namespace

double rzArgRefNumber(const void* node, const RZ_EVAL_CONTEXT* context) {
  const void* value = argument_value(node, context, RZ_ARG_NUMBER, RZ_ARG_NUMBER);
  return value ? *static_cast<const double*>(value) : RZ_NULL_NUMBER;
}

SH_TIME* rzArgRefDateTime(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context) {
  if (const void* value = argument_value(node, context, RZ_ARG_DATETIME, RZ_ARG_TIME))
    *result = *static_cast<const SH_TIME*>(value);
  return result;
}

RZ_COUNTED_TEXT* rzArgRefString(const void* node, const RZ_EVAL_CONTEXT* context) {
  const char* value = static_cast<const char*>(argument_value(node, context, RZ_ARG_STRING, RZ_ARG_STRING));
  return value ? rzCountedTextNew(context->instance, value, static_cast<uint32_t>(strlen(value))) : nullptr;
}
