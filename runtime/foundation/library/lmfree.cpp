// Free space of a library: the chained free-space bitmaps, allocation and
// release of blocks, and the shrinking of the file.
#include <windows.h>

#include <algorithm>

#include "lmint.h"

namespace {

using namespace lmlib;

// Most free-space blocks a library below the offset limit can have.
constexpr DWORD kMaxRanges = LM_OFFSET_LIMIT / LM_FREE_RANGE + 2;

// Reads the offsets of the free-space chain once per open.
int load_chain(LMI_LIBRARY* lib) {
  if (lib->free_count) return 0;
  if (!lib->free_chain) {
    lib->free_chain = static_cast<DWORD*>(kvstg_alc(lib->pool, kMaxRanges * sizeof(DWORD), nullptr));
    if (!lib->free_chain) return LME_FREESPACE;
  }
  DWORD count = 0;
  lib->free_chain[count++] = lib->start + 512;
  DWORD next = first_free(lib)->next;
  while (next) {
    LM_FREE_BLOCK f;
    if (count == kMaxRanges || next < lib->lowest_data || (next - lib->start) % 512 || next + 512 > lib->end)
      return LME_FREESPACE;
    int rc = LM_ReadAt(lib, next, &f, sizeof f);
    if (rc) return rc;
    if (!tag_is(f.tag, "FRE*")) return LME_FREESPACE;
    lib->free_chain[count++] = next;
    next = f.next;
  }
  lib->free_count = count;
  return 0;
}

// The free-space block of range k (from 1) in memory; a modified other block
// is written back before it is replaced.
int get_free(LMI_LIBRARY* lib, DWORD k, LM_FREE_BLOCK** out) {
  if (k == 1) {
    *out = first_free(lib);
    return 0;
  }
  DWORD off = lib->free_chain[k - 1];
  if (lib->free_off != off) {
    if (lib->free_modified) {
      int rc = LM_WriteAt(lib, lib->free_off, &lib->free_buf, 512);
      if (rc) return rc;
      lib->free_modified = 0;
    }
    lib->free_off = 0;
    int rc = LM_ReadAt(lib, off, &lib->free_buf, 512);
    if (rc) return rc;
    if (!tag_is(lib->free_buf.tag, "FRE*")) return LME_FREESPACE;
    lib->free_off = off;
  }
  *out = &lib->free_buf;
  return 0;
}

void set_modified(LMI_LIBRARY* lib, DWORD k) {
  if (k == 1)
    lib->first_free_modified = 1;
  else
    lib->free_modified = 1;
}

// Inverts the block's bit; the bit must have been the opposite of `use`
// unless `force` is given (a block behind the end of the file is in no use,
// whatever a write that broke off left in its bit).
int flip(LMI_LIBRARY* lib, DWORD block, bool use, bool force = false) {
  DWORD k = (block - 1) / LM_FREE_BITS + 1;
  if (block == 0 || k > lib->free_count) return LME_FREESPACE;
  LM_FREE_BLOCK* f;
  int rc = get_free(lib, k, &f);
  if (rc) return rc;
  DWORD n = block - (k - 1) * LM_FREE_BITS - 1;
  BYTE mask = static_cast<BYTE>(0x80 >> (n % 8));
  if (((f->bits[n / 8] & mask) != 0) == use) {
    if (!force) return LME_FREESPACE;
    return 0;
  }
  f->bits[n / 8] ^= mask;
  set_modified(lib, k);
  if (use)
    txn_allocated(lib, block);
  else
    txn_released(lib, block);
  return 0;
}

// Whether the block's bit marks it in use; false when no bitmap covers it.
bool marked_used(LMI_LIBRARY* lib, DWORD block) {
  DWORD k = (block - 1) / LM_FREE_BITS + 1;
  LM_FREE_BLOCK* f;
  if (block == 0 || k > lib->free_count || get_free(lib, k, &f)) return false;
  DWORD n = block - (k - 1) * LM_FREE_BITS - 1;
  return (f->bits[n / 8] & (0x80 >> (n % 8))) != 0;
}

DWORD last_block(const LMI_LIBRARY* lib) {
  DWORD end = std::max(lib->end, lib->alloc_end);
  return end <= lib->start ? 0 : (end - lib->start) / 512;
}

// A new free-space block at the first block of the range it covers, its own
// bit set, linked behind the last one. It stands at the start of its range
// so that it never takes a place inside another range's bitmap.
int add_free_block(LMI_LIBRARY* lib, DWORD block) {
  if (lib->free_count == kMaxRanges) return LME_NOROOM;
  LM_FREE_BLOCK f;
  memset(&f, 0, sizeof f);
  memcpy(f.tag, "FRE*", 4);
  f.bits[0] = 0x80;
  DWORD off = offset_of(lib, block);
  txn_allocated(lib, block);
  int rc = LM_WriteAt(lib, off, &f, sizeof f);
  LM_FREE_BLOCK* last;
  if (!rc) rc = get_free(lib, lib->free_count, &last);
  if (rc) return rc;
  last->next = off;
  set_modified(lib, lib->free_count);
  lib->free_chain[lib->free_count++] = off;
  lib->alloc_end = std::max(lib->alloc_end, off + 512);
  return 0;
}

bool past_limit(const LMI_LIBRARY* lib, DWORD block) {
  return static_cast<unsigned long long>(lib->start) + static_cast<unsigned long long>(block) * 512 >= LM_OFFSET_LIMIT;
}

int mark_all(LMI_LIBRARY* lib, DWORD n, const DWORD* offsets) {
  DWORD end = lib->end;
  for (DWORD i = 0; i < n; ++i) {
    int rc = flip(lib, block_of(lib, offsets[i]), true, offsets[i] >= end);
    if (rc) return rc;
    lib->alloc_end = std::max(lib->alloc_end, offsets[i] + 512);
  }
  return 0;
}

// Scans the bitmaps up to the end of the file; true when n blocks were found.
// Every block below scan_from is in use, so the scan starts there; it moves
// scan_from up to the first free block it meets. A block released since the
// last commit is passed over like a used one, but still counts as free for
// scan_from.
int scan(LMI_LIBRARY* lib, DWORD n, bool consecutive, DWORD* offsets, bool* found) {
  DWORD last = last_block(lib), got = 0;
  DWORD from = lib->scan_from ? lib->scan_from : 1;
  *found = false;
  bool met_free = false;
  auto meet = [&](DWORD b) {
    if (!met_free) lib->scan_from = b;
    met_free = true;
  };
  for (DWORD k = (from - 1) / LM_FREE_BITS + 1; k <= lib->free_count; ++k) {
    LM_FREE_BLOCK* f;
    int rc = get_free(lib, k, &f);
    if (rc) return rc;
    DWORD base = (k - 1) * LM_FREE_BITS;
    for (DWORD i = from > base + 1 ? from - base - 1 : 0; i < LM_FREE_BITS; ++i) {
      DWORD b = base + i + 1;
      if (b > last) {
        meet(b);
        return 0;
      }
      if (i % 8 == 0 && f->bits[i / 8] == 0xFF) {
        if (consecutive) got = 0;
        i += 7;
        continue;
      }
      if (f->bits[i / 8] & (0x80 >> (i % 8))) {
        if (consecutive) got = 0;
        continue;
      }
      if (past_limit(lib, b)) return LME_NOROOM;
      meet(b);
      if (txn_held(lib, b)) {
        if (consecutive) got = 0;
        continue;
      }
      offsets[got++] = offset_of(lib, b);
      if (got == n) {
        *found = true;
        return 0;
      }
    }
  }
  return 0;
}

}  // namespace

