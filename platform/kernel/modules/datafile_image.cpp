// The reader of a module file as data. Every offset, address and count the
// file gives is checked against the bytes it has before it is used.
#include "datafile_image.h"

#include <elf.h>
#include <string.h>

#include <vector>

namespace {

constexpr uint32_t kPage = 4096;
// Room between segments beyond the bytes of the file: the linker aligns
// each segment to a page, so a file needs no more than this per segment.
constexpr uint64_t kGapPerSegment = 64 * 1024;

template <typename T> bool read_at(const unsigned char* bytes, uint64_t size, uint64_t off, T* out) {
  if (off > size || size - off < sizeof(T)) return false;
  memcpy(out, bytes + off, sizeof(T));
  return true;
}

// The dynamic section's entries the reader needs (addresses of the module).
struct Dynamic {
  uint32_t strtab = 0, strsz = 0, symtab = 0, syment = sizeof(Elf32_Sym);
  uint32_t hash = 0, gnu_hash = 0, rel = 0, relsz = 0, relent = sizeof(Elf32_Rel);
  bool has_strtab = false, has_symtab = false, has_hash = false, has_gnu_hash = false, has_rel = false;
};

class Reader {
 public:
  Reader(const unsigned char* file, size_t size) : file_(file), file_size_(size) {}

  bool read(KvModDataImage* out) {
    Elf32_Ehdr eh;
    if (!read_at(file_, file_size_, 0, &eh) || memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS32 || eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_type != ET_DYN ||
        eh.e_machine != EM_386 || eh.e_phentsize != sizeof(Elf32_Phdr) || eh.e_phnum == 0)
      return false;
    std::vector<Elf32_Phdr> phs(eh.e_phnum);
    for (size_t i = 0; i < phs.size(); ++i)
      if (!read_at(file_, file_size_, uint64_t{eh.e_phoff} + i * sizeof(Elf32_Phdr), &phs[i])) return false;
    if (!lay_out(phs, out)) return false;
    Dynamic dyn;
    if (!read_dynamic(phs, &dyn)) return false;
    if (dyn.has_rel && !relocate(dyn)) return false;
    uint32_t table_addr = 0;
    if (!find_table(dyn, &table_addr)) return false;
    if (table_addr != 0) {
      const auto* table = reinterpret_cast<const KVPLAT_RESOURCE_TABLE*>(image_ + (table_addr - low_));
      if (table->magic == KVPLAT_RESOURCE_MAGIC && table->version == KVPLAT_RESOURCE_VERSION) {
        if (!table_inside(table)) return false;
        out->table = table;
      }
    }
    return true;
  }

 private:
  // The block spans the segments' addresses from the first page to the end
  // of the last file bytes a segment has: what lies behind them is zero when
  // the module runs, and neither a resource table nor a relocation is there.
  bool lay_out(const std::vector<Elf32_Phdr>& phs, KvModDataImage* out) {
    uint64_t low = UINT64_MAX, high = 0, loads = 0;
    for (const Elf32_Phdr& ph : phs) {
      if (ph.p_type != PT_LOAD) continue;
      ++loads;
      if (ph.p_filesz > ph.p_memsz || uint64_t{ph.p_offset} + ph.p_filesz > file_size_) return false;
      if (ph.p_vaddr < low) low = ph.p_vaddr;
      const uint64_t end = uint64_t{ph.p_vaddr} + ph.p_filesz;
      if (end > high) high = end;
    }
    if (loads == 0) return false;
    low &= ~uint64_t{kPage - 1};
    if (high - low > file_size_ + loads * kGapPerSegment) return false;
    size_ = (size_t)(high - low);
    low_ = (uint32_t)low;
    out->size = size_;
    out->block.reset(new uint64_t[size_ / 8 + 1]());
    image_ = reinterpret_cast<unsigned char*>(out->block.get());
    for (const Elf32_Phdr& ph : phs)
      if (ph.p_type == PT_LOAD && ph.p_filesz != 0) memcpy(image_ + (ph.p_vaddr - low_), file_ + ph.p_offset, ph.p_filesz);
    return true;
  }

