// The colour chooser: 48 basic and 16 custom colour cells, and a mixing
// part with red, green and blue fields that CC_FULLOPEN or "Define" shows;
// or the caller's template with whichever of these controls it holds, and
// the caller's hook.
#include "comdlg_error.h"
#include "commdlg.h"
#include "dlgbuild.h"
#include "hooks.h"

namespace {

// Eight columns give six rows of basic cells and two rows of custom ones.
constexpr int kBasic = 48, kCustom = 16, kColumns = 8;

// A COLORREF is laid out as 0x00BBGGRR, so 0x0000FF at index 16 is red and 0xFF0000 at index 21 is
// blue. The index is also the cell's offset from KVCC_BASIC_CELL(0).
const COLORREF kBasicColors[kBasic] = {
    0xB2B2FF, 0xB2D9FF, 0xB2FFFF, 0xB2FFB2, 0xFFFFB2, 0xFFB2B2, 0xFFB2D9, 0xFFB2FF,
    0x6666FF, 0x66B2FF, 0x66FFFF, 0x66FF66, 0xFFFF66, 0xFF6666, 0xFF66B2, 0xFF66FF,
    0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF007F, 0xFF00FF,
    0x0000B2, 0x0059B2, 0x00B2B2, 0x00B200, 0xB2B200, 0xB20000, 0xB20059, 0xB200B2,
    0x000066, 0x003366, 0x006666, 0x006600, 0x666600, 0x660000, 0x660033, 0x660066,
    0x000000, 0x242424, 0x494949, 0x6D6D6D, 0x929292, 0xB6B6B6, 0xDBDBDB, 0xFFFFFF,
};

// Dialog units of the layout.
constexpr short kCellW = 14, kCellH = 11, kPitchX = 16, kPitchY = 13, kLeft = 8;
// The narrow dialog is 8 + 8 * 16 + 6 = 142 units wide; the mixing part adds 100 and starts at
// 146, just outside it.
constexpr short kNarrow = 8 + kColumns * kPitchX + 6, kWide = kNarrow + 100, kHeight = 196;
constexpr short kMixLeft = kNarrow + 4;

const int kMixIds[] = {COLOR_CURRENT, COLOR_RED, COLOR_GREEN, COLOR_BLUE, COLOR_ADD};
// These labels have ids of their own, unlike the other captions with 0xFFFF, so that show_mix can
// find and hide them.
const int kMixLabels[] = {0x6F0, 0x6F1, 0x6F2};  // the labels of the three fields

// The state of one open dialog, kept on the stack of ChooseColorA while the dialog runs. Edits go
// to the copies in custom and current and reach the caller's record only after OK, so Cancel
// changes nothing there.
struct Chooser {
  LPCHOOSECOLORA cc;
  COLORREF custom[kCustom];
  COLORREF current;
  int custom_slot = 0;    // the cell "Add" fills
  bool filling = false;   // the fields are being set from the current colour
  kvcomdlg::DialogHook hook{};
  bool own_layout = true;  // the layer's template, which the mixing part widens
  // One slot for each cell and a last one, index 64, for the current colour. A slot owns its brush
  // until it is replaced or the dialog is destroyed.
  HBRUSH brushes[kBasic + kCustom + 1] = {};
};

// Cells share one index: 0 to 47 are basic and 48 to 63 custom, so 51 is custom cell 3.
COLORREF cell_color(const Chooser& c, int i) { return i < kBasic ? kBasicColors[i] : c.custom[i - kBasic]; }

// Makes the brush anew at each request, because a slot's colour may have changed since the last
// paint. The old one is deleted first, so repainting does not pile up brushes.
HBRUSH brush(Chooser& c, int slot, COLORREF color) {
  if (c.brushes[slot]) DeleteObject(c.brushes[slot]);
  return c.brushes[slot] = CreateSolidBrush(color);
}

void show_mix(HWND hdlg, const Chooser& c, bool show) {
  if (!c.own_layout) return;
  for (int id : kMixIds) ShowWindow(GetDlgItem(hdlg, id), show ? SW_SHOW : SW_HIDE);
  for (int id : kMixLabels) ShowWindow(GetDlgItem(hdlg, id), show ? SW_SHOW : SW_HIDE);
  // The width is given in dialog units and turned into pixels by MapDialogRect, since it depends
  // on the dialog's font.
  RECT outer, inner, unit = {0, 0, show ? kWide : kNarrow, kHeight};
  GetWindowRect(hdlg, &outer);
  GetClientRect(hdlg, &inner);
  MapDialogRect(hdlg, &unit);
  // Window width less client width is what the borders take. SetWindowPos wants the outer size, so
  // this is added to the client width wanted; the height stays as it is.
  int frame = (outer.right - outer.left) - inner.right;
  SetWindowPos(hdlg, nullptr, 0, 0, frame + unit.right, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
  EnableWindow(GetDlgItem(hdlg, COLOR_MIX), !show);
}

void set_current(HWND hdlg, Chooser& c, COLORREF color) {
  c.current = color & 0xFFFFFF;
  // SetDlgItemInt sends EN_CHANGE at once, and field_changed would then read fields only partly
  // updated. Going from white to green, setting red to 0 would turn current into (0, 255, 255),
  // and blue would then be filled with 255 from it.
  c.filling = true;
  SetDlgItemInt(hdlg, COLOR_RED, GetRValue(c.current), FALSE);
  SetDlgItemInt(hdlg, COLOR_GREEN, GetGValue(c.current), FALSE);
  SetDlgItemInt(hdlg, COLOR_BLUE, GetBValue(c.current), FALSE);
  c.filling = false;
  InvalidateRect(GetDlgItem(hdlg, COLOR_CURRENT), nullptr, TRUE);
}

// A field typed into: the current colour takes its value, kept to 0..255.
void field_changed(HWND hdlg, Chooser& c) {
  if (c.filling) return;
  UINT v[3];
  const int ids[] = {COLOR_RED, COLOR_GREEN, COLOR_BLUE};
  for (int i = 0; i < 3; ++i) {
    BOOL ok = FALSE;
    // An empty field makes ok FALSE and counts as 0. Three digits can still say 300, which is
    // taken as 255 while the field keeps its text.
    v[i] = GetDlgItemInt(hdlg, ids[i], &ok, FALSE);
    if (!ok) v[i] = 0;
    if (v[i] > 255) v[i] = 255;
  }
  c.current = RGB(v[0], v[1], v[2]);
  InvalidateRect(GetDlgItem(hdlg, COLOR_CURRENT), nullptr, TRUE);
}

void init(HWND hdlg, Chooser& c) {
  // Without a caller's array the custom cells start white. The mask drops the high byte, which is
  // not part of the colour.
  for (int i = 0; i < kCustom; ++i) c.custom[i] = c.cc->lpCustColors ? c.cc->lpCustColors[i] & 0xFFFFFF : 0xFFFFFF;
  for (int id : {COLOR_RED, COLOR_GREEN, COLOR_BLUE}) SendDlgItemMessageA(hdlg, id, EM_LIMITTEXT, 3, 0);
  set_current(hdlg, c, (c.cc->Flags & CC_RGBINIT) ? c.cc->rgbResult : 0);
  show_mix(hdlg, c, (c.cc->Flags & CC_FULLOPEN) != 0);
  // This must follow show_mix, which enables the Define button whenever the mixing part is hidden.
  if (c.cc->Flags & CC_PREVENTFULLOPEN) EnableWindow(GetDlgItem(hdlg, COLOR_MIX), FALSE);
}

INT_PTR CALLBACK chooser_proc(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* c = kvcomdlg::dialog_record<Chooser>(hdlg, msg, lparam);
  if (!c) return FALSE;
  if (msg == WM_INITDIALOG) {
    init(hdlg, *c);
    // The hook starts after init, so it finds the controls already filled and can change them.
    return c->hook.start(hdlg, wparam, (LPARAM)c->cc);
  }
  INT_PTR answer;
  bool taken = c->hook.took(hdlg, msg, wparam, lparam, &answer);
  // The brushes are freed even when the hook has taken WM_DESTROY, so this stands before the
  // return of its answer.
  if (msg == WM_DESTROY)
    for (HBRUSH& b : c->brushes)
      if (b) DeleteObject(b), b = nullptr;
  if (taken) return answer;
  switch (msg) {
    // The brush returned paints the control's background, which is how a plain static shows its
    // colour. Statics that are neither cells nor the current colour get FALSE and keep their
    // default look.
    case WM_CTLCOLORSTATIC: {
      int id = GetDlgCtrlID((HWND)lparam);
      if (id == COLOR_CURRENT) return (INT_PTR)brush(*c, kBasic + kCustom, c->current);
      int cell = id >= KVCC_BASIC_CELL(0) && id < KVCC_BASIC_CELL(kBasic)     ? id - KVCC_BASIC_CELL(0)
                 : id >= KVCC_CUSTOM_CELL(0) && id < KVCC_CUSTOM_CELL(kCustom) ? kBasic + id - KVCC_CUSTOM_CELL(0)
                                                                               : -1;
      return cell < 0 ? FALSE : (INT_PTR)brush(*c, cell, cell_color(*c, cell));
    }
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      if (id >= KVCC_BASIC_CELL(0) && id < KVCC_BASIC_CELL(kBasic)) {
        set_current(hdlg, *c, kBasicColors[id - KVCC_BASIC_CELL(0)]);
      } else if (id >= KVCC_CUSTOM_CELL(0) && id < KVCC_CUSTOM_CELL(kCustom)) {
        // Clicking a custom cell picks its colour and also makes it the target of the next "Add".
        c->custom_slot = id - KVCC_CUSTOM_CELL(0);
        set_current(hdlg, *c, c->custom[c->custom_slot]);
      } else if ((id == COLOR_RED || id == COLOR_GREEN || id == COLOR_BLUE) && HIWORD(wparam) == EN_CHANGE) {
        field_changed(hdlg, *c);
      } else if (id == COLOR_ADD) {
        c->custom[c->custom_slot] = c->current;
        InvalidateRect(GetDlgItem(hdlg, KVCC_CUSTOM_CELL(c->custom_slot)), nullptr, TRUE);
        // The next "Add" goes to the following cell, and after cell 15 to cell 0 again.
        c->custom_slot = (c->custom_slot + 1) % kCustom;
      } else if (id == COLOR_MIX) {
        show_mix(hdlg, *c, true);
      } else if (id == IDOK) {
        field_changed(hdlg, *c);  // the fields always hold the current colour
        EndDialog(hdlg, id);
      } else if (id == IDCANCEL) {
        EndDialog(hdlg, id);
      }
      return TRUE;
    }
  }
  return FALSE;
}

// Lays the cells out row by row: cell 9 is in column 1 of row 1, at x = 8 + 16 and y = top + 13.
// SS_NOTIFY is needed for a static to report clicks, and WS_GROUP on the first cell starts a new
// group.
void cells(kvcomdlg::DlgBuilder& t, int first_id, int count, short top) {
  for (int i = 0; i < count; ++i)
    t.item(kvcomdlg::kStatic, "", (WORD)(first_id + i), SS_NOTIFY | WS_BORDER | (i == 0 ? WS_GROUP : 0),
           (short)(kLeft + (i % kColumns) * kPitchX), (short)(top + (i / kColumns) * kPitchY), kCellW, kCellH);
}

}  // namespace

