// An enhanced metafile as Windows-metafile bits: the picture is played into
// a memory Windows metafile whose window extent is the picture's bounds, so
// that the reader maps it as it likes (the anisotropic mode the bits start
// with).
#include <string.h>

#include <vector>

#include "errhandlingapi.h"
#include "winerror.h"
#include "wingdi.h"

UINT WINAPI GetWinMetaFileBits(HENHMETAFILE hemf, UINT cbData16, LPBYTE pData16, INT iMapMode, HDC hdcRef) {
  (void)hdcRef;
  ENHMETAHEADER header{};
  if (!GetEnhMetaFileHeader(hemf, sizeof header, &header)) return 0;
  if (iMapMode < MM_TEXT || iMapMode > MM_ANISOTROPIC) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HDC dc = CreateMetaFileA(nullptr);
  if (!dc) return 0;
  RECT bounds = {header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1, header.rclBounds.bottom + 1};
  if (bounds.right < bounds.left || bounds.bottom < bounds.top) bounds = RECT{0, 0, 0, 0};
  SetMapMode(dc, iMapMode);
  SetWindowOrgEx(dc, bounds.left, bounds.top, nullptr);
  SetWindowExtEx(dc, bounds.right - bounds.left, bounds.bottom - bounds.top, nullptr);
  PlayEnhMetaFile(dc, hemf, &bounds);
  HMETAFILE mf = CloseMetaFile(dc);
  if (!mf) return 0;
  std::vector<uint8_t> bits(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, static_cast<UINT>(bits.size()), bits.data());
  DeleteMetaFile(mf);
  if (!pData16) return static_cast<UINT>(bits.size());
  if (cbData16 < bits.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  memcpy(pData16, bits.data(), bits.size());
  return static_cast<UINT>(bits.size());
}
