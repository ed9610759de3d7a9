// Enhanced metafiles as objects: the recording DC opened on a reference
// device and closed into bits (the header record in front of the records,
// the end record after them), and the bits given, read, copied and asked.
#include <string.h>

#include <algorithm>

#include "enhmeta.h"
#include "enhmeta_out.h"
#include "errhandlingapi.h"
#include "kvplat_handles.h"
#include "winerror.h"
#include "winnls.h"

namespace kvgdi {
namespace {

constexpr uint32_t kHeaderFixed = 108;  // the header record without its description

// num / den rounded to the nearest, halves away from zero; den above 0.
int32_t div_round(long long num, long long den) { return (int32_t)(num >= 0 ? (num * 2 + den) / (den * 2) : -((-num * 2 + den) / (den * 2))); }

// A length of pixels at dpi in micrometres; the millimetres' without a resolution.
int32_t micrometres(int pixels, int dpi, int mm) { return dpi > 0 ? div_round(pixels * 25400LL, dpi) : mm * 1000; }

// The description's characters up to the NUL after its second text, that
// NUL and one more included; an empty one without a text.
std::vector<uint16_t> description_of(LPCSTR desc) {
  std::vector<uint16_t> out;
  if (!desc) return out;
  size_t n = strlen(desc);
  n += 1 + strlen(desc + n + 1);  // the picture's name after the application's
  std::vector<WCHAR> w(n + 1);
  int got = MultiByteToWideChar(932, 0, desc, (int)n + 1, w.data(), (int)w.size());
  out.assign(w.begin(), w.begin() + std::max(got, 0));
  out.push_back(0);
  return out;
}

// The header fields of checked bits.
const ENHMETAHEADER* header_of(const std::vector<uint8_t>& bits) {
  return reinterpret_cast<const ENHMETAHEADER*>(bits.data());
}

HENHMETAFILE make_enhmetafile(std::vector<uint8_t> bits) {
  if (!emf_header_ok(bits.data(), bits.size())) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  EnhMetaFile* mf = new EnhMetaFile;
  mf->bits = std::move(bits);
  return (HENHMETAFILE)open_handle(mf);
}

}  // namespace

std::vector<uint8_t> emf_finish(EmfDc* e) {
  EmfOut end(EMR_EOF);
  end.u32(0).u32(16).u32(20);  // no palette; its offset; this record's size
  RECT bounds = e->drawn ? e->bounds : RECT{0, 0, -1, -1};
  RECT frame = e->frame;
  if (!e->has_frame) {
    // The bounds in .01 mm, the right and bottom edges past the last pixel.
    long long sx = 100LL * e->mm.cx, sy = 100LL * e->mm.cy;
    frame = RECT{div_round(bounds.left * sx, e->device.cx), div_round(bounds.top * sy, e->device.cy),
                 div_round((bounds.right + 1LL) * sx, e->device.cx), div_round((bounds.bottom + 1LL) * sy, e->device.cy)};
  }
  size_t desc_bytes = e->description.size() * 2;
  EmfOut h(EMR_HEADER);
  uint32_t head_size = (uint32_t)((kHeaderFixed + desc_bytes + 3) & ~(size_t)3);
  uint32_t total = head_size + (uint32_t)e->bytes.size() + 20;
  h.rect(bounds).rect(frame).u32(ENHMETA_SIGNATURE).u32(0x10000).u32(total).u32(e->records + 2);
  h.u32((uint32_t)(e->table.size() + 1));  // nHandles, and sReserved 0
  h.u32((uint32_t)e->description.size()).u32(e->description.empty() ? 0 : kHeaderFixed).u32(0);
  h.i32(e->device.cx).i32(e->device.cy).i32(e->mm.cx).i32(e->mm.cy);
  // The micrometres from the resolution, so that a player maps the metric
  // and English modes as the reference device did.
  h.u32(0).u32(0).u32(0).i32(micrometres(e->device.cx, e->dpi.cx, e->mm.cx)).i32(micrometres(e->device.cy, e->dpi.cy, e->mm.cy));
  h.bytes(e->description.data(), desc_bytes);
  h.finish();
  std::vector<uint8_t> bits = std::move(h.b);
  bits.insert(bits.end(), e->bytes.begin(), e->bytes.end());
  end.finish();
  bits.insert(bits.end(), end.b.begin(), end.b.end());
  return bits;
}

}  // namespace kvgdi

using namespace kvgdi;

