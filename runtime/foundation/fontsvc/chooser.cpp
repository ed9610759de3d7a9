// The font chooser behind the font pickers: the faces of the screen and/or
// the printer in enumeration order, the point sizes of a face, and the
// owner-drawn items of a face list.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "libloaderapi.h"
#include "foundation/api/rtentry.h"
#include "fontsvc_local.h"
#include "shfont.h"
#include "shwinui.h"
#include "winctl.h"

using fontsvc::is_combo;

namespace {

constexpr char kPreferredFace[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
constexpr int kScalableSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int kMostListedSizes = 12;
constexpr int kTextIndent = 15;
constexpr UINT kTrueTypeBitmap = 6, kPrinterBitmap = 7;
constexpr int kMarkSize = 12, kMarkBackground = 2;

void free_faces(SH_FONT_CHOOSER* c) {
  for (SH_FONT_FACE* f = c->first; f;) {
    SH_FONT_FACE* next = f->next;
    kvstg_fee(c->pool, f);
    f = next;
  }
  c->first = c->last = c->current = nullptr;
  c->count = 0;
}

SH_FONT_FACE* face_named(const SH_FONT_CHOOSER* c, const char* name) {
  for (SH_FONT_FACE* f = c->first; f; f = f->next)
    if (strcasecmp(f->name, name) == 0) return f;
  return nullptr;
}

struct Listing {
  SH_FONT_CHOOSER* chooser;
  bool printer;
};

int CALLBACK list_face(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type, LPARAM param) {
  auto* l = (Listing*)param;
  SH_FONT_CHOOSER* c = l->chooser;
  const bool truetype = (type & TRUETYPE_FONTTYPE) != 0;
  const bool vector = (type & (RASTER_FONTTYPE | TRUETYPE_FONTTYPE | DEVICE_FONTTYPE)) == 0;
  if (SH_FONT_FACE* known = face_named(c, lf->lfFaceName)) {
    if (truetype) {
      known->kind = SH_FACE_TRUETYPE;
      known->scalable = 1;
    }
    return 1;
  }
  auto* f = (SH_FONT_FACE*)kvstg_alc(c->pool, sizeof(SH_FONT_FACE), c->sub);
  if (!f) return 1;
  memset(f, 0, sizeof *f);
  f->kind = truetype                                  ? SH_FACE_TRUETYPE
            : (l->printer && (type & DEVICE_FONTTYPE)) ? SH_FACE_PRINTER
            : vector                                   ? SH_FACE_VECTOR
                                                       : 0;
  f->charset = lf->lfCharSet;
  f->pitch_family = lf->lfPitchAndFamily;
  memcpy(f->name, lf->lfFaceName, strnlen(lf->lfFaceName, sizeof f->name - 1));
  f->scalable = truetype || vector || (tm && (tm->tmPitchAndFamily & TMPF_VECTOR)) ? 1 : 0;
  if (c->last)
    c->last->next = f;
  else
    c->first = f;
  c->last = f;
  ++c->count;
  return 1;
}

void enumerate(HDC dc, const char* face, FONTENUMPROCA proc, LPARAM param) {
  if (dc) EnumFontFamiliesA(dc, face, proc, param);
}

struct Sizes {
  std::vector<int> points;
  HDC dc;
};

int CALLBACK list_size(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM param) {
  auto* s = (Sizes*)param;
  int p = shFontLogfontToPoint(s->dc, lf);
  if (std::find(s->points.begin(), s->points.end(), p) == s->points.end()) s->points.push_back(p);
  return 1;
}

void fill_control(HWND control, bool combo, const std::vector<int>& sizes) {
  UINT reset = combo ? CB_RESETCONTENT : LB_RESETCONTENT, add = combo ? CB_ADDSTRING : LB_ADDSTRING;
  SendMessageA(control, reset, 0, 0);
  for (int p : sizes) {
    char text[16];
    snprintf(text, sizeof text, "%d", p);
    SendMessageA(control, add, 0, (LPARAM)text);
  }
}

}  // namespace

SH_FONT_CHOOSER* KVAPI shFontNew(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int char_width, int item_height, WORD flags) {
  auto* c = (SH_FONT_CHOOSER*)kvstg_alc(pool, sizeof(SH_FONT_CHOOSER), sub);
  if (!c) return nullptr;
  memset(c, 0, sizeof *c);
  c->pool = pool;
  c->sub = sub;
  c->char_width = char_width;
  c->item_height = item_height;
  if (flags & SH_FONT_PRINTER) {
    HDC printer = shGetPrinterDC(nullptr);
    if (printer)
      DeleteDC(printer);
    else
      flags = (WORD)((flags & ~SH_FONT_PRINTER) | SH_FONT_SCREEN);
  }
  c->flags = flags;
  shFontRefresh(c);
  return c;
}

int KVAPI shFontRefresh(SH_FONT_CHOOSER* c) {
  if (!c) return 0;
  free_faces(c);
  if (c->flags & SH_FONT_PRINTER) {
    HDC printer = shGetPrinterDC(nullptr);
    Listing l{c, true};
    enumerate(printer, nullptr, list_face, (LPARAM)&l);
    if (printer) DeleteDC(printer);
  }
  if (c->flags & SH_FONT_SCREEN) {
    HDC screen = CreateCompatibleDC(nullptr);
    Listing l{c, false};
    enumerate(screen, nullptr, list_face, (LPARAM)&l);
    DeleteDC(screen);
  }
  c->current = face_named(c, kPreferredFace);
  if (!c->current) c->current = c->first;
  return c->count;
}

void KVAPI shFontDelete(SH_FONT_CHOOSER* c) {
  if (!c) return;
  free_faces(c);
  kvstg_fee(c->pool, c);
}

SH_FONT_FACE* KVAPI shFontSetCurrent(SH_FONT_CHOOSER* c, const char* name) {
  if (!c) return nullptr;
  if (SH_FONT_FACE* f = name ? face_named(c, name) : nullptr) c->current = f;
  return c->current;
}

int KVAPI shFontLoadFaces(SH_FONT_CHOOSER* c, HWND control) {
  if (!c || !control) return 0;
  const bool combo = is_combo(control);
  SendMessageA(control, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  for (SH_FONT_FACE* f = c->first; f; f = f->next) SendMessageA(control, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, (LPARAM)f->name);
  if (c->current) {
    LRESULT i = SendMessageA(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)c->current->name);
    SendMessageA(control, combo ? CB_SETCURSEL : LB_SETCURSEL, (WPARAM)i, 0);
  }
  return c->count;
}

int KVAPI shFontLoadPoints(SH_FONT_CHOOSER* c, const char* face, HWND control) {
  if (!c || !control) return 0;
  char old[12] = "";
  GetWindowTextA(control, old, (int)sizeof old);
  const bool combo = is_combo(control);
  SH_FONT_FACE* f = face ? face_named(c, face) : nullptr;
  if (!f) f = c->current;
  if (!f) return 0;
  c->current = f;
  Sizes sizes{{}, nullptr};
  if (f->scalable) {
    sizes.points.assign(std::begin(kScalableSizes), std::end(kScalableSizes));
  } else {
    HDC printer = f->kind == SH_FACE_PRINTER ? shGetPrinterDC(nullptr) : nullptr;
    sizes.dc = printer ? printer : CreateCompatibleDC(nullptr);
    enumerate(sizes.dc, f->name, list_size, (LPARAM)&sizes);
    DeleteDC(sizes.dc);
    sizes.dc = nullptr;
  }
  std::sort(sizes.points.begin(), sizes.points.end());
  if (combo) {
    fill_control(control, true, sizes.points);
    if (!(GetWindowLongA(control, GWL_STYLE) & 1)) {
      // A drop-down combo box with an edit field shows up to 12 lines.
      RECT r;
      GetWindowRect(control, &r);
      int height = c->item_height * std::min((int)sizes.points.size() + 2, kMostListedSizes);
      if (r.bottom - r.top != height)
        SetWindowPos(control, nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    LRESULT i = SendMessageA(control, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)old);
    if (i >= 0)
      SendMessageA(control, CB_SETCURSEL, (WPARAM)i, 0);
    else
      SetWindowTextA(control, old);
  } else {
    SendMessageA(control, WM_SETREDRAW, FALSE, 0);
    fill_control(control, false, sizes.points);
    LRESULT i = SendMessageA(control, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)old);
    SendMessageA(control, LB_SETCURSEL, (WPARAM)i, 0);
    SendMessageA(control, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(control, nullptr, TRUE);
  }
  return (int)sizes.points.size();
}

int KVAPI shFontDrawItem(SH_FONT_CHOOSER* c, const DRAWITEMSTRUCT* item) {
  if (!c || !item || (int)item->itemID < 0) return 0;
  HDC dc = item->hDC;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const int back_index = selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
  FillRect(dc, &item->rcItem, GetSysColorBrush(back_index));
  const bool combo = is_combo(item->hwndItem);
  char text[LF_FACESIZE + 1] = "";
  LRESULT len = SendMessageA(item->hwndItem, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, item->itemID, 0);
  if (len > 0 && len < (LRESULT)sizeof text)
    SendMessageA(item->hwndItem, combo ? CB_GETLBTEXT : LB_GETTEXT, item->itemID, (LPARAM)text);
  COLORREF old_ink = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  int old_mode = SetBkMode(dc, TRANSPARENT);
  RECT r = item->rcItem;
  r.left += kTextIndent;
  DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SetBkMode(dc, old_mode);
  SetTextColor(dc, old_ink);
  SH_FONT_FACE* f = face_named(c, text);
  if (f && (f->kind == SH_FACE_TRUETYPE || f->kind == SH_FACE_PRINTER)) {
    HBITMAP mark = LoadBitmapA(rt_lib_instance(), MAKEINTRESOURCEA(f->kind == SH_FACE_TRUETYPE ? kTrueTypeBitmap : kPrinterBitmap));
    if (mark) {
      shBitmapColor(c->pool, c->sub, mark, kMarkBackground, back_index);
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, mark);
      BitBlt(dc, item->rcItem.left + 1, item->rcItem.top, kMarkSize, kMarkSize, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
      DeleteObject(mark);
    }
  }
  if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &item->rcItem);
  return 1;
}
