// Concatenation of texts and blobs for machine-compiled routines: the
// result goes to the running call's return slot.
#include "core/api/otarglist.h"
#include "core/api/otcodegen.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"

namespace {

using Join = void* (*)(obThis* ctx, const void* a, const void* b);

void* join_texts(obThis* ctx, const void* a, const void* b) {
  return ot_string_cat(ctx, static_cast<const char*>(a), static_cast<const char*>(b));
}

void* join_blobs(obThis* ctx, const void* a, const void* b) { return ot_binary_cat(ctx, a, b); }

// A null data pointer becomes a NULL value of the same type. An empty text or blob has data of its
// own, so it stays distinct from NULL.
void store(obThis* ctx, uint16_t type, void* data) {
  OT_STACK_NODE* slot = ctx->return_slot;
  if (!slot) return;
  const uint32_t word = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
  slot->item = OT_DATA_NODE{word, static_cast<uint16_t>(data ? OTCG_RESULT_FLAGS : OTCG_NULL_FLAGS), type};
  slot->group = OT_NO_GROUP;
  rt_vm_state(ctx)->return_set = 1;
}

// With either NULL flag set the join is not called, so both pointers may then be null, and the
// call still answers 1.
int concatenate(obThis* ctx, uint16_t type, Join join, const void* a, int a_null, const void* b, int b_null) {
  if (a_null || b_null) {
    store(ctx, type, nullptr);
    return 1;
  }
  void* data = join(ctx, a, b);
  // Stored before the error is raised, so the slot already holds a NULL when rt_error runs. Its
  // answer decides whether the call counts as done.
  store(ctx, type, data);
  if (data) return 1;
  return rt_error(ctx, RT_ERR_STRING_TOO_LONG) ? 1 : 0;
}

}  // namespace

OBEXPORT int OBAPI otcg_string_cat(obThis* ctx, const char* a, int a_null, const char* b, int b_null) {
  return concatenate(ctx, OT_STRING, join_texts, a, a_null, b, b_null);
}

OBEXPORT int OBAPI otcg_binary_cat(obThis* ctx, const void* a, int a_null, const void* b, int b_null) {
  return concatenate(ctx, OT_BLOB, join_blobs, a, a_null, b, b_null);
}
