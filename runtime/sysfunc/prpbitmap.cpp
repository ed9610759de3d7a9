// Pictures of a print job: a bitmap file or library entry drawn as a
// device-independent bitmap, stretched to the size asked or at its own
// size as the screen shows it.
#include <string.h>

#include "fnrtctx.h"
#include "ospicture.h"
#include "prpjob.h"

namespace {

// The picture's pixels as a bottom-up 32-bit DIB in the pool.
struct Dib {
  BITMAPINFOHEADER header{};
  void* bits = nullptr;
};

bool dib_of(KVSTG_POOL* pool, HBITMAP bitmap, Dib* out) {
  BITMAP bm{};
  if (!GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  out->header.biSize = sizeof(BITMAPINFOHEADER);
  out->header.biWidth = bm.bmWidth;
  out->header.biHeight = bm.bmHeight;
  out->header.biPlanes = 1;
  out->header.biBitCount = 32;
  out->header.biCompression = BI_RGB;
  out->bits = kvstg_alc(pool, (DWORD)(bm.bmWidth * bm.bmHeight * 4), nullptr);
  if (!out->bits) return false;
  HDC screen = GetDC(nullptr);
  const int lines = GetDIBits(screen, bitmap, 0, (UINT)bm.bmHeight, out->bits, (BITMAPINFO*)&out->header,
                              DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (lines == bm.bmHeight) return true;
  kvstg_fee(pool, out->bits);
  out->bits = nullptr;
  return false;
}

}  // namespace

int32_t KVAPI PRP_DrawBitmap(KVSTG_POOL* pool, HGLOBAL job, const char* name, int32_t x, int32_t y, int32_t width,
                             int32_t height) {
  prp::Call call(job);
  prp::Job* j = call.job();
  if (!j || !pool || !name) return -1;
  const FN_RTCONTEXT* rt = j->ctx ? fn_rt_context(j->ctx) : nullptr;
  OS_PICTURE_INFO info{};
  if (!osLoadPicture(pool, 0, j->dc, name, &info, rt ? rt->library_list : nullptr, 0, 0, 0, j->ctx)) return -1;
  if (info.palette) DeleteObject(info.palette);
  if (info.buffer1) kvstg_fee(pool, info.buffer1);
  if (info.buffer2) kvstg_fee(pool, info.buffer2);
  Dib dib;
  const bool have = dib_of(pool, info.bitmap, &dib);
  DeleteObject(info.bitmap);
  if (!have) return -1;
  if (width == 0 || height == 0) {
    HDC screen = GetDC(j->parent);
    width = dib.header.biWidth * 1000 / GetDeviceCaps(screen, LOGPIXELSX);
    height = dib.header.biHeight * 1000 / GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(j->parent, screen);
  }
  POINT corners[2] = {{x, -y}, {x + width, -(y + height)}};
  LPtoDP(j->dc, corners, 2);
  const int mode = SetMapMode(j->dc, MM_TEXT);
  const int stretch = SetStretchBltMode(j->dc, COLORONCOLOR);
  StretchDIBits(j->dc, corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[1].y - corners[0].y, 0, 0,
                dib.header.biWidth, dib.header.biHeight, dib.bits, (const BITMAPINFO*)&dib.header, DIB_RGB_COLORS,
                SRCCOPY);
  SetStretchBltMode(j->dc, stretch);
  SetMapMode(j->dc, mode);
  kvstg_fee(pool, dib.bits);
  return 0;
}
