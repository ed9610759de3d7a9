// The presentation streams of an embedded object's storage and the drawing
// of a metafile, DIB or bitmap presentation.
#include "olepres_local.h"

#include <string.h>

#include "globalmem.h"
#include "kvplat_dib.h"
#include "wingdi.h"
#include "winuser.h"

namespace olepres {

// Converts a cached picture between three forms: a stream in a storage, a Presentation in memory,
// and an STGMEDIUM for data transfer, and draws it on a device context. The Presentation is the
// hub: from_medium and read fill it, while write, to_medium and draw consume it. Its bytes are
// metafile bits for CF_METAFILEPICT and a packed DIB for both CF_DIB and CF_BITMAP, so a bitmap
// handle never has to be stored. DIB bytes pass through dib_parts before they are drawn or
// measured, because header and pixel offsets come from the data itself.
const OLECHAR kFirstStream[] = u"\2OlePres000";

namespace {

const DWORD kFormatByNumber = 0xFFFFFFFF;
// The fixed part after the format: target device size, aspect, index,
// advise flags, reserved, width, height, data size.
const size_t kFixedWords = 8;

void put(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}
// Reads what put wrote, low byte first; the caller makes sure that four bytes are there.
DWORD get(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }

// CF_BITMAP counts as a DIB because from_medium replaces the bitmap by its pixels.
bool is_dib(CLIPFORMAT format) { return format == CF_DIB || format == CF_BITMAP; }

// A packed DIB's parts: its header (with masks and colours) and its pixels,
// both inside the bytes; its size in pixels. False for bytes that are no
// DIB GDI draws.
struct DibParts {
  DWORD head = 0, bits = 0;
  LONG width = 0, height = 0;
};
bool dib_parts(const std::vector<BYTE>& d, DibParts* out) {
  if (d.size() > 0xFFFFFFFFu) return false;
  out->head = kvplat_dib_size(d.data(), static_cast<DWORD>(d.size()), DIB_RGB_COLORS, &out->bits);
  // Comparing with the bytes left after the header avoids the sum head + bits, which could wrap in
  // 32 bits.
  if (!out->head || out->bits > d.size() - out->head) return false;
  // The old core header holds 16-bit sizes at offsets 4 and 6; the later headers hold 32-bit ones
  // at 4 and 8.
  if (get(d.data()) == sizeof(BITMAPCOREHEADER)) {
    out->width = d[4] | (d[5] << 8);
    out->height = d[6] | (d[7] << 8);
  } else {
    out->width = static_cast<LONG>(get(&d[4]));
    out->height = static_cast<LONG>(get(&d[8]));
  }
  // A negative height marks a DIB stored top row first. The size in pixels is its magnitude.
  if (out->height < 0) out->height = -out->height;
  return out->width > 0 && out->height > 0;
}

// The HIMETRIC size of a DIB: by its resolution where it gives one, else
// at 96 dots per inch.
SIZEL dib_extent(const std::vector<BYTE>& d, const DibParts& parts) {
  LONG x_ppm = 0, y_ppm = 0;
  // Resolution fields exist from BITMAPINFOHEADER on; for a core header both stay 0 and the 96 dpi
  // branch applies.
  if (get(d.data()) >= sizeof(BITMAPINFOHEADER)) {
    x_ppm = static_cast<LONG>(get(&d[24]));
    y_ppm = static_cast<LONG>(get(&d[28]));
  }
  // HIMETRIC counts hundredths of a millimetre, 100000 to the metre and 2540 to the inch. So 100
  // pixels at 3780 per metre give 2645, and 96 pixels without a resolution give 2540. The product
  // is taken in 64 bits, as pixels * 100000 overflows a LONG beyond 21474 pixels.
  auto size = [](LONG pixels, LONG ppm) {
    return static_cast<LONG>(ppm > 0 ? static_cast<long long>(pixels) * 100000 / ppm
                                     : static_cast<long long>(pixels) * 2540 / 96);
  };
  return {size(parts.width, x_ppm), size(parts.height, y_ppm)};
}

// The bitmap's pixels as a packed 32-bit DIB.
HRESULT dib_of_bitmap(HBITMAP bitmap, std::vector<BYTE>& out) {
  BITMAP b{};
  if (!bitmap || !GetObjectA(bitmap, sizeof b, &b) || b.bmWidth <= 0 || b.bmHeight <= 0) return DV_E_STGMEDIUM;
  const BITMAPINFOHEADER header = {sizeof(BITMAPINFOHEADER), b.bmWidth, b.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // At 32 bits a row needs no padding and the header no colour table, so a 10 by 5 bitmap takes 40
  // + 200 bytes.
  const size_t pixels = static_cast<size_t>(b.bmWidth) * static_cast<size_t>(b.bmHeight) * 4;
  out.assign(sizeof header + pixels, 0);
  memcpy(out.data(), &header, sizeof header);
  HDC screen = GetDC(nullptr);
  const int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(b.bmHeight), out.data() + sizeof header,
                              reinterpret_cast<BITMAPINFO*>(out.data()), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // Fewer lines than asked for would leave zeroed rows in the buffer, so that counts as failure.
  return lines == b.bmHeight ? S_OK : DV_E_STGMEDIUM;
}

}  // namespace

HRESULT write(IStorage* storage, const OLECHAR* name, const Presentation& p) {
  std::vector<BYTE> out;
  // Ten words, 40 bytes in all, precede the data when no target device is stored. read walks the
  // same order, so a change here needs its match there.
  put(out, kFormatByNumber);
  put(out, p.format);
  put(out, 4);  // no target device: its size field only
  put(out, p.aspect);
  put(out, 0xFFFFFFFF);  // index -1: the whole object
  put(out, p.advf);
  put(out, 0);
  put(out, static_cast<DWORD>(p.extent.cx));
  put(out, static_cast<DWORD>(p.extent.cy));
  put(out, static_cast<DWORD>(p.data.size()));
  out.insert(out.end(), p.data.begin(), p.data.end());
  IStream* s = nullptr;
  // STGM_CREATE replaces a stream of the same name. Nothing is committed here, so on a transacted
  // storage that is left to the caller.
  HRESULT hr = storage->lpVtbl->CreateStream(storage, name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
  if (FAILED(hr)) return hr;
  ULONG n = 0;
  hr = s->lpVtbl->Write(s, out.data(), static_cast<ULONG>(out.size()), &n);
  s->lpVtbl->Release(s);
  return FAILED(hr) ? hr : n == out.size() ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT read(IStorage* storage, const OLECHAR* name, Presentation& out) {
  IStream* s = nullptr;
  HRESULT hr = storage->lpVtbl->OpenStream(storage, name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s);
  if (FAILED(hr)) return hr;
  STATSTG st;
  hr = s->lpVtbl->Stat(s, &st, STATFLAG_NONAME);
  std::vector<BYTE> bytes;
  // The cap keeps the size within the ULONG that Read takes.
  if (SUCCEEDED(hr) && st.cbSize.QuadPart > 0x7FFFFFFFull) hr = STG_E_DOCFILECORRUPT;
  if (SUCCEEDED(hr)) {
    bytes.resize(static_cast<size_t>(st.cbSize.QuadPart));
    ULONG got = 0;
    hr = bytes.empty() ? S_OK : s->lpVtbl->Read(s, bytes.data(), static_cast<ULONG>(bytes.size()), &got);
    // Trims the buffer to what really arrived, so the checks below measure real bytes and not the
    // size Stat announced.
    bytes.resize(got);
  }
  s->lpVtbl->Release(s);
  if (FAILED(hr)) return hr;
  // Only formats given by number are written; a named format is not a
  // presentation this handler draws.
  if (bytes.size() < 8 || get(bytes.data()) != kFormatByNumber) return STG_E_DOCFILECORRUPT;
  size_t at = 4;
  out.format = static_cast<CLIPFORMAT>(get(&bytes[at]));
  at += 4;
  if (bytes.size() - at < 4) return STG_E_DOCFILECORRUPT;
  const DWORD device = get(&bytes[at]);
  // The device size counts its own four bytes, so 4 means no device and less is damage. A longer
  // device block is skipped unread.
  if (device < 4 || device > bytes.size() - at) return STG_E_DOCFILECORRUPT;
  at += device;
  // Seven words remain, 28 bytes: aspect at 0, index at 4, advise flags at 8, reserved at 12,
  // width at 16, height at 20 and data size at 24. Index and reserved are not examined.
  if (bytes.size() - at < (kFixedWords - 1) * 4) return STG_E_DOCFILECORRUPT;
  out.aspect = get(&bytes[at]);
  out.advf = get(&bytes[at + 8]);
  out.extent.cx = static_cast<LONG>(get(&bytes[at + 16]));
  out.extent.cy = static_cast<LONG>(get(&bytes[at + 20]));
  const DWORD size = get(&bytes[at + 24]);
  at += 28;
  // Bytes after the data are tolerated; too few are not. By now the other fields of out are
  // already set, so its contents mean nothing after an error.
  if (size > bytes.size() - at) return STG_E_DOCFILECORRUPT;
  out.data.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + size));
  return S_OK;
}

HRESULT draw(const Presentation& p, HDC dc, const RECT& bounds) {
  if (is_dib(p.format)) {
    // The picture stretched over the rectangle.
    DibParts parts;
    if (p.data.empty()) return OLE_E_BLANK;
    if (!dib_parts(p.data, &parts)) return VIEW_E_DRAW;
    // SaveDC and RestoreDC bracket the drawing, so the caller's stretch mode survives it.
    const int saved = SaveDC(dc);
    SetStretchBltMode(dc, COLORONCOLOR);
    const int lines = StretchDIBits(dc, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                                    0, 0, parts.width, parts.height, p.data.data() + parts.head,
                                    reinterpret_cast<const BITMAPINFO*>(p.data.data()), DIB_RGB_COLORS, SRCCOPY);
    RestoreDC(dc, saved);
    return lines > 0 ? S_OK : VIEW_E_DRAW;
  }
  if (p.format != CF_METAFILEPICT || p.data.empty()) return OLE_E_BLANK;
  HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(p.data.size()), p.data.data());
  if (!mf) return VIEW_E_DRAW;
  const int saved = SaveDC(dc);
  // The mapping mode has to come first, because GDI ignores extent calls in the fixed modes.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetViewportOrgEx(dc, bounds.left, bounds.top, nullptr);
  SetViewportExtEx(dc, bounds.right - bounds.left, bounds.bottom - bounds.top, nullptr);
  // The metafile's own window (its SetWindowExt record) maps onto the viewport.
  SetWindowExtEx(dc, bounds.right - bounds.left, bounds.bottom - bounds.top, nullptr);
  const BOOL ok = PlayMetaFile(dc, mf);
  RestoreDC(dc, saved);
  DeleteMetaFile(mf);
  return ok ? S_OK : VIEW_E_DRAW;
}

// Copies the medium's content and leaves the medium itself to the caller, who still has to release
// it. Aspect and advise flags of out are not touched.
HRESULT from_medium(CLIPFORMAT format, const STGMEDIUM& medium, Presentation& out) {
  out.format = format;
  out.data.clear();
  out.extent = SIZEL{};
  if (format == CF_METAFILEPICT) {
    if (medium.tymed != TYMED_MFPICT || !medium.hGlobal) return DV_E_TYMED;
    const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(medium.hGlobal));
    if (!pict) return DV_E_STGMEDIUM;
    // The first call asks for the size alone, the second fills the buffer. A missing or empty
    // metafile gives size 0, and the block is unlocked before that is reported.
    const UINT size = pict->hMF ? GetMetaFileBitsEx(pict->hMF, 0, nullptr) : 0;
    out.data.resize(size);
    if (size) GetMetaFileBitsEx(pict->hMF, size, out.data.data());
    out.extent = {pict->xExt, pict->yExt};
    GlobalUnlock(medium.hGlobal);
    return size ? S_OK : DV_E_STGMEDIUM;
  }
  if (format == CF_BITMAP) {
    // A bitmap is kept as the DIB of its pixels.
    if (medium.tymed != TYMED_GDI || !medium.hBitmap) return DV_E_TYMED;
    HRESULT hr = dib_of_bitmap(medium.hBitmap, out.data);
    DibParts parts;
    // dib_of_bitmap writes no resolution into its header, so the extent of a bitmap comes out at
    // 96 dpi.
    if (SUCCEEDED(hr) && dib_parts(out.data, &parts)) out.extent = dib_extent(out.data, parts);
    return hr;
  }
  if (medium.tymed != TYMED_HGLOBAL || !medium.hGlobal) return DV_E_TYMED;
  const SIZE_T size = GlobalSize(medium.hGlobal);
  const void* bytes = GlobalLock(medium.hGlobal);
  if (!bytes && size) return DV_E_STGMEDIUM;
  // Formats other than DIB are copied as plain bytes and keep a zero extent.
  out.data.assign(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + size);
  GlobalUnlock(medium.hGlobal);
  if (format == CF_DIB) {
    DibParts parts;
    if (!dib_parts(out.data, &parts)) return DV_E_STGMEDIUM;
    out.extent = dib_extent(out.data, parts);
  }
  return S_OK;
}

