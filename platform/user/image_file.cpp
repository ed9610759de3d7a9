// Pictures of .bmp, .ico and .cur files. A file is outside input: it is read
// whole up to a bound, and every count, offset and size in it is checked
// against what was read before anything is made of it.
#include <vector>

#include "errhandlingapi.h"
#include "fileapi.h"
#include "kvplat_handles.h"
#include "kvplat_picture.h"
#include "kvplat_dib.h"
#include "winerror.h"
#include "wm_icons.h"

namespace {

// Larger files are refused: no picture of the screen needs more.
constexpr DWORD kMaxFile = 64u << 20;

WORD word_at(const BYTE* p) { return (WORD)(p[0] | p[1] << 8); }
DWORD dword_at(const BYTE* p) { return (DWORD)word_at(p) | (DWORD)word_at(p + 2) << 16; }

void* refuse() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

}  // namespace

bool wm_read_image_file(const char* path, std::vector<BYTE>* bytes) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  bool done = size != INVALID_FILE_SIZE && !high && size <= kMaxFile;
  if (done) {
    bytes->resize(size);
    DWORD read = 0;
    done = ReadFile(file, bytes->data(), size, &read, nullptr) && read == size;
  }
  CloseHandle(file);
  if (!done) SetLastError(ERROR_INVALID_PARAMETER);
  return done;
}

// A BMP file: the 14-byte file header ("BM", size, two reserved words, the
// offset of the bits), then the DIB header and colours; the bits stand at
// the offset, which need not follow the colours directly.
HBITMAP wm_bitmap_of_bmp(const BYTE* data, DWORD size) {
  if (size < 14 || data[0] != 'B' || data[1] != 'M') return (HBITMAP)refuse();
  const BYTE* dib = data + 14;
  const DWORD dib_size = size - 14;
  DWORD bits_size = 0;
  const DWORD header = kvplat_dib_size(dib, dib_size, DIB_RGB_COLORS, &bits_size);
  const DWORD offset = dword_at(data + 10);
  if (!header || offset < 14 + header || offset > size || bits_size > size - offset) return (HBITMAP)refuse();
  std::vector<BYTE> packed(dib, dib + header);
  packed.insert(packed.end(), data + offset, data + offset + bits_size);
  return wm_bitmap_of_dib(packed.data(), (DWORD)packed.size());
}

// An .ico or .cur file: a 6-byte directory header (0, type 1 icon or 2
// cursor, count), 16-byte entries (BYTE width, height, colours, reserved;
// WORD planes or hot spot x, bit count or hot spot y; DWORD size, offset),
// then the images. The image nearest to cx x cy is made.
IconRecord* wm_icon_of_ico(const BYTE* data, DWORD size, bool cursor, int cx, int cy) {
  if (size < 6 || word_at(data) != 0 || word_at(data + 2) != (cursor ? 2 : 1)) return (IconRecord*)refuse();
  const DWORD count = word_at(data + 4);
  if (!count || count > (size - 6) / 16) return (IconRecord*)refuse();
  std::vector<WmImageEntry> entries;
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* e = data + 6 + 16 * i;
    // A cursor's entry gives the hot spot where an icon's gives planes and bits.
    entries.push_back(WmImageEntry{e[0] ? e[0] : 256, e[1] ? e[1] : 256, cursor ? 0 : word_at(e + 6), i});
  }
  const BYTE* e = data + 6 + 16 * wm_nearest_image(entries.data(), count, cx, cy)->index;
  const DWORD bytes = dword_at(e + 8), offset = dword_at(e + 12);
  if (offset > size || bytes > size - offset) return (IconRecord*)refuse();
  if (!cursor) return wm_icon_of_image(data + offset, bytes, TRUE);
  // A cursor image is handed over as its resource holds it: the hot spot first.
  std::vector<BYTE> image(e + 4, e + 8);
  image.insert(image.end(), data + offset, data + offset + bytes);
  return wm_icon_of_image(image.data(), (DWORD)image.size(), FALSE);
}

HBITMAP kvplat_bitmap_of_bmp(const BYTE* data, DWORD size) {
  return data ? wm_bitmap_of_bmp(data, size) : (HBITMAP)refuse();
}
