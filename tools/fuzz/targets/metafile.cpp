// Windows metafiles: the input as metafile bits, played whole onto a small
// DIB section and record by record through EnumMetaFile, then read back.
#include <vector>

#include "../fuzz_canvas.h"
#include "../fuzz_target.h"
#include "windows.h"

namespace {

int CALLBACK play_one(HDC hdc, HANDLETABLE* ht, METARECORD* mr, int n, LPARAM) {
  return PlayMetaFileRecord(hdc, ht, mr, (UINT)n);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that a read past the bits shows.
  std::vector<uint8_t> copy(data, data + size);
  HMETAFILE mf = SetMetaFileBitsEx((UINT)size, copy.data());
  if (!mf) return 0;
  FuzzCanvas canvas;
  HDC dc = canvas.dc;
  PlayMetaFile(dc, mf);
  EnumMetaFile(dc, mf, play_one, 0);
  std::vector<uint8_t> back(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, (UINT)back.size(), back.data());
  DeleteMetaFile(mf);
  return 0;
}
