// DIBs: the input as a packed DIB (or a BMP file), drawn through every
// reader of DIBs: a bitmap made from it and read back in other formats, a
// section of its format drawn on and read, and the picture set on a device
// as it is, stretched and mirrored.
#include <vector>

#include "../fuzz_target.h"
#include "kvplat_dib.h"

namespace {

// Pictures larger than this are left alone: they only take time.
constexpr long long kMostPixels = 1 << 16;

// Reads the bitmap back as 32-, 8- and 1-bit DIBs.
void read_back(HDC dc, HBITMAP bm) {
  BITMAP info{};
  if (!GetObjectA(bm, sizeof info, &info)) return;
  std::vector<uint8_t> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  BITMAPINFO* bi = reinterpret_cast<BITMAPINFO*>(header.data());
  std::vector<uint8_t> bits((size_t)info.bmWidth * info.bmHeight * 4 + 4);
  for (WORD bpp : {32, 8, 1}) {
    bi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), info.bmWidth, bpp == 8 ? -info.bmHeight : info.bmHeight,
                                     1, bpp, BI_RGB, 0, 0, 0, 0, 0};
    GetDIBits(dc, bm, 0, (UINT)info.bmHeight, bits.data(), bi, DIB_RGB_COLORS);
  }
  bi->bmiHeader.biBitCount = 0;
  GetDIBits(dc, bm, 0, 0, nullptr, bi, DIB_RGB_COLORS);
}

void draw(const uint8_t* packed, DWORD size, UINT usage) {
  DWORD bits_size = 0, head = kvplat_dib_size(packed, size, usage, &bits_size);
  if (!head || bits_size > size - head) return;
  // A copy of the header alone, so that a read past it shows.
  std::vector<uint8_t> header(packed, packed + head);
  std::vector<uint8_t> bits(packed + head, packed + head + bits_size);
  const BITMAPINFO* bi = reinterpret_cast<const BITMAPINFO*>(header.data());
  DWORD hsize;
  memcpy(&hsize, header.data(), 4);
  long long w, h;
  DWORD compression = BI_RGB;
  if (hsize == sizeof(BITMAPCOREHEADER)) {
    const BITMAPCOREHEADER* core = reinterpret_cast<const BITMAPCOREHEADER*>(header.data());
    w = core->bcWidth, h = core->bcHeight;
  } else {
    w = bi->bmiHeader.biWidth, h = bi->bmiHeader.biHeight;
    compression = bi->bmiHeader.biCompression;
  }
  h = h < 0 ? -h : h;
  if (w * h > kMostPixels) return;
  bool rle = compression == BI_RLE8 || compression == BI_RLE4;

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateBitmap(37, 23, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, canvas);
  if (HBITMAP bm = CreateDIBitmap(dc, &bi->bmiHeader, CBM_INIT, bits.data(), bi, usage)) {
    read_back(dc, bm);
    HBITMAP mono = CreateBitmap((int)w, (int)h, 1, 1, nullptr);
    SetDIBits(dc, mono, 0, (UINT)h, bits.data(), bi, usage);
    read_back(dc, mono);
    DeleteObject(mono);
    DeleteObject(bm);
  }
  SetDIBitsToDevice(dc, -3, 2, (DWORD)w, (DWORD)h, 1, 1, 0, (UINT)h, bits.data(), bi, usage);
  SetDIBitsToDevice(dc, 0, 0, (DWORD)w, (DWORD)h, 0, 0, 1, (UINT)(h > 1 ? h - 1 : h), bits.data(), bi, usage);
  for (int mode : {BLACKONWHITE, HALFTONE}) {
    SetStretchBltMode(dc, mode);
    StretchDIBits(dc, 0, 0, 50, 30, 0, 0, (int)w, (int)h, bits.data(), bi, usage, SRCCOPY);
    StretchDIBits(dc, 30, 20, -7, -5, 1, 1, (int)w, -(int)h, bits.data(), bi, usage, SRCINVERT);
  }
  void* section_bits = nullptr;
  if (!rle) {
    if (HBITMAP section = CreateDIBSection(dc, bi, usage, &section_bits, nullptr, 0)) {
      memcpy(section_bits, bits.data(), bits_size);
      HDC sdc = CreateCompatibleDC(nullptr);
      HGDIOBJ sold = SelectObject(sdc, section);
      BitBlt(dc, 0, 0, 37, 23, sdc, 0, 0, SRCCOPY);
      StretchBlt(sdc, 0, 0, (int)w, (int)h, dc, 36, 22, -37, -23, SRCCOPY);
      SelectObject(sdc, sold);
      read_back(dc, section);
      DeleteDC(sdc);
      DeleteObject(section);
    }
  }
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  const uint8_t* p = copy.data();
  // A BMP file: the DIB follows its 14-byte file header.
  if (size >= sizeof(BITMAPFILEHEADER) && p[0] == 'B' && p[1] == 'M') {
    p += sizeof(BITMAPFILEHEADER);
    size -= sizeof(BITMAPFILEHEADER);
  }
  for (UINT usage : {DIB_RGB_COLORS, DIB_PAL_COLORS}) draw(p, (DWORD)size, usage);
  return 0;
}
