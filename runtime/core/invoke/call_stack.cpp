// The session's call stack (obinvoke.h): an array of frame pointers in the
// session's block of this file, grown by doubling and shrunk by half when
// three quarters are free, so that a call's push and pop are a store and a
// count.
#include <string.h>

#include "kvstg.h"
#include "core/api/obext.h"
#include "invoke_local.h"
#include "core/api/obinvoke.h"
#include "core/api/obmgr.h"

namespace {

void KVAPI release_stack(obThis* ctx, void* block) {
  auto* stack = static_cast<OB_CALL_STACK*>(block);
  if (stack->frames) kvstg_fee(ob_pool(ctx), stack->frames);
  if (ctx->call_stack == block) ctx->call_stack = nullptr;
}

const OB_EXT_KIND kCallStack = {sizeof(OB_CALL_STACK), nullptr, release_stack};
const int stack_slot = ob_ext_register_fixed(OB_EXT_CALL_STACK, &kCallStack);

const OB_CALL_STACK* stack_of(const obThis* ctx) { return ctx->call_stack; }

bool resize(obThis* ctx, OB_CALL_STACK* stack, uint32_t capacity) {
  auto* frames =
      static_cast<OB_ROUTINE_FRAME**>(kvstg_alc(ob_pool(ctx), capacity * sizeof(OB_ROUTINE_FRAME*), nullptr));
  if (!frames) return false;
  if (stack->frames) {
    memcpy(frames, stack->frames, stack->count * sizeof(OB_ROUTINE_FRAME*));
    kvstg_fee(ob_pool(ctx), stack->frames);
  }
  stack->frames = frames;
  stack->capacity = capacity;
  return true;
}

}  // namespace

OBEXPORT uint32_t OBAPI ob_call_stack_count(const obThis* ctx) { return invoke_frame_count(ctx); }

OBEXPORT OB_ROUTINE_FRAME* OBAPI ob_call_stack_frame(const obThis* ctx, uint32_t i) {
  const OB_CALL_STACK* stack = stack_of(ctx);
  return stack && i < stack->count ? stack->frames[i] : nullptr;
}

OBEXPORT OB_ROUTINE_FRAME* OBAPI ob_call_stack_top(const obThis* ctx) { return ob_call_stack_newest(ctx); }

OBEXPORT int OBAPI ob_call_stack_push(obThis* ctx, OB_ROUTINE_FRAME* frame) {
  // Every reader takes a frame on the stack as one.
  if (!frame) return 0;
  if (!ctx->call_stack) ctx->call_stack = static_cast<OB_CALL_STACK*>(ob_ext_block(ctx, stack_slot));
  auto* stack = ctx->call_stack;
  if (!stack) return 0;
  if (stack->count == stack->capacity &&
      !resize(ctx, stack, stack->capacity ? stack->capacity * 2 : kCallStackFirst))
    return 0;
  stack->frames[stack->count++] = frame;
  return 1;
}

OBEXPORT OB_ROUTINE_FRAME* OBAPI ob_call_stack_pop(obThis* ctx) {
  auto* stack = ctx->call_stack;
  if (!stack || !stack->count) return nullptr;
  OB_ROUTINE_FRAME* frame = stack->frames[--stack->count];
  // The room of deep calls is given back once they have returned; the
  // first room stays.
  if (stack->capacity > kCallStackFirst && stack->count <= stack->capacity / 4)
    resize(ctx, stack, stack->capacity / 2);
  return frame;
}
