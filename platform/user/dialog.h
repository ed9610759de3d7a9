// The dialog manager's state of one dialog and the helpers its files share.
#ifndef KV_USER_DIALOG_H
#define KV_USER_DIALOG_H
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kvplat_templates.h"
#include "winuser.h"

// The atom of the dialog class "#32770".
constexpr ATOM kDialogClassAtom = 32770;

struct DlgState {
  HFONT font = nullptr;     // WM_SETFONT of the template's font, or nullptr
  bool own_font = false;    // made from the template: deleted with the dialog
  int base_x = 0, base_y = 0;  // the base units of the dialog's font
  UINT defid = 0;           // the default id: the first default push button, or DM_SETDEFID
  HWND saved_focus = nullptr;  // the control to give the focus back to
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  int defaults = 0;         // default steps taken in a row since the responder last answered
  bool input_came = true;   // input came since the responder last said run on
  // The windows a modal dialog disabled while it runs: its owner, or the
  // top-level windows of a task-modal message box's thread.
  std::vector<HWND> disabled;
  // The control a modal loop presses when the responder leaves the answer
  // to it (0: cancel); empty for the listed answer or the default button.
  std::function<int(HWND)> default_answer;
};

// The record of a dialog, nullptr for another window.
DlgState* dlg_state(HWND hdlg);
// Takes a dialog being destroyed out of the table (its record is the caller's to free).
void dlg_forget(HWND hdlg);
// The base units of a font (nullptr: the system font).
void dlg_base_units(HFONT font, int* x, int* y);
// Builds the dialog of a template of at most size bytes; modal dialogs
// disable their owner before WM_INITDIALOG so that EndDialog there ends them.
HWND dlg_create(HINSTANCE inst, const void* tpl, DWORD size, HWND owner, DLGPROC proc, LPARAM param, bool modal);
// The same from a template record, with the dialog's record made by the caller.
HWND dlg_build(HINSTANCE inst, const KVDLG_TEMPLATE* tpl, HWND owner, DLGPROC proc, LPARAM param,
               std::unique_ptr<DlgState> state);
// Runs the loop of a modal dialog until it ends; destroys it and answers its result.
INT_PTR dlg_run(HWND hdlg);
// Enables again the windows the modal dialog disabled.
void dlg_enable_disabled(DlgState* s);
// Shows the dialog; one of DS_SETFOREGROUND takes the foreground.
void dlg_show(HWND hdlg);
// Moves a top-level dialog into the work area where it reaches out of it
// (DM_REPOSITION); a child dialog stays.
void dlg_reposition(HWND hdlg);
// The bytes of a dialog resource; nullptr and ERROR_RESOURCE_NAME_NOT_FOUND when none.
const void* dlg_resource(HINSTANCE inst, LPCSTR name, DWORD* size);
// The dialog's WM_GETDLGCODE of a control (0 for nullptr).
UINT dlg_code(HWND ctl, const MSG* msg);
// Moves the focus to a control: an edit control's text is selected, and the
// default push button look follows the focus.
void dlg_set_focus(HWND hdlg, HWND ctl);
// Presses a control as a click of it would, or sends the command of an id
// no control has.
void dlg_press(HWND hdlg, int id);
// Before the thread waits for input: a modal dialog of the thread (the
// innermost DialogBox loop, else the active dialog holding its owner
// disabled) takes one answer of the responder or one default step, and the
// caller looks at its queue again instead of waiting (true); false when
// there is none.
bool dlg_before_wait();
// A template handed over without its size is read at most this far.
constexpr DWORD kUnsizedTemplate = 0x10000;
// A window's text (at most 255 bytes).
std::string dlg_text(HWND h);
// Whether the window is a direct child of the dialog that is visible and enabled.
bool dlg_usable(HWND ctl);

#endif
