// GIF raster data: the LZW code table of at most 4,096 strings, each a
// prefix code and a suffix byte, read back through a stack.
#include "gif_lzw.h"

#include <stdlib.h>
#include <string.h>

namespace {

constexpr int kTableSize = 4096;
constexpr int kStackSize = 8192;

// Codes out of the sub-blocks. A zero-length sub-block ends the data; a
// code asked for after that, or past the input, is not there (-1).
struct BitReader {
  KvGifInput* in;
  uint32_t block_left = 0;
  uint32_t acc = 0;
  int bits = 0;
  bool ended = false;      // no more codes
  bool terminated = false; // the zero-length sub-block was read

  int code(int size) {
    while (bits < size) {
      if (block_left == 0) {
        if (ended || in->next >= in->end) return ended = true, -1;
        block_left = *in->next++;
        if (block_left == 0) return ended = terminated = true, -1;
      }
      if (in->next >= in->end) return ended = true, -1;
      acc |= (uint32_t)*in->next++ << bits;
      bits += 8;
      --block_left;
    }
    const int c = (int)(acc & ((1u << size) - 1));
    acc >>= size;
    bits -= size;
    return c;
  }

  // Past the rest of the data once the image is done.
  void finish() {
    if (terminated) return;
    const uint32_t left = (uint32_t)(in->end - in->next);
    in->next += block_left < left ? block_left : left;
    kv_gif_skip_blocks(in);
  }
};

// Where the pixels go: rows top to bottom in the file's order, stored into
// the bottom-up DIB.
struct Rows {
  uint8_t* bits;
  int32_t width, height;
  uint32_t stride;
  bool interlaced;
  int32_t x = 0, y = 0;
  int pass = 0;
  uint8_t* row = nullptr;
  bool full = false;

  void start() {
    full = width <= 0 || height <= 0;
    place();
  }
  void place() { row = bits ? bits + (size_t)(height - 1 - y) * stride : nullptr; }
  void next_row() {
    x = 0;
    if (!interlaced) {
      if (++y >= height) full = true;
    } else {
      static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
      y += kStep[pass];
      while (y >= height) {
        if (++pass > 3) return (void)(full = true);
        y = kStart[pass];
      }
    }
    if (!full) place();
  }
  // Stores n pixels given last first; false once every row is full.
  bool put_reversed(const uint8_t* stack, int n) {
    while (n > 0) {
      int run = width - x < n ? width - x : n;
      if (row)
        for (int i = 0; i < run; ++i) row[x + i] = stack[n - 1 - i];
      x += run;
      n -= run;
      if (x == width) {
        next_row();
        if (full) return false;
      }
    }
    return true;
  }
};

struct Table {
  uint16_t prefix[kTableSize];
  uint8_t suffix[kTableSize];
  uint16_t length[kTableSize];  // of each code's string while the table is sound
  uint8_t stack[kStackSize];
};

}  // namespace

void kv_gif_skip_blocks(KvGifInput* in) {
  while (in->next < in->end) {
    const uint32_t n = *in->next++;
    if (n == 0) return;
    const uint32_t left = (uint32_t)(in->end - in->next);
    in->next += n < left ? n : left;
  }
}

void kv_gif_lzw_decode(KvGifInput* in, uint8_t* bits, int32_t width, int32_t height, uint32_t stride,
                       bool interlaced) {
  if (in->next >= in->end) return;
  const int min_size = *in->next++;
  BitReader reader{in};
  Rows rows{bits, width, height, stride, interlaced && height >= 9};
  rows.start();
  Table* t = min_size >= 1 && min_size <= 11 ? (Table*)malloc(sizeof(Table)) : nullptr;
  if (!t) return reader.finish();
  const int clear = 1 << min_size, end = clear + 1;
  int size = 0, next = 0, limit = 0, first = 0, old = 0;
  // Sound: no code since the last clear code was past the next free one, so
  // every string's prefix codes lie below it and its length is known.
  bool fresh = true, sound = true;
  auto reset = [&] {
    size = min_size + 1;
    next = clear + 2;
    limit = 2 * clear;
    for (int i = 0; i < clear; ++i) t->prefix[i] = 0, t->suffix[i] = (uint8_t)i, t->length[i] = 1;
    memset(t->prefix + clear, 0, sizeof t->prefix - clear * sizeof t->prefix[0]);
    memset(t->suffix + clear, 0, sizeof t->suffix - clear);
    fresh = sound = true;
  };
  auto add = [&] {
    if (next < kTableSize) {
      t->prefix[next] = (uint16_t)old;
      t->suffix[next] = (uint8_t)first;
      t->length[next] = (uint16_t)(sound ? t->length[old] + 1 : 0);
      if (++next >= limit && limit < kTableSize) limit *= 2, ++size;
    }
  };
  reset();
  while (!rows.full) {
    int code = reader.code(size);
    if (code < 0 || code == end) break;
    if (code == clear) {
      reset();
      continue;
    }
    if (fresh) {
      fresh = false;
      first = old = code;
      sound = sound && code < clear;
      t->stack[0] = (uint8_t)code;
      if (!rows.put_reversed(t->stack, 1)) break;
      continue;
    }
    const int in_code = code;
    sound = sound && code <= next;
    // A string that fits in the rest of the row is written there from its
    // end, without the stack.
    const int length = sound && rows.row ? (code < next ? t->length[code] : t->length[old] + 1) : 0;
    if (length && rows.x + length <= width) {
      uint8_t* p = rows.row + rows.x + length - 1;
      if (code == next) *p-- = (uint8_t)first, code = old;
      while (code >= clear) *p-- = t->suffix[code], code = t->prefix[code];
      *p = (uint8_t)code;
      first = code;
      add();
      old = in_code;
      if ((rows.x += length) == width) rows.next_row();
      continue;
    }
    int n = 0;
    if (code >= next) t->stack[n++] = (uint8_t)first, code = old;
    // Every prefix of a sound table is below its own code, so a walk longer
    // than the table is a corrupt chain, and that ends the image.
    int steps = 0;
    bool corrupt = false;
    while (code >= clear) {
      if (t->prefix[code] == code) {
        code = -1;
        break;
      }
      if (++steps > kTableSize) {
        corrupt = true;
        break;
      }
      t->stack[n++] = t->suffix[code];
      code = t->prefix[code];
    }
    if (corrupt) break;
    first = code < 0 ? 0 : t->suffix[code];
    t->stack[n++] = (uint8_t)first;
    add();
    old = in_code;
    if (!rows.put_reversed(t->stack, n)) break;
  }
  free(t);
  reader.finish();
}
