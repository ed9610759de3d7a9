// The walk of an update open over every block the library uses: the header
// area, the free-space blocks, every directory node, every entry's data chain
// and the check-out list. The allocator trusts the bitmaps and a release
// trusts the chain it frees, so an update of a library whose blocks disagree
// with them would hand a block in use to a new entry, free another entry's
// blocks or write past a cut-off end; the walk finds that before the first
// change.
#include <windows.h>

#include "lmint.h"

namespace {

using namespace lmlib;

// The blocks found in use, a bit per block number.
struct Used {
  std::vector<DWORD> bits;
  DWORD blocks;  // blocks in the file
};

// Marks the block at the offset in use: a block past the end of the file,
// or one already in use, is damage.
int mark(LMI_LIBRARY* lib, DWORD off, void* arg) {
  Used* u = static_cast<Used*>(arg);
  DWORD b = block_of(lib, off);
  if (off < lib->start || (off - lib->start) % 512 || b > u->blocks) return LME_DAMAGED;
  DWORD& word = u->bits[b / 32];
  DWORD bit = 1u << b % 32;
  if (word & bit) return LME_DAMAGED;
  word |= bit;
  return 0;
}

int mark_chain(LMI_LIBRARY* lib, DWORD first, DWORD length, Used* u) {
  return first || length ? chain_each_block(lib, first, length, mark, u) : 0;
}

// A node's blocks and the chains of its records.
int mark_node(LMI_LIBRARY* lib, DWORD off, const BYTE* img, void* arg) {
  Used* u = static_cast<Used*>(arg);
  if (off != root_offset(lib))
    for (DWORD b = 0; b < lib->node_size; b += 512)
      if (int rc = mark(lib, off + b, u)) return rc;
  const LM_NODE* h = reinterpret_cast<const LM_NODE*>(img);
  DWORD pos = LM_NODE_HEAD;
  for (WORD i = 0; i < h->count; ++i) {
    const LM_ENTRY* e = reinterpret_cast<const LM_ENTRY*>(img + pos);
    if (e->comment_length > e->length) return LME_DAMAGED;
    if (int rc = mark_chain(lib, e->first, e->length, u)) return rc;
    pos += LM_ENTRY_HEAD + e->name_length;
  }
  return 0;
}

}  // namespace

namespace lmlib {

int blocks_agree(LMI_LIBRARY* lib) {
  return kv_guarded(LME_IO, [&] {
    Used u;
    u.blocks = (lib->end - lib->start) / 512;
    u.bits.assign(u.blocks / 32 + 1, 0);
    // The header, the first free-space block and the root node.
    for (DWORD off = lib->start; off < lib->lowest_data; off += 512)
      if (int rc = mark(lib, off, &u)) return rc;
    for (DWORD k = 1; k < lib->free_count; ++k)
      if (int rc = mark(lib, lib->free_chain[k], &u)) return rc;
    if (int rc = tree_each_node(lib, mark_node, &u)) return rc;
    const LM_HEADER_BLOCK* h = header(lib);
    if (int rc = mark_chain(lib, h->checkout_first, h->checkout_length, &u)) return rc;
    return free_space_marks(lib, u.bits) ? 0 : LME_DAMAGED;
  });
}

}  // namespace lmlib
