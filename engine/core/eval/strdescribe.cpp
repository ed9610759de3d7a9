// DESCRIBE(request): the Describe answer to the request text as a text.
#include <string.h>

#include "core/api/rzdescribe.h"
#include "eval_local.h"

// A null request returns null without running Describe. The request is released before the answer
// is tested, so a null answer leaves nothing held.
RZ_COUNTED_TEXT* rzEvalDescribe(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_INSTANCE* in = context->instance;
  RZ_COUNTED_TEXT* request = rzEvalString(rzOperand(node, 0), context);
  if (!request) return nullptr;
  char* answer = rzDescribeRun(in, request->text);
  rzCountedTextRelease(in, request);
  if (!answer) return nullptr;
  RZ_COUNTED_TEXT* out = rzCountedTextNew(in, answer, static_cast<uint32_t>(strlen(answer)));
  // The answer is freed only after strlen and the new text have read it.
  kvstg_fee(in->pool, answer);
  return out;
}
