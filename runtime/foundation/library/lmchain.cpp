// Data chains: the buffered writer of an entry's data blocks and the reader
// with read-ahead.
#include <windows.h>

#include <algorithm>

#include "lmint.h"

namespace {

using namespace lmlib;

DWORD read_ahead(const LMI_LIBRARY* lib) { return std::min<DWORD>(lib->buf_size, LM_MAX_IO) / 512 * 512; }

// The data block at the offset, from the read-ahead bytes or by a new read
// of up to the read-ahead size, no further than the `blocks` the chain still
// has by its recorded length (at least the one block).
int block_at(LMI_LIBRARY* lib, DWORD off, DWORD blocks, const LM_DATA_BLOCK** out) {
  if (off < lib->lowest_data || (off - lib->start) % 512) return LME_DAMAGED;
  if (!(lib->read_have && off >= lib->read_base && off + 512 <= lib->read_base + lib->read_have)) {
    lib->read_have = 0;
    if (off + 512 > lib->end) return LME_DAMAGED;
    DWORD n = std::min({read_ahead(lib), (lib->end - off) / 512 * 512, std::max<DWORD>(blocks, 1) * 512});
    int rc = LM_ReadAt(lib, off, lib->data, n);
    if (rc) return rc;
    lib->read_base = off;
    lib->read_have = n;
  }
  const LM_DATA_BLOCK* b = reinterpret_cast<const LM_DATA_BLOCK*>(lib->data + (off - lib->read_base));
  if (!tag_is(b->tag, "DAT*") || b->used == 0 || b->used > LM_DATA_ROOM) return LME_DAMAGED;
  *out = b;
  return 0;
}

// A chain walk's visited blocks: cleared at the start of each walk (only
// the words the last walk set), grown with the file.
void seen_reset(LMI_LIBRARY* lib) {
  if (lib->chain_seen_hi)
    memset(lib->chain_seen + lib->chain_seen_lo, 0, (lib->chain_seen_hi - lib->chain_seen_lo) * sizeof(DWORD));
  lib->chain_seen_lo = lib->chain_seen_hi = 0;
}

// Marks the block at the offset visited by the walk: 0, the damaged-library
// code when the walk has been there before (the chain loops), or the
// input/output code when memory is short.
int visit_block(LMI_LIBRARY* lib, DWORD off) {
  DWORD block = (off - lib->start) / 512, word = block / 32;
  if (word >= lib->chain_seen_words) {
    DWORD words = ((lib->end - lib->start) / 512 + 32) / 32;
    if (words <= word) words = word + 1;
    void* grown = lib->chain_seen ? kvstg_realc(lib->pool, lib->chain_seen, words * sizeof(DWORD), nullptr)
                                  : kvstg_alc(lib->pool, words * sizeof(DWORD), nullptr);
    if (!grown) return LME_IO;
    lib->chain_seen = static_cast<DWORD*>(grown);
    memset(lib->chain_seen + lib->chain_seen_words, 0, (words - lib->chain_seen_words) * sizeof(DWORD));
    lib->chain_seen_words = words;
  }
  DWORD bit = 1u << block % 32;
  if (lib->chain_seen[word] & bit) return LME_DAMAGED;
  lib->chain_seen[word] |= bit;
  if (!lib->chain_seen_hi) {
    lib->chain_seen_lo = word;
    lib->chain_seen_hi = word + 1;
  } else {
    lib->chain_seen_lo = std::min(lib->chain_seen_lo, word);
    lib->chain_seen_hi = std::max(lib->chain_seen_hi, word + 1);
  }
  return 0;
}

DWORD blocks_for(DWORD length) { return length / LM_DATA_ROOM + (length % LM_DATA_ROOM != 0); }

LM_DATA_BLOCK* pending(LMI_LIBRARY* lib, DWORD i) { return reinterpret_cast<LM_DATA_BLOCK*>(lib->data + i * 512); }

int free_one(LMI_LIBRARY* lib, DWORD off, void*) { return LM_FreeBlock(lib, off); }

}  // namespace

// Walks the chain's blocks by its recorded length, calling `each` for each
// block when one is given; a chain that ends before or after its length,
// visits a block twice or outgrows the file, is damaged.
int lmlib::chain_each_block(LMI_LIBRARY* lib, DWORD first, DWORD length, int (*each)(LMI_LIBRARY*, DWORD, void*),
                            void* arg) {
  DWORD blocks = blocks_for(length);
  if (blocks > (lib->end - lib->start) / 512) return LME_DAMAGED;
  lib->read_have = 0;
  seen_reset(lib);
  DWORD off = first;
  for (DWORD i = 0; i < blocks; ++i) {
    const LM_DATA_BLOCK* b;
    int rc = off ? block_at(lib, off, blocks - i, &b) : LME_DAMAGED;
    if (!rc) rc = visit_block(lib, off);
    if (rc) return rc;
    DWORD next = b->next;
    if (i + 1 == blocks && next) return LME_DAMAGED;
    if (each && (rc = each(lib, off, arg))) return rc;
    off = next;
  }
  lib->read_have = 0;
  return 0;
}

