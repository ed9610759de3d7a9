// The open and save file-name dialogs: a name field, the files of the
// current filter and the directories of the current directory, the filter
// and drive boxes and the read-only box, in the layer's template or the
// caller's, with the caller's hook. The file-dialog responder's answer is
// typed into the name field, where OK takes it.
#include <string.h>

#include <mutex>
#include <string>
#include <vector>

#include "comdlg_error.h"
#include "commdlg.h"
#include "dlgbuild.h"
#include "filedialog.h"
#include "filename_result.h"
#include "kvplat_base.h"

namespace {

std::mutex g_lock;
KVPLAT_FILE_DIALOG_RESPONDER g_fn = nullptr;
void* g_ctx = nullptr;

constexpr int stc1 = 0x0440;  // the current directory

using kvcomdlg::FileDialog;

bool has_wildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

std::string current_dir() {
  char buf[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof buf, buf);
  return buf;
}

// Lists the files of the pattern and the directories and drives; the
// listing makes the directory current.
void relist(HWND hdlg, FileDialog& d) {
  char listing[MAX_PATH];
  snprintf(listing, sizeof listing, "%s", d.pattern.c_str());
  DlgDirListA(hdlg, listing, lst1, 0, DDL_READWRITE);
  snprintf(listing, sizeof listing, "*.*");
  DlgDirListA(hdlg, listing, lst2, stc1, DDL_DIRECTORY | DDL_EXCLUSIVE);
  snprintf(listing, sizeof listing, "*.*");
  DlgDirListComboBoxA(hdlg, listing, cmb2, 0, DDL_DRIVES | DDL_EXCLUSIVE);
  std::string was = d.dir;
  d.dir = current_dir();
  if (d.dir != was) kvcomdlg::explorer_notify(hdlg, d, CDN_FOLDERCHANGE);
}

// Goes into a directory (a path without a pattern); false when there is none.
bool enter(HWND hdlg, FileDialog& d, const std::string& path) {
  DWORD attr = GetFileAttributesA(path.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY) || !SetCurrentDirectoryA(path.c_str()))
    return false;
  relist(hdlg, d);
  return true;
}

void read_filter(FileDialog& d, HWND hdlg) {
  const char* f = d.ofn->lpstrFilter;
  while (f && *f) {
    const char* pattern = f + strlen(f) + 1;
    SendDlgItemMessageA(hdlg, cmb1, CB_ADDSTRING, 0, (LPARAM)f);
    d.patterns.push_back(pattern);
    f = pattern + strlen(pattern) + 1;
  }
  DWORD index = d.ofn->nFilterIndex ? d.ofn->nFilterIndex - 1 : 0;
  if (index >= d.patterns.size()) index = 0;
  d.pattern = d.patterns.empty() ? "*.*" : d.patterns[index];
  SendDlgItemMessageA(hdlg, cmb1, CB_SETCURSEL, index, 0);
}

