// Pictures of a print job: a bitmap file or library entry drawn as a
// device-independent bitmap, stretched to the size asked or at its own
// size as the screen shows it.
#include "shell/api/fnrtctx.h"
#include "controls/api/ospicture.h"
#include "prpjob.h"

int32_t KVAPI PRP_DrawBitmap(KVSTG_POOL* pool, HGLOBAL job, const char* name, int32_t x, int32_t y, int32_t width,
                             int32_t height) {
  prp::Call call(job);
  prp::Job* j = call.job();
  if (!j || !pool || !name) return -1;
  const FN_RTCONTEXT* rt = j->ctx ? fn_rt_context(j->ctx) : nullptr;
  OS_IMAGE picture{};
  if (!osLoadPicture(pool, nullptr, j->dc, name, &picture, rt ? rt->library_list : nullptr, 0, 0, 0, j->ctx))
    return -1;
  const int32_t natural_width = picture.natural_width, natural_height = picture.natural_height;
  if (width == 0 || height == 0) {
    HDC screen = GetDC(j->parent);
    width = natural_width * 1000 / GetDeviceCaps(screen, LOGPIXELSX);
    height = natural_height * 1000 / GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(j->parent, screen);
  }
  POINT corners[2] = {{x, -y}, {x + width, -(y + height)}};
  LPtoDP(j->dc, corners, 2);
  picture.width = corners[1].x - corners[0].x;
  picture.height = corners[1].y - corners[0].y;
  const int mode = SetMapMode(j->dc, MM_TEXT);
  const int32_t drawn = osImagePrint(&picture, j->dc, corners[0].x, corners[0].y);
  SetMapMode(j->dc, mode);
  if (picture.metafile) DeleteMetaFile(picture.metafile->metafile);
  kvstg_fee(pool, picture.metafile);
  if (picture.bitmap) DeleteObject(picture.bitmap);
  if (picture.palette) DeleteObject(picture.palette);
  kvstg_fee(pool, picture.dib_bits);
  kvstg_fee(pool, picture.dib_header);
  return drawn ? 0 : -1;
}
