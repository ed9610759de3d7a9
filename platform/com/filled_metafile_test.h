// A metafile the OLE tests draw: it fills its whole 100 x 100 window with
// one colour, so that a drawing shows exactly the rectangle it was given.
#ifndef KVPLAT_FILLED_METAFILE_TEST_H
#define KVPLAT_FILLED_METAFILE_TEST_H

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

#endif
