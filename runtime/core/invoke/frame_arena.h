// The frame arena: storage for the frames of the running calls, taken and
// given back in call order, so that a call's frame, routine instance and
// local table cost one bump of an offset instead of pool blocks. The
// session's first call makes the arena; it stays until the session ends, so
// that outermost calls (events) do not make and free it each time. A
// routine instance shares its record's local table: only the values of its
// locals lie here.
#ifndef KV_FRAME_ARENA_H
#define KV_FRAME_ARENA_H

#include <stdint.h>

#include "core/api/obinvoke.h"
#include "core/api/oblookup.h"
#include "core/api/obroutine.h"

struct OB_FRAME_ARENA {
  uint8_t* base;
  uint32_t size;  // bytes at base
  uint32_t used;  // bytes from base in use
  uint32_t last;  // offset of the newest block, kNoArenaBlock when empty
  uint32_t marked;  // blocks given back out of order and not yet gone
};

constexpr uint32_t kNoArenaBlock = 0xFFFFFFFFu;

// One call's storage in the arena: the frame, the routine instance and
// value slots for value_count locals.
struct ArenaFrame {
  OB_ROUTINE_FRAME* frame;
  OB_ROUTINE* routine;
  OB_LOOKUP_ENTRY* value_slots;
};

// The session's block of the invoke path: its arena, whose storage the
// first call makes (until then it has no room), kept until the session
// ends.
struct FrameArenaState {
  OB_FRAME_ARENA arena;
};
// The arena's storage made; false when no memory is left.
bool frame_arena_make(obThis* ctx, OB_FRAME_ARENA* arena);

// Blocks form a stack: each starts with the offset of the block below it
// and a given-back mark. A block given back out of order (the debugger
// keeps popped frames and puts them back later) is only marked; the
// arena's top comes down over every marked block when the newest one is
// given back. Every call takes and gives back a block, in line.
namespace frame_arena {

constexpr uint32_t kAlign = 8;

struct BlockHead {
  uint32_t below;  // offset of the block below, kNoArenaBlock for the first
  uint32_t given_back;
};

constexpr uint32_t rounded(uint32_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

constexpr uint32_t kFrameAt = rounded(sizeof(BlockHead));
constexpr uint32_t kRoutineAt = kFrameAt + rounded(sizeof(OB_ROUTINE_FRAME));
constexpr uint32_t kValuesAt = kRoutineAt + rounded(sizeof(OB_ROUTINE));

inline OB_FRAME_ARENA* arena_of(const obThis* ctx) {
  return &static_cast<FrameArenaState*>(ctx->ext[OB_EXT_FRAME_ARENA])->arena;
}

inline BlockHead* head_at(OB_FRAME_ARENA* arena, uint32_t offset) {
  return reinterpret_cast<BlockHead*>(arena->base + offset);
}

}  // namespace frame_arena

// Takes the storage of one call; false when the arena has no room (or no
// memory is left to make it): the call then takes pool blocks.
inline bool frame_arena_take(obThis* ctx, uint32_t value_count, ArenaFrame* out) {
  using namespace frame_arena;
  OB_FRAME_ARENA* arena = arena_of(ctx);
  const uint32_t bytes = rounded(kValuesAt + value_count * static_cast<uint32_t>(sizeof(OB_LOOKUP_ENTRY)));
  // An arena not made yet has no room: the first call makes it.
  if (bytes > arena->size - arena->used && (arena->base || !frame_arena_make(ctx, arena) || bytes > arena->size))
    return false;
  const uint32_t at = arena->used;
  *head_at(arena, at) = BlockHead{arena->last, 0};
  arena->last = at;
  arena->used = at + bytes;
  uint8_t* block = arena->base + at;
  out->frame = reinterpret_cast<OB_ROUTINE_FRAME*>(block + kFrameAt);
  out->routine = reinterpret_cast<OB_ROUTINE*>(block + kRoutineAt);
  out->value_slots = reinterpret_cast<OB_LOOKUP_ENTRY*>(block + kValuesAt);
  return true;
}

// Gives a frame's storage back when it lies in the session's arena; false
// for a frame of pool blocks.
inline bool frame_arena_give_back(obThis* ctx, OB_ROUTINE_FRAME* frame) {
  using namespace frame_arena;
  OB_FRAME_ARENA* arena = arena_of(ctx);
  const uintptr_t p = reinterpret_cast<uintptr_t>(frame);
  const uintptr_t base = reinterpret_cast<uintptr_t>(arena->base);
  const uint32_t at = static_cast<uint32_t>(p - base) - kFrameAt;
  // The newest block's frame is told first: no frame of pool blocks lies
  // where that block is (an arena not made yet has none).
  if (at != arena->last) {
    if (p < base || p >= base + arena->used) return false;
    head_at(arena, at)->given_back = 1;
    arena->marked++;
    return true;
  }
  // The newest block (a call returning, the common case) goes at once, and
  // the marked blocks below it with it, when there are any.
  arena->used = at;
  arena->last = head_at(arena, at)->below;
  if (!arena->marked) return true;
  while (arena->last != kNoArenaBlock && head_at(arena, arena->last)->given_back) {
    arena->used = arena->last;
    arena->last = head_at(arena, arena->last)->below;
    arena->marked--;
  }
  return true;
}

#endif
