// Dialog templates of the platform's own dialogs, written in memory in the plain
// DLGTEMPLATE layout that DialogBoxIndirectParamA reads.
#ifndef KV_COMDLG_DLGBUILD_H
#define KV_COMDLG_DLGBUILD_H
#include <vector>

#include "windows.h"

namespace kvcomdlg {

// The ordinals of the system control classes in a template.
enum : WORD { kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83, kComboBox = 0x85 };

class DlgBuilder {
 public:
  // The dialog itself: by default a modal "#32770" popup with a caption.
  DlgBuilder(LPCSTR title, short cx, short cy, DWORD style = kModalStyle);
  static constexpr DWORD kModalStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  // One control; text is in code page 932.
  void item(WORD cls, LPCSTR text, WORD id, DWORD style, short x, short y, short cx, short cy);
  // The template, valid while the builder lives.
  LPCDLGTEMPLATEA get() const { return (LPCDLGTEMPLATEA)words_.data(); }

 private:
  void text(LPCSTR s);
  std::vector<WORD> words_;
};

// Runs a modal dialog of the template; param goes to WM_INITDIALOG.
INT_PTR run_dialog(const DlgBuilder& tpl, HWND owner, DLGPROC proc, LPARAM param);

// The record a dialog procedure works on: the WM_INITDIALOG parameter, kept
// in a property of the dialog (DWL_USER stays the caller's hook's);
// nullptr before WM_INITDIALOG.
extern const char kRecordProp[];
template <typename T>
T* dialog_record(HWND hdlg, UINT msg, LPARAM lparam) {
  if (msg == WM_INITDIALOG) SetPropA(hdlg, kRecordProp, (HANDLE)lparam);
  return (T*)GetPropA(hdlg, kRecordProp);
}

}  // namespace kvcomdlg

#endif
