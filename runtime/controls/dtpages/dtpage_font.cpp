// The font page: face, style and size chosen from the font chooser's lists
// or typed, strike-out and underline, text and background colours, and a
// sample drawn in the group box "サンプル" with the choices as they stand.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dtpage_help.h"
#include "dtpage_local.h"
#include "kvdtpages.h"
#include "controls/api/kvshr.h"
#include "kvstg.h"
#include "shfont.h"
#include "shwinui.h"

// Runs a dialog as a property-sheet page that edits a LOGFONTA and two colours in the caller's
// FontSheetData. WM_INITDIALOG takes a FontPage from the record's pool and hangs it on the window;
// later messages fetch it with shPropGet and pair that with shPropRelease. Between messages the
// choices live in the controls alone: applying reads them into the record, painting the sample
// reads them into a copy. The sample box is subclassed and reaches the same FontPage through its
// parent. The record and its pool must outlive the page, because WM_NCDESTROY still uses both.
static_assert(offsetof(FontSheetData, text) == 12 && offsetof(FontSheetData, font) == 16 &&
                  offsetof(FontSheetData, pool) == 20 && offsetof(FontSheetData, help_owner) == 24 &&
                  offsetof(FontSheetData, apply) == 32,
              "the font page's record");

namespace kvdt {
namespace {

// The order matters. Each edit field comes right before its list, so command() fills the field
// with id - 1, and the read-only loop in init() runs from kFaceEdit (400) to kBackColour (409).
enum {
  kFaceEdit = 400, kFaceList, kStyleEdit, kStyleList, kSizeEdit, kSizeList,
  kStrikeOut, kUnderline, kTextColour, kBackColour, kSample, kSampleBox, kFaceKind
};
// kStyles is the first of four strings whose index holds the style: bit 0 is italic and bit 1 is
// bold, so 500 is plain, 501 italic, 502 bold and 503 both.
constexpr UINT kStyles = 500, kSampleText = 510, kTrueTypeFace = 511, kOtherFace = 512, kPrinterFace = 513;

// The starting kind of -1 differs from the 0 that face_chosen() uses without a current face, so
// its first call writes the kind text even then.
struct FontPage {
  FontSheetData* record;
  SH_FONT_CHOOSER* chooser;
  int kind;  // of the face whose text 412 shows, -1 none yet
};

// The sample box's own procedure, one font page at a time.
WNDPROC g_sample_proc = nullptr;

// A fresh device context holds the system font, so the dialog's font is selected before measuring
// and the old one put back before the release.
TEXTMETRICA dialog_metrics(HWND page) {
  TEXTMETRICA tm = {};
  HDC dc = GetDC(page);
  HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(page, WM_GETFONT, 0, 0));
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(page, dc);
  return tm;
}

void style_text(UINT n, char* out, int size) {
  out[0] = 0;
  LoadStringA(KVSHR_Instance, kStyles + n, out, size);
}

// The search covers the whole list without regard to case. When nothing matches, the result is -1,
// and setting that as the selection clears it.
void select_text(HWND page, int list, const char* text) {
  const LRESULT at = SendDlgItemMessageA(page, list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
  SendDlgItemMessageA(page, list, LB_SETCURSEL, at, 0);
}

// A face chosen: its name in the field, its sizes listed with the size
// typed kept selected, and the text telling its kind.
void face_chosen(HWND page, FontPage* s) {
  char face[LF_FACESIZE] = "";
  const LRESULT at = SendDlgItemMessageA(page, kFaceList, LB_GETCURSEL, 0, 0);
  if (at >= 0) {
    SendDlgItemMessageA(page, kFaceList, LB_GETTEXT, at, (LPARAM)face);
    SetDlgItemTextA(page, kFaceEdit, face);
  } else {
    // Without a selection, as when the record's face is not listed, the name in the field is used.
    control_text(page, kFaceEdit, face, sizeof face, false);
  }
  const SH_FONT_FACE* current = shFontSetCurrent(s->chooser, face);
  char size[16];
  control_text(page, kSizeEdit, size, sizeof size, false);
  // The sizes depend on the face, so the list is filled anew while the size field stays as typed.
  // If the field says 12 and the new face lists no 12, nothing is selected and 12 still stands.
  SendDlgItemMessageA(page, kSizeList, LB_RESETCONTENT, 0, 0);
  shFontLoadPoints(s->chooser, face, GetDlgItem(page, kSizeList));
  select_text(page, kSizeList, size);
  const int kind = current ? current->kind : 0;
  if (kind == s->kind) return;
  s->kind = kind;
  char text[256] = "";
  const UINT id = kind == SH_FACE_TRUETYPE ? kTrueTypeFace : kind == SH_FACE_PRINTER ? kPrinterFace : kOtherFace;
  LoadStringA(KVSHR_Instance, id, text, sizeof text);
  SetDlgItemTextA(page, kFaceKind, text);
}

// Filling the fields sends change notices through the page procedure, so the page is reported
// unchanged at the very end.
void init(HWND page, FontPage* s) {
  FontSheetData* r = s->record;
  g_sample_proc = (WNDPROC)SetWindowLongA(GetDlgItem(page, kSampleBox), GWL_WNDPROC, (LONG)KV_FontSheetSubClass);
  const TEXTMETRICA tm = dialog_metrics(page);
  const WORD kinds = (WORD)(((r->flags & KV_FONTSHEET_PRINTER) ? SH_FONT_PRINTER : 0) |
                            ((r->flags & KV_FONTSHEET_SCREEN) ? SH_FONT_SCREEN : 0));
  s->chooser = shFontNew(r->pool, nullptr, tm.tmAveCharWidth, tm.tmHeight, kinds);
  shFontLoadFaces(s->chooser, GetDlgItem(page, kFaceList));
  char text[64];
  for (UINT n = 0; n < 4; ++n) {
    style_text(n, text, sizeof text);
    SendDlgItemMessageA(page, kStyleList, LB_ADDSTRING, 0, (LPARAM)text);
  }
  const LOGFONTA& lf = *r->font;
  // The field shows the name the chooser found, which can differ from lfFaceName; without a match
  // neither field nor list is set.
  if (const SH_FONT_FACE* face = shFontSetCurrent(s->chooser, lf.lfFaceName)) {
    SetDlgItemTextA(page, kFaceEdit, face->name);
    select_text(page, kFaceList, face->name);
  }
  // The field shows the size without its sign: a height of -12 appears as 12, and read_choices()
  // turns it back into -12.
  snprintf(text, sizeof text, "%i", (int)labs(lf.lfHeight));
  SetDlgItemTextA(page, kSizeEdit, text);
  // Needs the face selected and the size typed already, since it reads both to fill and select in
  // the size list.
  face_chosen(page, s);
  // Only a weight of exactly FW_BOLD counts as bold; any other weight shows as not bold and is
  // applied as FW_NORMAL.
  const bool bold = lf.lfWeight == FW_BOLD, italic = lf.lfItalic != 0;
  style_text(bold && italic ? 3 : bold ? 2 : italic ? 1 : 0, text, sizeof text);
  SetDlgItemTextA(page, kStyleEdit, text);
  select_text(page, kStyleList, text);
  CheckDlgButton(page, kStrikeOut, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, kUnderline, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
  if (r->flags & KV_FONTSHEET_NOSTRIKEOUT) EnableWindow(GetDlgItem(page, kStrikeOut), FALSE);
  void* owner = (void*)(uintptr_t)r->help_owner;
  const bool text_editable = (r->flags & KV_FONTSHEET_TEXTCOLOR) != 0;
  // A colour that may not be edited shows the system colour instead of the record's, and apply()
  // then leaves the record's value alone.
  shInitColorCombo(owner, GetDlgItem(page, kTextColour), text_editable ? r->text : SH_COLOR_WINDOWTEXT, 0);
  EnableWindow(GetDlgItem(page, kTextColour), text_editable);
  const bool back_editable = (r->flags & KV_FONTSHEET_BACKCOLOR) != 0;
  shInitColorCombo(owner, GetDlgItem(page, kBackColour), back_editable ? r->background : SH_COLOR_WINDOW,
                   (r->flags & KV_FONTSHEET_BACKEXTRA) != 0);
  EnableWindow(GetDlgItem(page, kBackColour), back_editable);
  ShowWindow(GetDlgItem(page, kSample), SW_HIDE);
  // Comes after the other enabling so that it wins: with the text colour flag also set, the colour
  // combo still ends up disabled.
  if (r->flags & KV_FONTSHEET_READONLY)
    for (int id = kFaceEdit; id <= kBackColour; ++id) EnableWindow(GetDlgItem(page, id), FALSE);
  unchanged(page);
}

// The choices as they stand written into a logical font.
void read_choices(HWND page, const FontPage* s, LOGFONTA* lf) {
  // Fields not set below, such as lfWidth and lfEscapement, keep what the caller's structure held.
  char text[64], style[64];
  control_text(page, kStyleEdit, text, sizeof text, false);
  lf->lfWeight = FW_NORMAL;
  lf->lfItalic = 0;
  // Index 3 gives bold and italic, index 1 italic alone. A text matching none of the four keeps
  // the normal, upright values set above.
  for (UINT n = 0; n < 4; ++n) {
    style_text(n, style, sizeof style);
    if (lstrcmpiA(text, style) == 0) {
      lf->lfWeight = n >= 2 ? FW_BOLD : FW_NORMAL;
      lf->lfItalic = (n & 1) ? 1 : 0;
      break;
    }
  }
  lf->lfUnderline = IsDlgButtonChecked(page, kUnderline) == BST_CHECKED;
  lf->lfStrikeOut = IsDlgButtonChecked(page, kStrikeOut) == BST_CHECKED;
  // Without a current face the character set and pitch stay as they were.
  if (const SH_FONT_FACE* face = s->chooser ? s->chooser->current : nullptr) {
    lf->lfCharSet = face->charset;
    lf->lfPitchAndFamily = face->pitch_family;
  }
  lf->lfOutPrecision = 0;
  lf->lfClipPrecision = 0;
  control_text(page, kFaceEdit, lf->lfFaceName, LF_FACESIZE, false);
  control_text(page, kSizeEdit, text, sizeof text, false);
  // A negative height asks for character height, not cell height: "20" gives -20. Empty or
  // non-numeric text gives 0, for which Windows picks a default height.
  lf->lfHeight = -atoi(text);
}

// The colour is the item data of the selected entry; with no selection the result is 0, which is
// black.
COLORREF chosen_colour(HWND page, int combo) {
  const LRESULT at = SendDlgItemMessageA(page, combo, CB_GETCURSEL, 0, 0);
  return at < 0 ? 0 : (COLORREF)SendDlgItemMessageA(page, combo, CB_GETITEMDATA, at, 0);
}

// A colour value with its system-colour flag resolved.
COLORREF resolved(COLORREF c) {
  // The first flag that matches decides; a value with none of them is a plain RGB colour in its
  // low 24 bits.
  if (c & SH_COLOR_WINDOW) return GetSysColor(COLOR_WINDOW);
  if (c & SH_COLOR_APPWORKSPACE) return GetSysColor(COLOR_APPWORKSPACE);
  if (c & SH_COLOR_WINDOWTEXT) return GetSysColor(COLOR_WINDOWTEXT);
  if (c & SH_COLOR_3DFACE) return GetSysColor(COLOR_BTNFACE);
  return c & 0xFFFFFF;
}

// The record is filled before the callback so that the callback sees the new choices. If it
// returns 0, the result is 1 and the sheet is not told the page is unchanged, though the record
// keeps the new values.
LONG apply(HWND page, FontPage* s) {
  FontSheetData* r = s->record;
  read_choices(page, s, r->font);
  if (r->flags & KV_FONTSHEET_TEXTCOLOR) r->text = chosen_colour(page, kTextColour);
  if (r->flags & KV_FONTSHEET_BACKCOLOR) r->background = chosen_colour(page, kBackColour);
  if (r->apply != nullptr && r->apply(r) == 0) return 1;
  unchanged(page);
  return 0;
}

void command(HWND page, FontPage* s, WPARAM wparam) {
  const int id = LOWORD(wparam), code = HIWORD(wparam);
  if (id == kFaceList && code == LBN_SELCHANGE) {
    face_chosen(page, s);
  } else if ((id == kStyleList || id == kSizeList) && code == LBN_SELCHANGE) {
    char text[64] = "";
    const LRESULT at = SendDlgItemMessageA(page, id, LB_GETCURSEL, 0, 0);
    if (at >= 0) SendDlgItemMessageA(page, id, LB_GETTEXT, at, (LPARAM)text);
    // Setting the field raises EN_CHANGE, which comes back to this function and invalidates the
    // sample, so the list branches need no redraw of their own.
    SetDlgItemTextA(page, id - 1, text);
  }
  const bool edit = (id == kFaceEdit || id == kStyleEdit || id == kSizeEdit) && code == EN_CHANGE;
  const bool box = (id == kStrikeOut || id == kUnderline) && code == BN_CLICKED;
  const bool colour = (id == kTextColour || id == kBackColour) && code == CBN_SELCHANGE;
  if (edit || box || colour) InvalidateRect(GetDlgItem(page, kSampleBox), nullptr, TRUE);
}

// The style and size lists: the item's text in the highlight colours when
// selected, with the focus rectangle.
void draw_text_item(const DRAWITEMSTRUCT* d) {
  // An empty list asks for drawing with item -1, which has no text to fetch.
  if (d->itemID == (UINT)-1) return;
  const bool selected = (d->itemState & ODS_SELECTED) != 0;
  FillRect(d->hDC, &d->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  char text[64] = "";
  SendMessageA(d->hwndItem, LB_GETTEXT, d->itemID, (LPARAM)text);
  SetBkMode(d->hDC, TRANSPARENT);
  SetTextColor(d->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT r = d->rcItem;
  r.left += 2;
  DrawTextA(d->hDC, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (d->itemState & ODS_FOCUS) DrawFocusRect(d->hDC, &d->rcItem);
}

// Fixed-height owner-drawn controls ask for their measure while the dialog is being created,
// before WM_INITDIALOG. Measuring therefore uses only the page and never s, which may still be
// null.
INT_PTR owner_draw(HWND page, FontPage* s, UINT message, LPARAM lparam) {
  if (message == WM_MEASUREITEM) {
    MEASUREITEMSTRUCT* m = (MEASUREITEMSTRUCT*)lparam;
    if (m->CtlID == kTextColour || m->CtlID == kBackColour) return shMeasureColorCombo(page, m);
    const TEXTMETRICA tm = dialog_metrics(page);
    return shFontMeasureItem(m, tm.tmAveCharWidth, tm.tmHeight);
  }
  const DRAWITEMSTRUCT* d = (const DRAWITEMSTRUCT*)lparam;
  if (d->CtlID == kTextColour || d->CtlID == kBackColour) return shDrawColorCombo(d);
  if (d->CtlID == kFaceList) return s && s->chooser ? shFontDrawItem(s->chooser, d) : FALSE;
  draw_text_item(d);
  return TRUE;
}

// The sample: the choices in the size on the screen, in the chosen colours,
// centred in the placeholder's area filled white.
void paint_sample(HWND box) {
  HWND page = GetParent(box);
  FontPage* s = (FontPage*)shPropGet(page);
  if (s == nullptr) return;
  LOGFONTA lf = *s->record->font;
  // Reading into a copy leaves the record's font untouched until the page is applied.
  read_choices(page, s, &lf);
  HDC dc = GetDC(box);
  // Turns points into pixels: size 12 arrives as -12 and at 96 dots per inch becomes -(12 * 96 /
  // 72) = -16. The division drops fractions, so size 10 gives -13.
  lf.lfHeight = -(-lf.lfHeight * GetDeviceCaps(dc, LOGPIXELSY) / 72);
  HFONT font = shCreateFontIndirect(&lf);
  RECT r = placeholder(page, kSample);
  MapWindowPoints(page, box, (POINT*)&r, 2);
  FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
  HGDIOBJ old = SelectObject(dc, font);
  // Opaque mode puts the chosen background behind the letters only; the rest of the area stays
  // white.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, resolved(chosen_colour(page, kBackColour)));
  SetTextColor(dc, resolved(chosen_colour(page, kTextColour)));
  char text[64] = "";
  LoadStringA(KVSHR_Instance, kSampleText, text, sizeof text);
  DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The font must be out of the device context before it is deleted.
  SelectObject(dc, old);
  if (font) DeleteObject(font);
  ReleaseDC(box, dc);
  shPropRelease(page, WM_PAINT);
}

}  // namespace
}  // namespace kvdt

INT_PTR CALLBACK KV_FontSheetProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  using namespace kvdt;
  INT_PTR r = FALSE;
  if (message == WM_INITDIALOG) {
    FontSheetData* record = (FontSheetData*)item_data(lparam);
    // Without a font or pool the dialog still opens, but no FontPage is attached, so commands and
    // notifications are later skipped.
    if (record == nullptr || record->font == nullptr || record->pool == nullptr) return TRUE;
    FontPage* s = (FontPage*)kvstg_alc(record->pool, sizeof(FontPage), nullptr);
    if (s == nullptr) return TRUE;
    *s = FontPage{record, nullptr, -1};
    // Attached before init(), because filling the controls already sends messages that look it up.
    shPropSet(page, s);
    init(page, s);
    shPropRelease(page, message);
    return TRUE;
  }
  FontPage* s = (FontPage*)shPropGet(page);
  switch (message) {
    case WM_MEASUREITEM:
    case WM_DRAWITEM: r = owner_draw(page, s, message, lparam); break;
    case WM_COMMAND:
      if (s != nullptr) {
        KVPropSheet_ChangeFilter(page, message, wparam, lparam);
        command(page, s, wparam);
        r = TRUE;
      }
      break;
    case WM_NOTIFY:
      if (s != nullptr) {
        const NMHDR* h = (const NMHDR*)lparam;
        // A dialog procedure's return value only says that the message was handled; the 0 or 1 of
        // apply() travels in DWL_MSGRESULT.
        if (h->code == PSN_APPLY) r = answer(page, apply(page, s));
        if (h->code == PSN_HELP) {
          kvdt_help(s->record->help_owner, s->record->help_id);
          r = TRUE;
        }
      }
      break;
    case WM_NCDESTROY:
      if (s != nullptr) {
        // The chooser goes first, and the pool pointer is copied out while s can still be read.
        // Returning here avoids a second release at the end of the function.
        shFontDelete(s->chooser);
        KVSTG_POOL* pool = s->record->pool;
        shPropRelease(page, message);
        kvstg_fee(pool, s);
        return FALSE;
      }
      break;
    default: break;
  }
  shPropRelease(page, message);
  return r;
}

LRESULT CALLBACK KV_FontSheetSubClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The box paints itself first so that the sample lands on top. That also validates the window,
  // which is why paint_sample() draws with GetDC and not BeginPaint.
  const LRESULT r = CallWindowProcA(kvdt::g_sample_proc, window, message, wparam, lparam);
  if (message == WM_PAINT) kvdt::paint_sample(window);
  return r;
}