  // Whether the n bytes at the module's address addr lie in the image.
  bool inside(uint64_t addr, uint64_t n) const { return addr >= low_ && addr - low_ <= size_ && size_ - (addr - low_) >= n; }

  template <typename T> bool image_at(uint64_t addr, T* out) const {
    if (!inside(addr, sizeof(T))) return false;
    memcpy(out, image_ + (addr - low_), sizeof(T));
    return true;
  }

  bool read_dynamic(const std::vector<Elf32_Phdr>& phs, Dynamic* dyn) {
    const Elf32_Phdr* dynamic = nullptr;
    for (const Elf32_Phdr& ph : phs)
      if (ph.p_type == PT_DYNAMIC) dynamic = &ph;
    if (dynamic == nullptr) return false;
    for (uint64_t at = 0; at + sizeof(Elf32_Dyn) <= dynamic->p_filesz; at += sizeof(Elf32_Dyn)) {
      Elf32_Dyn d;
      if (!read_at(file_, file_size_, uint64_t{dynamic->p_offset} + at, &d)) return false;
      const uint32_t v = d.d_un.d_val;
      switch (d.d_tag) {
        case DT_NULL: return true;
        case DT_STRTAB: dyn->strtab = v; dyn->has_strtab = true; break;
        case DT_STRSZ: dyn->strsz = v; break;
        case DT_SYMTAB: dyn->symtab = v; dyn->has_symtab = true; break;
        case DT_SYMENT: dyn->syment = v; break;
        case DT_HASH: dyn->hash = v; dyn->has_hash = true; break;
        case DT_GNU_HASH: dyn->gnu_hash = v; dyn->has_gnu_hash = true; break;
        case DT_REL: dyn->rel = v; dyn->has_rel = true; break;
        case DT_RELSZ: dyn->relsz = v; break;
        case DT_RELENT: dyn->relent = v; break;
        case DT_RELA: return false; // not used on this machine
        default: break;
      }
    }
    return false; // no terminating entry
  }

  // The module's relative relocations: the words that hold addresses of
  // the module itself, as every pointer of a resource table does. The rest
  // (words bound to symbols of other modules) stay unresolved.
  bool relocate(const Dynamic& dyn) {
    if (dyn.relent != sizeof(Elf32_Rel) || dyn.relsz % sizeof(Elf32_Rel) != 0 || !inside(dyn.rel, dyn.relsz)) return false;
    const uint32_t bias = (uint32_t)(uintptr_t)image_ - low_;
    for (uint64_t at = 0; at < dyn.relsz; at += sizeof(Elf32_Rel)) {
      Elf32_Rel r;
      if (!image_at(uint64_t{dyn.rel} + at, &r)) return false;
      if (ELF32_R_TYPE(r.r_info) != R_386_RELATIVE) continue;
      uint32_t word;
      if (!image_at(r.r_offset, &word)) return false;
      word += bias;
      memcpy(image_ + (r.r_offset - low_), &word, sizeof word);
    }
    return true;
  }

  bool symbol(const Dynamic& dyn, uint64_t index, Elf32_Sym* sym) const {
    return dyn.syment == sizeof(Elf32_Sym) && image_at(uint64_t{dyn.symtab} + index * sizeof(Elf32_Sym), sym);
  }

