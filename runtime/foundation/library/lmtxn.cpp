// The changes of an update open between two commits. Blocks allocated since
// the last commit lie outside the committed library (its bitmaps mark them
// free): the data blocks of new chains are written to the file at once.
// Every other block the open writes (the header area, nodes and free-space
// blocks, which change again and again) is kept in memory as a page and read
// back from there, and blocks released since the last commit are not handed
// out again before it, since the committed directory still names them. The
// file therefore holds the last committed library at every moment until a
// commit writes the pages: those of new blocks at once, the others in place
// under the protection of the journal (lmjournal.cpp).
//
// A read-only open keeps here the pages of a journal left by a writer that
// died in the middle of a commit: they are the committed images of blocks
// the file holds half changed.
#include <windows.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "lmint.h"

struct LM_TXN {
  std::map<DWORD, std::array<BYTE, 512>> pages;  // block offset -> image
  std::vector<bool> fresh;                       // by block number: allocated since the last commit
  std::vector<bool> held;                        // by block number: released since the last commit
};

namespace {

using namespace lmlib;

bool bit(const std::vector<bool>& v, DWORD block) { return block < v.size() && v[block]; }

void set_bit(std::vector<bool>& v, DWORD block, bool on) {
  if (block >= v.size()) {
    if (!on) return;
    v.resize(std::max<size_t>(block + 1, v.size() * 2));
  }
  v[block] = on;
}

}  // namespace

namespace lmlib {

bool txn_begin(LMI_LIBRARY* lib) {
  lib->txn = new (std::nothrow) LM_TXN;
  return lib->txn != nullptr;
}

void txn_end(LMI_LIBRARY* lib) {
  delete lib->txn;
  lib->txn = nullptr;
}

void txn_allocated(LMI_LIBRARY* lib, DWORD block) { set_bit(lib->txn->fresh, block, true); }

// A block allocated since the last commit is free in the committed library
// too and may be taken again at once; any other is held until the commit.
void txn_released(LMI_LIBRARY* lib, DWORD block) {
  LM_TXN* t = lib->txn;
  t->pages.erase(offset_of(lib, block));
  if (bit(t->fresh, block))
    set_bit(t->fresh, block, false);
  else
    set_bit(t->held, block, true);
}

bool txn_held(const LMI_LIBRARY* lib, DWORD block) { return bit(lib->txn->held, block); }

bool txn_fresh(const LMI_LIBRARY* lib, DWORD block) { return bit(lib->txn->fresh, block); }

int txn_write(LMI_LIBRARY* lib, DWORD off, const void* data, DWORD length, bool keep) {
  if ((off - lib->start) % 512 || length % 512) return LME_DAMAGED;
  LM_TXN* t = lib->txn;
  const BYTE* p = static_cast<const BYTE*>(data);
  DWORD i = 0;
  while (i < length) {
    DWORD block = block_of(lib, off + i);
    if (keep || !bit(t->fresh, block)) {
      memcpy(t->pages[off + i].data(), p + i, 512);
      i += 512;
      continue;
    }
    DWORD j = i + 512;
    while (j < length && bit(t->fresh, block_of(lib, off + j))) j += 512;
    if (int rc = write_file_at(lib->file, off + i, p + i, j - i)) return rc;
    i = j;
  }
  return 0;
}

DWORD txn_overlay(const LMI_LIBRARY* lib, DWORD off, void* buffer, DWORD length, DWORD got) {
  const auto& pages = lib->txn->pages;
  if (pages.empty()) return got;
  BYTE* out = static_cast<BYTE*>(buffer);
  // A page may start before the range (a read that is not block-aligned);
  // pages behind the bytes the file gave extend them while they follow on.
  for (auto it = pages.lower_bound(off >= 511 ? off - 511 : 0); it != pages.end() && it->first < off + length; ++it) {
    DWORD from = std::max(off, it->first), to = std::min(off + length, it->first + 512);
    if (from >= to) continue;
    memcpy(out + (from - off), it->second.data() + (from - it->first), to - from);
    if (from - off <= got) got = std::max(got, to - off);
  }
  return got;
}

void txn_put_page(LMI_LIBRARY* lib, DWORD off, const BYTE* image) { memcpy(lib->txn->pages[off].data(), image, 512); }

void txn_clear(LMI_LIBRARY* lib) {
  LM_TXN* t = lib->txn;
  t->pages.clear();
  t->fresh.clear();
  t->held.clear();
}

int txn_each_page(LMI_LIBRARY* lib, int (*visit)(LMI_LIBRARY*, DWORD, const BYTE*, void*), void* arg) {
  for (const auto& [off, image] : lib->txn->pages)
    if (int rc = visit(lib, off, image.data(), arg)) return rc;
  return 0;
}

}  // namespace lmlib
