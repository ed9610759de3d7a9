// Brushes of brush values and fonts of font descriptions in the cache.
#include <string.h>

#include "kvcrt.h"
#include "piccache_local.h"
#include "shfont.h"

namespace {

// The character sets a face name's suffix names.
const struct {
  const char* suffix;
  BYTE charset;
} kFaceSuffixes[] = {{" CE", 238}, {" CYR", 204}, {" Greek", 161}, {" TUR", 162}};

void charset_of_face(LOGFONTA* font) {
  const size_t length = strnlen(font->lfFaceName, sizeof font->lfFaceName);
  for (const auto& s : kFaceSuffixes) {
    const size_t n = strlen(s.suffix);
    if (length > n && !_stricmp(font->lfFaceName + length - n, s.suffix)) font->lfCharSet = s.charset;
  }
}

}  // namespace

// Bit 29: the hollow brush; a high byte h: hatch style h - 1 in the colour
// of the low 24 bits; else a solid brush of them.
HBRUSH OBAPI FN_ResCacheBrush(obThis* C, uint32_t value) {
  const void* key = (const void*)(uintptr_t)value;
  if (FN_RESCACHE_ENTRY* hit = fn_cache_hit(C, FN_RES_BRUSH, key)) return (HBRUSH)hit->handle;
  HBRUSH brush = value & FN_COLOR_TRANSPARENT ? (HBRUSH)GetStockObject(HOLLOW_BRUSH)
                 : value >> 24                ? CreateHatchBrush((int)(value >> 24) - 1, value & 0xFFFFFF)
                                              : CreateSolidBrush(value & 0xFFFFFF);
  if (!brush) return nullptr;
  if (fn_cache_add(C, FN_RES_BRUSH, brush, 0, 0, key)) return brush;
  DeleteObject(brush);
  return nullptr;
}

// The lookup takes the description as given; a miss sets its character set
// from the face name, and the entry's key is the description so changed. A
// negative height is in points: the font is made that many points high.
HFONT OBAPI FN_ResCacheFont(obThis* C, LOGFONTA* font) {
  if (!font) return nullptr;
  if (FN_RESCACHE_ENTRY* hit = fn_cache_hit(C, FN_RES_FONT, font)) return (HFONT)hit->handle;
  charset_of_face(font);
  LOGFONTA made = *font;
  if (made.lfHeight < 0) {
    HDC screen = GetDC(nullptr);
    made.lfHeight = -made.lfHeight * GetDeviceCaps(screen, LOGPIXELSY) / 72;
    ReleaseDC(nullptr, screen);
  }
  HFONT handle = shCreateFontIndirect(&made);
  if (!handle) return nullptr;
  if (fn_cache_add(C, FN_RES_FONT, handle, 0, 0, font)) return handle;
  DeleteObject(handle);
  return nullptr;
}
