// Class bitmaps: packed bitmaps (header, colour table, pixels) from bitmap
// resources and from the per-user registry cache, checked before use since
// the registry's copy is outside input, and turned into GDI bitmaps with the
// colour of the first pixel as the background.
#include <stdio.h>
#include <string.h>

#include <string>

#include "foundation/api/rtentry.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroiclasslist.h"
#include "ole/kvroitext_local.h"

namespace {

// Turns packed bitmaps into GDI bitmaps and keeps copies of them per class in the registry.
// Everything passes through shape_of, which measures a bitmap and rejects malformed ones before a
// byte of table or pixels is used. Blocks from module resources start with a four-byte length and
// the bitmap follows at offset 4; KvStoreBitmapInRegistry expects that form but stores the bitmap
// bare, and KVROI_GetBMPInfoFromRegistry returns it bare. KvBitmapFromDib takes the bare form,
// recolours the background in a copy and lets sized() fit the result to the caller's rectangle.
constexpr UINT kCacheRoot = 32450, kCacheBranch = 32451;
constexpr const char* kCacheValue = "Bitmap";
constexpr const char* kCacheKeyClass = "Application Global Data";
constexpr uint32_t kMaxColours = 256;

// The header and pixel fields are byte counts, colours is a number of table entries. The pixels
// therefore start at header + colours * 4.
struct PackedShape {
  uint32_t header;
  uint32_t colours;
  uint32_t pixels;
};

// The colour-table entries a header declares (none above 8 bits a pixel
// unless it names them).
uint32_t colour_count(const BITMAPINFOHEADER& h) {
  // A count named by the header wins. Otherwise 4 bits give 1 << 4 = 16 entries and 8 bits give
  // 256, while 24 bits give none.
  if (h.biClrUsed != 0) return h.biClrUsed;
  return h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
}

// Fills shape only when it returns true. The size is the number of bytes the caller vouches for,
// and the header, table and pixels must all fit in it.
bool shape_of(const void* packed, uint32_t size, PackedShape* shape) {
  if (packed == nullptr || size < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h;
  // Copied out because the packed bytes need not be aligned for the structure.
  memcpy(&h, packed, sizeof h);
  // A negative height marks a top-down bitmap and is allowed. INT32_MIN is not, because its
  // positive value does not fit an int, and KvBitmapFromDib negates the height as one. Only
  // uncompressed data passes, since the pixel size is computed from the dimensions.
  if (h.biSize < sizeof h || h.biSize > size || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN ||
      h.biPlanes != 1 || h.biCompression != BI_RGB)
    return false;
  switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  const uint32_t colours = colour_count(h);
  if (colours > kMaxColours) return false;
  const uint64_t height = h.biHeight < 0 ? -(int64_t)h.biHeight : h.biHeight;
  // Rows are padded to four bytes: 17 pixels of 4 bits are 68 bits, (68 + 31) / 32 = 3 words, so
  // 12 bytes. The 64-bit arithmetic keeps large dimensions from wrapping before the comparison
  // with size.
  const uint64_t pixels = (((uint64_t)h.biWidth * h.biBitCount + 31) / 32) * 4 * height;
  const uint64_t table = (uint64_t)colours * sizeof(RGBQUAD);
  if (h.biSize + table + pixels > size) return false;
  // The header's own image size counts only when it is larger than the computed one and still
  // fits; a smaller or oversized figure is ignored. As the total is within size, the result fits
  // 32 bits.
  const uint64_t given = h.biSizeImage > pixels && h.biSize + table + h.biSizeImage <= size ? h.biSizeImage : pixels;
  *shape = PackedShape{h.biSize, colours, (uint32_t)given};
  return true;
}

// Joins the two resource texts round the version "7.0" and appends the class id as given. Reading
// and storing both use it, so they meet at the same key.
std::string cache_key(const char* clsid) {
  char version[16];
  snprintf(version, sizeof version, "%i.%i", 7, 0);
  return kvroi_resource_text(kCacheRoot) + version + kvroi_resource_text(kCacheBranch) + clsid;
}

void* copy_block(const void* from, uint32_t size) {
  void* block = nullptr;
  KVROI_Alloc(&block, size, "class bitmap");
  if (block != nullptr) memcpy(block, from, size);
  return block;
}

// A length-prefixed copy of a packed bitmap of the module; null when the
// resource is missing or malformed.
void* resource_block(HMODULE module, UINT id) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP);
  if (found == nullptr) return nullptr;
  const DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  PackedShape shape;
  if (bytes == nullptr || !shape_of(bytes, size, &shape)) return nullptr;
  // The measured length may be less than the resource's size, in which case the trailing bytes are
  // not copied.
  const uint32_t length = KvPackedBitmapSize(bytes, size);
  void* block = nullptr;
  KVROI_Alloc(&block, length + 4, "class bitmap");
  if (block == nullptr) return nullptr;
  memcpy(block, &length, 4);
  memcpy(static_cast<char*>(block) + 4, bytes, length);
  return block;
}

