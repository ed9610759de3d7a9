// The colour well: 28 swatches in 4 columns (the 20 standard colours, the
// window, window-text, workspace and button-face colours, three custom
// colours from the initialization file and none). A press selects a swatch
// and tracks it; the release sets the item's colour, tells the group window
// and closes the well.
#include <cstdio>

#include "dropdown_local.h"
#include "controls/api/kvshr.h"
#include "kvstg.h"
#include "osdraw.h"
#include "shprofile.h"

namespace kvdd {
namespace {

// Swatch i stands in column i % 4 and row i / 4, so 28 swatches make seven rows. The value table,
// the label buffer and the popup size in lay_out all rest on these two numbers.
constexpr int kSwatches = 28, kColumns = 4;
constexpr uint32_t kCustom = 0x01000000u, kNone = 0x20000000u;
constexpr int kFirstCustom = 24;

// The swatches' values as the table gives them.
constexpr uint32_t kValues[kSwatches] = {
    0x000000,    0x808080,    0xC0C0C0,    0xFFFFFF,    0x000080,    0x0000FF,    0x008080,
    0x00FFFF,    0x008000,    0x00FF00,    0x808000,    0xFFFF00,    0x800000,    0xFF0000,
    0x800080,    0xFF00FF,    0xC0DCC0,    0xF0CAA6,    0xF0FBFF,    0xA4A0A0,    0x40000000,
    0x02000000,  0x10000000,  0x04000000,  kCustom,     kCustom,     kCustom,     kNone};
// The order must match entries 20 to 23 of kValues, since resolved indexes this table with i - 20.
constexpr int kSystem[4] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_APPWORKSPACE, COLOR_BTNFACE};

// One letter a swatch (blank for the standard colours), loaded at
// registration.
char g_labels[kSwatches + 1];

// Reads color1, color2 and so on. A missing key yields 16777215, which is 0xFFFFFF, so the result
// is 0x01FFFFFF; a stored "255" gives 0x010000FF.
uint32_t custom_colour(int n) {
  char key[16], value[32];
  snprintf(key, sizeof key, "color%d", n);
  OS_UtilGetProfStr("colors", key, "16777215", value, sizeof value);
  return kvstg_atoul_imp(value) | kCustom;
}

// The result keeps the flag in its top byte and the real RGB below it. System and custom colours
// are read afresh on each call, so a repaint picks up changed settings. Swatch 27 becomes a fourth
// custom colour, color4, once the none choice is withdrawn.
uint32_t resolved(const DropDownData* d, int i) {
  if (i < 20) return kValues[i];
  if (i < kFirstCustom) return kValues[i] | GetSysColor(kSystem[i - 20]);
  if (i < kSwatches - 1) return custom_colour(i - kFirstCustom + 1);
  return d->none_offered ? kNone | 0xFFFFFF : custom_colour(4);
}

// Testing the resolved value rather than the index gives swatch 27 the custom letter when it
// stands for color4.
char label(const DropDownData* d, int i) {
  return (resolved(d, i) & kCustom) ? g_labels[kFirstCustom] : g_labels[i];
}

NMHDR header(const DropDownData* d, UINT code) {
  return NMHDR{d->holder, (UINT_PTR)GetDlgCtrlID(d->holder), code};
}

// Needs g_labels loaded, as the cell size comes from the letters. If the largest extent is 10,
// side becomes 16, swatch 5 (column 1, row 1) starts at 24,24 and the popup is 84 by 144.
void lay_out(DropDownData* d) {
  HDC screen = GetDC(nullptr);
  LOGFONTA lf = {};
  // Six points in pixels, negative to ask for character height: at 96 dots per inch this is -8.
  lf.lfHeight = -(6 * GetDeviceCaps(screen, LOGPIXELSY) / 72);
  snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Small Fonts");
  d->font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(screen, d->font);
  int side = 0;
  for (int i = 0; i < kSwatches; ++i) {
    SIZE e = {0, 0};
    GetTextExtentPoint32A(screen, &g_labels[i], 1, &e);
    side = e.cx > side ? (int)e.cx : side;
    side = e.cy > side ? (int)e.cy : side;
  }
  // The font leaves the screen DC before that is released, but lives on in d->font for painting
  // until WM_DESTROY.
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  side += 6;
  d->count = kSwatches;
  d->rects = new RECT[kSwatches];
  for (int i = 0; i < kSwatches; ++i) {
    const int x = 4 + i % kColumns * (side + 4), y = 4 + i / kColumns * (side + 4);
    d->rects[i] = RECT{x, y, x + side, y + side};
  }
  // Four cells with five gaps of 4 across, seven cells with eight gaps down.
  d->popup_rect = RECT{0, 0, 4 * side + 20, 7 * side + 32};
}

// The item's colour (only its flag byte above the RGB values) chooses the
// selected swatch; the group window may withdraw the none swatch.
void create(DropDownData* d) {
  uint32_t colour = (uint32_t)table().item_get_color(d->toolbar, d->group, d->item_id);
  // 0x01123456 becomes 0x01000000 and so matches swatch 24, the first of the custom ones. A plain
  // RGB value stays whole and needs an exact match; without one swatch 0 remains selected.
  if (colour > 0xFFFFFFu) colour &= 0xFF000000u;
  d->well->colour = colour;
  d->selected = 0;
  for (int i = 0; i < kSwatches; ++i)
    if (kValues[i] == colour) {
      d->selected = i;
      break;
    }
  // The query is sent, not posted, so the answer is in none_offered before the popup shows and
  // paints.
  NMHDR query = header(d, KV_WELLN_NONEQUERY);
  if (SendMessageA(d->group, WM_NOTIFY, query.idFrom, (LPARAM)&query) != 0) d->none_offered = 0;
  lay_out(d);
  show_popup(d);
}

void frame(HDC dc, RECT r, int out, HBRUSH brush) {
  InflateRect(&r, out, out);
  FrameRect(dc, &r, brush);
}

// Neighbouring cells are 4 pixels apart, so marks reaching 2 pixels out fill the gap without
// touching the next cell. The marks are drawn after the fill and letter.
void paint_swatch(const DropDownData* d, int i, HDC dc) {
  const RECT& cell = d->rects[i];
  RECT inner = cell;
  InflateRect(&inner, -1, -1);
  osDrawEdge2D(dc, &inner, COLOR_BTNSHADOW, OS_SIDE_ALL | OS_DRAW_SYSCOLOR);
  const uint32_t colour = resolved(d, i) & 0xFFFFFFu;
  osDrawMiddle(dc, &cell, colour, OS_SIDE_ALL, 2);
  const char c = label(d, i);
  if (c != ' ') {
    RECT r = cell;
    // White letters need all three channels at 128 or less: 0x808080 gets white, while pure red
    // gets black because one channel is 255.
    const bool dark = GetRValue(colour) < 129 && GetGValue(colour) < 129 && GetBValue(colour) < 129;
    SetTextColor(dc, dark ? RGB(255, 255, 255) : RGB(0, 0, 0));
    DrawTextA(dc, &c, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  const bool hot = d->hot_on && d->hot == i && !d->tracking;
  if (hot && i == d->selected) {
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    frame(dc, cell, 2, face);
    frame(dc, cell, 1, face);
  } else if (i == d->selected) {
    HBRUSH pattern = table().pattern_brush(d->toolbar);
    // Without a pattern brush the frame is left out, and the sunken edge at the end still marks
    // the selection.
    if (pattern != nullptr) {
      frame(dc, cell, 2, pattern);
      frame(dc, cell, 1, pattern);
    }
  } else if (hot) {
    RECT r = cell;
    InflateRect(&r, 2, 2);
    osDrawEdge2D(dc, &r, COLOR_BTNHIGHLIGHT, OS_SIDE_ALL | OS_DRAW_SYSCOLOR);
    InflateRect(&r, -1, -1);
    osDrawEdge3D(dc, &r, OS_EDGE_RAISEDINNER, OS_SIDE_ALL);
  }
  if (i == d->selected) osDrawEdge3D(dc, &cell, OS_EDGE_SUNKENOUTER, OS_SIDE_ALL);
}

void paint(const DropDownData* d) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(d->popup, &ps);
  HGDIOBJ old = SelectObject(dc, d->font);
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < kSwatches; ++i) paint_swatch(d, i, dc);
  osDrawEdge3D(dc, &d->popup_rect, OS_EDGE_RAISEDINNER, OS_SIDE_ALL);
  SelectObject(dc, old);
  EndPaint(d->popup, &ps);
}

// The short casts keep coordinates negative when the captured mouse is left of or above the popup.
// Gaps between cells give -1.
int hit(const DropDownData* d, LPARAM lparam) {
  const POINT p = {(short)LOWORD(lparam), (short)HIWORD(lparam)};
  for (int i = 0; i < d->count; ++i)
    if (PtInRect(&d->rects[i], p)) return i;
  return -1;
}

void select(DropDownData* d, int i) {
  if (i == d->selected) return;
  redraw(d, d->selected);
  d->selected = i;
  redraw(d, i);
}

void button_down(DropDownData* d, LPARAM lparam) {
  const int i = hit(d, lparam);
  if (i < 0) return;
  if (d->hot_on) set_hot(d, d->hot, false);
  d->tracking = 1;
  // Capture brings moves and the release here even when the mouse has left the popup.
  SetCapture(d->popup);
  select(d, i);
}

// Over a gap or outside, the last selected or hot swatch stays as it was.
void move(DropDownData* d, LPARAM lparam) {
  const int i = hit(d, lparam);
  if (i < 0) return;
  if (d->tracking)
    select(d, i);
  else if (i != d->hot || !d->hot_on)
    set_hot(d, i, true);
}

void button_up(DropDownData* d, LPARAM lparam) {
  const bool held = release_button(d);
  const int i = hit(d, lparam);
  if (held && i >= 0) {
    select(d, i);
    const uint32_t value = resolved(d, i);
    // The item is changed before the group window hears of it, so a handler that reads the item
    // finds the new colour.
    table().item_set_color(d->toolbar, d->group, d->item_id, value);
    KV_NMWELL chosen = {header(d, KV_WELLN_CHOSEN), value};
    SendMessageA(d->group, WM_NOTIFY, chosen.hdr.idFrom, (LPARAM)&chosen);
  }
  // Runs for a release outside too. Posting lets this handler finish with d before the holder
  // handles the close.
  PostMessageA(d->holder, WM_CLOSE, 0, 0);
}

}  // namespace
}  // namespace kvdd

