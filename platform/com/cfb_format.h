// Byte layout of a compound file: the header sector and the directory entry.
#ifndef KVPLAT_CFB_FORMAT_H
#define KVPLAT_CFB_FORMAT_H

#include <stddef.h>
#include <stdint.h>

namespace cfb {

// Upper bound for ordinary sector numbers. The four marks below lie above it, so a range check
// against the sector count also rejects them.
constexpr uint32_t kMaxRegSect = 0xFFFFFFFA;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSect = 0xFFFFFFFF;
// Same value as kFreeSect, but used in the left, right and child links of directory entries, where
// 0 would mean the root entry.
constexpr uint32_t kNoStream = 0xFFFFFFFF;

constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kMiniSectorSize = 64;
// A stream of 4095 bytes goes to the mini stream, one of 4096 takes regular sectors.
constexpr uint32_t kMiniCutoff = 4096;
// These slots fill the header sector exactly: 76 + 109 * 4 = 512 bytes.
constexpr uint32_t kHeaderDifat = 109;
constexpr uint32_t kEntrySize = 128;

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

#pragma pack(push, 1)
// Copied to and from the file's bytes as a block, so field order, widths and the packing are the
// format itself.
struct Header {
  uint8_t signature[8];
  uint8_t clsid[16];
  uint16_t minor_version;  // 0x003E
  uint16_t major_version;  // 3 (512-byte sectors) or 4 (4096)
  uint16_t byte_order;     // 0xFFFE
  uint16_t sector_shift;
  uint16_t mini_sector_shift;
  uint8_t reserved[6];
  uint32_t dir_sectors;  // 0 in version 3
  uint32_t fat_sectors;
  uint32_t first_dir_sector;
  uint32_t transaction;
  uint32_t mini_cutoff;
  uint32_t first_minifat_sector;
  uint32_t minifat_sectors;
  uint32_t first_difat_sector;
  uint32_t difat_sectors;
  uint32_t difat[kHeaderDifat];
};

struct DirEntry {
  uint16_t name[32];
  uint16_t name_bytes;  // including the terminating NUL; 0 for an unused entry
  uint8_t type;
  uint8_t colour;  // 0 red, 1 black
  // The links are entry indexes, not byte offsets; kNoStream ends a branch.
  uint32_t left;
  uint32_t right;
  uint32_t child;
  uint8_t clsid[16];
  uint32_t state_bits;
  uint32_t ctime[2];
  uint32_t mtime[2];
  uint32_t start_sector;
  uint32_t size_low;
  // The reader uses this half only with 4096-byte sectors; the writer leaves it 0.
  uint32_t size_high;
};
#pragma pack(pop)

static_assert(sizeof(Header) == 512, "header sector");
static_assert(offsetof(Header, minor_version) == 24 && offsetof(Header, sector_shift) == 30, "header fields");
static_assert(offsetof(Header, dir_sectors) == 40 && offsetof(Header, mini_cutoff) == 56, "header fields");
static_assert(offsetof(Header, difat) == 76, "header DIFAT");
static_assert(sizeof(DirEntry) == kEntrySize, "directory entry");
static_assert(offsetof(DirEntry, name_bytes) == 64 && offsetof(DirEntry, left) == 68, "entry fields");
static_assert(offsetof(DirEntry, clsid) == 80 && offsetof(DirEntry, ctime) == 100, "entry fields");
static_assert(offsetof(DirEntry, start_sector) == 116 && offsetof(DirEntry, size_low) == 120, "entry fields");

}  // namespace cfb

#endif
