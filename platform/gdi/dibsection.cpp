// DIB sections: bitmaps whose bits the caller reads and writes directly.
// Sections of 32-bit BI_RGB pixels draw on their bits; the others keep a
// surface of pixels that the module's lock makes agree with the bits: on
// entering a GDI call the rows whose bits changed are read again, on leaving
// the rows whose pixels changed are written back (and read once more, so the
// pixels show what the format can hold).
#include <string.h>

#include <algorithm>
#include <new>
#include <vector>

#include "dc.h"
#include "errhandlingapi.h"
#include "winerror.h"

namespace kvgdi {
namespace {

// The sections whose bits the lock brings in line: made with the first
// section and kept for the life of the process (bitmaps may go after static
// objects do). Without a section the lock has nothing to look at.
std::vector<Bitmap*>* g_sections = nullptr;

void row_from_bits(Bitmap* b, int stored) {
  const DibFormat& f = *b->format;
  decode_dib(f, b->bits.get() + (size_t)stored * f.stride, f.stride, stored, 1, b->surface);
  int y = f.stored_row(stored);
  memcpy(b->synced_bits.get() + (size_t)stored * f.stride, b->bits.get() + (size_t)stored * f.stride, f.stride);
  memcpy(b->synced_px.get() + (size_t)y * f.width, b->surface.row(y), (size_t)f.width * 4);
}

void pull(Bitmap* b) {
  const DibFormat& f = *b->format;
  for (int s = 0; s < f.height; ++s)
    if (memcmp(b->bits.get() + (size_t)s * f.stride, b->synced_bits.get() + (size_t)s * f.stride, f.stride))
      row_from_bits(b, s);
}

void push(Bitmap* b) {
  const DibFormat& f = *b->format;
  for (int y = 0; y < f.height; ++y) {
    if (!memcmp(b->surface.row(y), b->synced_px.get() + (size_t)y * f.width, (size_t)f.width * 4)) continue;
    int stored = f.stored_row(y);
    encode_dib(f, b->surface, stored, 1, b->bits.get() + (size_t)stored * f.stride);
    row_from_bits(b, stored);
  }
}

// A section's format as the caller's header describes it, checked.
bool section_format(const BITMAPINFO* pbmi, UINT usage, DibFormat& f) {
  if (!read_dib_format(pbmi, SIZE_MAX, usage, f) || f.compression == BI_RLE8 || f.compression == BI_RLE4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

bool plain_pixels(const DibFormat& f) {
  return f.bpp == 32 && f.masks[0] == 0xFF0000 && f.masks[1] == 0xFF00 && f.masks[2] == 0xFF;
}

}  // namespace

Lock::Lock(GdiMutex& m) : m_(m) {
  m_.lock();
  if (m_.depth() == 1 && g_sections)
    for (Bitmap* b : *g_sections) pull(b);
}

Lock::~Lock() {
  if (m_.depth() == 1 && g_sections)
    for (Bitmap* b : *g_sections) push(b);
  m_.unlock();
}

Bitmap::~Bitmap() {
  if (!g_sections) return;
  auto& v = *g_sections;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

}  // namespace kvgdi

using namespace kvgdi;

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                DWORD offset) {
  (void)hdc, (void)offset;
  if (ppvBits) *ppvBits = nullptr;
  DibFormat f;
  if (!section_format(pbmi, usage, f)) return nullptr;
  if (hSection) {  // sections in file mappings are not made
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(gdi_mutex());
  Bitmap* b = make_bitmap(f.width, f.height, f.bpp);
  if (!b) return nullptr;
  b->dib = true;
  memcpy(&b->bih, pbmi, f.core ? 0 : sizeof(BITMAPINFOHEADER));
  b->bih.biSize = sizeof(BITMAPINFOHEADER);
  b->bih.biWidth = f.width;
  b->bih.biHeight = f.top_down ? -f.height : f.height;
  b->bih.biPlanes = 1;
  b->bih.biBitCount = (WORD)f.bpp;
  b->bih.biCompression = f.compression;
  b->bih.biSizeImage = (DWORD)f.image_size;
  b->surface.mono = f.bpp == 1 && f.colours == 2 && f.table[0] == 0 && f.table[1] == kWhite;
  if (plain_pixels(f)) {
    if (!f.top_down) {  // bottom-up: the first row in memory is the bottom one
      b->surface.px = b->store.get() + (size_t)(f.height - 1) * f.width;
      b->surface.stride = -f.width;
    }
    b->format.reset(new DibFormat(f));
    if (ppvBits) *ppvBits = b->store.get();
    return (HBITMAP)open_handle(b);
  }
  size_t n = f.image_size;
  b->bits.reset(new (std::nothrow) uint8_t[n]());
  b->synced_bits.reset(new (std::nothrow) uint8_t[n]());
  b->synced_px.reset(new (std::nothrow) uint32_t[(size_t)f.width * f.height]);
  if (!b->bits || !b->synced_bits || !b->synced_px) {
    delete b;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  b->format.reset(new DibFormat(f));
  // Zero bits are colour 0 of the table.
  for (int s = 0; s < f.height; ++s) row_from_bits(b, s);
  if (!g_sections) g_sections = new std::vector<Bitmap*>;
  g_sections->push_back(b);
  if (ppvBits) *ppvBits = b->bits.get();
  return (HBITMAP)open_handle(b);
}

BOOL WINAPI GdiFlush(void) { return TRUE; }
