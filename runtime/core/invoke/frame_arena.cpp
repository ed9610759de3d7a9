// The frame arena's session block and its making (see frame_arena.h).
#include "frame_arena.h"

#include "kvstg.h"
#include "core/api/obext.h"
#include "core/api/obmgr.h"

namespace {

void KVAPI release_arena_state(obThis* ctx, void* block) {
  if (uint8_t* base = static_cast<FrameArenaState*>(block)->arena.base) kvstg_fee(ob_pool(ctx), base);
}

// No storage and no block yet.
void KVAPI init_arena_state(obThis*, void* block) { static_cast<FrameArenaState*>(block)->arena.last = kNoArenaBlock; }

const OB_EXT_KIND kArenaState = {sizeof(FrameArenaState), init_arena_state, release_arena_state};

// The arena of one session: frames of calls nested about 45 deep with a
// dozen locals each; deeper calls take pool blocks.
constexpr uint32_t kArenaBytes = 16 * 1024;

const OB_EXT_FIXED_KIND kRegistered(OB_EXT_FRAME_ARENA, &kArenaState);

}  // namespace

bool frame_arena_make(obThis* ctx, OB_FRAME_ARENA* arena) {
  arena->base = static_cast<uint8_t*>(kvstg_alc(ob_pool(ctx), kArenaBytes, nullptr));
  if (!arena->base) return false;
  arena->size = kArenaBytes;
  arena->used = 0;
  arena->last = kNoArenaBlock;
  arena->marked = 0;
  return true;
}
