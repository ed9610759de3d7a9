// Writes the whole compound file for a tree: directory first, then the mini
// allocation table, the mini stream, the large streams, and last the
// allocation table with its DIFAT sectors. Elements below the cutoff live in
// the mini stream held by the root entry. Each storage's elements form a
// balanced tree in directory order coloured as a valid red-black tree.
#include <string.h>

#include <algorithm>

#include "cfb_format.h"
#include "cfb_tree.h"

namespace cfb {
namespace {

// Rounds up: 1000 bytes in units of 512 give 2, and 0 gives 0. The sum is made in 64 bits so that
// adding the unit does not wrap.
uint32_t sectors_for(uint64_t bytes, uint32_t unit) { return static_cast<uint32_t>((bytes + unit - 1) / unit); }


// Floor of log2(n + 1): the number of full levels of a balanced tree of n nodes.
int full_levels(size_t n) {
  // For n = 4, the test passes for 1 and 3 but not for 7, which gives 2 full levels.
  int f = 0;
  while ((size_t{2} << f) - 1 <= n) ++f;
  return f;
}

// Links sorted[lo, hi) as a balanced tree; nodes below the full levels are red.
uint32_t link_siblings(const std::vector<uint32_t>& sorted, size_t lo, size_t hi, int depth, int full, bool perfect,
                       std::vector<DirEntry>& entries) {
  if (lo >= hi) return kNoStream;
  // Halving the range keeps the two sides within one node of each other, so only the deepest level
  // can be incomplete.
  size_t mid = lo + (hi - lo) / 2;
  uint32_t id = sorted[mid];
  entries[id].left = link_siblings(sorted, lo, mid, depth + 1, full, perfect, entries);
  entries[id].right = link_siblings(sorted, mid + 1, hi, depth + 1, full, perfect, entries);
  // Only nodes in the incomplete last level are red. They have black parents and no children, so
  // every path down passes the same number of black nodes. Of four siblings, the one at depth 2 is
  // red.
  entries[id].colour = (!perfect && depth == full) ? 0 : 1;
  return id;
}

void put_name(DirEntry& e, const std::u16string& name) {
  // At most 31 characters fit beside the terminator, which is already there because the entry was
  // zeroed. Longer names are cut, and name_bytes is then 64.
  size_t n = std::min<size_t>(name.size(), 31);
  for (size_t i = 0; i < n; ++i) e.name[i] = name[i];
  e.name_bytes = static_cast<uint16_t>((n + 1) * 2);
}

DirEntry empty_entry() {
  DirEntry e;
  memset(&e, 0, sizeof e);
  // Zero would link to entry 0, the root, so unused links need kNoStream.
  e.left = e.right = e.child = kNoStream;
  return e;
}

}  // namespace

std::vector<uint8_t> write_file_bytes(const Tree& tree) {
  // Directory order: the root, then each storage's elements in name order.
  std::vector<const Node*> order{tree.root};
  std::vector<std::vector<uint32_t>> kids;
  // The list grows while it is walked, giving a breadth-first order. A node's position in it is
  // its directory index, and kids runs parallel to it, with an empty list for each node without
  // children.
  for (size_t i = 0; i < order.size(); ++i) {
    std::vector<const Node*> c(order[i]->children.begin(), order[i]->children.end());
    std::sort(c.begin(), c.end(), [](const Node* a, const Node* b) { return compare_names(a->name, b->name) < 0; });
    std::vector<uint32_t> ids;
    for (const Node* n : c) {
      ids.push_back(static_cast<uint32_t>(order.size()));
      order.push_back(n);
    }
    kids.push_back(std::move(ids));
  }
  // The directory fills whole sectors of four entries: five nodes give eight entries, the last
  // three unused.
  std::vector<DirEntry> entries(sectors_for(order.size(), kSectorSize / kEntrySize) * (kSectorSize / kEntrySize),
                                empty_entry());
  for (size_t i = 0; i < order.size(); ++i) {
    const Node* n = order[i];
    DirEntry& e = entries[i];
    put_name(e, i == 0 ? std::u16string(u"Root Entry") : n->name);
    e.type = i == 0 ? uint8_t{kRoot} : n->type;
    // The root keeps this colour; link_siblings sets it again for the others.
    e.colour = 1;
    memcpy(e.clsid, &n->clsid, 16);
    e.state_bits = n->state_bits;
    if (n->type != kStream) {
      e.ctime[0] = n->ctime.dwLowDateTime, e.ctime[1] = n->ctime.dwHighDateTime;
      e.mtime[0] = n->mtime.dwLowDateTime, e.mtime[1] = n->mtime.dwHighDateTime;
    }
    // Empty streams keep the end-of-chain mark. For the others, and for the root, the start is
    // filled in once their data is placed.
    e.start_sector = n->type == kStream ? kEndOfChain : 0;
  }
  for (size_t i = 0; i < order.size(); ++i) {
    const auto& ids = kids[i];
    if (ids.empty()) continue;
    int full = full_levels(ids.size());
    bool perfect = (size_t{1} << full) - 1 == ids.size();
    entries[i].child = link_siblings(ids, 0, ids.size(), 0, full, perfect, entries);
  }

  // Mini stream: streams below the cutoff, 64 bytes a mini sector.
  std::vector<uint32_t> minifat;
  std::vector<uint8_t> mini;
  uint32_t big_sectors = 0;
  for (size_t i = 1; i < order.size(); ++i) {
    const Node* n = order[i];
    if (n->type != kStream || n->data.empty()) continue;
    if (n->data.size() >= kMiniCutoff) {
      big_sectors += sectors_for(n->data.size(), kSectorSize);
      continue;
    }
    uint32_t first = static_cast<uint32_t>(minifat.size());
    uint32_t count = sectors_for(n->data.size(), kMiniSectorSize);
    // Each stream's mini sectors are consecutive. If 100 bytes come first, entries 0 and 1 hold 1
    // and the end mark, and the next stream starts at mini sector 2.
    for (uint32_t k = 0; k < count; ++k) minifat.push_back(k + 1 < count ? first + k + 1 : kEndOfChain);
    entries[i].start_sector = first;
    mini.insert(mini.end(), n->data.begin(), n->data.end());
    // Padding to a full mini sector keeps the data in step with the table: mini sector n starts at
    // byte n * 64.
    mini.resize(size_t{first + count} * kMiniSectorSize, 0);
  }

  uint32_t dir_count = static_cast<uint32_t>(entries.size() * kEntrySize / kSectorSize);
  uint32_t minifat_count = sectors_for(minifat.size() * 4, kSectorSize);
  uint32_t mini_count = sectors_for(mini.size(), kSectorSize);
  uint32_t data_count = dir_count + minifat_count + mini_count + big_sectors;
  uint32_t fat_count = 0, difat_count = 0;
  // The allocation table must also cover its own sectors and the DIFAT's, so the counts are
  // repeated until they hold. With 128 data sectors, the first pass asks for one table sector, the
  // second finds 129 sectors and asks for two, and the third confirms two.
  for (;;) {
    uint32_t total = data_count + fat_count + difat_count;
    uint32_t need_fat = sectors_for(uint64_t{total} * 4, kSectorSize);
    // The header lists 109 table sectors and each DIFAT sector 127 more: 110 need one DIFAT
    // sector, 237 need two.
    uint32_t need_difat = need_fat > kHeaderDifat ? sectors_for(need_fat - kHeaderDifat, kSectorSize / 4 - 1) : 0;
    if (need_fat == fat_count && need_difat == difat_count) break;
    fat_count = need_fat;
    difat_count = need_difat;
  }
  uint32_t total = data_count + fat_count + difat_count;
  std::vector<uint8_t> out(size_t{total + 1} * kSectorSize, 0);
  // Slots past the last sector of the file remain marked free.
  std::vector<uint32_t> fat(size_t{fat_count} * (kSectorSize / 4), kFreeSect);
  auto sector = [&](uint32_t s) { return out.data() + size_t{s + 1} * kSectorSize; };
  auto chain = [&](uint32_t first, uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) fat[first + k] = k + 1 < count ? first + k + 1 : kEndOfChain;
  };

