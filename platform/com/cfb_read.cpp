// Reads a compound file into a tree. Every sector number, chain, directory
// link and size is checked against the file: a sector past the end, a chain
// that loops or crosses another, a link to a missing or already visited
// entry, or a size larger than its chain refuses the file.
#include <string.h>

#include <algorithm>

#include "cfb_format.h"
#include "cfb_tree.h"

namespace cfb {
namespace {

// Holds the state of one read. The steps depend on each other: the header gives the sector size,
// the allocation table is needed to follow any chain, and the directory and mini allocation table
// must be loaded before load_tree. The data is borrowed and must outlive the object.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  HRESULT run(Tree& out);

 private:
  // Sector 0 starts after the header, which takes up one full sector: with 512-byte sectors,
  // sector 3 is at byte 2048. The caller must have checked s against nsect_.
  const uint8_t* sector(uint32_t s) const { return data_ + size_t{s + 1} * ss_; }
  uint32_t word(const uint8_t* p) const {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
  }
  HRESULT load_fat();
  // The sectors of a chain; each sector may belong to one chain only.
  HRESULT chain(uint32_t first, std::vector<uint32_t>& out);
  HRESULT mini_chain(uint32_t first, std::vector<uint32_t>& out);
  HRESULT read_regular(uint32_t first, uint64_t size, std::vector<uint8_t>& out);
  HRESULT load_tree(Tree& out);

