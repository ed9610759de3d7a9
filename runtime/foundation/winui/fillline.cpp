// The fill and line pickers: owner-drawn combo boxes whose items are hatch
// styles and line styles or widths.
#include "shwinui.h"
#include "winctl.h"

namespace {

// Fills owner-drawn combo boxes with small integers kept as item data, and paints each item from
// that integer and its selected state. The init functions add the values in ascending order and
// then select by value, so an item's index may differ from its value. The measure functions take
// the item height from font metrics, and the draw functions turn itemData into a hatch brush, a
// pen style, a bar or a caption. The stored values must therefore stay in step with the order of
// the tables below.
constexpr int kHatches[] = {HS_HORIZONTAL, HS_BDIAGONAL, HS_VERTICAL, HS_CROSS, HS_FDIAGONAL, HS_DIAGCROSS};
constexpr int kPlainFill = 6;
constexpr int kPenStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
// Values 1 to 5 index kPenStyles once kFirstStyle is subtracted; values 6 to 14 are bars 2 to 10
// pixels thick.
constexpr int kNoLine = 0, kFirstStyle = 1, kLastStyle = 5, kFirstBar = 6, kLastBar = 14;

int fill_values(HWND combo, int first, int last, int selected) {
  int chosen = -1;
  for (int v = first; v <= last; ++v) {
    LRESULT i = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "");
    // CB_ERR and CB_ERRSPACE are negative; skipping them keeps the value from being written to a
    // bad index.
    if (i < 0) continue;
    SendMessageA(combo, CB_SETITEMDATA, (WPARAM)i, (LPARAM)v);
    if (v == selected) chosen = (int)i;
  }
  return chosen;
}

int select_data(HWND combo, int value) {
  LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0), found = -1;
  for (LRESULT i = 0; i < n && found < 0; ++i)
    if ((int)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)i, 0) == value) found = i;
  // Without a match found is still -1, which makes CB_SETCURSEL clear the selection. Value 0 in a
  // line combo built without the none item ends here.
  SendMessageA(combo, CB_SETCURSEL, (WPARAM)found, 0);
  return (int)found;
}

// The item height of the fill and line pickers.
int measure(HWND dialog, MEASUREITEMSTRUCT* item) {
  HWND control = GetDlgItem(dialog, (int)item->CtlID);
  // If the dialog has no such control, GetDlgItem gives null and GetDC then returns the device
  // context of the screen.
  HDC dc = GetDC(control);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  ReleaseDC(control, dc);
  int height = tm.tmHeight + tm.tmExternalLeading;
  item->itemHeight = (UINT)height;
  return height;
}

void fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// The empty item: only the black frame of the swatch.
void swatch_frame(const DRAWITEMSTRUCT* item) {
  RECT r = item->rcItem;
  InflateRect(&r, -2, -2);
  FrameRect(item->hDC, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
}

}  // namespace

int KVAPI shInitFillCombo(HWND combo, int value) {
  fill_values(combo, 0, kPlainFill, value);
  return select_data(combo, value);
}

int KVAPI shMeasureFillCombo(HWND dialog, MEASUREITEMSTRUCT* item) { return measure(dialog, item); }

int KVAPI shMeasureLineCombo(HWND dialog, MEASUREITEMSTRUCT* item) { return measure(dialog, item); }

int KVAPI shDrawFillCombo(const DRAWITEMSTRUCT* item) {
  if ((int)item->itemID < 0) {
    swatch_frame(item);
    return 1;
  }
  HDC dc = item->hDC;
  // A system colour brush belongs to the system, so it is not deleted here.
  HBRUSH frame = GetSysColorBrush((item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  RECT r = item->rcItem;
  FrameRect(dc, &r, frame);
  InflateRect(&r, -1, -1);
  FrameRect(dc, &r, frame);
  InflateRect(&r, -1, -1);
  fill(dc, r, GetSysColor(COLOR_WINDOW));
  const int value = (int)item->itemData;
  HBRUSH hatch = nullptr;
  HGDIOBJ old = nullptr;
  if (value >= 0 && value < kPlainFill) {
    hatch = CreateHatchBrush(kHatches[value], GetSysColor(COLOR_WINDOWTEXT));
    old = SelectObject(dc, hatch);
  }
  // The gaps of a hatch brush are painted in the background colour unless the mode is transparent;
  // this way the window colour filled above shows through.
  int mode = SetBkMode(dc, TRANSPARENT);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SetBkMode(dc, mode);
  if (hatch) {
    // The hatch must leave the device context first, because GDI does not delete a selected brush.
    SelectObject(dc, old);
    DeleteObject(hatch);
  }
  return 1;
}

int KVAPI shInitLineCombo(HWND combo, int value, int with_none, int with_widths) {
  if (with_none) fill_values(combo, kNoLine, kNoLine, value);
  fill_values(combo, kFirstStyle, kLastStyle, value);
  if (with_widths) fill_values(combo, kFirstBar, kLastBar, value);
  return select_data(combo, value);
}

int KVAPI shDrawLineCombo(const DRAWITEMSTRUCT* item) {
  if ((int)item->itemID < 0) {
    swatch_frame(item);
    return 1;
  }
  HDC dc = item->hDC;
  fill(dc, item->rcItem, GetSysColor((item->itemState & ODS_SELECTED) ? COLOR_BTNSHADOW : COLOR_WINDOW));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  RECT area = item->rcItem;
  InflateRect(&area, -tm.tmAveCharWidth, 0);
  const int middle = (area.top + area.bottom) / 2;
  const int value = (int)item->itemData;
  if (value >= kFirstBar && value <= kLastBar) {
    int thickness = value - kFirstBar + 2;
    // The bottom edge is exclusive. With middle 10 and value 10 the thickness is 6, so the band
    // covers rows 7 to 12.
    RECT band = {area.left, middle - thickness / 2, area.right, middle - thickness / 2 + thickness};
    FillRect(dc, &band, (HBRUSH)GetStockObject(BLACK_BRUSH));
  } else if (value >= kFirstStyle && value <= kLastStyle) {
    // The width has to stay 1, since the dashed and dotted styles of CreatePen work only for such
    // thin pens.
    HPEN pen = CreatePen(kPenStyles[value - kFirstStyle], 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, area.left, middle, nullptr);
    LineTo(dc, area.right, middle);
    SelectObject(dc, old);
    DeleteObject(pen);
  } else if (value == kNoLine) {
    int mode = SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, area.left, area.top + 2, "(None)", 6);
    SetBkMode(dc, mode);
  }
  return 1;
}
