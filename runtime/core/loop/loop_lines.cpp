// The line functions over the running block's line table, and the two line
// caches of the debugger and the trace.
#include "core/api/rtloop.h"

namespace {

const OB_PCODE_BLK* lined_block(const obThis* ctx) {
  const auto* block = ctx->code_block;
  return block && block->line_count && block->lines ? block : nullptr;
}

}  // namespace

extern "C" {

OBEXPORT int32_t OBAPI rt_get_current_line(obThis* ctx) {
  const OB_PCODE_BLK* block = lined_block(ctx);
  if (!block) return 0;
  // The entry of exactly this pc, else the last one below it.
  uint32_t found = block->line_count;
  for (uint32_t i = 0; i < block->line_count && block->lines[i].pc <= ctx->pc; ++i) found = i;
  if (found == block->line_count) return 0;
  ctx->line_index = found;
  return block->lines[found].line;
}

OBEXPORT int32_t OBAPI rt_get_next_line(obThis* ctx) {
  const OB_PCODE_BLK* block = lined_block(ctx);
  if (!block || ctx->line_index + 1 >= block->line_count) return -1;
  return block->lines[ctx->line_index + 1].line;
}

OBEXPORT uint16_t OBAPI rt_get_last_debug_line(obThis* ctx) { return ctx->line_cache[0]; }
OBEXPORT void OBAPI rt_set_last_debug_line(obThis* ctx, uint16_t line) { ctx->line_cache[0] = line; }
OBEXPORT uint16_t OBAPI rt_get_last_trace_line(obThis* ctx) { return ctx->line_cache[1]; }
OBEXPORT void OBAPI rt_set_last_trace_line(obThis* ctx, uint16_t line) { ctx->line_cache[1] = line; }

OBEXPORT int32_t OBAPI rt_set_pcode_to_line(obThis* ctx, int32_t line) {
  const OB_PCODE_BLK* block = lined_block(ctx);
  if (!block || line <= 0) return 0;
  for (uint32_t i = 0; i < block->line_count; ++i) {
    if (block->lines[i].line < line) continue;
    if (block->lines[i].line != line) return 0;
    ctx->pc = block->lines[i].pc;
    ctx->next_instr = block->lines[i].pc;
    ctx->line_index = i;
    return 1;
  }
  return 0;
}

}  // extern "C"