  const uint8_t* data_;
  size_t size_;
  Header h_{};
  uint32_t ss_ = kSectorSize;
  uint32_t nsect_ = 0;
  std::vector<uint32_t> fat_;
  std::vector<uint8_t> used_;       // regular sectors already in a chain
  std::vector<uint32_t> minifat_;
  std::vector<uint8_t> mini_used_;  // mini sectors already in a chain
  std::vector<uint8_t> ministream_;
  std::vector<uint8_t> dir_;
};

HRESULT Reader::load_fat() {
  // A table cannot have more sectors than the file, so this also bounds the reservation below.
  if (h_.fat_sectors > nsect_) return STG_E_DOCFILECORRUPT;
  std::vector<uint32_t> fat_sectors;
  for (uint32_t k = 0; k < kHeaderDifat && fat_sectors.size() < h_.fat_sectors; ++k) fat_sectors.push_back(h_.difat[k]);
  uint32_t d = h_.first_difat_sector;
  // The last word of a DIFAT sector links to the next one, leaving 127 table locations in a
  // 512-byte sector and 1023 in a 4096-byte one.
  uint32_t per = ss_ / 4 - 1;
  std::vector<uint8_t> seen(nsect_, 0);
  while (fat_sectors.size() < h_.fat_sectors) {
    // Without the seen mark a DIFAT chain that returns to itself would be read again until the
    // claimed count was reached.
    if (d >= nsect_ || seen[d]) return STG_E_DOCFILECORRUPT;
    seen[d] = 1;
    const uint8_t* p = sector(d);
    for (uint32_t k = 0; k < per && fat_sectors.size() < h_.fat_sectors; ++k) fat_sectors.push_back(word(p + 4 * k));
    d = word(p + 4 * per);
  }
  fat_.reserve(size_t{h_.fat_sectors} * (ss_ / 4));
  for (uint32_t s : fat_sectors) {
    if (s >= nsect_) return STG_E_DOCFILECORRUPT;
    const uint8_t* p = sector(s);
    for (uint32_t k = 0; k < ss_ / 4; ++k) fat_.push_back(word(p + 4 * k));
  }
  used_.assign(nsect_, 0);
  return S_OK;
}

HRESULT Reader::chain(uint32_t first, std::vector<uint32_t>& out) {
  for (uint32_t s = first; s != kEndOfChain;) {
    // The table may describe fewer sectors than the file holds, so s is checked against both.
    // used_ is shared by the directory, the mini allocation table, the mini stream and the large
    // streams, which catches loops as well as chains that meet.
    if (s >= nsect_ || s >= fat_.size() || used_[s]) return STG_E_DOCFILECORRUPT;
    used_[s] = 1;
    out.push_back(s);
    s = fat_[s];
  }
  return S_OK;
}

HRESULT Reader::mini_chain(uint32_t first, std::vector<uint32_t>& out) {
  // Mini sectors are counted from the loaded mini stream, so load_tree can copy 64 bytes from any
  // number accepted here.
  size_t count = ministream_.size() / kMiniSectorSize;
  for (uint32_t s = first; s != kEndOfChain;) {
    if (s >= count || s >= minifat_.size() || mini_used_[s]) return STG_E_DOCFILECORRUPT;
    mini_used_[s] = 1;
    out.push_back(s);
    s = minifat_[s];
  }
  return S_OK;
}

HRESULT Reader::read_regular(uint32_t first, uint64_t size, std::vector<uint8_t>& out) {
  std::vector<uint32_t> c;
  if (HRESULT hr = chain(first, c); FAILED(hr)) return hr;
  // A chain may be longer than the size needs, but not shorter. The test comes before the resize,
  // so a false size does not cause a large allocation.
  if (uint64_t{c.size()} * ss_ < size) return STG_E_DOCFILECORRUPT;
  out.resize(size);
  size_t at = 0;
  for (uint32_t s : c) {
    if (at >= size) break;
    // The last sector is copied in part: 1000 bytes in 512-byte sectors are copied as 512 and 488.
    size_t n = std::min<size_t>(ss_, size - at);
    memcpy(out.data() + at, sector(s), n);
    at += n;
  }
  return S_OK;
}

HRESULT Reader::load_tree(Tree& out) {
  size_t count = dir_.size() / kEntrySize;
  auto entry = [&](uint32_t id) {
    DirEntry e;
    memcpy(&e, dir_.data() + size_t{id} * kEntrySize, kEntrySize);
    return e;
  };
  // With 512-byte sectors the high half of the size is ignored rather than checked.
  auto size_of = [&](const DirEntry& e) { return ss_ == kSectorSize ? uint64_t{e.size_low} : (uint64_t{e.size_high} << 32) | e.size_low; };
  if (count == 0) return STG_E_DOCFILECORRUPT;
  DirEntry root = entry(0);
  if (root.type != kRoot) return STG_E_DOCFILECORRUPT;
  // The root entry's start sector and size describe the mini stream. It must be loaded before any
  // small stream is met in the walk.
  uint64_t mini_size = size_of(root);
  if (mini_size > size_) return STG_E_DOCFILECORRUPT;
  if (mini_size > 0) {
    if (HRESULT hr = read_regular(root.start_sector, mini_size, ministream_); FAILED(hr)) return hr;
  }
  mini_used_.assign(ministream_.size() / kMiniSectorSize, 0);

  out.nodes.clear();
  out.root = out.add(nullptr, u"Root Entry", kRoot);
  memcpy(&out.root->clsid, root.clsid, 16);
  out.root->state_bits = root.state_bits;
  // One mark per directory entry for the whole walk, so an entry reachable from two storages, or
  // from its own subtree, is refused.
  std::vector<uint8_t> seen(count, 0);
  seen[0] = 1;
  // (storage node, first sibling-tree entry) pairs still to walk.
  std::vector<std::pair<Node*, uint32_t>> storages{{out.root, root.child}};
  // Two explicit stacks take the place of recursion, so the nesting depth in a file cannot exhaust
  // the call stack. The inner one walks the sibling tree of a single storage, and storages found
  // there wait in the outer one.
  while (!storages.empty()) {
    auto [parent, top] = storages.back();
    storages.pop_back();
    std::vector<uint32_t> todo;
    if (top != kNoStream) todo.push_back(top);
    while (!todo.empty()) {
      uint32_t id = todo.back();
      todo.pop_back();
      if (id >= count || seen[id]) return STG_E_DOCFILECORRUPT;
      seen[id] = 1;
      DirEntry e = entry(id);
      if (e.type != kStorage && e.type != kStream) return STG_E_DOCFILECORRUPT;
      if (e.name_bytes < 2 || e.name_bytes > 64 || (e.name_bytes & 1)) return STG_E_DOCFILECORRUPT;
      std::u16string name;
      // name_bytes counts the terminator: a value of 8 gives at most three characters, and 64
      // gives 31. An earlier NUL ends the name sooner.
      for (size_t k = 0; k + 1 < e.name_bytes / 2u && e.name[k]; ++k) name.push_back(e.name[k]);
      Node* n = out.add(parent, name, e.type);
      memcpy(&n->clsid, e.clsid, 16);
      n->state_bits = e.state_bits;
      n->ctime = {e.ctime[0], e.ctime[1]};
      n->mtime = {e.mtime[0], e.mtime[1]};
      if (e.left != kNoStream) todo.push_back(e.left);
      if (e.right != kNoStream) todo.push_back(e.right);
      if (e.type == kStorage) {
        storages.push_back({n, e.child});
        continue;
      }
      uint64_t size = size_of(e);
      // An empty stream has no chain, so its start sector is not looked at.
      if (size == 0) continue;
      // The size alone decides which table start_sector belongs to; the entry has no flag for it.
      if (size >= h_.mini_cutoff) {
        if (size > size_) return STG_E_DOCFILECORRUPT;
        if (HRESULT hr = read_regular(e.start_sector, size, n->data); FAILED(hr)) return hr;
        continue;
      }
      std::vector<uint32_t> c;
      if (HRESULT hr = mini_chain(e.start_sector, c); FAILED(hr)) return hr;
      if (uint64_t{c.size()} * kMiniSectorSize < size) return STG_E_DOCFILECORRUPT;
      n->data.resize(size);
      size_t at = 0;
      for (uint32_t s : c) {
        if (at >= size) break;
        // A 100-byte stream takes two mini sectors, copied as 64 and 36 bytes.
        size_t k = std::min<size_t>(kMiniSectorSize, size - at);
        memcpy(n->data.data() + at, ministream_.data() + size_t{s} * kMiniSectorSize, k);
        at += k;
      }
    }
  }
  return S_OK;
}

HRESULT Reader::run(Tree& out) {
  // Data without the signature gets its own code, so a caller can tell a foreign file from a
  // damaged compound file.
  if (size_ < sizeof(Header) || memcmp(data_, kSignature, 8) != 0) return STG_E_FILEALREADYEXISTS;
  memcpy(&h_, data_, sizeof h_);
  if (h_.byte_order != 0xFFFE || h_.mini_sector_shift != 6 || h_.mini_cutoff != kMiniCutoff) return STG_E_INVALIDHEADER;
  if (!(h_.major_version == 3 && h_.sector_shift == 9) && !(h_.major_version == 4 && h_.sector_shift == 12))
    return STG_E_INVALIDHEADER;
  ss_ = 1u << h_.sector_shift;
  // The header fills a whole sector even at 4096 bytes. This check also keeps the subtraction
  // below from wrapping.
  if (size_ < ss_) return STG_E_DOCFILECORRUPT;
  // A partial sector at the end is not counted: 2600 bytes with 512-byte sectors give (2600 - 512)
  // / 512 = 4, numbers 0 to 3.
  nsect_ = static_cast<uint32_t>(std::min<size_t>((size_ - ss_) / ss_, kMaxRegSect));
  if (HRESULT hr = load_fat(); FAILED(hr)) return hr;
  std::vector<uint32_t> dir_chain;
  if (HRESULT hr = chain(h_.first_dir_sector, dir_chain); FAILED(hr)) return hr;
  dir_.resize(dir_chain.size() * size_t{ss_});
  for (size_t k = 0; k < dir_chain.size(); ++k) memcpy(dir_.data() + k * ss_, sector(dir_chain[k]), ss_);
  if (h_.first_minifat_sector != kEndOfChain) {
    std::vector<uint32_t> c;
    if (HRESULT hr = chain(h_.first_minifat_sector, c); FAILED(hr)) return hr;
    for (uint32_t s : c)
      for (uint32_t k = 0; k < ss_ / 4; ++k) minifat_.push_back(word(sector(s) + 4 * k));
  }
  return load_tree(out);
}

}  // namespace

HRESULT read_file_bytes(const uint8_t* data, size_t size, Tree& out) {
  Reader r(data, size);
  HRESULT hr = r.run(out);
  // The walk may fail with nodes already added, so a failed read leaves the caller an empty tree
  // and not half of one.
  if (FAILED(hr)) {
    out.nodes.clear();
    out.root = nullptr;
  }
  return hr;
}

}  // namespace cfb
