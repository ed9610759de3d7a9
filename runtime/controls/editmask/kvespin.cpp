// The spin of a field: a narrow child at the field's right edge with an up
// and a down button that step the field's value while they are held.
#include <string.h>

#include <algorithm>

#include "kvefield.h"
#include "controls/api/kvshr.h"
#include "winctl.h"

namespace {

constexpr char kSpinClass[] = "spin";
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kRepeatMs = 150;

void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  // Empty rectangles are dropped here, so the ring and arrow code can pass sizes that shrink to
  // nothing.
  if (right <= left || bottom <= top) return;
  RECT r = {left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// One ring of a button: top and left in one colour, bottom and right in
// the other.
void ring(HDC dc, const RECT& r, int inset, int top_left, int bottom_right) {
  // The bottom and right edges are drawn last and so own the two corners they share with the top
  // and left edges.
  int l = r.left + inset, t = r.top + inset, rt = r.right - inset, b = r.bottom - inset;
  COLORREF tl = GetSysColor(top_left), br = GetSysColor(bottom_right);
  fill(dc, l, t, rt, t + 1, tl);
  fill(dc, l, t, l + 1, b, tl);
  fill(dc, l, b - 1, rt, b, br);
  fill(dc, rt - 1, t, rt, b, br);
}

// The arrows: black lines each one pixel shorter at both ends than the one
// before, from the base line towards the tip.
void arrow(HDC dc, int x, int base, int width, int direction) {
  // A width of 7 gives rows of 7, 5, 3 and 1 pixels. direction is -1 for an arrow pointing up and
  // 1 for one pointing down.
  for (int k = 0; width - 2 * k > 0; ++k) fill(dc, x + k, base + direction * k, x + width - k, base + direction * k + 1, RGB(0, 0, 0));
}

// b is the number of rings, 0 to 2. A pressed button swaps light and dark edges so that it looks
// sunken.
void half(HDC dc, const RECT& r, int b, bool pressed) {
  if (b >= 1) ring(dc, r, 0, pressed ? COLOR_3DDKSHADOW : COLOR_3DLIGHT, pressed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
  if (b >= 2) ring(dc, r, 1, pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT, pressed ? COLOR_3DLIGHT : COLOR_BTNSHADOW);
}

void paint(HDC dc, const RECT& r, int middle, bool up_pressed, bool down_pressed) {
  int w = r.right - r.left;
  int h = middle - r.top;
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  fill(dc, r.left, r.top, r.right, middle, face);
  fill(dc, r.left, middle, r.right, r.bottom, face);
  // Low buttons lose their rings first, to leave room for the arrow. Both halves use the value
  // taken from the upper one.
  int b = h <= 2 ? 0 : h <= 4 ? 1 : 2;
  RECT upper = {r.left, r.top, r.right, middle}, lower = {r.left, middle, r.right, r.bottom};
  half(dc, upper, b, up_pressed);
  half(dc, lower, b, down_pressed);
  // The arrow may take two thirds of the inner width, and no more than fits the height, since n
  // rows need 2n - 1 pixels at the base. For w = 17 and h = 11, b is 2, a1 is 8 and a2 is 13, so
  // size is 8 and width 7.
  int a1 = (w - 2 * b) * 2 / 3, a2 = (h - 2 * b) * 2 - 1;
  if (a1 < 3) a1 = 2;
  if (a2 < 3) a2 = 2;
  int size = std::min(a1, a2);
  // An odd width makes the arrow end in a single pixel; the smallest arrow is 2 wide.
  int width = std::max(2, (size & ~1) - 1);
  int xoff = (w - 2 * b - width) / 2, yoff = (h - 2 * b - size / 2 + 1) / 2;
  int x = r.left + b + xoff;
  // A pressed arrow moves one pixel right and down. The extra 1 in the upper base mirrors the
  // lower arrow, as the row at middle already belongs to the lower half.
  arrow(dc, x + (up_pressed ? 1 : 0), middle - (yoff + b + 1) + (up_pressed ? 1 : 0), width, -1);
  arrow(dc, x + (down_pressed ? 1 : 0), middle + yoff + b + (down_pressed ? 1 : 0), width, 1);
}

void repaint(HWND spin) {
  // No erase is asked for, because the painting covers both halves itself; UpdateWindow shows the
  // new state at once.
  InvalidateRect(spin, nullptr, FALSE);
  UpdateWindow(spin);
}

}  // namespace

void KVAPI KVE_PaintSpin(HWND window, HDC dc, const RECT* rect) {
  KVE_FIELD* f = kveFieldFromWindow(window);
  if (!f) return;
  RECT r;
  if (rect) r = *rect;
  else if (f->spin) GetClientRect(f->spin, &r);
  else return;
  if (f->spin_bk_color) fill(dc, r.left - 2, r.top, r.right, r.bottom, f->spin_bk_color);
  // Rounded up, so an odd height gives the extra row to the upper button: 21 rows split into 11
  // and 10.
  paint(dc, r, (r.top + r.bottom + 1) / 2, (f->state & kveSpinUp) != 0, (f->state & kveSpinDown) != 0);
}

int KVAPI KVE_PaintSpinOnce(const RECT* rect, HDC dc) {
  int width = GetSystemMetrics(SM_CXVSCROLL);
  // Without a rectangle nothing is drawn and the caller just learns the width of a spin.
  if (!rect) return width;
  RECT r = {rect->right - width, rect->top, rect->right, rect->bottom};
  paint(dc, r, r.top + (r.bottom - r.top + 1) / 2, false, false);
  return width;
}

void KVAPI KVE_SetSpinBkColor(HWND window, DWORD color) {
  if (KVE_FIELD* f = kveFieldFromWindow(window)) f->spin_bk_color = color;
}

void KVAPI KVE_CreateSpin(HWND window) {
  KVE_FIELD* f = kveFieldFromWindow(window);
  if (!f || f->spin) return;
  // The text is read before the layout changes and set again at the end, on both creating and
  // destroying a spin.
  std::string text = kveText(f);
  RECT frame, client;
  GetWindowRect(window, &frame);
  // A field without any size gets no spin window yet; f->spin stays null, so a later call can
  // still create it.
  if (!IsRectEmpty(&frame)) {
    GetClientRect(window, &client);
    int width = GetSystemMetrics(SM_CXVSCROLL) + 2;
    f->spin = CreateWindowExA(0, kSpinClass, "", WS_CHILD | WS_VISIBLE, client.right - width, 0, width, client.bottom,
                              window, nullptr, KVSHR_Instance, f);
    // Narrows the edit control's formatting rectangle so that text does not run under the spin.
    RECT narrowed = client;
    narrowed.right -= width;
    kveBase(f, EM_SETRECT, 0, (LPARAM)&narrowed);
  }
  if (!text.empty()) kveSetWindowText(f, text.c_str());
}

void KVAPI KVE_DestroySpin(HWND window) {
  KVE_FIELD* f = kveFieldFromWindow(window);
  if (!f || !f->spin) return;
  std::string text = kveText(f);
  // WM_DESTROY arrives at KVE_SpinWndProc within this call and still uses the field, so f->spin is
  // reset only afterwards. The range and the code table are released along with the window.
  DestroyWindow(f->spin);
  f->spin = nullptr;
  RECT client;
  GetClientRect(window, &client);
  kveBase(f, EM_SETRECT, 0, (LPARAM)&client);
  if (!text.empty()) kveSetWindowText(f, text.c_str());
}

LRESULT KVAPI KVE_SpinWndProc(HWND spin, UINT message, WPARAM wparam, LPARAM lparam) {
  // Handled ahead of the field lookup, since this message is what ties the window to the field
  // record passed to CreateWindowExA.
  if (message == WM_CREATE) {
    auto* cs = (const CREATESTRUCTA*)lparam;
    if (cs && cs->lpCreateParams) kveAttachField(spin, (KVE_FIELD*)cs->lpCreateParams);
    return 0;
  }
  KVE_FIELD* f = kveFieldFromWindow(spin);
  if (!f) return DefWindowProcA(spin, message, wparam, lparam);
  RECT client;
  GetClientRect(spin, &client);
  switch (message) {
    case WM_DESTROY:
      kveFree(f, f->spin_range);
      f->spin_range = nullptr;
      kveFreeCodeTable(f);
      // Only the tie to the record is cut; the record itself stays in use by the edit window.
      kveDetachField(spin);
      return 0;
    case WM_SETREDRAW:
      if (wparam) ShowWindow(spin, SW_HIDE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(spin, &ps);
      KVE_PaintSpin(f->window, dc, &client);
      EndPaint(spin, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      // The cast keeps the sign, as coordinates can be negative while the mouse is captured.
      int y = (short)HIWORD(lparam);
      f->state |= y < client.bottom / 2 ? kveSpinUp : kveSpinDown;
      // The capture brings mouse moves and the button release here even when the pointer has left
      // the spin.
      SetCapture(spin);
      f->state |= kveSpinCaptured;
      SetFocus(f->window);
      // The first step comes with the press; the timer adds the further ones.
      kveSpinStep(f, spin);
      SetTimer(spin, kRepeatTimer, kRepeatMs, nullptr);
      repaint(spin);
      return 0;
    }
    case WM_TIMER:
      if (wparam == kRepeatTimer) kveSpinStep(f, spin);
      return 0;
    case WM_MOUSEMOVE: {
      if (!(f->state & kveSpinCaptured)) return 0;
      POINT p = {(short)LOWORD(lparam), (short)HIWORD(lparam)};
      bool inside = PtInRect(&client, p) != 0;
      if ((f->state & (kveSpinUp | kveSpinDown)) && !inside) {
        // Leaving the spin shows the button released, but the Left bits remember which one was
        // held, and coming back restores that one whichever half the pointer enters. The timer
        // keeps running meanwhile.
        if (f->state & kveSpinUp) f->state |= kveSpinUpLeft;
        if (f->state & kveSpinDown) f->state |= kveSpinDownLeft;
        f->state &= ~(kveSpinUp | kveSpinDown);
      } else if (!(f->state & (kveSpinUp | kveSpinDown)) && inside) {
        if (f->state & kveSpinUpLeft) f->state |= kveSpinUp;
        if (f->state & kveSpinDownLeft) f->state |= kveSpinDown;
        f->state &= ~(kveSpinUpLeft | kveSpinDownLeft);
      }
      repaint(spin);
      return 0;
    }
    case WM_LBUTTONUP:
      // The remembered bits go too, so a later move over the spin cannot press a button again.
      f->state &= ~(kveSpinUp | kveSpinDown | kveSpinUpLeft | kveSpinDownLeft);
      ReleaseCapture();
      f->state &= ~kveSpinCaptured;
      KillTimer(spin, kRepeatTimer);
      repaint(spin);
      return 0;
    default: return DefWindowProcA(spin, message, wparam, lparam);
  }
}

bool kveRegisterSpinClass() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = (WNDPROC)KVE_SpinWndProc;
  wc.cbWndExtra = 4;
  wc.hInstance = KVSHR_Instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  wc.lpszClassName = kSpinClass;
  return RegisterClassA(&wc) != 0;
}

void kveUnregisterSpinClass() { UnregisterClassA(kSpinClass, KVSHR_Instance); }
