// Reading a group's source entry and handing its blocks, in the source
// order, to the classes and routines they belong to.
#include <string.h>

#include "obentry_trace.h"
#include "core/api/obentryio.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroupio.h"
#include "source_order.h"

using namespace obsource;

namespace {

// Hands the scanned blocks out one after another; a block is its text and
// its length with the NUL, {null, 0} when none is left.
class BlockFeed {
 public:
  // Borrows both arrays. Each block has three numbers in records, the first of them its kind,
  // which is why the kind of block n is read at n * 3.
  BlockFeed(obThis* ctx, KVSTG_SUBPOOL* sub, char** texts, const uint32_t* records, uint32_t count)
      : ctx_(ctx), sub_(sub), texts_(texts), records_(records), count_(count) {}

  // Hands out a block whatever its kind; it is the caller's order that decides who gets it.
  OB_SOURCE_BLOCK take() { return next_ < count_ ? block(texts_[next_++]) : OB_SOURCE_BLOCK{nullptr, 0}; }

  // The next block joined with every following continuation block.
  OB_SOURCE_BLOCK take_joined() {
    if (next_ >= count_) return {nullptr, 0};
    uint32_t first = next_++;
    // Example: "@0 type w_main", "@2 from window" and "@2 end type", each with its line end, have
    // 16, 16 and 13 characters. total becomes 45, 46 bytes are allocated, and the block returned
    // has length 46.
    size_t total = strlen(texts_[first]);
    while (next_ < count_ && records_[next_ * 3] == OB_SRC_CONTINUATION) total += strlen(texts_[next_++]);
    // Nothing followed that continues the block, so the scanned text is passed on without a copy.
    if (next_ == first + 1) return block(texts_[first]);
    char* joined = static_cast<char*>(kvstg_alc(ctx_->pool, (DWORD)total + 1, sub_));
    if (!joined) return {nullptr, 0};
    size_t at = 0;
    for (uint32_t b = first; b < next_; ++b) {
      size_t n = strlen(texts_[b]);
      memcpy(joined + at, texts_[b], n);
      at += n;
    }
    joined[at] = 0;
    return block(joined);
  }

 private:
  // The length includes the NUL: "@7 a" with its line end has 6 characters and gives 7.
  static OB_SOURCE_BLOCK block(char* text) { return {text, (uint32_t)strlen(text) + 1}; }
  obThis* ctx_;
  KVSTG_SUBPOOL* sub_;
  char** texts_;
  const uint32_t* records_;
  uint32_t count_;
  uint32_t next_ = 0;
};

// Stores a block in a packed record's text and length fields (no reference
// to a packed field is taken).
#define OB_STORE_BLOCK(record, text_field, length_field, taken) \
  do {                                                         \
    OB_SOURCE_BLOCK b_ = (taken);                              \
    if (b_.text) {                                             \
      (record)->text_field = b_.text;                          \
      (record)->length_field = b_.length;                      \
    }                                                          \
  } while (0)

// The feed names no owner for a block, so position alone assigns it. The passes and the takes
// inside them must keep the sequence of walk_source_order; one take too many or too few shifts
// every later block to the wrong owner.
void distribute(obThis* ctx, OB_GROUP* group, BlockFeed& feed) {
  bool first_kind2 = true;
  for_each_source_class(ctx, group, [&](const SourceClass& c) {
    // Only the first class of this kind takes a block, as in the walk.
    if (c.kind == OB_DESC_INITSRC && first_kind2) {
      first_kind2 = false;
      OB_STORE_BLOCK(c.def, source, source_length, feed.take());
    }
  });
  for_each_source_class(ctx, group, [&](const SourceClass& c) {
    if (c.global_structure) OB_STORE_BLOCK(c.def, source, source_length, feed.take());
  });
  for_each_source_class(ctx, group, [&](const SourceClass& c) {
    if (c.kind == OB_DESC_VARSRC) OB_STORE_BLOCK(c.def, source, source_length, feed.take());
  });
  for_each_source_class(ctx, group, [&](const SourceClass& c) {
    bool cls = c.kind == OB_DESC_CLASS && !c.global_structure;
    // Global structures have had their block in the second pass. An enumeration goes on to take a
    // declaration but none of the blocks A to C.
    if (!cls && c.kind != OB_DESC_ENUM) return;
    OB_CLASS_DEF* def = c.def;
    // The flags of the record tell which blocks the source holds for this class, since the texts
    // themselves are not there yet. A set bit uses up one block.
    uint16_t flags = def->record->flags;
    if (flags & OB_TREC_DECLSRC) OB_STORE_BLOCK(def, source, source_length, feed.take_joined());
    if (!cls) return;
    // Block A lives at index 1 and block B at index 0, so the indexes run 1, 0, 2 in source order.
    if (flags & OB_TREC_BLOCK_A) OB_STORE_BLOCK(def, blocks[1].text, blocks[1].length, feed.take());
    if (flags & OB_TREC_BLOCK_B) OB_STORE_BLOCK(def, blocks[0].text, blocks[0].length, feed.take());
    if (flags & OB_TREC_BLOCK_C) OB_STORE_BLOCK(def, blocks[2].text, blocks[2].length, feed.take());
    for_each_named_routine(def, [&](OB_ROUTINE& r, uint16_t) {
      // A routine whose header is not marked as in use takes no block, which leaves the next block
      // to the routine after it.
      if (r.header && r.header->in_use == 1) OB_STORE_BLOCK(&r, source, source_length, feed.take());
    });
  });
}

}  // namespace

