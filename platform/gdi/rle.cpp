// The run-length encodings of 4 and 8 bits a pixel: encoded runs, end of
// line, end of picture, delta moves and absolute runs padded to a word.
#include <algorithm>

#include "dib.h"

namespace kvgdi {

void decode_rle(const uint8_t* data, size_t size, int bpp, int width, int height, int16_t* out) {
  std::fill(out, out + (size_t)width * height, (int16_t)-1);
  size_t i = 0;
  long long x = 0, y = 0;  // deltas may carry them far beyond the picture
  auto emit = [&](unsigned index) {
    if (x < width && y < height) out[(size_t)y * width + x] = (int16_t)index;
    ++x;
  };
  auto nibble = [](unsigned byte, unsigned k) { return k & 1 ? byte & 15 : byte >> 4; };
  while (i + 1 < size && y < height) {
    unsigned n = data[i], v = data[i + 1];
    i += 2;
    if (n) {  // n pixels of one byte; in RLE4 its two nibbles alternate
      for (unsigned k = 0; k < n && x < width; ++k) emit(bpp == 8 ? v : nibble(v, k));
    } else if (v == 0) {  // end of line
      x = 0;
      ++y;
    } else if (v == 1) {  // end of picture
      return;
    } else if (v == 2) {  // delta: right and up
      if (i + 1 >= size) return;
      x += data[i];
      y += data[i + 1];
      i += 2;
    } else {  // v pixels as they are
      size_t bytes = bpp == 8 ? v : (v + 1) / 2;
      if (bytes > size - i) return;
      for (unsigned k = 0; k < v && x < width; ++k) emit(bpp == 8 ? data[i + k] : nibble(data[i + k / 2], k));
      i += (bytes + 1) & ~(size_t)1;
    }
  }
}

}  // namespace kvgdi
