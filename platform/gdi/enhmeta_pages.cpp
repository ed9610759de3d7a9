// Pages of a drawing DC recorded as enhanced metafiles: the recorder takes
// the DC's calls while the DC itself keeps the state, so that the pages a
// printer draws can be played as vectors or rastered.
#include "dc.h"
#include "enhmeta.h"
#include "errhandlingapi.h"
#include "winerror.h"

namespace kvgdi {

bool emf_begin_recording(HDC dc, void (*long_page)(HDC dc)) {
  Lock lock(gdi_mutex());
  if (!find_dc(dc)) return false;
  emf_end_recording(dc);
  EmfDc* e = new EmfDc;
  for (int i = 0; i < kCapsKept; ++i) e->caps.push_back(GetDeviceCaps(dc, i));
  e->device = SIZE{e->caps[HORZRES], e->caps[VERTRES]};
  e->mm = SIZE{e->caps[HORZSIZE], e->caps[VERTSIZE]};
  e->dpi = SIZE{e->caps[LOGPIXELSX], e->caps[LOGPIXELSY]};
  if (e->device.cx <= 0 || e->device.cy <= 0 || e->mm.cx <= 0 || e->mm.cy <= 0) {
    delete e;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // The frame is the whole device, so that a play onto the device's own
  // rectangle keeps every pixel where it was drawn.
  e->has_frame = true;
  e->frame = RECT{0, 0, e->mm.cx * 100, e->mm.cy * 100};
  e->scratch = e->drawing = dc;
  e->long_page = long_page;
  emf_write_state(e);
  meta_join(e);
  return true;
}

std::vector<uint8_t> emf_end_recording(HDC dc) {
  Lock lock(gdi_mutex());
  EmfDc* e = page_recorder(dc);
  if (!e) return {};
  std::vector<uint8_t> bits = emf_finish(e);
  meta_leave(e);
  release(e);
  return bits;
}

}  // namespace kvgdi