// Hands out newly made handles that the caller owns. The cleared medium has no pUnkForRelease, so
// ReleaseStgMedium frees them directly.
HRESULT to_medium(const Presentation& p, STGMEDIUM& out) {
  out = STGMEDIUM{};
  if (p.format == CF_METAFILEPICT) {
    HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(p.data.size()), p.data.data());
    if (!mf) return DV_E_STGMEDIUM;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    if (!block) {
      // Until the block takes over the metafile handle, this function owns it and has to delete it
      // on the way out.
      DeleteMetaFile(mf);
      return E_OUTOFMEMORY;
    }
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
    // With MM_ANISOTROPIC the extents are a suggested size in HIMETRIC, the unit that dib_extent
    // also uses.
    pict->mm = MM_ANISOTROPIC;
    pict->xExt = p.extent.cx;
    pict->yExt = p.extent.cy;
    pict->hMF = mf;
    GlobalUnlock(block);
    out.tymed = TYMED_MFPICT;
    out.hGlobal = block;
    return S_OK;
  }
  if (p.format == CF_BITMAP) {
    DibParts parts;
    if (!dib_parts(p.data, &parts)) return DV_E_STGMEDIUM;
    HDC screen = GetDC(nullptr);
    // The stored pixels become a bitmap compatible with the screen, so its colour depth may differ
    // from that of the DIB.
    HBITMAP bitmap =
        CreateDIBitmap(screen, reinterpret_cast<const BITMAPINFOHEADER*>(p.data.data()), CBM_INIT,
                       p.data.data() + parts.head, reinterpret_cast<const BITMAPINFO*>(p.data.data()), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (!bitmap) return DV_E_STGMEDIUM;
    out.tymed = TYMED_GDI;
    out.hBitmap = bitmap;
    return S_OK;
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, p.data.size());
  if (!block) return E_OUTOFMEMORY;
  // An empty presentation still yields a valid block; the copy is skipped since there is nothing
  // to lock or read.
  if (!p.data.empty()) {
    memcpy(GlobalLock(block), p.data.data(), p.data.size());
    GlobalUnlock(block);
  }
  out.tymed = TYMED_HGLOBAL;
  out.hGlobal = block;
  return S_OK;
}

}  // namespace olepres
