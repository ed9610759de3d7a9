// Life of a p-code block: creation, reset and deletion.
#include <string.h>

#include "obpcode.h"

static void free_buffers(obThis* ctx, OB_PCODE_BLK* blk) {
  KVSTG_POOL* pool = (KVSTG_POOL*)ctx->pool;
  void* buffers[] = {blk->code, blk->lines, blk->gen_buffer1, blk->gen_buffer2};
  for (void* b : buffers)
    if (b) kvstg_fee(pool, b);
}

static void clear_block(OB_PCODE_BLK* blk, uint32_t size1, uint32_t size2) {
  memset(blk, 0, sizeof *blk);
  blk->size1 = size1;
  blk->size2 = size2;
}

OBEXPORT OB_PCODE_BLK* OBAPI ob_init_pcode_blk(obThis* ctx, uint32_t size1, uint32_t size2, KVSTG_SUBPOOL* sub) {
  OB_PCODE_BLK* blk = (OB_PCODE_BLK*)kvstg_alc((KVSTG_POOL*)ctx->pool, sizeof(OB_PCODE_BLK), sub);
  if (blk) clear_block(blk, size1, size2);
  return blk;
}

OBEXPORT void OBAPI ob_del_pcode_blk(obThis* ctx, OB_PCODE_BLK* blk) {
  if (!blk) return;
  free_buffers(ctx, blk);
  kvstg_fee((KVSTG_POOL*)ctx->pool, blk);
}

OBEXPORT int OBAPI ob_reset_pcode_blk(obThis* ctx, OB_PCODE_BLK* blk) {
  free_buffers(ctx, blk);
  clear_block(blk, blk->size1, blk->size2);
  return 1;
}