// Asks the file-dialog responder with a copy of the record; its answer is
// typed into the name field (a directory and names: the names, the
// directory kept), else the dialog is cancelled.
void ask_responder(HWND hdlg, FileDialog& d) {
  KVPLAT_FILE_DIALOG_RESPONDER fn;
  void* ctx;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    fn = g_fn;
    ctx = g_ctx;
  }
  if (!fn) {
    // Nobody to answer: the dialog's default is Cancel.
    SendMessageA(hdlg, DM_SETDEFID, IDCANCEL, 0);
    return;
  }
  OPENFILENAMEA copy = *d.ofn;
  std::vector<char> file(d.ofn->nMaxFile + 1, '\0');
  if (d.ofn->lpstrFile) memcpy(file.data(), d.ofn->lpstrFile, strnlen(d.ofn->lpstrFile, d.ofn->nMaxFile));
  copy.lpstrFile = file.data();
  if (!d.ofn->lpstrFile || d.ofn->nMaxFile == 0 || !fn(d.kind, &copy, ctx)) {
    PostMessageA(hdlg, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  file[d.ofn->nMaxFile - 1] = '\0';
  const char* first = file.data();
  size_t len = strlen(first);
  bool multi = (d.ofn->Flags & OFN_ALLOWMULTISELECT) && len + 1 < d.ofn->nMaxFile && first[len + 1];
  std::string typed = first;
  if (multi) {
    d.dir = first;
    typed.clear();
    // Explorer style quotes each name, so that a name may hold blanks.
    const char* quote = d.explorer() ? "\"" : "";
    for (const char* n = first + len + 1; n < file.data() + d.ofn->nMaxFile && *n; n += strlen(n) + 1)
      typed += (typed.empty() ? "" : " ") + (quote + std::string(n) + quote);
  }
  d.answered = typed;
  SetDlgItemTextA(hdlg, edt1, typed.c_str());
}

void init(HWND hdlg, FileDialog& d) {
  if (d.ofn->lpstrTitle || !d.custom->asked() || d.explorer()) SetWindowTextA(hdlg, d.title.c_str());
  read_filter(d, hdlg);
  if (d.ofn->lpstrInitialDir && *d.ofn->lpstrInitialDir) SetCurrentDirectoryA(d.ofn->lpstrInitialDir);
  relist(hdlg, d);
  if (d.ofn->lpstrFile && d.ofn->nMaxFile) {
    std::string start(d.ofn->lpstrFile, strnlen(d.ofn->lpstrFile, d.ofn->nMaxFile));
    SetDlgItemTextA(hdlg, edt1, start.empty() ? d.pattern.c_str() : start.c_str());
  }
  SendDlgItemMessageA(hdlg, edt1, EM_LIMITTEXT, MAX_PATH - 1, 0);
  CheckDlgButton(hdlg, chx1, (d.ofn->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
  if (d.ofn->Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(hdlg, chx1), SW_HIDE);
}

bool ask(HWND hdlg, const FileDialog& d, const std::string& name, const char* text, UINT type) {
  std::string msg = name + text;
  return MessageBoxA(hdlg, msg.c_str(), d.title.c_str(), type) == IDYES;
}

// Whether a chosen file passes the checks the flags ask for; the prompts
// answered NO, and the refusals, keep the dialog.
bool checks_pass(HWND hdlg, const FileDialog& d, const std::string& path) {
  DWORD flags = d.ofn->Flags;
  DWORD attr = GetFileAttributesA(path.c_str());
  bool exists = attr != INVALID_FILE_ATTRIBUTES;
  if (!exists && (flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST))) {
    std::string dir = path.substr(0, kvcomdlg::name_offset(path));
    DWORD dattr = dir.empty() ? FILE_ATTRIBUTE_DIRECTORY : GetFileAttributesA(dir.c_str());
    if (dattr == INVALID_FILE_ATTRIBUTES || !(dattr & FILE_ATTRIBUTE_DIRECTORY)) {
      ask(hdlg, d, path, "\nPath does not exist.\nCheck the path and try again.", MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
  }
  if (!exists && (flags & OFN_FILEMUSTEXIST)) {
    ask(hdlg, d, path, "\nFile not found.\nCheck the file name and try again.", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (!exists && (flags & OFN_CREATEPROMPT))
    return ask(hdlg, d, path, "\nThis file does not exist.\nDo you want to create it?", MB_YESNO | MB_ICONQUESTION);
  if (exists && (flags & OFN_NOREADONLYRETURN) && (attr & FILE_ATTRIBUTE_READONLY)) {
    ask(hdlg, d, path, "\nThis file is set to read-only.\nTry again with a different file name.",
        MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (exists && d.kind == KVPLAT_FILE_SAVE && (flags & OFN_OVERWRITEPROMPT))
    return ask(hdlg, d, path, " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION);
  return true;
}

std::string with_default_ext(const FileDialog& d, const std::string& name) {
  const char* ext = d.ofn->lpstrDefExt;
  if (!ext || !*ext || name.find('.', kvcomdlg::name_offset(name)) != std::string::npos) return name;
  return name + "." + std::string(ext).substr(0, 3);
}

// The names of a multiple selection: apart by blanks, a quoted one as it is.
std::vector<std::string> split_names(const std::string& typed) {
  std::vector<std::string> names;
  for (size_t at = 0; at < typed.size();) {
    if (typed[at] == ' ') {
      ++at;
      continue;
    }
    bool quoted = typed[at] == '"';
    size_t start = at + quoted, end = typed.find(quoted ? '"' : ' ', start);
    if (end == std::string::npos) end = typed.size();
    if (end > start) names.push_back(typed.substr(start, end - start));
    at = end + 1;
  }
  return names;
}

// OK: a pattern lists, a directory is entered, a name (or names) ends the dialog.
void ok(HWND hdlg, FileDialog& d) {
  char buf[MAX_PATH] = {};
  GetDlgItemTextA(hdlg, edt1, buf, sizeof buf);
  std::string typed = buf;
  if (typed.empty()) return;
  bool as_answered = !d.answered.empty() && typed == d.answered;
  if (!as_answered && has_wildcard(typed)) {
    d.pattern = typed;
    relist(hdlg, d);
    return;
  }
  if (!as_answered && enter(hdlg, d, typed)) {
    SetDlgItemTextA(hdlg, edt1, d.pattern.c_str());
    return;
  }
  d.names = (d.ofn->Flags & OFN_ALLOWMULTISELECT) ? split_names(typed) : std::vector<std::string>{typed};
  for (std::string& n : d.names) n = with_default_ext(d, n);
  if (!as_answered) {
    for (const std::string& n : d.names)
      if (!checks_pass(hdlg, d, kvcomdlg::full_path(d.dir, n))) return;
  } else if (d.names.size() == 1 && d.kind == KVPLAT_FILE_SAVE && (d.ofn->Flags & OFN_OVERWRITEPROMPT)) {
    // The responder chose the file; only the overwrite question is still the user's.
    std::string path = kvcomdlg::full_path(d.dir, d.names[0]);
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES && !checks_pass(hdlg, d, path)) return;
  }
  d.ofn->Flags &= ~(DWORD)OFN_READONLY;
  if (IsDlgButtonChecked(hdlg, chx1) == BST_CHECKED) d.ofn->Flags |= OFN_READONLY;
  LRESULT index = SendDlgItemMessageA(hdlg, cmb1, CB_GETCURSEL, 0, 0);
  if (index >= 0 && !d.patterns.empty()) d.ofn->nFilterIndex = (DWORD)index + 1;
  d.error = kvcomdlg::write_result(d.ofn, d.dir, d.names);
  // The caller's part may refuse the name it finds in the record.
  if (!d.error && kvcomdlg::explorer_notify(hdlg, d, CDN_FILEOK)) return;
  EndDialog(hdlg, d.error ? IDABORT : IDOK);
}

void command(HWND hdlg, FileDialog& d, int id, int code) {
  char buf[MAX_PATH];
  switch (id) {
    case IDOK: ok(hdlg, d); break;
    case IDCANCEL: EndDialog(hdlg, IDCANCEL); break;
    case lst1:
      if ((code == LBN_SELCHANGE || code == LBN_DBLCLK) && !DlgDirSelectExA(hdlg, buf, sizeof buf, lst1)) {
        SetDlgItemTextA(hdlg, edt1, buf);
        if (code == LBN_SELCHANGE) kvcomdlg::explorer_notify(hdlg, d, CDN_SELCHANGE);
        if (code == LBN_DBLCLK) ok(hdlg, d);
      }
      break;
    case lst2:
      if (code == LBN_DBLCLK && DlgDirSelectExA(hdlg, buf, sizeof buf, lst2)) enter(hdlg, d, buf);
      break;
    case cmb1:
      if (code == CBN_SELCHANGE) {
        LRESULT i = SendDlgItemMessageA(hdlg, cmb1, CB_GETCURSEL, 0, 0);
        if (i >= 0 && (size_t)i < d.patterns.size()) d.pattern = d.patterns[i];
        relist(hdlg, d);
      }
      break;
    case cmb2:
      if (code == CBN_SELCHANGE && DlgDirSelectComboBoxExA(hdlg, buf, sizeof buf, cmb2)) enter(hdlg, d, buf);
      break;
  }
}

// The dialog's procedure. Old style, the caller's hook sees each message
// first, and WM_INITDIALOG with the record once the dialog is filled; the
// responder answers once the hook (or the Explorer child) is ready.
INT_PTR CALLBACK dialog_proc(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* d = kvcomdlg::dialog_record<FileDialog>(hdlg, msg, lparam);
  if (!d) return FALSE;
  if (msg == WM_INITDIALOG) {
    init(hdlg, *d);
    INT_PTR focus = TRUE;
    if (d->explorer()) {
      if (!kvcomdlg::explorer_init(hdlg, *d)) {
        d->error = CDERR_DIALOGFAILURE;
        EndDialog(hdlg, -1);
        return FALSE;
      }
    } else {
      focus = d->hook.start(hdlg, wparam, (LPARAM)d->ofn);
    }
    ask_responder(hdlg, *d);
    return focus;
  }
  INT_PTR answer;
  if (!d->explorer() && d->hook.took(hdlg, msg, wparam, lparam, &answer)) return answer;
  if (d->explorer() && msg >= CDM_FIRST && msg <= CDM_LAST) {
    SetWindowLongA(hdlg, DWL_MSGRESULT, (LONG)kvcomdlg::explorer_message(hdlg, *d, msg, wparam, lparam));
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  command(hdlg, *d, LOWORD(wparam), HIWORD(wparam));
  return TRUE;
}

kvcomdlg::DlgBuilder layout(const FileDialog& d) {
  using kvcomdlg::kButton;
  using kvcomdlg::kComboBox;
  using kvcomdlg::kEdit;
  using kvcomdlg::kListBox;
  using kvcomdlg::kStatic;
  kvcomdlg::DlgBuilder t(d.title.c_str(), 280, 134);
  t.item(kStatic, "File &name:", 0xFFFF, SS_LEFT, 6, 6, 76, 9);
  t.item(kEdit, "", edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 6, 16, 90, 12);
  const DWORD files = (d.ofn->Flags & OFN_ALLOWMULTISELECT) ? LBS_EXTENDEDSEL : 0;
  t.item(kListBox, "", lst1, LBS_SORT | LBS_NOTIFY | files | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 6, 32, 90, 68);
  t.item(kStatic, "&Directories:", 0xFFFF, SS_LEFT, 110, 6, 92, 9);
  t.item(kStatic, "", stc1, SS_LEFT | SS_NOPREFIX, 110, 18, 92, 9);
  t.item(kListBox, "", lst2, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 110, 32, 92, 68);
  t.item(kStatic, "List files of &type:", 0xFFFF, SS_LEFT, 6, 104, 90, 9);
  t.item(kComboBox, "", cmb1, CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 6, 114, 90, 60);
  t.item(kStatic, "Dri&ves:", 0xFFFF, SS_LEFT, 110, 104, 92, 9);
  t.item(kComboBox, "", cmb2, CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 110, 114, 92, 60);
  t.item(kButton, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 208, 6, 50, 14);
  t.item(kButton, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 208, 24, 50, 14);
  if (d.ofn->Flags & OFN_SHOWHELP) t.item(kButton, "&Help", pshHelp, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 208, 46, 50, 14);
  t.item(kButton, "&Read only", chx1, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 208, 68, 50, 12);
  return t;
}

BOOL run(int kind, LPOPENFILENAMEA ofn) {
  kvcomdlg::set_error(0);
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEA)) {
    kvcomdlg::set_error(CDERR_STRUCTSIZE);
    return FALSE;
  }
  kvcomdlg::CallerTemplate custom(ofn->Flags & OFN_ENABLETEMPLATEHANDLE, ofn->Flags & OFN_ENABLETEMPLATE,
                                  ofn->hInstance, ofn->lpTemplateName);
  if (DWORD error = kvcomdlg::caller_parts_error(ofn->Flags & OFN_ENABLEHOOK, ofn->lpfnHook, custom)) {
    kvcomdlg::set_error(error);
    return FALSE;
  }
  FileDialog d;
  d.kind = kind;
  d.ofn = ofn;
  d.title = ofn->lpstrTitle ? ofn->lpstrTitle : kind == KVPLAT_FILE_SAVE ? "Save As" : "Open";
  d.hook = kvcomdlg::DialogHook((ofn->Flags & OFN_ENABLEHOOK) ? ofn->lpfnHook : nullptr);
  d.custom = &custom;
  std::string start_dir = current_dir();
  kvcomdlg::DlgBuilder t = layout(d);
  // Old style, the caller's template is the dialog; Explorer style, a part of it.
  static const kvcomdlg::CallerTemplate kNone(false, false, nullptr, nullptr);
  INT_PTR r = kvcomdlg::run_dialog(t, d.explorer() ? kNone : custom, ofn->hwndOwner, dialog_proc, (LPARAM)&d);
  if (r == -1 && !d.error) kvcomdlg::set_error(CDERR_DIALOGFAILURE);
  if (d.error) kvcomdlg::set_error(d.error);
  if (r != IDOK || (ofn->Flags & OFN_NOCHANGEDIR)) SetCurrentDirectoryA(start_dir.c_str());
  BOOL ok = r == IDOK;
  std::string head = std::string("--- FileDialog: ") + (kind == KVPLAT_FILE_SAVE ? "Save" : "Open");
  if (ofn->lpstrTitle) head += std::string(" ") + ofn->lpstrTitle;
  kvplat_stderr_cp932((head + "\n--- answer: " + (ok ? std::string(ofn->lpstrFile) : "CANCEL") + "\n").c_str());
  return ok;
}

}  // namespace

void kvplat_set_file_dialog_responder(KVPLAT_FILE_DIALOG_RESPONDER fn, void* ctx) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_fn = fn;
  g_ctx = ctx;
}

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) { return run(KVPLAT_FILE_OPEN, ofn); }

BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn) { return run(KVPLAT_FILE_SAVE, ofn); }
