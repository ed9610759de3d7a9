// Test items of every mapping kind, and a guard that runs a block with the
// stored data declared foreign.
#ifndef KV_CONPOOL_TEST_ITEMS_H
#define KV_CONPOOL_TEST_ITEMS_H

#include <string.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/api/obconpool.h"
#include "shflip.h"

// One item of a kind as the tests add it: its bytes, its count, and how its
// bytes are turned when the data are foreign, one letter per field in
// order: S two bytes swapped, L four bytes reversed, D eight bytes
// reversed, '.' two bytes left alone.
struct KindItem {
  uint16_t kind;
  uint16_t count;
  std::vector<uint8_t> bytes;
  std::string turned;
};

inline std::vector<uint8_t> numbered_bytes(size_t n, uint8_t first) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(first + i);
  return b;
}

inline void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { memcpy(&b[at], &v, 2); }
inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { memcpy(&b[at], &v, 4); }

// Items of every kind 1-21. Fixed records come twice; the value items are
// of style 2 (value word turned) and style 3 (pointer left alone); the
// array definition has two dimensions; the array image one dimension and
// two value items.
inline std::vector<KindItem> every_kind_items() {
  struct Fixed {
    uint16_t kind;
    size_t size;
    const char* turned;
  } fixed[] = {{1, 2, "S"},          {2, 4, "L"},     {3, 4, "L"},    {4, 8, "D"},      {5, 16, "SSSSSSS."},
               {6, 12, "LS..."},     {7, 12, "LLSS"}, {9, 56, "S.LLLLLLLLS.S.S.L.."},   {10, 2, "S"},
               {11, 6, "SSS"},       {12, 8, "LSS"},  {13, 8, "SSL"}, {14, 4, "SS"},    {16, 8, "LS."},
               {17, 16, "LLSS.."},   {18, 8, "LS."},  {20, 4, "L"},   {21, 8, "S.L"}};
  std::vector<KindItem> items;
  for (const Fixed& f : fixed) {
    items.push_back({f.kind, 2, numbered_bytes(2 * f.size, static_cast<uint8_t>(0x10 + f.kind)),
                     std::string(f.turned) + f.turned});
  }
  std::vector<uint8_t> values = numbered_bytes(16, 0x40);
  put16(values, 4, 0x0800);  // style 2
  put16(values, 12, 0x0C00); // style 3
  items.push_back({15, 2, values, "LSS..SS"});

  std::vector<uint8_t> def = numbered_bytes(4 + 8 * 2, 0x60);
  put16(def, 0, 0x4002);  // form 1, two dimensions
  items.push_back({8, 1, def, "SSLLLL"});

  std::vector<uint8_t> image = numbered_bytes(32 + 8 + 2 * 8, 0x80);
  put32(image, 8, 2);   // items
  put16(image, 14, 1);  // dimensions
  put16(image, 44, 0x0800);
  put16(image, 52, 0x0800);
  items.push_back({19, 1, image, "SSSSLSS........LLLSSLSS"});
  return items;
}

// The bytes as the letters of the item say they are turned.
inline std::vector<uint8_t> turned_bytes(const KindItem& item) {
  std::vector<uint8_t> b = item.bytes;
  size_t at = 0;
  for (char c : item.turned) {
    size_t width = c == 'L' ? 4 : c == 'D' ? 8 : 2;
    if (c != '.') std::reverse(b.begin() + at, b.begin() + at + width);
    at += width;
  }
  return b;
}

// Stored data are foreign while the guard lives.
class ForeignData {
 public:
  ForeignData() { shSetFlipDataNative(0); }
  ~ForeignData() { shSetFlipDataNative(1); }
};

#endif
