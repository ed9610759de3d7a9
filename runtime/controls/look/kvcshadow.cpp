// Drop shadows of shadow-box controls (border kind 1): two 4-pixel strips
// at the right and bottom, painted black by the main window or dialog after
// its own painting from a region it keeps until a shadowed child moves.
#include <windows.h>

#include <strings.h>

#include "kvc3d.h"
#include "kvclook_local.h"

namespace {
constexpr int kShadow = 4;
constexpr UINT kShadowBox = 1;
const HANDLE kRecompute = (HANDLE)1;

bool is_combo(HWND control) {
  char cls[16] = "";
  GetClassNameA(control, cls, sizeof cls);
  return strcasecmp(cls, "ComboBox") == 0;
}

// The two strips of a control, in its parent's client coordinates; a combo
// box's lie along its selection field (and a simple one's list).
void strips_of(HWND control, RECT out[2]) {
  RECT r;
  if (is_combo(control)) {
    r = kvc_combo_shadowed(control);
    MapWindowPoints(control, GetParent(control), (POINT*)&r, 2);
  } else {
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), (POINT*)&r, 2);
  }
  out[0] = {r.left + kShadow, r.bottom, r.right + kShadow, r.bottom + kShadow};
  out[1] = {r.right, r.top + kShadow, r.right + kShadow, r.bottom + kShadow};
}

void forget_region(HWND main) {
  HANDLE held = GetPropA(main, KVC_PROP_SHADOW);
  if (held != nullptr && held != kRecompute) DeleteObject((HRGN)held);
}

struct Collect {
  HWND main;
  HRGN region;
};

BOOL CALLBACK add_strips(HWND child, LPARAM data) {
  Collect* c = (Collect*)data;
  HRGN* region = &c->region;
  if (GetParent(child) != c->main || !IsWindowVisible(child) || !kvc_casts_shadow(child)) return TRUE;
  RECT strips[2];
  strips_of(child, strips);
  for (const RECT& s : strips) {
    HRGN part = CreateRectRgnIndirect(&s);
    if (*region == nullptr) {
      *region = part;
    } else {
      CombineRgn(*region, *region, part, RGN_OR);
      DeleteObject(part);
    }
  }
  return TRUE;
}
}  // namespace

bool kvc_casts_shadow(HWND control) {
  if ((kvc_border(control) & 0x0F) != kShadowBox) return false;
  char cls[32] = "";
  GetClassNameA(control, cls, sizeof cls);
  return strcasecmp(cls, "Button") != 0 && strcasecmp(cls, "ComboLBox") != 0;
}

bool kvc_is_group_box(HWND window) {
  // The style first: it rules out most windows without the class name.
  if ((GetWindowLongA(window, GWL_STYLE) & 0x0F) != BS_GROUPBOX) return false;
  char cls[16] = "";
  GetClassNameA(window, cls, sizeof cls);
  return strcasecmp(cls, "Button") == 0;
}

// Marks the main window's shadows to be made again.
void kvc_shadow_recompute(HWND main) {
  const bool main_look = GetPropA(main, KVC_PROP_MAINPROC) != nullptr ||
                         (WNDPROC)GetClassLongA(main, GCL_WNDPROC) == KVC_MainProc3D;
  if (!main_look) return;
  forget_region(main);
  SetPropA(main, KVC_PROP_SHADOW, kRecompute);
}

void kvc_shadow_moved(HWND control) {
  HWND parent = GetParent(control);
  if (parent == nullptr) return;
  RECT strips[2];
  strips_of(control, strips);
  for (const RECT& s : strips) InvalidateRect(parent, &s, TRUE);
  for (HWND sibling = GetWindow(parent, GW_CHILD); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    if (sibling == control || !kvc_is_group_box(sibling)) continue;
    for (RECT s : strips) {
      MapWindowPoints(parent, sibling, (POINT*)&s, 2);
      InvalidateRect(sibling, &s, TRUE);
    }
  }
  kvc_shadow_recompute(parent);
}

void kvc_shadow_over(HWND group, HDC dc) {
  HWND parent = GetParent(group);
  HANDLE held = parent ? GetPropA(parent, KVC_PROP_SHADOW) : nullptr;
  if (held == nullptr || held == kRecompute) return;
  HRGN mine = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(mine, (HRGN)held, nullptr, RGN_COPY);
  POINT origin = {0, 0};
  MapWindowPoints(group, parent, &origin, 1);
  OffsetRgn(mine, -origin.x, -origin.y);
  FillRgn(dc, mine, (HBRUSH)GetStockObject(BLACK_BRUSH));
  DeleteObject(mine);
}

void kvc_shadow_paint(HWND main) {
  if (GetPropA(main, KVC_PROP_SHADOW) == kRecompute) {
    Collect c = {main, nullptr};
    EnumChildWindows(main, add_strips, (LPARAM)&c);
    if (c.region != nullptr)
      SetPropA(main, KVC_PROP_SHADOW, c.region);
    else
      RemovePropA(main, KVC_PROP_SHADOW);
  }
  HRGN region = (HRGN)GetPropA(main, KVC_PROP_SHADOW);
  if (region == nullptr) return;
  HDC dc = GetDC(main);
  FillRgn(dc, region, (HBRUSH)GetStockObject(BLACK_BRUSH));
  ReleaseDC(main, dc);
}

void kvc_shadow_drop(HWND main) {
  forget_region(main);
  RemovePropA(main, KVC_PROP_SHADOW);
}
