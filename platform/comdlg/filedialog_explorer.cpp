// The Explorer style of the file dialogs: the caller's part as a child
// dialog below the layer's controls, its notifications and the CDM_
// messages it sends the dialog.
#include <string.h>

#include <string>

#include "dlgbuild.h"
#include "filedialog.h"
#include "filename_result.h"

namespace kvcomdlg {

namespace {

constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_CONTROL | DS_3DLOOK;

// Grows the dialog's client area by the child's, which goes below it.
void place_child(HWND hdlg, HWND child) {
  RECT outer, inner, part;
  GetWindowRect(hdlg, &outer);
  GetClientRect(hdlg, &inner);
  GetWindowRect(child, &part);
  int cx = part.right - part.left, cy = part.bottom - part.top;
  SetWindowPos(child, HWND_TOP, 0, inner.bottom, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  int width = (outer.right - outer.left) - inner.right + (cx > inner.right ? cx : inner.right);
  int height = (outer.bottom - outer.top) + cy;
  SetWindowPos(hdlg, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageA(hdlg, DM_REPOSITION, 0, 0);
  ShowWindow(child, SW_SHOWNA);
}

std::string name_field(HWND hdlg) {
  char buf[MAX_PATH] = {};
  GetDlgItemTextA(hdlg, edt1, buf, sizeof buf);
  return buf;
}

}  // namespace

bool explorer_init(HWND hdlg, FileDialog& d) {
  if (!d.hook.proc() && !d.custom->asked()) return true;  // nothing of the caller's to show
  DlgBuilder empty("", 0, 0, kChildStyle);
  LPCDLGTEMPLATEA tpl = d.custom->asked() ? d.custom->data() : empty.get();
  HWND child = CreateDialogIndirectParamA(d.custom->module(), tpl, hdlg, (DLGPROC)d.hook.proc(), (LPARAM)d.ofn);
  if (!child) return false;
  d.child = child;
  place_child(hdlg, child);
  explorer_notify(hdlg, d, CDN_INITDONE);
  explorer_notify(hdlg, d, CDN_FOLDERCHANGE);
  return true;
}

LRESULT explorer_notify(HWND hdlg, FileDialog& d, UINT code) {
  if (!d.child || !IsWindow(d.child)) return 0;
  OFNOTIFYA note = {{hdlg, 0, code}, d.ofn, nullptr};
  LRESULT answer = SendMessageA(d.child, WM_NOTIFY, 0, (LPARAM)&note);
  // A hook may set its answer without claiming the message.
  return answer ? answer : GetWindowLongA(d.child, DWL_MSGRESULT);
}

LRESULT explorer_message(HWND hdlg, const FileDialog& d, UINT msg, WPARAM size, LPARAM buf) {
  std::string text;
  switch (msg) {
    case CDM_GETSPEC: text = name_field(hdlg); break;
    case CDM_GETFILEPATH: text = full_path(d.dir, name_field(hdlg)); break;
    case CDM_GETFOLDERPATH: text = d.dir; break;
    default: return -1;
  }
  LRESULT need = (LRESULT)text.size() + 1;
  if (buf && size >= (WPARAM)need) memcpy((char*)buf, text.c_str(), need);
  return need;
}

}  // namespace kvcomdlg
