// Enhanced metafiles: the input as metafile bits, played whole onto a small
// DIB section at its own size and stretched, record by record through
// EnumEnhMetaFile, then its header, description and bits read back.
#include <vector>

#include "../fuzz_canvas.h"
#include "../fuzz_target.h"
#include "windows.h"

namespace {

int CALLBACK play_one(HDC hdc, HANDLETABLE* ht, const ENHMETARECORD* r, int n, LPARAM) {
  return PlayEnhMetaFileRecord(hdc, ht, r, (UINT)n);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that a read past the bits shows.
  std::vector<uint8_t> copy(data, data + size);
  HENHMETAFILE mf = SetEnhMetaFileBits((UINT)size, copy.data());
  if (!mf) return 0;
  FuzzCanvas canvas;
  HDC dc = canvas.dc;
  RECT own{0, 0, 10, 10}, stretched{30, 2, 1, 31};
  PlayEnhMetaFile(dc, mf, &own);
  PlayEnhMetaFile(dc, mf, &stretched);
  EnumEnhMetaFile(dc, mf, play_one, nullptr, &own);
  ENHMETAHEADER h;
  GetEnhMetaFileHeader(mf, sizeof h, &h);
  char desc[64];
  GetEnhMetaFileDescriptionA(mf, sizeof desc, desc);
  std::vector<uint8_t> back(GetEnhMetaFileBits(mf, 0, nullptr));
  GetEnhMetaFileBits(mf, (UINT)back.size(), back.data());
  HENHMETAFILE again = CopyEnhMetaFileA(mf, nullptr);
  DeleteEnhMetaFile(again);
  DeleteEnhMetaFile(mf);
  return 0;
}
