// Directory listings of a dialog's list box or combo box, and the entry
// selected in one.
#include <string.h>

#include <algorithm>
#include <string>

#include "dialog.h"
#include "fileapi.h"

namespace {

// Splits the path asked for: its directory part becomes current (all of
// it without a wildcard) and the path keeps the file pattern.
bool enter(LPSTR wanted) {
  std::string s = wanted;
  bool wild = s.find_first_of("?*") != std::string::npos;
  size_t cut = s.find_last_of("\\/:");
  std::string dir = !wild ? s : cut == std::string::npos ? "" : s.substr(0, cut + 1);
  std::string pattern = !wild ? "" : cut == std::string::npos ? s : s.substr(cut + 1);
  // A trailing separator is dropped, except for a root ("\", "C:\") or a drive ("C:").
  if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/') && dir[dir.size() - 2] != ':') dir.pop_back();
  if (!dir.empty() && !SetCurrentDirectoryA(dir.c_str())) return false;
  strcpy(wanted, pattern.empty() ? "*.*" : pattern.c_str());
  return true;
}

int dir_list(HWND hdlg, LPSTR wanted, int list, int path, UINT type, UINT reset, UINT dir) {
  if (!wanted || !enter(wanted)) return FALSE;
  if (path) {
    char cwd[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof cwd, cwd);
    SetDlgItemTextA(hdlg, path, cwd);
  }
  if (!list) return TRUE;
  SendDlgItemMessageA(hdlg, list, reset, 0, 0);
  constexpr UINT kPlaces = DDL_DIRECTORY | DDL_DRIVES;
  if ((type & ~(UINT)DDL_EXCLUSIVE) != DDL_DRIVES) SendDlgItemMessageA(hdlg, list, dir, type & ~kPlaces, (LPARAM)wanted);
  if (type & kPlaces) SendDlgItemMessageA(hdlg, list, dir, (type & kPlaces) | DDL_EXCLUSIVE, (LPARAM)"*.*");
  return TRUE;
}

// The entry selected: "[name]" gives "name\", "[-c-]" gives "c:".
BOOL dir_select(HWND hdlg, LPSTR out, int size, int id, UINT get_cur, UINT get_len, UINT get_text) {
  if (out && size > 0) *out = 0;
  LRESULT sel = SendDlgItemMessageA(hdlg, id, get_cur, 0, 0);
  LRESULT len = sel < 0 ? -1 : SendDlgItemMessageA(hdlg, id, get_len, sel, 0);
  if (len < 0 || !out || size <= 0) return FALSE;
  std::string text((size_t)len + 1, '\0');
  text.resize((size_t)std::max<LRESULT>(0, SendDlgItemMessageA(hdlg, id, get_text, sel, (LPARAM)text.data())));
  BOOL place = text.size() >= 2 && text.front() == '[' && text.back() == ']';
  if (place) {
    text = text.substr(1, text.size() - 2);
    bool drive = text.size() == 3 && text[0] == '-' && text[2] == '-';
    text = drive ? std::string(1, text[1]) + ":" : text + "\\";
  }
  strncpy(out, text.c_str(), (size_t)size - 1);
  out[size - 1] = 0;
  return place;
}

}  // namespace

int WINAPI DlgDirListA(HWND hDlg, LPSTR lpPathSpec, int nIDListBox, int nIDStaticPath, UINT uFileType) {
  return dir_list(hDlg, lpPathSpec, nIDListBox, nIDStaticPath, uFileType, LB_RESETCONTENT, LB_DIR);
}

int WINAPI DlgDirListComboBoxA(HWND hDlg, LPSTR lpPathSpec, int nIDComboBox, int nIDStaticPath, UINT uFiletype) {
  return dir_list(hDlg, lpPathSpec, nIDComboBox, nIDStaticPath, uFiletype, CB_RESETCONTENT, CB_DIR);
}

BOOL WINAPI DlgDirSelectExA(HWND hwndDlg, LPSTR lpString, int chCount, int idListBox) {
  return dir_select(hwndDlg, lpString, chCount, idListBox, LB_GETCURSEL, LB_GETTEXTLEN, LB_GETTEXT);
}

BOOL WINAPI DlgDirSelectComboBoxExA(HWND hwndDlg, LPSTR lpString, int cchOut, int idComboBox) {
  return dir_select(hwndDlg, lpString, cchOut, idComboBox, CB_GETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}