// Takes over the bitmap: it returns either the same one or a new one after deleting the old, so
// the caller keeps only the result. A target whose left and right are both zero asks for no size
// and receives the bitmap's own.
HBITMAP sized(HBITMAP bitmap, int width, int height, RECT* target) {
  if (target->left == 0 && target->right == 0) {
    *target = RECT{0, 0, width, height};
    return bitmap;
  }
  // The edges are inclusive: left 0 and right 15 ask for 16 pixels.
  const int wanted_w = target->right - target->left + 1, wanted_h = target->bottom - target->top + 1;
  if ((wanted_w == width && wanted_h == height) || wanted_w <= 0 || wanted_h <= 0) return bitmap;
  HDC screen = GetDC(nullptr);
  HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
  HBITMAP result = CreateCompatibleBitmap(screen, wanted_w, wanted_h);
  HGDIOBJ old_from = SelectObject(from, bitmap), old_to = SelectObject(to, result);
  // A target smaller in either direction gets the whole bitmap stretched to both of its sides.
  // Otherwise the bitmap keeps its size and is centred on grey: 16 x 16 in 24 x 20 starts at (4,
  // 2).
  if (wanted_w < width || wanted_h < height) {
    // Drops surplus lines instead of combining them, so no colours arise that the bitmap did not
    // have.
    SetStretchBltMode(to, COLORONCOLOR);
    StretchBlt(to, 0, 0, wanted_w, wanted_h, from, 0, 0, width, height, SRCCOPY);
  } else {
    HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
    RECT all{0, 0, wanted_w, wanted_h};
    FillRect(to, &all, grey);
    DeleteObject(grey);
    BitBlt(to, (wanted_w - width) / 2, (wanted_h - height) / 2, width, height, from, 0, 0, SRCCOPY);
  }
  // The old objects go back first, because a bitmap still selected into a device context cannot be
  // deleted.
  SelectObject(from, old_from);
  SelectObject(to, old_to);
  DeleteDC(from);
  DeleteDC(to);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  return result;
}

}  // namespace

// Bytes the bitmap really occupies, which may be fewer than size. Zero means malformed, and the
// registry functions use it as their check.
uint32_t KvPackedBitmapSize(const void* packed, uint32_t size) {
  PackedShape shape;
  if (!shape_of(packed, size, &shape)) return 0;
  return shape.header + shape.colours * (uint32_t)sizeof(RGBQUAD) + shape.pixels;
}

