// Logical palettes. The device shows every colour as it is, so a palette
// only keeps its entries: selecting one changes no drawing, realising one
// maps nothing. DCs keep the handle of the palette selected, not the object.
#include <string.h>

#include "dc.h"
#include "dib.h"
#include "errhandlingapi.h"
#include "metafile.h"
#include "stock.h"
#include "winerror.h"

namespace kvgdi {

// GetObject on a palette gives only the number of entries as a WORD; the colours come from
// GetPaletteEntries. CreatePalette's limit of 1024 entries fits a WORD.
int Palette::describe(int c, void* pv) const {
  WORD n = (WORD)entries.size();
  return copy_record(&n, sizeof n, c, pv);
}

Palette* make_default_palette() {
  Palette* p = new Palette;
  // The table packs colours as 0xRRGGBB: 0x123456 becomes red 0x12, green 0x34, blue 0x56 with no
  // flags.
  for (uint32_t v : kDefaultPalette) p->entries.push_back(PALETTEENTRY{(BYTE)(v >> 16), (BYTE)(v >> 8), (BYTE)v, 0});
  return p;
}

}  // namespace kvgdi

using namespace kvgdi;

HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal) {
  if (!plpal || plpal->palNumEntries == 0 || plpal->palNumEntries > 1024) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(gdi_mutex());
  Palette* p = new Palette;
  // LOGPALETTE declares a single entry, but the caller's block must hold palNumEntries of them.
  // They are copied, so the block may go after the call.
  p->entries.assign(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
  return (HPALETTE)open_handle(p);
}

HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd) {
  (void)bForceBkgd;
  // A recording DC takes this path and never reaches the code for drawing DCs.
  if (MetaDc* m = find_meta(hdc)) return meta_palette(m, hPal);
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  // Both handles are checked before anything changes, so a bad palette leaves the current
  // selection in place.
  if (!dc || !find_as<Palette>(hPal)) return nullptr;
  // A null st.palette means none has been selected yet. The stock palette is answered then, so the
  // caller has a handle to select back later.
  HPALETTE old = dc->st.palette ? dc->st.palette : (HPALETTE)stock_object(DEFAULT_PALETTE)->handle;
  dc->st.palette = hPal;
  return old;
}

UINT WINAPI RealizePalette(HDC hdc) {
  // The result counts entries mapped, so 0 is success here and GDI_ERROR is the failure.
  if (MetaDc* m = find_meta(hdc)) return meta_record(m, META_REALIZEPALETTE, {}) ? 0 : GDI_ERROR;
  Lock lock(gdi_mutex());
  return find_dc(hdc) ? 0 : GDI_ERROR;
}

UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries) {
  Lock lock(gdi_mutex());
  Palette* p = find_as<Palette>(hpal);
  if (!p) return 0;
  UINT n = (UINT)p->entries.size();
  if (!pPalEntries) return n;
  // This has to come before n - iStart, which is unsigned and would wrap. With 16 entries, a start
  // of 10 and 20 wanted, 6 are copied.
  if (iStart >= n) return 0;
  UINT count = std::min(cEntries, n - iStart);
  memcpy(pPalEntries, p->entries.data() + iStart, count * sizeof(PALETTEENTRY));
  return count;
}

UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries) {
  const int size = GetDeviceCaps(hdc, SIZEPALETTE);
  if (size <= 0) return 0;
  if (!pPalEntries) return (UINT)size;
  UINT n = 0;
  for (UINT i = iStart; i < (UINT)size && n < cEntries; ++i, ++n) {
    // Only the first 20 entries have colours, the rest are black: a start of 18 with 4 wanted
    // gives two colours and two blacks, if the device's palette is that long.
    const uint32_t v = i < 20 ? kDefaultPalette[i] : 0;
    pPalEntries[n] = PALETTEENTRY{(BYTE)(v >> 16), (BYTE)(v >> 8), (BYTE)v, 0};
  }
  return n;
}