BOOL WINAPI ChooseColorA(LPCHOOSECOLORA cc) {
  // Clears what an earlier call left, so a caller that gets FALSE with error 0 knows the user
  // cancelled.
  kvcomdlg::set_error(0);
  if (!cc || cc->lStructSize != sizeof(CHOOSECOLORA)) {
    kvcomdlg::set_error(CDERR_STRUCTSIZE);
    return FALSE;
  }
  kvcomdlg::CallerTemplate custom(cc->Flags & CC_ENABLETEMPLATEHANDLE, cc->Flags & CC_ENABLETEMPLATE,
                                  (HINSTANCE)cc->hInstance, cc->lpTemplateName);
  if (DWORD error = kvcomdlg::caller_parts_error(cc->Flags & CC_ENABLEHOOK, cc->lpfnHook, custom)) {
    kvcomdlg::set_error(error);
    return FALSE;
  }
  using kvcomdlg::kButton;
  using kvcomdlg::kEdit;
  using kvcomdlg::kStatic;
  // The template is built at full width with the mixing part in it; init narrows the window unless
  // CC_FULLOPEN is set.
  kvcomdlg::DlgBuilder t("Color", kWide, kHeight);
  t.item(kStatic, "&Basic colors:", 0xFFFF, SS_LEFT, kLeft, 4, 120, 9);
  cells(t, KVCC_BASIC_CELL(0), kBasic, 14);
  t.item(kStatic, "&Custom colors:", 0xFFFF, SS_LEFT, kLeft, 96, 120, 9);
  cells(t, KVCC_CUSTOM_CELL(0), kCustom, 106);
  t.item(kButton, "&Define Custom Colors >>", COLOR_MIX, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, kLeft, 140, 128, 14);
  t.item(kButton, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, kLeft, 160, 40, 14);
  t.item(kButton, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, kLeft + 44, 160, 40, 14);
  if (cc->Flags & CC_SHOWHELP) t.item(kButton, "&Help", pshHelp, BS_PUSHBUTTON | WS_TABSTOP, kLeft + 88, 160, 40, 14);
  t.item(kStatic, "", COLOR_CURRENT, WS_BORDER, kMixLeft, 14, 80, 40);
  const char* labels[] = {"&Red:", "&Green:", "&Blue:"};
  const int fields[] = {COLOR_RED, COLOR_GREEN, COLOR_BLUE};
  for (int i = 0; i < 3; ++i) {
    short y = (short)(62 + i * 16);
    t.item(kStatic, labels[i], (WORD)kMixLabels[i], SS_LEFT, kMixLeft, (short)(y + 2), 30, 9);
    t.item(kEdit, "", (WORD)fields[i], ES_NUMBER | WS_BORDER | WS_TABSTOP | (i ? 0 : WS_GROUP), kMixLeft + 34, y, 30, 12);
  }
  t.item(kButton, "&Add to Custom Colors", COLOR_ADD, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, kMixLeft, 140, 90, 14);

  Chooser c{cc, {}, 0};
  c.hook = kvcomdlg::DialogHook((cc->Flags & CC_ENABLEHOOK) ? cc->lpfnHook : nullptr);
  c.own_layout = !custom.asked();
  // The call returns only when the dialog has closed, so the address of the local c stays good for
  // chooser_proc. A result of -1 means that no dialog could be run, which is kept apart from
  // Cancel.
  INT_PTR r = kvcomdlg::run_dialog(t, custom, cc->hwndOwner, chooser_proc, (LPARAM)&c);
  if (r == -1) kvcomdlg::set_error(CDERR_DIALOGFAILURE);
  if (r != IDOK) return FALSE;
  cc->rgbResult = c.current;
  if (cc->lpCustColors)
    for (int i = 0; i < kCustom; ++i) cc->lpCustColors[i] = c.custom[i];
  return TRUE;
}