// Returns a bare packed bitmap without the length prefix of KVROI_GetBitmapInfo, in a block from
// KVROI_Alloc that the caller has to free. Null covers a missing key, a value of another type and
// a malformed bitmap alike.
void* KVAPI KVROI_GetBMPInfoFromRegistry(const char* clsid) {
  if (clsid == nullptr) return nullptr;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, cache_key(clsid).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  DWORD type = 0, size = 0;
  void* block = nullptr;
  if (RegQueryValueExA(key, kCacheValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY &&
      size >= sizeof(BITMAPINFOHEADER)) {
    std::string bytes(size, '\0');
    if (RegQueryValueExA(key, kCacheValue, nullptr, &type, reinterpret_cast<BYTE*>(&bytes[0]), &size) ==
        ERROR_SUCCESS) {
      // Measured against the size the second query reported, not the first, as the value may have
      // changed in between.
      const uint32_t length = KvPackedBitmapSize(bytes.data(), size);
      if (length != 0) block = copy_block(bytes.data(), length);
    }
  }
  RegCloseKey(key);
  return block;
}

LONG KvStoreBitmapInRegistry(const char* clsid, const void* block) {
  if (clsid == nullptr || block == nullptr) return ERROR_INVALID_PARAMETER;
  uint32_t length;
  memcpy(&length, block, 4);
  const char* packed = static_cast<const char*>(block) + 4;
  // Checked before the key is created, so a malformed block leaves no empty key behind.
  if (KvPackedBitmapSize(packed, length) == 0) return ERROR_INVALID_DATA;
  HKEY key = nullptr;
  LONG answer = RegCreateKeyExA(HKEY_CURRENT_USER, cache_key(clsid).c_str(), 0, const_cast<char*>(kCacheKeyClass), 0,
                                KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (answer != ERROR_SUCCESS) return answer;
  answer = RegSetValueExA(key, kCacheValue, 0, REG_BINARY, reinterpret_cast<const BYTE*>(packed), length);
  RegCloseKey(key);
  return answer;
}

void* KVAPI KVROI_GetBitmapInfo(UINT id, HMODULE module) {
  void* block = resource_block(module != nullptr ? module : rt_lib_instance(), id);
  // Any failure with the requested resource falls back to the default control bitmap of the
  // runtime itself. The result can still be null when that fails too.
  return block != nullptr ? block : resource_block(rt_lib_instance(), KVROI_DEFAULT_CONTROL_BITMAP);
}

HBITMAP KvBitmapFromDib(const void* packed, RECT* target, COLORREF background) {
  PackedShape shape;
  // No length comes with the pointer, so the size check is in effect switched off; the caller must
  // pass a bitmap that is complete.
  if (!shape_of(packed, 0xFFFFFFFFu, &shape)) return nullptr;
  const char* bytes = static_cast<const char*>(packed);
  BITMAPINFOHEADER header;
  memcpy(&header, bytes, sizeof header);
  const char* pixels = bytes + shape.header + shape.colours * sizeof(RGBQUAD);
  // A copy of the header and colours with the entry of the first pixel's
  // high four bits made the background; without one the bitmap keeps its
  // own colours.
  const size_t info_size = shape.header + shape.colours * sizeof(RGBQUAD);
  std::string info(bytes, info_size);
  // With 4 bits a pixel the high half of the first byte is the first stored pixel: 0x70 selects
  // entry 7.
  const uint32_t entry = static_cast<uint8_t>(pixels[0]) >> 4;
  if (entry < shape.colours) {
    // A colour table stores blue first, the reverse of COLORREF, so the channels are taken out one
    // by one.
    const RGBQUAD quad{GetBValue(background), GetGValue(background), GetRValue(background), 0};
    memcpy(&info[shape.header + entry * sizeof(RGBQUAD)], &quad, sizeof quad);
  }
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmap(screen, reinterpret_cast<const BITMAPINFOHEADER*>(info.data()), CBM_INIT, pixels,
                                  reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (bitmap == nullptr || target == nullptr) return bitmap;
  const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  return sized(bitmap, header.biWidth, height, target);
}

HBITMAP KvLoadBitmapResource(UINT id, RECT* target, COLORREF background, HMODULE module) {
  void* block = KVROI_GetBitmapInfo(id, module);
  if (block == nullptr) return nullptr;
  // The offset skips the length prefix. The GDI bitmap has its own copy of the pixels, so the
  // block can be freed right after.
  HBITMAP bitmap = KvBitmapFromDib(static_cast<char*>(block) + 4, target, background);
  KVROI_Free(&block);
  return bitmap;
}