HDC WINAPI CreateEnhMetaFileA(HDC hdcRef, LPCSTR lpFilename, const RECT* lprc, LPCSTR lpDesc) {
  Lock lock(gdi_mutex());
  HDC scratch = CreateCompatibleDC(hdcRef);
  if (!scratch) return nullptr;
  EmfDc* e = new EmfDc;
  e->scratch = scratch;
  HDC ref = hdcRef ? hdcRef : scratch;
  for (int i = 0; i < kCapsKept; ++i) e->caps.push_back(GetDeviceCaps(ref, i));
  e->device = SIZE{GetDeviceCaps(ref, HORZRES), GetDeviceCaps(ref, VERTRES)};
  e->mm = SIZE{GetDeviceCaps(ref, HORZSIZE), GetDeviceCaps(ref, VERTSIZE)};
  e->dpi = SIZE{GetDeviceCaps(ref, LOGPIXELSX), GetDeviceCaps(ref, LOGPIXELSY)};
  if (e->device.cx <= 0 || e->device.cy <= 0 || e->mm.cx <= 0 || e->mm.cy <= 0) {
    delete e;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (lprc) {
    e->has_frame = true;
    e->frame = *lprc;
  }
  if (lpFilename) e->file = lpFilename;
  e->description = description_of(lpDesc);
  return meta_open(e);
}

HENHMETAFILE WINAPI CloseEnhMetaFile(HDC hdc) {
  Lock lock(gdi_mutex());
  MetaDc* m = find_meta(hdc);
  if (!m || m->type != OBJ_ENHMETADC || static_cast<EmfDc*>(m)->drawing) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  EmfDc* e = static_cast<EmfDc*>(m);
  std::vector<uint8_t> bits = emf_finish(e);
  std::string file = e->file;
  meta_close(e);
  if (!file.empty() && !meta_write_file(file, bits)) return nullptr;
  return make_enhmetafile(std::move(bits));
}

BOOL WINAPI DeleteEnhMetaFile(HENHMETAFILE hmf) { return meta_delete(hmf, OBJ_ENHMETAFILE); }

HENHMETAFILE WINAPI CopyEnhMetaFileA(HENHMETAFILE hEnh, LPCSTR lpFileName) {
  Lock lock(gdi_mutex());
  EnhMetaFile* mf = find_as<EnhMetaFile>(hEnh);
  if (!mf) return nullptr;
  if (lpFileName && !meta_write_file(lpFileName, mf->bits)) return nullptr;
  return make_enhmetafile(mf->bits);
}

HENHMETAFILE WINAPI GetEnhMetaFileA(LPCSTR lpName) {
  std::vector<uint8_t> bits;
  if (!lpName || !meta_read_file(lpName, bits)) return nullptr;
  Lock lock(gdi_mutex());
  return make_enhmetafile(std::move(bits));
}

UINT WINAPI GetEnhMetaFileBits(HENHMETAFILE hEMF, UINT nSize, LPBYTE lpData) {
  Lock lock(gdi_mutex());
  EnhMetaFile* mf = find_as<EnhMetaFile>(hEMF);
  return mf ? meta_copy_bits(mf->bits, nSize, lpData) : 0;
}

HENHMETAFILE WINAPI SetEnhMetaFileBits(UINT nSize, const BYTE* pb) {
  if (!pb) return nullptr;
  Lock lock(gdi_mutex());
  return make_enhmetafile(std::vector<uint8_t>(pb, pb + nSize));
}

UINT WINAPI GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT nSize, LPENHMETAHEADER lpEnhMetaHeader) {
  Lock lock(gdi_mutex());
  EnhMetaFile* mf = find_as<EnhMetaFile>(hemf);
  if (!mf) return 0;
  // The header record without its description, as far as the bits hold it.
  UINT size = std::min<UINT>(header_of(mf->bits)->nSize, sizeof(ENHMETAHEADER));
  if (!lpEnhMetaHeader) return size;
  size = std::min(size, nSize);
  memset(lpEnhMetaHeader, 0, std::min<UINT>(nSize, sizeof(ENHMETAHEADER)));
  memcpy(lpEnhMetaHeader, mf->bits.data(), size);
  return size;
}

UINT WINAPI GetEnhMetaFileDescriptionA(HENHMETAFILE hemf, UINT cchBuffer, LPSTR lpDescription) {
  Lock lock(gdi_mutex());
  EnhMetaFile* mf = find_as<EnhMetaFile>(hemf);
  if (!mf) return GDI_ERROR;
  const ENHMETAHEADER* h = header_of(mf->bits);
  if (!h->nDescription) return 0;
  std::vector<WCHAR> w(h->nDescription);
  memcpy(w.data(), mf->bits.data() + h->offDescription, w.size() * 2);
  std::vector<char> a(w.size() * 2);
  int n = WideCharToMultiByte(932, 0, w.data(), (int)w.size(), a.data(), (int)a.size(), nullptr, nullptr);
  if (n <= 0) return GDI_ERROR;
  if (!lpDescription) return (UINT)n;
  UINT copy = std::min<UINT>(cchBuffer, (UINT)n);
  memcpy(lpDescription, a.data(), copy);
  return copy;
}
