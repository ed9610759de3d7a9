// The printers' properties dialog: a "#32770" dialog of the orientation and
// the paper, run modally (the modal responder answers it when no person is
// there). Its template is written in memory in the plain DLGTEMPLATE layout.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "printer_settings.h"

namespace kvprint {
namespace {

// The two orientation ids are adjacent because CheckRadioButton takes them as a range.
enum : WORD { kPortrait = 1056, kLandscape = 1057, kPaperList = 1137 };
enum : WORD { kButtonClass = 0x80, kStaticClass = 0x82, kComboClass = 0x85 };

// The words of a dialog template being written.
struct Template {
  std::vector<WORD> w;
  void dword(DWORD v) {
    w.push_back(LOWORD(v));
    w.push_back(HIWORD(v));
  }
  void text(const char* s) {
    // The length -1 makes the count include the final NUL; a failed conversion still leaves one
    // zero word, an empty string.
    int n = MultiByteToWideChar(932, 0, s, -1, nullptr, 0);
    size_t at = w.size();
    w.resize(at + std::max(n, 1));
    if (n > 0) MultiByteToWideChar(932, 0, s, -1, (LPWSTR)&w[at], n);
  }
  void control(WORD cls, const char* title, WORD id, DWORD style, short x, short y, short cx, short cy) {
    // Each item must start on a DWORD boundary, that is at an even word index: after 21 words one
    // zero is added.
    if (w.size() % 2) w.push_back(0);
    dword(style | WS_CHILD | WS_VISIBLE);
    dword(0);
    for (short v : {x, y, cx, cy}) w.push_back((WORD)v);
    w.push_back(id);
    // 0xFFFF says that the next word is a predefined class number and not the start of a class
    // name.
    w.push_back(0xFFFF);
    w.push_back(cls);
    text(title);
    w.push_back(0);
    // Word 4 is the header's item count, behind two words each of style and extended style, so the
    // header must be written before the first control.
    ++w[4];
  }
};

Template properties_template(const Printer& p) {
  Template t;
  t.dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER);
  t.dword(0);
  t.w.push_back(0);  // the count of controls, raised by each
  for (short v : {(short)0, (short)0, (short)200, (short)90}) t.w.push_back((WORD)v);
  t.w.push_back(0);  // no menu
  t.w.push_back(0);  // the dialog class
  // The style has no DS_SETFONT, so no font words follow the title and the controls come next.
  t.text((std::string(p.name) + " Properties").c_str());
  t.control(kButtonClass, "Orientation", 0xFFFF, BS_GROUPBOX, 8, 6, 86, 50);
  // WS_GROUP opens the radio group that Landscape joins by lacking it; the combo box's WS_GROUP
  // ends it.
  t.control(kButtonClass, "Portrait", kPortrait, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 16, 20, 70, 12);
  t.control(kButtonClass, "Landscape", kLandscape, BS_AUTORADIOBUTTON, 16, 36, 70, 12);
  t.control(kStaticClass, "Paper:", 0xFFFF, 0, 102, 8, 90, 10);
  // Without CBS_SORT the entries keep the order of papers(), which lets an index in the list serve
  // as an index into papers().
  t.control(kComboClass, "", kPaperList, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 102, 20, 90, 80);
  t.control(kButtonClass, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 86, 70, 50, 14);
  t.control(kButtonClass, "Cancel", IDCANCEL, WS_TABSTOP, 142, 70, 50, 14);
  return t;
}

INT_PTR CALLBACK properties_proc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_INITDIALOG) SetWindowLongA(dlg, DWL_USER, (LONG)lparam);
  auto* s = (Settings*)(LONG_PTR)GetWindowLongA(dlg, DWL_USER);
  // Messages sent before WM_INITDIALOG find no pointer stored yet and are left to the default
  // handling.
  if (!s) return FALSE;
  switch (msg) {
    case WM_INITDIALOG:
      CheckRadioButton(dlg, kPortrait, kLandscape,
                       s->dm.dmOrientation == DMORIENT_LANDSCAPE ? kLandscape : kPortrait);
      for (const Paper& p : papers()) {
        LRESULT i = SendDlgItemMessageA(dlg, kPaperList, CB_ADDSTRING, 0, (LPARAM)p.name);
        // A paper size that isn't in the list leaves nothing selected.
        if (p.code == s->dm.dmPaperSize) SendDlgItemMessageA(dlg, kPaperList, CB_SETCURSEL, (WPARAM)i, 0);
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        DEVMODEA chosen = s->dm;
        // Only the fields this dialog edits are flagged; the rest of the copy holds the current
        // values.
        chosen.dmFields = DM_ORIENTATION;
        chosen.dmOrientation = IsDlgButtonChecked(dlg, kLandscape) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        LRESULT i = SendDlgItemMessageA(dlg, kPaperList, CB_GETCURSEL, 0, 0);
        // With no selection CB_GETCURSEL gives -1, so DM_PAPERSIZE stays unset and only the
        // orientation is passed on as changed.
        if (i >= 0 && i < (LRESULT)papers().size()) {
          chosen.dmFields |= DM_PAPERSIZE;
          chosen.dmPaperSize = papers()[i].code;
        }
        merge_settings(*s, chosen, false);
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

LONG prompt_settings(HWND owner, const Printer& p, Settings& s) {
  Template t = properties_template(p);
  // The dialog works on this copy, so the caller's settings change only after OK.
  Settings chosen = s;
  INT_PTR r = DialogBoxIndirectParamA(nullptr, (LPCDLGTEMPLATEA)t.w.data(), owner && IsWindow(owner) ? owner : nullptr,
                                      properties_proc, (LPARAM)&chosen);
  // A dialog that could not be created also ends here and is reported as a cancel.
  if (r != IDOK) return IDCANCEL;
  s = chosen;
  return IDOK;
}

}  // namespace kvprint
