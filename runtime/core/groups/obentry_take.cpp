// Records taken in order from the open entry's buffer, and the session's
// input/output statistics of a group read.
#include <string.h>

#include "obentry_trace.h"
#include "core/api/obentryio.h"
#include "core/api/obmgr.h"
#include "shflip.h"

namespace {

OB_IO_STAT* stats_of(obThis* ctx) { return ctx->io_stats; }

// The report's lines, in table order.
const char* const kReportLines[OB_IO_KIND_COUNT] = {
    "Group               %6u  %12lu  %2u%%\n", "Global Symtab       %6u  %12lu  %2u%%\n",
    "Conpool\t\t\t\t%6u  %12lu  %2u%%\n",      "Symbol Table\t\t%6u  %12lu  %2u%%\n",
    "Typedef             %6u  %12lu  %2u%%\n", "Class               %6u  %12lu  %2u%%\n",
    "VTable              %6u  %12lu  %2u%%\n", "Instance image      %6u  %12lu  %2u%%\n",
    "Routine             %6u  %12lu  %2u%%\n", "Pcode               %6u  %12lu  %2u%%\n",
    "Event Lookup        %6u  %12lu  %2u%%\n"};

}  // namespace

OBEXPORT void* OBAPI ob_take(obThis* ctx, uint32_t length, int kind) {
  uint8_t* buffer = ctx->entry_buffer ? ctx->entry_buffer : ctx->entry_buffer2;
  if (!buffer || ctx->entry_pos > ctx->entry_length || ctx->entry_length - ctx->entry_pos < length) return nullptr;
  uint8_t* record = buffer + ctx->entry_pos;
  ctx->entry_pos += length;
  if (ctx->io_stats && ob_traced(ctx, OB_TRACE_IOSTATS)) ob_count_io(ctx, kind, length);
  return record;
}

OBEXPORT int OBAPI ob_take_group_header(obThis* ctx, uint32_t stamp, OB_GROUP_HEADER* header) {
  memset(header, 0, sizeof *header);
  if (stamp >= OB_STAMP_HEADER14) {
    // The 14-byte form lacks only the header word.
    bool full = stamp >= OB_STAMP_HEADER16;
    uint32_t size = full ? 16 : 14;
    void* p = ob_take(ctx, size, OB_IO_GROUP);
    if (!p) return 0;
    shFlipDataLoopNative(p, full ? ob_flip_group_header : ob_flip_group_header14, 1, OB_FLIP_READ);
    memcpy(header, p, size);
    return 1;
  }
  // The oldest form has a 16-bit name offset and no header word.
  uint8_t* p = static_cast<uint8_t*>(ob_take(ctx, 12, OB_IO_GROUP));
  if (!p) return 0;
  shFlipDataLoopNative(p, ob_flip_group_header12, 1, OB_FLIP_READ);
  uint16_t name;
  memcpy(&name, p, 2);
  header->name = name;
  memcpy(&header->mod_time, p + 2, 4);
  memcpy(&header->build_time, p + 6, 4);
  memcpy(&header->flags, p + 10, 2);
  return 1;
}

OBEXPORT int OBAPI ob_stored_value_sound(const OT_DATA_NODE* value) {
  return OT_STYLE(value->flags) != OT_STYLE_HEAP || value->value == 0;
}

OBEXPORT void OBAPI ob_count_io(obThis* ctx, int kind, uint32_t bytes) {
  if (kind < 0 || kind >= OB_IO_KIND_COUNT || !ctx->io_stats) return;
  OB_IO_STAT* line = &stats_of(ctx)[kind];
  line->count = static_cast<uint16_t>(line->count + 1);
  line->bytes += bytes;
}

OBEXPORT void OBAPI ob_io_stats_start(obThis* ctx, const char* entry) {
  if (!ob_traced(ctx, OB_TRACE_IOSTATS)) return;
  if (!ctx->io_stats)
    ctx->io_stats = static_cast<OB_IO_STAT*>(
        kvstg_alc(ctx->pool, sizeof(OB_IO_STAT) * OB_IO_KIND_COUNT, ctx->group_subpool));
  if (!ctx->io_stats) return;
  memset(ctx->io_stats, 0, sizeof(OB_IO_STAT) * OB_IO_KIND_COUNT);
  _sh_dbg_out(OB_TRACE_IOSTATS, "Reading Object Group: %s\n\n", entry ? entry : "");
}

OBEXPORT void OBAPI ob_io_stats_report(obThis* ctx) {
  OB_IO_STAT* stats = stats_of(ctx);
  if (!stats || !ob_traced(ctx, OB_TRACE_IOSTATS)) return;
  unsigned long count = 0;
  unsigned long long total = 0;
  for (int k = 0; k < OB_IO_KIND_COUNT; ++k) {
    count += stats[k].count;
    total += stats[k].bytes;
  }
  _sh_dbg_out(OB_TRACE_IOSTATS, "IO Source           Count   Size           PCT\n\n");
  for (int k = 0; k < OB_IO_KIND_COUNT; ++k) {
    unsigned pct = total ? static_cast<unsigned>(stats[k].bytes * 100ull / total) : 0;
    _sh_dbg_out(OB_TRACE_IOSTATS, kReportLines[k], (unsigned)stats[k].count, (unsigned long)stats[k].bytes, pct);
  }
  _sh_dbg_out(OB_TRACE_IOSTATS, "\n");
  _sh_dbg_out(OB_TRACE_IOSTATS, "Total               %6lu  %12lu\n\n\n", count, (unsigned long)total);
}
