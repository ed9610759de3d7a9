// Pixels and HIMETRIC units at a device's resolution.
#include "ole/api/kvolehimetric.h"

#include "ole/api/kvolecontrol.h"
#include "ole/kvroicontrol_local.h"

namespace {

constexpr int kHimetricPerInch = 2540;

// The resolution of the device, or of the screen for a null context.
int resolution(HDC dc, int axis) {
  if (dc) return GetDeviceCaps(dc, axis);
  HDC screen = GetDC(nullptr);
  const int dots = screen ? GetDeviceCaps(screen, axis) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dots;
}

}  // namespace

int32_t KVOLE_PixelsToHimetricX(HDC dc, int32_t pixels) {
  return MulDiv(kHimetricPerInch, pixels, resolution(dc, LOGPIXELSX));
}
int32_t KVOLE_HimetricToPixelsX(HDC dc, int32_t himetric) {
  return MulDiv(resolution(dc, LOGPIXELSX), himetric, kHimetricPerInch);
}
int32_t KVOLE_PixelsToHimetricY(HDC dc, int32_t pixels) {
  return MulDiv(kHimetricPerInch, pixels, resolution(dc, LOGPIXELSY));
}
int32_t KVOLE_HimetricToPixelsY(HDC dc, int32_t himetric) {
  return MulDiv(resolution(dc, LOGPIXELSY), himetric, kHimetricPerInch);
}

int32_t KVAPI KVROI_FillInInitInfo(void* control, uint32_t* record) {
  if (!control || !record) return -1;
  const bool client = KvOleIsRuntimeControl(control) && static_cast<KVOLECONTROL*>(control)->automation;
  record[3] = client ? 0u : 1u;
  return 0;
}
