// The frame arena (see frame_arena.h). Blocks form a stack: each starts
// with the offset of the block below it and a given-back mark. A block
// given back out of order (the debugger keeps popped frames and puts them
// back later) is only marked; the arena's top comes down over every marked
// block when the newest one is given back.
#include "frame_arena.h"

#include "kvstg.h"
#include "obext.h"
#include "obmgr.h"

namespace {

// The session's block of the invoke path: its arena, made by the first call
// and kept until the session ends.
struct FrameArenaState {
  OB_FRAME_ARENA* arena;
};

void KVAPI release_arena_state(obThis* ctx, void* block) {
  if (OB_FRAME_ARENA* arena = static_cast<FrameArenaState*>(block)->arena) kvstg_fee(ob_pool(ctx), arena);
}

const OB_EXT_KIND kArenaState = {sizeof(FrameArenaState), nullptr, release_arena_state};
const int arena_slot = ob_ext_register(&kArenaState);

OB_FRAME_ARENA*& arena_of(const obThis* ctx) { return static_cast<FrameArenaState*>(ctx->ext[arena_slot])->arena; }

// The arena of one session: frames of calls nested about 80 deep with a
// dozen locals each; deeper calls take pool blocks.
constexpr uint32_t kArenaBytes = 16 * 1024;
constexpr uint32_t kAlign = 8;

struct BlockHead {
  uint32_t below;  // offset of the block below, kNoArenaBlock for the first
  uint32_t given_back;
};

constexpr uint32_t rounded(uint32_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

constexpr uint32_t kFrameAt = rounded(sizeof(BlockHead));
constexpr uint32_t kRoutineAt = kFrameAt + rounded(sizeof(OB_ROUTINE_FRAME));
constexpr uint32_t kLookupAt = kRoutineAt + rounded(sizeof(OB_ROUTINE));
constexpr uint32_t kEntriesAt = kLookupAt + rounded(sizeof(OB_LOOKUP));

BlockHead* head_at(OB_FRAME_ARENA* arena, uint32_t offset) {
  return reinterpret_cast<BlockHead*>(arena->base + offset);
}

OB_FRAME_ARENA* make_arena(obThis* ctx) {
  auto* arena = static_cast<OB_FRAME_ARENA*>(kvstg_alc(ob_pool(ctx), sizeof(OB_FRAME_ARENA) + kArenaBytes, nullptr));
  if (!arena) return nullptr;
  arena->base = reinterpret_cast<uint8_t*>(arena) + rounded(sizeof(OB_FRAME_ARENA));
  arena->size = kArenaBytes - (rounded(sizeof(OB_FRAME_ARENA)) - sizeof(OB_FRAME_ARENA));
  arena->used = 0;
  arena->last = kNoArenaBlock;
  return arena;
}

}  // namespace

bool frame_arena_take(obThis* ctx, uint32_t entry_count, ArenaFrame* out) {
  OB_FRAME_ARENA*& held = arena_of(ctx);
  if (!held) held = make_arena(ctx);
  OB_FRAME_ARENA* arena = held;
  if (!arena) return false;
  const uint32_t bytes = rounded(kEntriesAt + entry_count * static_cast<uint32_t>(sizeof(OB_LOOKUP_ENTRY)));
  if (bytes > arena->size - arena->used) return false;
  const uint32_t at = arena->used;
  *head_at(arena, at) = BlockHead{arena->last, 0};
  arena->last = at;
  arena->used = at + bytes;
  uint8_t* block = arena->base + at;
  out->frame = reinterpret_cast<OB_ROUTINE_FRAME*>(block + kFrameAt);
  out->routine = reinterpret_cast<OB_ROUTINE*>(block + kRoutineAt);
  out->lookup = reinterpret_cast<OB_LOOKUP*>(block + kLookupAt);
  out->entries = reinterpret_cast<OB_LOOKUP_ENTRY*>(block + kEntriesAt);
  return true;
}

bool frame_arena_give_back(obThis* ctx, OB_ROUTINE_FRAME* frame) {
  OB_FRAME_ARENA* arena = arena_of(ctx);
  const auto* p = reinterpret_cast<const uint8_t*>(frame);
  if (!arena || p < arena->base || p >= arena->base + arena->used) return false;
  head_at(arena, static_cast<uint32_t>(p - arena->base) - kFrameAt)->given_back = 1;
  while (arena->last != kNoArenaBlock && head_at(arena, arena->last)->given_back) {
    arena->used = arena->last;
    arena->last = head_at(arena, arena->last)->below;
  }
  return true;
}
