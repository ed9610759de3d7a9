// Windows metafiles: the input as metafile bits, played whole onto a small
// DIB section and record by record through EnumMetaFile, then read back.
#include <vector>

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
  BITMAPINFO bi{};
  bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bm);
  PlayMetaFile(dc, mf);
  EnumMetaFile(dc, mf, play_one, 0);
  std::vector<uint8_t> back(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, (UINT)back.size(), back.data());
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
  DeleteMetaFile(mf);
  return 0;
}
