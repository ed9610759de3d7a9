// Life of a p-code block: creation, its code given with the padding after
// it, reset and deletion.
#include <stddef.h>
#include <string.h>

#include "core/api/obpcode.h"
#include "core/api/obgroup.h"

// The code goes: what was kept of a place in it (a dot's field site,
// otpacketstore.h) is not used afterwards.
static void free_buffers(obThis* ctx, OB_PCODE_BLK* blk) {
  ob_group_generation_raise();
  KVSTG_POOL* pool = ctx->pool;
  void* buffers[] = {blk->code, blk->lines, blk->gen_buffer1, blk->gen_buffer2};
  for (void* b : buffers)
    if (b) kvstg_fee(pool, b);
}

// A block record and, after it, the record of its padded code.
struct BlockRoom {
  OB_PCODE_BLK blk;
  OB_PCODE_PADDED padded;
};
static_assert(offsetof(BlockRoom, padded) == sizeof(OB_PCODE_BLK), "the padded code's record right after the block");

static OB_PCODE_PADDED* padded_of(OB_PCODE_BLK* blk) { return &reinterpret_cast<BlockRoom*>(blk)->padded; }

static void clear_block(OB_PCODE_BLK* blk, uint32_t size1, uint32_t size2) {
  memset(blk, 0, sizeof(BlockRoom));
  blk->size1 = size1;
  blk->size2 = size2;
}

OBEXPORT OB_PCODE_BLK* OBAPI ob_init_pcode_blk(obThis* ctx, uint32_t size1, uint32_t size2, KVSTG_SUBPOOL* sub) {
  OB_PCODE_BLK* blk = (OB_PCODE_BLK*)kvstg_alc(ctx->pool, sizeof(BlockRoom), sub);
  if (blk) clear_block(blk, size1, size2);
  return blk;
}

uint16_t* ob_pcode_code_room(obThis* ctx, OB_PCODE_BLK* blk, uint32_t bytes, KVSTG_SUBPOOL* sub) {
  const uint32_t words = (bytes + 1) / 2;
  auto* room = (uint16_t*)kvstg_alc(ctx->pool, (words + OB_PCODE_END_WORDS) * 2, sub);
  if (!room) return nullptr;
  // New code, maybe where code was before.
  ob_group_generation_raise();
  // An odd length's last word is the caller's to write but for its high
  // byte, which no length covers: cleared, so that its word reads the same
  // each time.
  if (bytes & 1) room[words - 1] = 0;
  for (uint32_t i = words; i != words + OB_PCODE_END_WORDS; ++i) room[i] = OB_PCODE_END;
  *padded_of(blk) = OB_PCODE_PADDED{room, bytes};
  return room;
}

int ob_pcode_set_code(obThis* ctx, OB_PCODE_BLK* blk, const uint16_t* words, uint32_t bytes, KVSTG_SUBPOOL* sub) {
  uint16_t* room = nullptr;
  if (bytes) {
    // Without memory the record of the padded code stays as it was too.
    room = ob_pcode_code_room(ctx, blk, bytes, sub);
    if (!room) return 0;
    memcpy(room, words, bytes);
  }
  if (blk->code) kvstg_fee(ctx->pool, blk->code);
  blk->code = room;
  blk->code_length = bytes;
  return 1;
}

OBEXPORT void OBAPI ob_del_pcode_blk(obThis* ctx, OB_PCODE_BLK* blk) {
  if (!blk) return;
  free_buffers(ctx, blk);
  kvstg_fee(ctx->pool, blk);
}

OBEXPORT int OBAPI ob_reset_pcode_blk(obThis* ctx, OB_PCODE_BLK* blk) {
  free_buffers(ctx, blk);
  clear_block(blk, blk->size1, blk->size2);
  return 1;
}
