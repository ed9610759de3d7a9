// The insert-object dialog's create-from-file page: the typed or browsed
// file checked in a hidden working field, embedding or linking, the file's
// icon, and OK refused (the sheet shown again) while the file is not found.
#include <commctrl.h>
#include <commdlg.h>
#include <ole2.h>

#include "ole/api/kvroipictures.h"
#include "ole/kvroiinsert_local.h"

namespace {

// Runs the property page on which a user names a file for an OLE object. The name from the visible
// field is copied to a second edit control, and that copy is what gets validated, gives the icon
// and is finally written to the request. The outcome is kept in the shared dialog state, so a copy
// must be followed by working_changed and then working_checked before file_valid speaks for the
// new name. On PSN_APPLY the page either fills the caller's structure or clears
// g_kvinsert_accepted.
constexpr int kField = 1152, kBrowse = 2118, kLink = 2102, kIconCheck = 2130, kIconBox = 2127, kChangeIcon = 2105,
              kPicture = 2122, kText = 2125, kWorking = 2107;
constexpr UINT kHelpId = 310, kFilter = 32320;
constexpr DWORD kBrowseFlags = OFN_FILEMUSTEXIST | OFN_SHOWHELP | OFN_HIDEREADONLY;

// The result texts by link and icon: the first string and the one after it.
struct Result {
  int picture;
  UINT first, second;
};
// Indexed as [link][icon], so linking without an icon is kResults[1][0]: KVROI_RESULT_LINK, with
// strings 32405 and 32406 joined in that order.
const Result kResults[2][2] = {{{KVROI_RESULT_EMBED, 32402, 32403}, {KVROI_RESULT_EMBED_ICON, 32402, 32404}},
                               {{KVROI_RESULT_LINK, 32405, 32406}, {KVROI_RESULT_LINK_ICON, 32407, 32408}}};

std::string working_name(HWND page) {
  char name[MAX_PATH] = "";
  GetDlgItemTextA(page, kWorking, name, sizeof name);
  return name;
}

void write_result(HWND page, const KvInsertDialogState* s) {
  const Result& r = kResults[s->link ? 1 : 0][s->display_as_icon ? 1 : 0];
  kvinsert_set_result(page, kPicture, kText, r.picture, kvroi_resource_text(r.first) + kvroi_resource_text(r.second));
}

// The icon of the working field's file: its class's, else the file's own.
void show_icon(HWND page) {
  const std::string name = working_name(page);
  WCHAR wide[MAX_PATH];
  // The length of -1 converts the terminator too. working_name yields at most MAX_PATH - 1 bytes,
  // so the wide buffer has room for both.
  MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, wide, MAX_PATH);
  CLSID id;
  HGLOBAL picture = SUCCEEDED(GetClassFile(reinterpret_cast<LPCOLESTR>(wide), &id))
                        ? OleGetIconOfClass(&id, nullptr, TRUE)
                        : OleGetIconOfFile(reinterpret_cast<LPOLESTR>(wide), TRUE);
  // The last argument of 1 makes the box free the picture it held before, as the list page's cache
  // does not exist here to own it.
  SendDlgItemMessageA(page, kIconBox, KVROI_PICTURE_SET, (WPARAM)picture, 1);
}

void working_changed(HWND page, KvInsertDialogState* s) {
  s->file_dirty = 1;
  s->file_valid = 0;
  // An empty field counts as absent: the link and icon check boxes go grey, and apply later
  // refuses the name without a message.
  s->file_present = GetWindowTextLengthA(GetDlgItem(page, kWorking)) > 0;
  for (int id : {kLink, kIconCheck, kChangeIcon}) EnableWindow(GetDlgItem(page, id), s->file_present != 0);
}

void working_checked(HWND page, KvInsertDialogState* s) {
  WORD error = 0;
  const BOOL found = KvValidateFileName(GetDlgItem(page, kWorking), FALSE, &error);
  s->file_dirty = 0;
  s->file_valid = found ? 1 : 0;
  // Kept in the state because apply shows the error after this function has returned.
  if (!found) s->last_error = error;
  if (found) show_icon(page);
}

// The visible field into the working one, then its change and check.
void copy_file_name(HWND page, KvInsertDialogState* s) {
  char name[MAX_PATH] = "";
  GetDlgItemTextA(page, kField, name, sizeof name);
  SetDlgItemTextA(page, kWorking, name);
  // The order matters: the change step clears file_valid, and the check then sets it again if the
  // name is found.
  working_changed(page, s);
  working_checked(page, s);
}

void focus_working(HWND page) {
  HWND field = GetDlgItem(page, kWorking);
  SetFocus(field);
  SendMessageA(field, EM_SETSEL, 0, -1);
}

