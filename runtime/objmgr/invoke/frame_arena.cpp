// The frame arena's session block and its making (see frame_arena.h).
#include "frame_arena.h"

#include "kvstg.h"
#include "obext.h"
#include "obmgr.h"

namespace {

void KVAPI release_arena_state(obThis* ctx, void* block) {
  if (OB_FRAME_ARENA* arena = static_cast<FrameArenaState*>(block)->arena) kvstg_fee(ob_pool(ctx), arena);
}

const OB_EXT_KIND kArenaState = {sizeof(FrameArenaState), nullptr, release_arena_state};

// The arena of one session: frames of calls nested about 45 deep with a
// dozen locals each; deeper calls take pool blocks.
constexpr uint32_t kArenaBytes = 16 * 1024;

const OB_EXT_FIXED_KIND kRegistered(OB_EXT_FRAME_ARENA, &kArenaState);

}  // namespace

OB_FRAME_ARENA* frame_arena_make(obThis* ctx) {
  auto* arena = static_cast<OB_FRAME_ARENA*>(kvstg_alc(ob_pool(ctx), sizeof(OB_FRAME_ARENA) + kArenaBytes, nullptr));
  if (!arena) return nullptr;
  arena->base = reinterpret_cast<uint8_t*>(arena) + frame_arena::rounded(sizeof(OB_FRAME_ARENA));
  arena->size = kArenaBytes - (frame_arena::rounded(sizeof(OB_FRAME_ARENA)) - sizeof(OB_FRAME_ARENA));
  arena->used = 0;
  arena->last = kNoArenaBlock;
  return arena;
}