namespace lmlib {

bool free_space_sound(LMI_LIBRARY* lib) {
  if (load_chain(lib)) return false;
  for (DWORD b = 1; b <= block_of(lib, lib->lowest_data - 512); ++b)
    if (!marked_used(lib, b)) return false;
  for (DWORD k = 1; k < lib->free_count; ++k)
    if (!marked_used(lib, block_of(lib, lib->free_chain[k]))) return false;
  return true;
}

bool free_space_marks(LMI_LIBRARY* lib, const std::vector<DWORD>& used) {
  for (DWORD word = 0; word < used.size(); ++word)
    for (DWORD bits = used[word]; bits; bits &= bits - 1)
      if (!marked_used(lib, word * 32 + __builtin_ctz(bits))) return false;
  return true;
}

// Writes back the modified free-space blocks, and nothing more.
int write_back_free(LMI_LIBRARY* lib) {
  if (lib->first_free_modified) {
    int rc = LM_WriteAt(lib, lib->start + 512, first_free(lib), 512);
    if (rc) return rc;
    lib->first_free_modified = 0;
  }
  if (lib->free_modified) {
    int rc = LM_WriteAt(lib, lib->free_off, &lib->free_buf, 512);
    if (rc) return rc;
    lib->free_modified = 0;
  }
  return 0;
}

// The library ends behind the last used block of the last range; a longer
// file is cut there (a carried library's trailer is written at the new end
// first, so that the file still ends in a trailer when the cut fails).
int shrink_now(LMI_LIBRARY* lib) {
  int rc = load_chain(lib);
  if (!rc) rc = write_back_free(lib);
  LM_FREE_BLOCK* f;
  if (!rc) rc = get_free(lib, lib->free_count, &f);
  if (rc) return rc;
  DWORD u = 0;
  for (DWORD i = LM_FREE_BITS; i > 0; --i)
    if (f->bits[(i - 1) / 8] & (0x80 >> ((i - 1) % 8))) {
      u = i;
      break;
    }
  DWORD end = lib->start + (lib->free_count - 1) * LM_FREE_RANGE + u * 512;
  lib->released = 0;
  if (end >= lib->end) return 0;
  if (lib->carried) {
    lib->unsynced = 1;
    rc = write_trailer(lib->file, end, lib->start);
    if (!rc) rc = sync_file(lib);
    if (!rc) rc = cut_file(lib->file, end + 512);
  } else {
    rc = cut_file(lib->file, end);
  }
  if (rc) return rc;
  lib->end = end;
  lib->alloc_end = end;
  return 0;
}

}  // namespace lmlib

