// The frame arena: storage for the frames of the running calls, taken and
// given back in call order, so that a call's frame, routine instance and
// local table cost one bump of an offset instead of pool blocks. The
// session's first call makes the arena; it stays until the session ends, so
// that outermost calls (events) do not make and free it each time.
#ifndef KV_FRAME_ARENA_H
#define KV_FRAME_ARENA_H

#include <stdint.h>

#include "obinvoke.h"
#include "oblookup.h"
#include "obroutine.h"

struct OB_FRAME_ARENA {
  uint8_t* base;
  uint32_t size;  // bytes at base
  uint32_t used;  // bytes from base in use
  uint32_t last;  // offset of the newest block, kNoArenaBlock when empty
};

constexpr uint32_t kNoArenaBlock = 0xFFFFFFFFu;

// One call's storage in the arena: the frame, the routine instance and its
// local table with room for entry_count entries.
struct ArenaFrame {
  OB_ROUTINE_FRAME* frame;
  OB_ROUTINE* routine;
  OB_LOOKUP* lookup;
  OB_LOOKUP_ENTRY* entries;
};

// Takes the storage of one call; false when the arena has no room (or no
// memory is left to make it): the call then takes pool blocks.
bool frame_arena_take(obThis* ctx, uint32_t entry_count, ArenaFrame* out);

// Gives a frame's storage back when it lies in the session's arena; false
// for a frame of pool blocks.
bool frame_arena_give_back(obThis* ctx, OB_ROUTINE_FRAME* frame);

#endif
