// Stored form of a p-code block: a 6-byte header {code length, line count,
// max stack}, the code words, then the line table.
#include <string.h>

#include "core/api/obentryio.h"
#include "core/api/obpcode.h"
#include "shflip.h"

// Converts a part in place for writing, writes it and converts it back, so
// the block in memory stays usable whatever the write did.
static int write_part(obThis* ctx, void* data, uint32_t bytes, SH_FLIP_OP flip, int items) {
  shFlipDataLoopNative(data, flip, items, OB_FLIP_WRITE);
  int rc = ob_write(ctx, data, bytes);
  shFlipDataLoopNative(data, flip, items, OB_FLIP_READ);
  return rc == 0 ? 0 : OB_PCODE_WRITE_FAILED;
}

OBEXPORT int OBAPI ob_pcode_write(obThis* ctx, OB_PCODE_BLK* blk) {
  // The header holds both lengths in 16 bits: a longer block cannot be
  // stored faithfully and is refused before anything is written.
  if (blk->code_length > OB_PCODE_MAX_CODE || blk->work_lines > OB_PCODE_MAX_LINES) return OB_PCODE_WRITE_FAILED;
  if ((blk->code_length && !blk->code) || (blk->code_length && blk->work_lines && !blk->lines)) return OB_PCODE_WRITE_FAILED;
  blk->stored_length = (uint16_t)blk->code_length;
  // A block without code has no line table: the reader takes none there,
  // so none is stored either and the stream stays in step.
  blk->line_count = blk->code_length ? (uint16_t)blk->work_lines : 0;
  if (write_part(ctx, blk, sizeof(OB_PCODE_HEAD), (SH_FLIP_OP)ob_flip_pcode_head, 1)) return OB_PCODE_WRITE_FAILED;
  if (blk->code_length &&
      write_part(ctx, blk->code, blk->code_length, (SH_FLIP_OP)ob_flip_pcode_word, (int)(blk->code_length / 2)))
    return OB_PCODE_WRITE_FAILED;
  if (blk->line_count && write_part(ctx, blk->lines, blk->line_count * sizeof(OB_PCODE_LINE),
                                    (SH_FLIP_OP)ob_flip_pcode_line, blk->line_count))
    return OB_PCODE_WRITE_FAILED;
  return 0;
}

// Copies the next bytes of the entry into a new block of the sub-pool (the
// block's padded code room when code is given) and converts them; null when
// the entry ends early or no memory is left.
static void* read_part(obThis* ctx, uint32_t bytes, KVSTG_SUBPOOL* sub, SH_FLIP_OP flip, int items,
                       OB_PCODE_BLK* code = nullptr) {
  void* src = ob_take(ctx, bytes, OB_IO_PCODE);
  if (!src) return nullptr;
  void* dst = code ? ob_pcode_code_room(ctx, code, bytes, sub) : kvstg_alc(ctx->pool, bytes, sub);
  if (!dst) return nullptr;
  memcpy(dst, src, bytes);
  shFlipDataLoopNative(dst, flip, items, OB_FLIP_READ);
  return dst;
}

OBEXPORT OB_PCODE_BLK* OBAPI ob_pcode_read(obThis* ctx, uint32_t size1, uint32_t size2, KVSTG_SUBPOOL* sub) {
  OB_PCODE_BLK* blk = ob_init_pcode_blk(ctx, size1, size2, sub);
  if (!blk) return nullptr;
  void* head = ob_take(ctx, sizeof(OB_PCODE_HEAD), OB_IO_PCODE);
  if (!head) {
    ob_del_pcode_blk(ctx, blk);
    return nullptr;
  }
  memcpy(blk, head, sizeof(OB_PCODE_HEAD));
  shFlipDataLoopNative(blk, (SH_FLIP_OP)ob_flip_pcode_head, 1, OB_FLIP_READ);
  blk->code_length = blk->stored_length;
  if (blk->code_length == 0) {
    // Nothing follows the header of a block without code.
    blk->line_count = 0;
    return blk;
  }
  blk->work_lines = blk->line_count;
  blk->code = (uint16_t*)read_part(ctx, blk->code_length, sub, (SH_FLIP_OP)ob_flip_pcode_word,
                                   (int)(blk->code_length / 2), blk);
  if (blk->code && blk->line_count)
    blk->lines = (OB_PCODE_LINE*)read_part(ctx, blk->line_count * sizeof(OB_PCODE_LINE), sub,
                                           (SH_FLIP_OP)ob_flip_pcode_line, blk->line_count);
  if (!blk->code || (blk->line_count && !blk->lines)) {
    ob_del_pcode_blk(ctx, blk);
    return nullptr;
  }
  return blk;
}
