// AND, OR and NOT of any-typed booleans: AND is NULL when either operand
// is NULL, OR only when both are (a non-NULL true decides it), NOT keeps
// the NULL flag.
#include "any_local.h"

using namespace anyops;

namespace {

bool is_boolean(const OT_DATA_NODE* item) { return !is_array(item) && item->type == OT_BOOLEAN; }
bool truth(const OT_DATA_NODE* item) { return (item->value & 0xFFFFu) != 0; }

}  // namespace

extern "C" {

OBEXPORT int OBAPI ot_and_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  if (!is_boolean(left) || !is_boolean(right)) return mismatch(ctx, left, right);
  const bool null = is_null(left) || is_null(right);
  set_boolean(result, truth(left) && truth(right), null);
  return 1;
}

OBEXPORT int OBAPI ot_or_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  if (!is_boolean(left)) return unsuitable(ctx, left);
  if (!is_boolean(right)) return unsuitable(ctx, right);
  const bool value = (!is_null(left) && truth(left)) || (!is_null(right) && truth(right));
  set_boolean(result, value, is_null(left) && is_null(right));
  return 1;
}

OBEXPORT int OBAPI ot_not_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* operand) {
  if (!is_boolean(operand)) return unsuitable(ctx, operand);
  set_boolean(result, !truth(operand), is_null(operand));
  return 1;
}

}  // extern "C"