using kvdd::DropDownData;

LRESULT KVAPI KVWellProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return kvdd::holder_proc(kvdd::Kind::kWell, window, message, wparam, lparam);
}

LRESULT KVAPI KVWellChildProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DropDownData* d = kvdd::data_of(window);
  switch (message) {
    case WM_NCCREATE:
      // d was fetched before this call, so this case must not use it; DefWindowProcA then lets the
      // creation go on.
      kvdd::attach_popup(window, (const CREATESTRUCTA*)lparam);
      break;
    case WM_CREATE: kvdd::create(d); return 0;
    case WM_DESTROY:
      KillTimer(window, kvdd::kHotTimer);
      if (d->font != nullptr) DeleteObject(d->font);
      d->font = nullptr;
      return 0;
    case WM_NCDESTROY: SetWindowLongA(window, 0, 0); break;
    case WM_PAINT: kvdd::paint(d); return 0;
    case WM_MOUSEMOVE: kvdd::move(d, lparam); return 0;
    case WM_LBUTTONDOWN: kvdd::button_down(d, lparam); return 0;
    case WM_LBUTTONUP: kvdd::button_up(d, lparam); return 0;
    case WM_TIMER:
      if (wparam == kvdd::kHotTimer) kvdd::hot_tick(d);
      return 0;
    default: break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

// Must run before a well opens, since lay_out measures the labels. If the string cannot be loaded,
// 28 blanks fill the buffer up to its terminating zero and no swatch shows a letter.
int KVAPI KVWell_Register(void) {
  if (LoadStringA(KVSHR_Instance, 1022, kvdd::g_labels, sizeof kvdd::g_labels) <= 0)
    snprintf(kvdd::g_labels, sizeof kvdd::g_labels, "%28s", "");
  return kvdd::register_pair(KV_WELL_CLASS, KVWellProc, KV_WELL_POPUP_CLASS, KVWellChildProc);
}
int KVAPI KVWell_Unregister(void) { return kvdd::unregister_pair(KV_WELL_CLASS, KV_WELL_POPUP_CLASS); }
