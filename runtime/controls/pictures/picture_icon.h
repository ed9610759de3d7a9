// Icon and cursor files (.ico type 1, .cur type 2): a 6-byte header, 16-byte
// directory entries, and images of a 40-byte info header (its height counts
// both masks), colour table, XOR bitmap and AND mask. The reader picks the
// entry of the size asked and gives its planes, checked against the bytes.
#ifndef KV_PICTURE_ICON_H
#define KV_PICTURE_ICON_H

#include <stdint.h>

#include <vector>

#include "windows.h"

enum KvIconResult {
  kKvIconOk = 0,
  kKvIconCannotOpen = 1,  // no data, too short, or a directory beyond it
  kKvIconNotProper = 2,   // a wrong type, no entry of the size, or a bad image
};

struct KvIconImage {
  int width = 0;
  int height = 0;
  int hot_x = 0;
  int hot_y = 0;
  bool mono = false;  // one bit a pixel
  // The colour image as a DIB of the entry's height: header and colour table, bits.
  std::vector<uint8_t> dib_header;
  const uint8_t* xor_bits = nullptr;
  // Top row first, rows of ((width + 15) / 16) * 2 bytes: the AND mask, and
  // for a monochrome image its XOR plane.
  std::vector<uint8_t> and_plane;
  std::vector<uint8_t> xor_plane;
};

// Reads the file bytes. A cursor (cursor true) takes the entry of
// want_width x want_height, where an entry size of 0 stands for that size,
// else the last entry, which must be of that size; an icon takes the entry
// of exactly that size.
KvIconResult kv_icon_read(const uint8_t* data, size_t size, bool cursor, int want_width, int want_height,
                          KvIconImage* out);

#endif
