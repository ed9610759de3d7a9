// The colour picker: an owner-drawn combo box whose items carry colour
// values, each drawn as a swatch and the colour's name.
#include <stdio.h>
#include <stdlib.h>

#include "libloaderapi.h"
#include "foundation/api/rtentry.h"
#include "shwinui.h"
#include "winctl.h"

namespace {

// Fills a combo box with colour values, selects among them and draws them. Each item's data is one
// DWORD: a colour in the low 24 bits, joined with a flag for system, custom or transparent
// entries. shInitColorCombo adds the items and then selects through shSelectColorCombo, which
// looks for an equal DWORD. Measuring and drawing serve the owner-draw messages, and drawing gets
// both the swatch and the name from the item data alone.
struct StandardColour {
  // Laid out as a COLORREF, 0x00BBGGRR: 0x0000FF is red and 0xFF0000 is blue.
  DWORD value;
  UINT name;
};

// The standard colours in item order, with the ids of their names.
constexpr StandardColour kStandard[] = {
    {0x000000, 600}, {0xFFFFFF, 601}, {0x0000FF, 602}, {0xFF00FF, 603}, {0x00FF00, 604},
    {0x00FFFF, 605}, {0xFF0000, 606}, {0xFFFF00, 607}, {0x000080, 608}, {0x800080, 609},
    {0x008000, 610}, {0x008080, 611}, {0x800000, 612}, {0x808000, 613}, {0x808080, 614},
    {0xC0C0C0, 615}, {0xC0DCC0, 616}, {0xF0CAA6, 617}, {0xF0FBFF, 618}, {0xA4A0A0, 619},
};

// The flagged system colours: flag and system colour, in item order.
struct SystemItem {
  DWORD flag;
  int index;
};
constexpr SystemItem kSystem[] = {
    {SH_COLOR_WINDOW, COLOR_WINDOW},
    {SH_COLOR_APPWORKSPACE, COLOR_APPWORKSPACE},
    {SH_COLOR_3DFACE, COLOR_BTNFACE},
    {SH_COLOR_WINDOWTEXT, COLOR_WINDOWTEXT},
};

constexpr int kCustomCount = 4;

// The system colour is read at the moment of the call, so the value goes stale when the user
// changes the colours.
DWORD system_value(DWORD flag, int index) { return flag | (GetSysColor(index) & 0xFFFFFF); }

void add_item(HWND combo, DWORD value) {
  LRESULT i = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "");
  // CB_ADDSTRING reports errors as negative numbers; such an item is skipped.
  if (i >= 0) SendMessageA(combo, CB_SETITEMDATA, (WPARAM)i, (LPARAM)value);
}

// The custom colours 1-4 of the profile through the system library's
// profile reader; a value that is not a nonzero number keeps the default.
void custom_colours(void* profile, DWORD out[kCustomCount]) {
  // The defaults go in first so that each early return leaves the whole array filled.
  for (int i = 0; i < kCustomCount; ++i) out[i] = SH_COLOR_CUSTOM_DEFAULT;
  if (!profile) return;
  HMODULE lib = LoadLibraryA("kvsys70j.dll");
  if (!lib) return;
  typedef int(KVAPI * ProfileReader)(void*, const char*, const char*, const char*, char*, int);
  auto read = reinterpret_cast<ProfileReader>(reinterpret_cast<void*>(GetProcAddress(lib, "KV_UtilGetProfStr")));
  if (read) {
    for (int i = 0; i < kCustomCount; ++i) {
      char key[16], value[260] = "";
      snprintf(key, sizeof key, "%s%i", "color", i + 1);
      read(profile, "colors", key, "0", value, (int)sizeof value);
      unsigned long colour = strtoul(value, nullptr, 10);
      // strtoul gives 0 for text that is no number, so black cannot be chosen as a custom colour.
      // The profile holds decimal numbers: "255" becomes SH_COLOR_CUSTOM | 0x0000FF, a red.
      if (colour != 0) out[i] = SH_COLOR_CUSTOM | ((DWORD)colour & 0xFFFFFF);
    }
  }
  // Unloaded only after the last call through read, which points into the library.
  FreeLibrary(lib);
}

// The value an item holds for colour: flagged system colours with today's colour.
DWORD item_value(DWORD colour) {
  // The first flag that matches wins, and the low 24 bits passed in are ignored. Plain and custom
  // colours fall through unchanged.
  if (colour & SH_COLOR_APPWORKSPACE) return system_value(SH_COLOR_APPWORKSPACE, COLOR_APPWORKSPACE);
  if (colour & SH_COLOR_WINDOW) return system_value(SH_COLOR_WINDOW, COLOR_WINDOW);
  if (colour & SH_COLOR_WINDOWTEXT) return system_value(SH_COLOR_WINDOWTEXT, COLOR_WINDOWTEXT);
  if (colour & SH_COLOR_3DFACE) return system_value(SH_COLOR_3DFACE, COLOR_BTNFACE);
  if (colour & SH_COLOR_TRANSPARENT_BIT) return SH_COLOR_TRANSPARENT;
  return colour;
}

