// The insert-object dialog's create-new page: the insertable classes, the
// class's icon when shown as an icon, and the choice written on OK.
#include <stdio.h>

#include <commctrl.h>
#include <ole2.h>

#include "ole/api/kvroiclasslist.h"
#include "ole/api/kvroipictures.h"
#include "ole/kvroiinsert_local.h"

namespace {

// Runs the property page on which a user picks a class for a new OLE object. The list box is both
// the choice and the icon cache: an item's data holds the picture fetched for its class, and the
// icon box merely shows the same handle. A change of selection or of the icon check box refreshes
// the icon, the result text and the Browse button from the list. On PSN_APPLY at most one picture
// leaves the cache for the caller, and the rest are freed.
constexpr int kIconCheck = 2104, kIconBox = 2110, kChangeIcon = 2131, kBrowse = 2128, kPicture = 2120,
              kText = 2123;
constexpr UINT kHelpId = 309, kNewText = 32400, kNewIconText = 32401, kNothing = 32411;
constexpr uint32_t kBrowseFlags = 0x102;

HWND list_of(HWND page) { return GetDlgItem(page, KVROI_NEWCLASS_LIST); }

std::string selected_clsid(HWND page) { return kvinsert_selected_clsid(list_of(page)); }

// The icon of the selected class, kept as the item's data once fetched.
void show_icon(HWND page) {
  HWND list = list_of(page);
  const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  HGLOBAL picture = nullptr;
  if (selected != LB_ERR) {
    picture = (HGLOBAL)SendMessageA(list, LB_GETITEMDATA, (WPARAM)selected, 0);
    CLSID id;
    // A picture is fetched on the first showing of its class and reused afterwards. A failed fetch
    // stores null, so the next showing tries again.
    if (picture == nullptr && kvinsert_clsid(selected_clsid(page), &id)) {
      picture = OleGetIconOfClass(&id, nullptr, TRUE);
      SendMessageA(list, LB_SETITEMDATA, (WPARAM)selected, (LPARAM)picture);
    }
  }
  // The last argument of 0 keeps the box from freeing the picture it held, which still belongs to
  // a list item. With no selection the null picture empties the box.
  SendDlgItemMessageA(page, kIconBox, KVROI_PICTURE_SET, (WPARAM)picture, 0);
}

void write_result(HWND page, const KvInsertDialogState* s) {
  std::string text;
  if (!kvinsert_selected(list_of(page), &text)) {
    kvinsert_set_result(page, kPicture, kText, s->display_as_icon ? KVROI_RESULT_EMBED_ICON : KVROI_RESULT_EMBED,
                        kvroi_resource_text(kNothing));
    return;
  }
  char shown[1024];
  // Field 0 is the part of the item text shown to the user, without the class id in the second
  // field. A result longer than 1023 bytes is cut.
  snprintf(shown, sizeof shown, kvroi_resource_text(s->display_as_icon ? kNewIconText : kNewText).c_str(),
           kvinsert_field(text, 0).c_str());
  kvinsert_set_result(page, kPicture, kText, s->display_as_icon ? KVROI_RESULT_EMBED_ICON : KVROI_RESULT_EMBED, shown);
}

// The icon pictures the list still holds.
void free_icons(HWND page) {
  HWND list = list_of(page);
  // The box is emptied first so that it does not go on showing a handle freed below.
  SendDlgItemMessageA(page, kIconBox, KVROI_PICTURE_SET, 0, 0);
  const int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    KvFreeIconPicture((HGLOBAL)SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0));
    // Clearing the data makes a second run harmless, which matters because OK or Cancel is
    // followed by WM_DESTROY and both come here.
    SendMessageA(list, LB_SETITEMDATA, (WPARAM)i, 0);
  }
}

void apply(HWND page, KvInsertDialogState* s) {
  kvinsert_copy_flags(s);
  HWND list = list_of(page);
  const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  s->request->icon_picture = nullptr;
  if (s->display_as_icon && selected != LB_ERR) {
    // Makes sure the item's picture has been fetched before it is read back for the caller.
    show_icon(page);
    s->request->icon_picture = (HGLOBAL)SendMessageA(list, LB_GETITEMDATA, (WPARAM)selected, 0);
    // Ownership moves to the request here. If the item kept the handle, free_icons below would
    // free the caller's picture.
    SendMessageA(list, LB_SETITEMDATA, (WPARAM)selected, 0);
  }
  CLSID id{};
  if (kvinsert_clsid(selected_clsid(page), &id)) s->request->clsid = id;
  s->request->file_name[0] = 0;
  free_icons(page);
}

}  // namespace

INT_PTR CALLBACK KvCreateNewPageProc(HWND page, UINT message, WPARAM word, LPARAM value) {
  if (kvinsert_common(page, message, value, kPageNew, kIconCheck, kHelpId)) return TRUE;
  KvInsertDialogState* s = kvinsert_state(page);
  if (s == nullptr) return FALSE;
  INT_PTR handled = FALSE;
  switch (message) {
    case WM_INITDIALOG:
      // The list must be filled before the steps below, which all read its selection.
      KvFillNewClassList(page, s->request->excluded_count, s->request->excluded);
      CheckDlgButton(page, kIconCheck, s->display_as_icon ? BST_CHECKED : BST_UNCHECKED);
      EnableWindow(GetDlgItem(page, kIconBox), s->display_as_icon != 0);
      ShowWindow(GetDlgItem(page, kChangeIcon), SW_HIDE);
      kvinsert_update_browse(page, kBrowse, selected_clsid(page));
      show_icon(page);
      write_result(page, s);
      handled = TRUE;
      break;
    case WM_COMMAND:
      if (LOWORD(word) == KVROI_NEWCLASS_LIST && HIWORD(word) == LBN_SELCHANGE) {
        show_icon(page);
        write_result(page, s);
        kvinsert_update_browse(page, kBrowse, selected_clsid(page));
      } else if (LOWORD(word) == KVROI_NEWCLASS_LIST && HIWORD(word) == LBN_DBLCLK) {
        // Posted rather than sent, so that OK is handled after this notification has returned and
        // the state has been unlocked.
        PostMessageA(GetParent(page), PSM_PRESSBUTTON, PSBTN_OK, 0);
      } else if (LOWORD(word) == kIconCheck && HIWORD(word) == BN_CLICKED) {
        s->display_as_icon = IsDlgButtonChecked(page, kIconCheck) == BST_CHECKED;
        EnableWindow(GetDlgItem(page, kIconBox), s->display_as_icon != 0);
        if (s->display_as_icon) show_icon(page);
        write_result(page, s);
        kvinsert_update_browse(page, kBrowse, selected_clsid(page));
      } else if (LOWORD(word) == kBrowse) {
        kvinsert_browse_class(page, kBrowseFlags, selected_clsid(page));
      }
      break;
    case WM_NOTIFY: {
      const UINT code = reinterpret_cast<const NMHDR*>(value)->code;
      if (code == (UINT)PSN_SETACTIVE) write_result(page, s);
      else if (code == (UINT)PSN_APPLY && s->create_new) apply(page, s);
      else if (code == (UINT)PSN_APPLY || code == (UINT)PSN_RESET) free_icons(page);
      break;
    }
    case WM_DESTROY:
      free_icons(page);
      break;
    default:
      break;
  }
  kvinsert_unlock(page);
  return handled;
}
