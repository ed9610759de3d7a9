// The font chooser: the faces the screen (or the printer) enumerates, a
// style, a size in points and, with CF_EFFECTS, strikeout, underline and a
// colour; OK fills the caller's LOGFONTA with the height in logical units
// of the device. The caller's template and hook may take the layer's place;
// CF_APPLY adds an Apply button for the hook, which asks the font chosen so
// far with WM_CHOOSEFONT_GETLOGFONT.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

#include "comdlg_error.h"
#include "commdlg.h"
#include "dlgbuild.h"
#include "hooks.h"
#include "winmuldiv.h"

namespace {

// The index works as two bits, 1 for italic and 2 for bold, so 3 is "Bold Italic". Other code
// tests these bits, so the order must stay.
const char* const kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
// These are suggestions for the list; the field also accepts other sizes, such as 10.5.
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
const struct {
  const char* name;
  COLORREF color;
} kColors[] = {{"Black", RGB(0, 0, 0)},       {"Maroon", RGB(128, 0, 0)},   {"Green", RGB(0, 128, 0)},
               {"Olive", RGB(128, 128, 0)},   {"Navy", RGB(0, 0, 128)},     {"Purple", RGB(128, 0, 128)},
               {"Teal", RGB(0, 128, 128)},    {"Gray", RGB(128, 128, 128)}, {"Silver", RGB(192, 192, 192)},
               {"Red", RGB(255, 0, 0)},       {"Lime", RGB(0, 255, 0)},     {"Yellow", RGB(255, 255, 0)},
               {"Blue", RGB(0, 0, 255)},      {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
               {"White", RGB(255, 255, 255)}};

struct Face {
  LOGFONTA lf;
  DWORD type;  // TRUETYPE_FONTTYPE, DEVICE_FONTTYPE
  WORD source; // SCREEN_FONTTYPE or PRINTER_FONTTYPE
};

// faces must not change while the dialog is open, because find_face hands out pointers into it.
struct Chooser {
  LPCHOOSEFONTA cf;
  std::vector<Face> faces;
  int dpi;
  kvcomdlg::DialogHook hook{};
};

// What the fields hold.
struct Choice {
  LOGFONTA lf = {};
  // Points into Chooser::faces; null when the name typed is not in the list.
  const Face* face = nullptr;
  int tenths = 0;  // of a point
  int style = 0;   // an index of kStyles
  COLORREF color = 0;
};

// Keeps the first entry for a name, ignoring case. Screen faces are enumerated before printer
// faces, so a face that both have is recorded as a screen font. Returning 1 keeps the enumeration
// going, for duplicates too.
int CALLBACK add_face(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM param) {
  auto* f = (std::pair<std::vector<Face>*, WORD>*)param;
  for (const Face& have : *f->first)
    if (strcasecmp(have.lf.lfFaceName, lf->lfFaceName) == 0) return 1;
  f->first->push_back(Face{*lf, type, f->second});
  return 1;
}

// A null family name asks for one entry per family. The pair can live on the stack because
// EnumFontFamiliesA makes its callbacks before it returns.
void enum_faces(HDC dc, WORD source, std::vector<Face>* out) {
  std::pair<std::vector<Face>*, WORD> param(out, source);
  EnumFontFamiliesA(dc, nullptr, add_face, (LPARAM)&param);
}

const Face* find_face(const Chooser& c, const char* name) {
  for (const Face& f : c.faces)
    if (strcasecmp(f.lf.lfFaceName, name) == 0) return &f;
  return nullptr;
}

std::string item_text(HWND hdlg, int id) {
  char buf[LF_FACESIZE * 2] = {};
  GetDlgItemTextA(hdlg, id, buf, sizeof buf);
  return buf;
}

template <typename T, typename F>
void fill(HWND hdlg, int id, const T& list, F text) {
  for (const auto& e : list) SendDlgItemMessageA(hdlg, id, CB_ADDSTRING, 0, (LPARAM)text(e));
}

void init(HWND hdlg, Chooser& c) {
  LPCHOOSEFONTA cf = c.cf;
  fill(hdlg, cmb1, c.faces, [](const Face& f) { return f.lf.lfFaceName; });
  fill(hdlg, cmb2, kStyles, [](const char* s) { return s; });
  char num[16];
  for (int s : kSizes) {
    if ((cf->Flags & CF_LIMITSIZE) && (s < cf->nSizeMin || s > cf->nSizeMax)) continue;
    snprintf(num, sizeof num, "%d", s);
    SendDlgItemMessageA(hdlg, cmb3, CB_ADDSTRING, 0, (LPARAM)num);
  }
  if (cf->Flags & CF_EFFECTS) fill(hdlg, cmb4, kColors, [](const auto& e) { return e.name; });
  // Without a font to start from: the first face, regular.
  const char* face = c.faces[0].lf.lfFaceName;
  int style = 0;
  const LOGFONTA* lf = cf->lpLogFont;
  if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
    face = lf->lfFaceName;
    // The limit is (400 + 700) / 2 = 550, so a weight of 600 shows as Bold and 500 as Regular.
    style = (lf->lfItalic ? 1 : 0) + (lf->lfWeight > (FW_NORMAL + FW_BOLD) / 2 ? 2 : 0);
    // A height of 0 names no size, so the field stays empty. Otherwise the sign is dropped: -16 at
    // 96 dpi gives 16 * 72 / 96 = 12 points.
    if (lf->lfHeight) {
      // Whole points: a height made from a size gives that size back.
      snprintf(num, sizeof num, "%d", MulDiv(abs(lf->lfHeight), 72, c.dpi));
      SetDlgItemTextA(hdlg, cmb3, num);
    }
    if (cf->Flags & CF_EFFECTS) {
      CheckDlgButton(hdlg, chx1, lf->lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(hdlg, chx2, lf->lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    }
  }
  // The text is set instead of a list entry being selected, so a starting face that is not in the
  // list still shows.
  SetDlgItemTextA(hdlg, cmb1, face);
  SetDlgItemTextA(hdlg, cmb2, kStyles[style]);
  if (cf->Flags & CF_EFFECTS) {
    // A colour outside the table leaves the field empty; read_choice then finds no match and keeps
    // the caller's rgbColors.
    for (const auto& e : kColors)
      if (e.color == (cf->rgbColors & 0xFFFFFF)) SetDlgItemTextA(hdlg, cmb4, e.name);
  }
}

void complain(HWND hdlg, int id, const char* text) {
  MessageBoxA(hdlg, text, "Font", MB_OK | MB_ICONEXCLAMATION);
  // The focus moves after the message box has closed, so that the user lands in the field to
  // correct.
  SetFocus(GetDlgItem(hdlg, id));
}

// The size field in tenths of a point, 0 when it holds no positive number.
int size_tenths(HWND hdlg) {
  std::string text = item_text(hdlg, cmb3);
  char* end = nullptr;
  double points = strtod(text.c_str(), &end);
  // Text left after the number, as in "12pt", makes *end nonzero and is refused. The upper limit
  // keeps the conversion to int small.
  if (text.empty() || *end || points <= 0 || points > 1638) return 0;
  // Rounds to the nearest tenth: "10.5" gives 105. A number that rounds to 0, such as 0.04, is
  // refused like an empty field.
  return (int)(points * 10 + 0.5);
}

// Reads the fields into a choice (its font as far as they make one); the id
// of the first field refused, with the reason, else 0.
int read_choice(HWND hdlg, const Chooser& c, Choice* ch, std::string* why) {
  // The choice is filled in completely before anything is judged. WM_CHOOSEFONT_GETLOGFONT relies
  // on this, as it uses the font even when a field is refused.
  LPCHOOSEFONTA cf = c.cf;
  std::string name = item_text(hdlg, cmb1);
  ch->face = find_face(c, name.c_str());
  ch->tenths = size_tenths(hdlg);
  std::string style_name = item_text(hdlg, cmb2);
  // A style text that matches none of the names leaves the index at 0, Regular.
  for (int i = 0; i < 4; ++i)
    if (strcasecmp(style_name.c_str(), kStyles[i]) == 0) ch->style = i;
  LOGFONTA& lf = ch->lf;
  if (ch->face) {
    lf = ch->face->lf;
  } else {
    // An unlisted name still makes a font request, with the charset left open and the name cut to
    // fit lfFaceName.
    lf.lfCharSet = DEFAULT_CHARSET;
    snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", name.c_str());
  }
  // A negative height asks for character height without internal leading. 720 is 72 points to the
  // inch times ten, so 120 tenths at 96 dpi give 120 * 96 / 720 = 16, stored as -16.
  lf.lfHeight = -MulDiv(ch->tenths, c.dpi, 720);
  lf.lfWidth = 0;
  lf.lfEscapement = lf.lfOrientation = 0;
  lf.lfWeight = ch->style & 2 ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (BYTE)(ch->style & 1);
  // These are reset because lf may be a copy of the enumerated font; only the check boxes may turn
  // them on.
  lf.lfUnderline = lf.lfStrikeOut = 0;
  ch->color = cf->rgbColors;
  if (cf->Flags & CF_EFFECTS) {
    lf.lfStrikeOut = IsDlgButtonChecked(hdlg, chx1) == BST_CHECKED;
    lf.lfUnderline = IsDlgButtonChecked(hdlg, chx2) == BST_CHECKED;
    std::string color = item_text(hdlg, cmb4);
    for (const auto& e : kColors)
      if (strcasecmp(color.c_str(), e.name) == 0) ch->color = e.color;
  }
  // An unlisted name passes unless CF_FORCEFONTEXIST is set, but an empty one does not.
  if (!ch->face && (name.empty() || (cf->Flags & CF_FORCEFONTEXIST))) {
    *why = "There is no font with that name.\nChoose a font from the list of fonts.";
    return cmb1;
  }
  if (!ch->tenths) {
    *why = "Size must be a number.";
    return cmb3;
  }
  // Limits are whole points and the choice is in tenths, so a minimum of 8 is compared as 80 and a
  // typed 7.9 is refused.
  if ((cf->Flags & CF_LIMITSIZE) && (ch->tenths < cf->nSizeMin * 10 || ch->tenths > cf->nSizeMax * 10)) {
    char text[80];
    snprintf(text, sizeof text, "Size must be between %d and %d points.", cf->nSizeMin, cf->nSizeMax);
    *why = text;
    return cmb3;
  }
  return 0;
}

// Takes the fields into the caller's record; false (the dialog stays) when one is refused.
bool accept(HWND hdlg, Chooser& c) {
  LPCHOOSEFONTA cf = c.cf;
  Choice ch;
  std::string why;
  // The caller's record is written only past this point, so a refused field leaves it untouched.
  if (int refused = read_choice(hdlg, c, &ch, &why)) {
    complain(hdlg, refused, why.c_str());
    return false;
  }
  *cf->lpLogFont = ch.lf;
  cf->rgbColors = ch.color;
  cf->iPointSize = ch.tenths;
  int style = ch.style;
  // Bold Italic sets both style bits, and REGULAR_FONTTYPE appears only when neither is set. A
  // face that was not enumerated counts as a screen font.
  cf->nFontType = (WORD)((style & 2 ? BOLD_FONTTYPE : 0) | (style & 1 ? ITALIC_FONTTYPE : 0) |
                         (style ? 0 : REGULAR_FONTTYPE) | (ch.face ? ch.face->source : SCREEN_FONTTYPE));
  // The caller's buffer must have room for LF_FACESIZE bytes.
  if ((cf->Flags & CF_USESTYLE) && cf->lpszStyle) snprintf(cf->lpszStyle, LF_FACESIZE, "%s", kStyles[style]);
  return true;
}

INT_PTR CALLBACK chooser_proc(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* c = kvcomdlg::dialog_record<Chooser>(hdlg, msg, lparam);
  if (!c) return FALSE;
  if (msg == WM_INITDIALOG) {
    init(hdlg, *c);
    return c->hook.start(hdlg, wparam, (LPARAM)c->cf);
  }
  INT_PTR answer;
  // The hook sees each message after WM_INITDIALOG first, and one it takes goes no further.
  if (c->hook.took(hdlg, msg, wparam, lparam, &answer)) return answer;
  if (msg == WM_CHOOSEFONT_GETLOGFONT && lparam) {
    Choice ch;
    std::string why;
    // The result is ignored on purpose: the font is reported as far as the fields make one, with
    // no message box. An unreadable size gives height 0.
    read_choice(hdlg, *c, &ch, &why);
    *(LOGFONTA*)lparam = ch.lf;
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  int id = LOWORD(wparam);
  // When accept refuses a field the dialog stays open, yet the command still counts as handled
  // below.
  if (id == IDOK && accept(hdlg, *c)) EndDialog(hdlg, IDOK);
  if (id == IDCANCEL) EndDialog(hdlg, IDCANCEL);
  return id == IDOK || id == IDCANCEL;
}

// The pointer and the size come first, since no other field may be read until both are right.
DWORD check(LPCHOOSEFONTA cf) {
  if (!cf || cf->lStructSize != sizeof(CHOOSEFONTA)) return CDERR_STRUCTSIZE;
  if (!cf->lpLogFont) return CDERR_INITIALIZATION;
  if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) return CFERR_MAXLESSTHANMIN;
  if ((cf->Flags & CF_PRINTERFONTS) && !cf->hDC) return CFERR_NOFONTS;
  return 0;
}

}  // namespace

BOOL WINAPI ChooseFontA(LPCHOOSEFONTA cf) {
  // A successful check returns 0, and storing that clears an error left by an earlier call.
  DWORD error = check(cf);
  kvcomdlg::set_error(error);
  if (error) return FALSE;
  kvcomdlg::CallerTemplate custom(cf->Flags & CF_ENABLETEMPLATEHANDLE, cf->Flags & CF_ENABLETEMPLATE, cf->hInstance,
                                  cf->lpTemplateName);
  if ((error = kvcomdlg::caller_parts_error(cf->Flags & CF_ENABLEHOOK, cf->lpfnHook, custom))) {
    kvcomdlg::set_error(error);
    return FALSE;
  }
  // The 96 is only a starting value; the device's own resolution replaces it before the dialog
  // runs.
  Chooser c{cf, {}, 96};
  c.hook = kvcomdlg::DialogHook((cf->Flags & CF_ENABLEHOOK) ? cf->lpfnHook : nullptr);
  HDC screen = GetDC(nullptr);
  // Screen faces have to come first, because add_face lets the first source win.
  if (cf->Flags & CF_SCREENFONTS) enum_faces(screen, SCREEN_FONTTYPE, &c.faces);
  if (cf->Flags & CF_PRINTERFONTS) enum_faces(cf->hDC, PRINTER_FONTTYPE, &c.faces);
  // Sizes are points of the device the faces are for: the printer's when only its faces are offered.
  HDC device = (cf->Flags & CF_BOTH) == CF_PRINTERFONTS ? cf->hDC : screen;
  c.dpi = GetDeviceCaps(device, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // init takes faces[0] and divides by dpi, so neither may be missing once the dialog opens. A
  // call with neither CF_SCREENFONTS nor CF_PRINTERFONTS also ends here.
  if (c.faces.empty() || c.dpi <= 0) {
    kvcomdlg::set_error(CFERR_NOFONTS);
    return FALSE;
  }
  using kvcomdlg::kButton;
  using kvcomdlg::kComboBox;
  using kvcomdlg::kStatic;
  const DWORD box = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP;
  kvcomdlg::DlgBuilder t("Font", 264, 148);
  t.item(kStatic, "&Font:", 0xFFFF, SS_LEFT, 7, 7, 98, 9);
  // Only the face list is sorted. The others keep the order of their tables, as sorting sizes by
  // text would put 10 before 8.
  t.item(kComboBox, "", cmb1, box | CBS_SORT, 7, 17, 98, 76);
  t.item(kStatic, "Font st&yle:", 0xFFFF, SS_LEFT, 110, 7, 74, 9);
  t.item(kComboBox, "", cmb2, box, 110, 17, 74, 76);
  t.item(kStatic, "&Size:", 0xFFFF, SS_LEFT, 189, 7, 30, 9);
  t.item(kComboBox, "", cmb3, box, 189, 17, 30, 76);
  t.item(kButton, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 224, 17, 36, 14);
  t.item(kButton, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 224, 34, 36, 14);
  // chooser_proc does nothing for this button; a click on it matters only to the caller's hook.
  if (cf->Flags & CF_APPLY) t.item(kButton, "&Apply", psh3, BS_PUSHBUTTON | WS_TABSTOP, 224, 51, 36, 14);
  if (cf->Flags & CF_SHOWHELP) t.item(kButton, "&Help", pshHelp, BS_PUSHBUTTON | WS_TABSTOP, 224, 68, 36, 14);
  // These controls exist only with CF_EFFECTS, which is why init and read_choice test the same
  // flag before they touch them.
  if (cf->Flags & CF_EFFECTS) {
    t.item(kButton, "Effects", 0xFFFF, BS_GROUPBOX | WS_GROUP, 7, 98, 98, 46);
    t.item(kButton, "Stri&keout", chx1, BS_AUTOCHECKBOX | WS_TABSTOP, 13, 108, 60, 10);
    t.item(kButton, "&Underline", chx2, BS_AUTOCHECKBOX | WS_TABSTOP, 13, 120, 60, 10);
    t.item(kComboBox, "", cmb4, box, 13, 131, 86, 60);
  }
  INT_PTR r = kvcomdlg::run_dialog(t, custom, cf->hwndOwner, chooser_proc, (LPARAM)&c);
  if (r == -1) kvcomdlg::set_error(CDERR_DIALOGFAILURE);
  // Cancel gives FALSE with the error still 0, while a dialog that could not run has set
  // CDERR_DIALOGFAILURE.
  return r == IDOK;
}