KVEXPORT void KVAPI LM_ChainStartRead(LMI_LIBRARY* lib, DWORD first, DWORD length) {
  lib->read_blocks = blocks_for(length);
  lib->read_next = first;
  lib->read_block = nullptr;
  lib->read_have = 0;
  lib->read_pos = 0;
  lib->read_left = 0;
  seen_reset(lib);
}

KVEXPORT int KVAPI LM_ChainRead(LMI_LIBRARY* lib, void* buffer, DWORD length) {
  BYTE* out = static_cast<BYTE*>(buffer);
  DWORD done = 0;
  while (done < length) {
    if (lib->read_left == 0) {
      // The chain ends at its recorded length; one that ends before it,
      // comes back to a block it has handed out, or has more blocks than
      // the file, is damaged.
      if (lib->read_blocks == 0) break;
      const LM_DATA_BLOCK* cur = lib->read_block;
      DWORD next = cur ? cur->next : lib->read_next;
      if (next == 0 || lib->read_blocks > (lib->end - lib->start) / 512) return LME_DAMAGED;
      const LM_DATA_BLOCK* b;
      int rc = block_at(lib, next, lib->read_blocks, &b);
      if (!rc) rc = visit_block(lib, next);
      if (rc) return rc;
      lib->read_blocks--;
      lib->read_block = b;
      lib->read_pos = 0;
      lib->read_left = b->used;
    }
    DWORD n = std::min(lib->read_left, length - done);
    memcpy(out + done, lib->read_block->data + lib->read_pos, n);
    lib->read_pos += n;
    lib->read_left -= n;
    done += n;
  }
  return static_cast<int>(done);
}

// The whole chain is checked before its first block is freed.
KVEXPORT int KVAPI LM_ReleaseChain(LMI_LIBRARY* lib, DWORD first, DWORD length) {
  int rc = chain_each_block(lib, first, length, nullptr, nullptr);
  return rc ? rc : chain_each_block(lib, first, length, free_one, nullptr);
}

KVEXPORT void KVAPI LM_ChainStartWrite(LMI_LIBRARY* lib) {
  lib->write_pending = 0;
  lib->write_last_off = 0;
  lib->write_last_left = 0;
  lib->write_last_dirty = 0;
  lib->write_first = 0;
  lib->write_length = 0;
  lib->read_have = 0;
}

KVEXPORT int KVAPI LM_ChainWrite(LMI_LIBRARY* lib, const void* data, DWORD length) {
  const BYTE* in = static_cast<const BYTE*>(data);
  DWORD done = 0;
  lib->read_have = 0;
  while (done < length) {
    LM_DATA_BLOCK* tail = lib->write_pending ? pending(lib, lib->write_pending - 1)
                          : lib->write_last_off ? &lib->write_last
                                                : nullptr;
    DWORD room = tail ? LM_DATA_ROOM - tail->used : 0;
    if (room) {
      DWORD n = std::min(room, length - done);
      memcpy(tail->data + tail->used, in + done, n);
      tail->used = static_cast<WORD>(tail->used + n);
      if (tail == &lib->write_last) lib->write_last_dirty = 1;
      done += n;
      continue;
    }
    if (lib->write_pending == lib->buf_size / 512) {
      int rc = LM_ChainFlush(lib);
      if (rc) return rc;
    }
    LM_DATA_BLOCK* b = pending(lib, lib->write_pending++);
    memset(b, 0, sizeof *b);
    memcpy(b->tag, "DAT*", 4);
  }
  lib->write_length += length;
  return static_cast<int>(length);
}

// Every block of a chain being written was allocated since the last commit:
// no committed block names them, so their order on the disk does not matter.
KVEXPORT int KVAPI LM_ChainFlush(LMI_LIBRARY* lib) {
  DWORD n = lib->write_pending;
  if (n == 0) {
    if (!lib->write_last_dirty) return 0;
    int rc = write_data_at(lib, lib->write_last_off, &lib->write_last, 512);
    if (!rc) lib->write_last_dirty = 0;
    return rc;
  }
  DWORD* offs = lib->data_offs;
  int rc = LM_AllocBlocks(lib, n, 0, offs);
  if (rc) return rc;
  for (DWORD i = 0; i < n; ++i) pending(lib, i)->next = i + 1 < n ? offs[i + 1] : 0;
  for (DWORD i = 0; i < n;) {
    DWORD j = i + 1;
    while (j < n && offs[j] == offs[j - 1] + 512 && (j - i + 1) * 512 <= LM_MAX_IO) ++j;
    rc = write_data_at(lib, offs[i], pending(lib, i), (j - i) * 512);
    if (rc) return rc;
    i = j;
  }
  if (lib->write_last_off) {
    lib->write_last.next = offs[0];
    rc = write_data_at(lib, lib->write_last_off, &lib->write_last, 512);
    if (rc) return rc;
  } else {
    lib->write_first = offs[0];
  }
  lib->write_last = *pending(lib, n - 1);
  lib->write_last_off = offs[n - 1];
  lib->write_last_left = LM_DATA_ROOM - lib->write_last.used;
  lib->write_last_dirty = 0;
  lib->write_pending = 0;
  return 0;
}