KVEXPORT int KVAPI LM_FlushFreeSpace(LMI_LIBRARY* lib) { return write_back_free(lib); }

KVEXPORT int KVAPI LM_AllocBlocks(LMI_LIBRARY* lib, DWORD n, int consecutive, DWORD* offsets) {
  if (n == 0) return 0;
  if (lib->damaged) return LME_DAMAGED;
  int rc = load_chain(lib);
  if (rc) return rc;
  if (!lib->end_alloc) {
    rc = write_back_free(lib);
    bool found = false;
    if (!rc) rc = scan(lib, n, consecutive != 0, offsets, &found);
    if (rc) return rc;
    if (found) return mark_all(lib, n, offsets);
    lib->end_alloc = 1;
  }
  // Behind the end of the file; a block that starts a range without a
  // free-space block becomes that block, and the allocation moves past it.
  DWORD b = last_block(lib) + 1, got = 0;
  while (got < n) {
    if (past_limit(lib, b)) return LME_NOROOM;
    if ((b - 1) % LM_FREE_BITS == 0 && (b - 1) / LM_FREE_BITS + 1 > lib->free_count) {
      rc = add_free_block(lib, b);
      if (rc) return rc;
      if (consecutive) got = 0;
    } else {
      offsets[got++] = offset_of(lib, b);
    }
    ++b;
  }
  return mark_all(lib, n, offsets);
}

KVEXPORT int KVAPI LM_FreeBlock(LMI_LIBRARY* lib, DWORD offset) {
  if (lib->damaged || offset < lib->lowest_data || (offset - lib->start) % 512) return LME_DAMAGED;
  int rc = load_chain(lib);
  if (!rc) rc = flip(lib, block_of(lib, offset), false);
  if (!rc) lib->released = 1;
  if (!rc && (!lib->scan_from || block_of(lib, offset) < lib->scan_from)) lib->scan_from = block_of(lib, offset);
  return rc;
}

// Blocks released since the last commit are still named by the committed
// library: the file is cut at the commit.
KVEXPORT int KVAPI LM_Shrink(LMI_LIBRARY* lib) { return write_back_free(lib); }
