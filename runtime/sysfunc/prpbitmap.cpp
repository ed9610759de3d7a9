// Pictures of a print job: a bitmap file or library entry drawn as a
// device-independent bitmap, stretched to the size asked or at its own
// size as the screen shows it.
#include "fnrtctx.h"
#include "ospicture.h"
#include "prpjob.h"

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
  BITMAP bm{};
  GetObjectA(info.bitmap, sizeof bm, &bm);
  if (width == 0 || height == 0) {
    HDC screen = GetDC(j->parent);
    width = bm.bmWidth * 1000 / GetDeviceCaps(screen, LOGPIXELSX);
    height = bm.bmHeight * 1000 / GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(j->parent, screen);
  }
  POINT corners[2] = {{x, -y}, {x + width, -(y + height)}};
  LPtoDP(j->dc, corners, 2);
  OS_IMAGE image{};
  image.bitmap = info.bitmap, image.width = corners[1].x - corners[0].x, image.height = corners[1].y - corners[0].y;
  const int mode = SetMapMode(j->dc, MM_TEXT);
  const int32_t drawn = osImagePrint(&image, j->dc, corners[0].x, corners[0].y);
  SetMapMode(j->dc, mode);
  DeleteObject(info.bitmap);
  return drawn ? 0 : -1;
}