void icon_toggled(HWND page, KvInsertDialogState* s) {
  s->display_as_icon = IsDlgButtonChecked(page, kIconCheck) == BST_CHECKED;
  EnableWindow(GetDlgItem(page, kIconBox), s->display_as_icon != 0);
  if (s->display_as_icon) {
    WORD error = 0;
    if (!KvValidateFileName(GetDlgItem(page, kWorking), TRUE, &error)) {
      CheckDlgButton(page, kIconCheck, BST_UNCHECKED);
      s->display_as_icon = 0;
      s->file_dirty = s->file_valid = 0;
      s->last_error = error;
      focus_working(page);
    } else {
      s->file_valid = 1;
      show_icon(page);
    }
  }
  write_result(page, s);
  // Repeated because a failed check above clears display_as_icon after the first call. Without it
  // the box would stay enabled beside an unticked check box.
  EnableWindow(GetDlgItem(page, kIconBox), s->display_as_icon != 0);
}

void apply(HWND page, KvInsertDialogState* s) {
  // OK can arrive with no EN_KILLFOCUS before it, so the working field may still hold an older
  // name.
  copy_file_name(page, s);
  if (!s->file_valid) {
    if (s->file_present) KvFileErrorBox(page, s->last_error, working_name(page).c_str());
    s->file_dirty = s->file_valid = 0;
    focus_working(page);
    g_kvinsert_accepted = false;
    return;
  }
  const std::string name = working_name(page);
  MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, s->file, KVROI_INSERT_FILE_CHARS);
  s->file[KVROI_INSERT_FILE_CHARS - 1] = 0;
  KVROI_OLEUIINSERTOBJECT* r = s->request;
  uint32_t n = 0;
  // Testing n + 1 keeps a place for the terminator: with a capacity of 4, "a.txt" becomes "a.t"
  // and the zero goes to index 3. The capacity must be at least 1, since the terminator is written
  // in any case.
  while (n + 1 < r->file_capacity && s->file[n] != 0) {
    r->file_name[n] = s->file[n];
    ++n;
  }
  r->file_name[n] = 0;
  kvinsert_copy_flags(s);
  // The box's picture passes to the caller.
  r->icon_picture = s->display_as_icon ? (HGLOBAL)SendDlgItemMessageA(page, kIconBox, KVROI_PICTURE_SET, 0, 0) : nullptr;
}

}  // namespace

INT_PTR CALLBACK KvCreateFromFilePageProc(HWND page, UINT message, WPARAM word, LPARAM value) {
  if (kvinsert_common(page, message, value, kPageFile, kIconCheck, kHelpId)) return TRUE;
  KvInsertDialogState* s = kvinsert_state(page);
  if (s == nullptr) return FALSE;
  INT_PTR handled = FALSE;
  // From here the state is locked, so each case leaves by break to reach kvinsert_unlock; a return
  // inside the switch would skip it.
  switch (message) {
    case WM_INITDIALOG:
      if (s->file[0] != 0) {
        char name[MAX_PATH] = "";
        WideCharToMultiByte(CP_ACP, 0, s->file, -1, name, sizeof name, nullptr, nullptr);
        SetDlgItemTextA(page, kField, name);
        SetDlgItemTextA(page, kWorking, name);
      }
      working_changed(page, s);
      write_result(page, s);
      CheckDlgButton(page, kIconCheck, s->display_as_icon ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(page, kLink, s->link ? BST_CHECKED : BST_UNCHECKED);
      EnableWindow(GetDlgItem(page, kIconBox), s->display_as_icon != 0);
      ShowWindow(GetDlgItem(page, kChangeIcon), SW_HIDE);
      handled = TRUE;
      break;
    case WM_COMMAND:
      if (LOWORD(word) == kField && HIWORD(word) == EN_KILLFOCUS) {
        copy_file_name(page, s);
      } else if (LOWORD(word) == kBrowse) {
        char name[KVROI_INSERT_FILE_CHARS] = "";
        if (KvBrowseFile(page, name, nullptr, sizeof name, kFilter, kBrowseFlags)) {
          SetDlgItemTextA(page, kField, name);
          // Setting the text from code raises no EN_KILLFOCUS, so the copy and check are started
          // by hand.
          copy_file_name(page, s);
        }
      } else if (LOWORD(word) == kLink && HIWORD(word) == BN_CLICKED) {
        s->link = IsDlgButtonChecked(page, kLink) == BST_CHECKED;
        write_result(page, s);
        if (s->file_valid) show_icon(page);
      } else if (LOWORD(word) == kIconCheck && HIWORD(word) == BN_CLICKED) {
        icon_toggled(page, s);
      }
      break;
    case WM_NOTIFY: {
      const UINT code = reinterpret_cast<const NMHDR*>(value)->code;
      if (code == (UINT)PSN_SETACTIVE) write_result(page, s);
      else if (code == (UINT)PSN_APPLY && s->create_from_file) apply(page, s);
      break;
    }
    case WM_DESTROY:
      // After an accepted OK with the icon on, the box is already empty, because apply took the
      // picture out. Otherwise a picture still held is freed here.
      SendDlgItemMessageA(page, kIconBox, KVROI_ICONBOX_FREE, 0, 0);
      break;
    default:
      break;
  }
  kvinsert_unlock(page);
  return handled;
}