  // From here on, next is the first sector not yet given out. Each part must advance it by the
  // count used in data_count, or later parts would overlap or pass the end of out.
  uint32_t next = 0;
  uint32_t dir_first = next;
  chain(dir_first, dir_count);
  next += dir_count;
  uint32_t minifat_first = minifat_count ? next : kEndOfChain;
  if (minifat_count) {
    chain(next, minifat_count);
    std::vector<uint32_t> padded(minifat);
    padded.resize(size_t{minifat_count} * (kSectorSize / 4), kFreeSect);
    memcpy(sector(next), padded.data(), padded.size() * 4);
    next += minifat_count;
  }
  // The root entry holds the mini stream's location and length, as load_tree expects.
  entries[0].start_sector = mini_count ? next : kEndOfChain;
  entries[0].size_low = static_cast<uint32_t>(mini.size());
  if (mini_count) {
    chain(next, mini_count);
    memcpy(sector(next), mini.data(), mini.size());
    next += mini_count;
  }
  for (size_t i = 1; i < order.size(); ++i) {
    const Node* n = order[i];
    if (n->type != kStream) continue;
    entries[i].size_low = static_cast<uint32_t>(n->data.size());
    // A small stream's start_sector is already a mini sector number and must not be replaced.
    if (n->data.size() < kMiniCutoff) continue;
    uint32_t count = sectors_for(n->data.size(), kSectorSize);
    entries[i].start_sector = next;
    chain(next, count);
    memcpy(sector(next), n->data.data(), n->data.size());
    next += count;
  }
  // The directory has the first sectors but is copied only now, because the steps above were still
  // filling in starts and sizes.
  memcpy(sector(dir_first), entries.data(), entries.size() * kEntrySize);

