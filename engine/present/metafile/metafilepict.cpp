// The Windows metafile of the report in a METAFILEPICT block, as the
// clipboard and OLE consumers take it: anisotropic mapping, the extents in
// 0.01 mm.
#include "metafile_local.h"
#include "present/api/rzmetafile.h"

extern "C" HGLOBAL KVAPI rzMetaFile(HWND window, int32_t, int32_t width, int32_t height) {
  RZ_METAFILE_RESULT result{};
  if (!rz_metafile_render(window, false, width, height, &result)) return nullptr;
  HGLOBAL block = GlobalAlloc(GHND | GMEM_SHARE, sizeof(METAFILEPICT));
  METAFILEPICT* pict = block ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
  if (!pict) {
    if (block) GlobalFree(block);
    DeleteMetaFile(result.metafile);
    return nullptr;
  }
  pict->mm = MM_ANISOTROPIC;
  pict->hMF = result.metafile;
  // The screen's pixels as 0.01 mm; the y axis of that mapping points up.
  HDC screen = GetDC(nullptr);
  const int saved = SaveDC(screen);
  SetMapMode(screen, MM_HIMETRIC);
  POINT size = {result.width, result.height};
  DPtoLP(screen, &size, 1);
  RestoreDC(screen, saved);
  ReleaseDC(nullptr, screen);
  pict->xExt = size.x;
  pict->yExt = -size.y;
  GlobalUnlock(block);
  return block;
}