// Opens the library, copies the source entry, scans the copy into blocks and distributes them.
// Answers 0 on success, otherwise the status of the failed step.
OBEXPORT int OBAPI ob_group_src_read(obThis* ctx, const char* library, OB_GROUP* group) {
  OB_GROUP_ENTRY* table_entry = ob_group_entry(ctx, group->group_id);
  // The name in the group table goes first; the name held by the group itself serves when the
  // table has none.
  const char* compiled = table_entry && table_entry->entry_name ? table_entry->entry_name : group->entry_name;
  char* source = compiled ? ob_source_entry_name(ctx, compiled) : nullptr;
  if (!source) return OB_IO_FAILED;
  KVSTG_POOL* pool = ctx->pool;
  int status = ob_open_lib_for_read(ctx, library);
  if (status != 0) {
    OB_ENTRY_LINE(ctx, 0, "Error %d opening library %s\n", status, library ? library : "");
    kvstg_fee(pool, source);
    return status;
  }
  status = ob_open_entry_for_read(ctx, source);
  // A missing source entry gets a status of its own, while other errors in opening the entry reach
  // the caller unchanged. Either way the library is still closed below.
  if (status == OB_IO_NO_ENTRY) {
    OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Error %d accessing info on source entry %s\n", status, source);
    status = OB_READ_SECTION;
  }
  char* text = nullptr;
  if (status == 0) {
    uint32_t length = ctx->entry_length;
    const void* bytes = length ? ob_take(ctx, length, OB_IO_UNCOUNTED) : nullptr;
    text = static_cast<char*>(kvstg_alc(pool, length + 1, ctx->value_subpool));
    if (text) {
      if (bytes) memcpy(text, bytes, length);
      // The entry is read by its length, so the terminator is added here, in the extra byte
      // allocated above.
      text[length] = 0;
    }
    // The text is a copy by now, so the entry need not stay open during the scan.
    ob_close_entry(ctx);
    uint32_t* records = nullptr;
    uint32_t count = 0;
    char** blocks = text ? ob_scan_source_blocks(ctx, text, length, &records, &count, group->subpool) : nullptr;
    if (blocks) {
      BlockFeed feed(ctx, group->subpool, blocks, records, count);
      distribute(ctx, group, feed);
      // Frees the two arrays only. The block texts now belong to the classes and routines that
      // took them.
      kvstg_fee(pool, blocks);
      kvstg_fee(pool, records);
    } else {
      // Also the outcome when the text could not be allocated, because then nothing is scanned.
      status = OB_READ_NO_BLOCKS;
    }
  }
  ob_close_lib(ctx);
  kvstg_fee(pool, text);
  kvstg_fee(pool, source);
  return status;
}