  Header h;
  memset(&h, 0, sizeof h);
  memcpy(h.signature, kSignature, 8);
  h.minor_version = 0x003E;
  h.major_version = 3;
  h.byte_order = 0xFFFE;
  h.sector_shift = 9;
  h.mini_sector_shift = 6;
  h.fat_sectors = fat_count;
  h.first_dir_sector = dir_first;
  h.mini_cutoff = kMiniCutoff;
  h.first_minifat_sector = minifat_first;
  h.minifat_sectors = minifat_count;
  // next now stands at the first allocation table sector, and the DIFAT sectors follow the table.
  h.first_difat_sector = difat_count ? next + fat_count : kEndOfChain;
  h.difat_sectors = difat_count;
  for (uint32_t k = 0; k < kHeaderDifat; ++k) h.difat[k] = k < fat_count ? next + k : kFreeSect;
  // The table's own sectors are marked in it, so they do not appear free.
  for (uint32_t k = 0; k < fat_count; ++k) fat[next + k] = kFatSect;
  uint32_t difat_first = next + fat_count;
  for (uint32_t d = 0; d < difat_count; ++d) {
    fat[difat_first + d] = kDifSect;
    uint32_t* slots = reinterpret_cast<uint32_t*>(sector(difat_first + d));
    constexpr uint32_t per = kSectorSize / 4 - 1;
    for (uint32_t k = 0; k < per; ++k) {
      // Numbering continues after the header's slots: the first slot of the first DIFAT sector is
      // for table sector 109, that of the second for 236.
      uint32_t f = kHeaderDifat + d * per + k;
      slots[k] = f < fat_count ? next + f : kFreeSect;
    }
    slots[per] = d + 1 < difat_count ? difat_first + d + 1 : kEndOfChain;
  }
  memcpy(out.data(), &h, sizeof h);
  // The table is copied last, when the chains and the marks for its own and the DIFAT sectors are
  // all in it.
  memcpy(sector(next), fat.data(), fat.size() * 4);
  return out;
}

}  // namespace cfb