  // How many dynamic symbols the module has, from its hash table.
  bool symbol_count(const Dynamic& dyn, uint64_t* count) const {
    if (dyn.has_hash) {
      uint32_t nchain;
      if (!image_at(uint64_t{dyn.hash} + 4, &nchain)) return false;
      *count = nchain;
      return true;
    }
    if (!dyn.has_gnu_hash) return false;
    uint32_t head[4]; // buckets, first hashed symbol, bloom words, bloom shift
    if (!image_at(dyn.gnu_hash, &head)) return false;
    const uint64_t buckets = uint64_t{dyn.gnu_hash} + sizeof head + uint64_t{head[2]} * 4;
    const uint64_t chains = buckets + uint64_t{head[0]} * 4;
    uint64_t last = 0;
    for (uint64_t i = 0; i < head[0]; ++i) {
      uint32_t b;
      if (!image_at(buckets + i * 4, &b)) return false;
      if (b > last) last = b;
    }
    if (last < head[1]) {
      *count = head[1];
      return true;
    }
    // The last bucket's chain runs to the entry with its low bit set.
    for (;; ++last) {
      uint32_t h;
      if (!image_at(chains + (last - head[1]) * 4, &h)) return false;
      if (h & 1) break;
    }
    *count = last + 1;
    return true;
  }

  // The address of the defined object kvplat_resource_table; 0 when the
  // module defines none.
  bool find_table(const Dynamic& dyn, uint32_t* addr) const {
    *addr = 0;
    if (!dyn.has_symtab || !dyn.has_strtab || !inside(dyn.strtab, dyn.strsz)) return false;
    uint64_t count;
    if (!symbol_count(dyn, &count)) return false;
    const char* strings = reinterpret_cast<const char*>(image_ + (dyn.strtab - low_));
    const size_t want = strlen(KVPLAT_RESOURCE_TABLE_SYMBOL) + 1;
    for (uint64_t i = 1; i < count; ++i) {
      Elf32_Sym sym;
      if (!symbol(dyn, i, &sym)) return false;
      if (sym.st_name >= dyn.strsz || dyn.strsz - sym.st_name < want ||
          memcmp(strings + sym.st_name, KVPLAT_RESOURCE_TABLE_SYMBOL, want) != 0 || sym.st_shndx == SHN_UNDEF)
        continue;
      if (!inside(sym.st_value, sizeof(KVPLAT_RESOURCE_TABLE)) || (sym.st_value - low_) % alignof(KVPLAT_RESOURCE_TABLE) != 0)
        return false;
      *addr = sym.st_value;
      return true;
    }
    return true;
  }

  // Whether a relocated pointer and n bytes behind it lie in the image.
  bool pointer_inside(const void* p, uint64_t n) const {
    const uintptr_t at = (uintptr_t)p, first = (uintptr_t)image_;
    return at >= first && at - first <= size_ && size_ - (at - first) >= n;
  }

  bool text_inside(const char* p) const {
    if (!pointer_inside(p, 1)) return false;
    const size_t room = size_ - (size_t)((const unsigned char*)p - image_);
    return memchr(p, 0, room) != nullptr;
  }

  bool table_inside(const KVPLAT_RESOURCE_TABLE* table) const {
    if (table->count == 0) return true;
    if (!pointer_inside(table->entries, uint64_t{table->count} * sizeof(KVPLAT_RESOURCE_ENTRY)) ||
        ((uintptr_t)table->entries - (uintptr_t)image_) % alignof(KVPLAT_RESOURCE_ENTRY) != 0)
      return false;
    for (DWORD i = 0; i < table->count; ++i) {
      const KVPLAT_RESOURCE_ENTRY& e = table->entries[i];
      if ((e.type_name && !text_inside(e.type_name)) || (e.res_name && !text_inside(e.res_name)) ||
          !pointer_inside(e.data, e.size))
        return false;
    }
    return true;
  }

  const unsigned char* file_;
  uint64_t file_size_;
  unsigned char* image_ = nullptr;
  size_t size_ = 0;
  uint32_t low_ = 0;
};

} // namespace

bool kvmod_data_image_read(const unsigned char* file, size_t size, KvModDataImage* out) {
  *out = KvModDataImage{};
  Reader reader(file, size);
  if (reader.read(out)) return true;
  *out = KvModDataImage{};
  return false;
}
