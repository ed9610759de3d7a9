// One pointer carried by a window in the property "shPROP", and centring a
// window in the work area.
#include "globalmem.h"
#include "shwinui.h"

namespace {

// Keeps a pointer in a movable local block attached to the window, and positions windows within
// the work area. shPropGet leaves the block locked, and shPropRelease undoes one lock, so the two
// are called in pairs. On WM_NCDESTROY the release also removes the property and frees the block,
// but not what the pointer refers to.
constexpr char kProp[] = "shPROP";
constexpr int kTallPercent = 75;

}  // namespace

void* KVAPI shPropSet(HWND window, void* pointer) {
  HLOCAL block = (HLOCAL)GetPropA(window, kProp);
  const bool fresh = block == nullptr;
  if (fresh) block = LocalAlloc(LMEM_MOVEABLE, sizeof(void*));
  if (!block) return nullptr;
  void** slot = (void**)LocalLock(block);
  if (slot) {
    *slot = pointer;
    LocalUnlock(block);
  }
  // Only a new block is attached; an existing one was updated in place.
  if (fresh && !SetPropA(window, kProp, (HANDLE)block)) {
    LocalFree(block);
    return nullptr;
  }
  return pointer;
}

void* KVAPI shPropGet(HWND window) {
  HLOCAL block = (HLOCAL)GetPropA(window, kProp);
  if (!block) return nullptr;
  void** slot = (void**)LocalLock(block);
  return slot ? *slot : nullptr;
}

int KVAPI shPropRelease(HWND window, UINT message) {
  HLOCAL block = (HLOCAL)GetPropA(window, kProp);
  if (!block) return 0;
  LocalUnlock(block);
  if (message == WM_NCDESTROY) {
    RemovePropA(window, kProp);
    LocalFree(block);
  }
  return 1;
}

int KVAPI shCenterWindow(HWND window) {
  RECT area;
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0))
    area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT w;
  if (!GetWindowRect(window, &w)) return 0;
  const int width = w.right - w.left, height = w.bottom - w.top;
  const int area_w = area.right - area.left, area_h = area.bottom - area.top;
  const int left = area.left + area_w / 2 - width / 2;
  const bool tall = area_h > 0 && height * 100 / area_h >= kTallPercent;
  // In an area 1000 high, a window of 800 starts at 500 - 400 = 100 and one of 400 at 333 - 100 =
  // 233.
  const int top = tall ? area.top + area_h / 2 - height / 2 : area.top + area_h / 3 - height / 4;
  return SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
}
