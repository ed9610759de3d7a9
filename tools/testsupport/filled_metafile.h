// Test support: a metafile the OLE tests draw. It fills its whole 100 x 100
// window with one colour, so that a drawing shows exactly the rectangle it
// was given; as a handle, or as a metafile picture of a HIMETRIC extent.
#ifndef KV_TESTSUPPORT_FILLED_METAFILE_H
#define KV_TESTSUPPORT_FILLED_METAFILE_H

#include "globalmem.h"
#include "wingdi.h"
#include "winuser.h"

inline HMETAFILE filled_metafile_handle(COLORREF colour) {
  HDC mdc = CreateMetaFileA(nullptr);
  SetWindowExtEx(mdc, 100, 100, nullptr);
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all = {0, 0, 100, 100};
  FillRect(mdc, &all, brush);
  HMETAFILE mf = CloseMetaFile(mdc);
  DeleteObject(brush);
  return mf;
}

// A METAFILEPICT block (MM_ANISOTROPIC) of the filled metafile; the caller
// frees both.
inline HGLOBAL filled_picture(COLORREF colour, LONG cx = 2540, LONG cy = 2540) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
  auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
  pict->mm = MM_ANISOTROPIC;
  pict->xExt = cx;
  pict->yExt = cy;
  pict->hMF = filled_metafile_handle(colour);
  GlobalUnlock(block);
  return block;
}

#endif