int find_data(HWND combo, DWORD value) {
  LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i)
    if ((DWORD)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)i, 0) == value) return (int)i;
  // When several items hold the same value, such as custom colours left at the default, the first
  // one is found.
  return -1;
}

// The id of the name of a colour value; 0 for none.
UINT name_of(DWORD value) {
  // Flags are tested before the table because a flagged value would not equal a plain table entry.
  if (value & SH_COLOR_CUSTOM) return 620;
  if (value & SH_COLOR_TRANSPARENT_BIT) return 621;
  if (value & SH_COLOR_APPWORKSPACE) return 622;
  if (value & SH_COLOR_WINDOWTEXT) return 623;
  if (value & SH_COLOR_3DFACE) return 624;
  if (value & SH_COLOR_WINDOW) return 625;
  for (const StandardColour& c : kStandard)
    if (c.value == value) return c.name;
  return 0;
}

void fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

}  // namespace

// Items are only appended, so a second call on the same combo box would double them. Standard
// colours come first, then system colours, then custom ones if there is a profile, and transparent
// last.
int KVAPI shInitColorCombo(void* profile, HWND combo, DWORD colour, int with_transparent) {
  for (const StandardColour& c : kStandard) add_item(combo, c.value);
  for (const SystemItem& s : kSystem) add_item(combo, system_value(s.flag, s.index));
  if (profile) {
    DWORD custom[kCustomCount];
    custom_colours(profile, custom);
    for (DWORD c : custom) add_item(combo, c);
  }
  if (with_transparent) add_item(combo, SH_COLOR_TRANSPARENT);
  return shSelectColorCombo(profile, combo, colour);
}

int KVAPI shSelectColorCombo(void*, HWND combo, DWORD colour) {
  DWORD value = item_value(colour);
  int i = find_data(combo, value);
  // A plain colour missing from the list may still be a custom one: 0x123456 then matches
  // SH_COLOR_CUSTOM | 0x123456.
  if (i < 0) i = find_data(combo, value | SH_COLOR_CUSTOM);
  // With no match i is -1, which clears the selection and is also returned.
  SendMessageA(combo, CB_SETCURSEL, (WPARAM)i, 0);
  return i;
}

int KVAPI shMeasureColorCombo(HWND dialog, MEASUREITEMSTRUCT* item) {
  HWND control = GetDlgItem(dialog, (int)item->CtlID);
  HDC dc = GetDC(control);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  ReleaseDC(control, dc);
  item->itemHeight = (UINT)tm.tmHeight;
  return tm.tmHeight;
}

int KVAPI shDrawColorCombo(const DRAWITEMSTRUCT* item) {
  HDC dc = item->hDC;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  // An itemID of -1 means there is no item to show, so only the background is painted.
  if ((int)item->itemID < 0) {
    fill(dc, item->rcItem, back);
    return 1;
  }
  // A change of focus alone needs no redrawing, since no focus mark is drawn.
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return 1;
  const DWORD value = (DWORD)item->itemData;
  RECT swatch = item->rcItem;
  InflateRect(&swatch, -2, -2);
  // The division comes first and drops the remainder: a metric of 17 gives 17 / 2 * 3 = 24 pixels.
  swatch.right = swatch.left + GetSystemMetrics(SM_CXHSCROLL) / 2 * 3;
  char name[64] = "";
  // A colour without a name keeps the empty text and shows just its swatch.
  if (UINT id = name_of(value)) LoadStringA(rt_lib_instance(), id, name, (int)sizeof name);
  fill(dc, item->rcItem, back);
  // The flags are masked off because a COLORREF's high byte must be 0 for a plain RGB colour.
  fill(dc, swatch, value & 0xFFFFFF);
  RECT text = item->rcItem;
  text.left = swatch.right + 2;
  text.top += 1;
  COLORREF ink = selected                         ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                 : IsWindowEnabled(item->hwndItem) ? GetSysColor(COLOR_WINDOWTEXT)
                                                   : GetSysColor(COLOR_GRAYTEXT);
  COLORREF old_ink = SetTextColor(dc, ink);
  int old_mode = SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, name, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // The device context belongs to the sender of the message, so its mode and text colour are put
  // back.
  SetBkMode(dc, old_mode);
  SetTextColor(dc, old_ink);
  // Two one-pixel rings in the background colour repaint the item's border, covering text that ran
  // into it. The swatch starts 2 pixels in, so they miss its left and top edges.
  HBRUSH frame = CreateSolidBrush(back);
  RECT r = item->rcItem;
  FrameRect(dc, &r, frame);
  InflateRect(&r, -1, -1);
  FrameRect(dc, &r, frame);
  DeleteObject(frame);
  FrameRect(dc, &swatch, (HBRUSH)GetStockObject(BLACK_BRUSH));
  return 1;
}
