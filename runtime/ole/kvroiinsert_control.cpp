// The insert-object dialog's insert-control page: the registered controls
// with their pictures, registration and removal of control files, and the
// choice written on OK.
#include <stdio.h>

#include <commctrl.h>

#include "ole/api/kvroiclasslist.h"
#include "ole/api/kvroipictures.h"
#include "ole/kvroiinsert_local.h"

namespace {

constexpr int kRegister = 2115, kBrowse = 2129, kPicture = 2121, kText = 2124;
constexpr UINT kHelpId = 311, kControlText = 32409, kNoName = 32410, kNothing = 32411;
constexpr uint32_t kBrowseFlags = 0x202;

HWND list_of(HWND page) { return GetDlgItem(page, KVROI_CONTROL_LIST); }

std::string selected_clsid(HWND page) { return kvinsert_selected_clsid(list_of(page)); }

void write_result(HWND page) {
  HWND list = list_of(page);
  std::string text;
  if (SendMessageA(list, LB_GETCURSEL, 0, 0) == LB_ERR) {
    kvinsert_set_result(page, kPicture, kText, KVROI_RESULT_EMBED, kvroi_resource_text(kNothing));
  } else if (!kvinsert_selected(list, &text)) {
    kvinsert_set_result(page, kPicture, kText, KVROI_RESULT_EMBED, kvroi_resource_text(kNoName));
  } else {
    char shown[1024];
    snprintf(shown, sizeof shown, kvroi_resource_text(kControlText).c_str(), kvinsert_field(text, 0).c_str());
    kvinsert_set_result(page, kPicture, kText, KVROI_RESULT_EMBED, shown);
  }
}

}  // namespace

INT_PTR CALLBACK KvInsertControlPageProc(HWND page, UINT message, WPARAM word, LPARAM value) {
  if (kvinsert_common(page, message, value, kPageControl, 0, kHelpId)) return TRUE;
  KvInsertDialogState* s = kvinsert_state(page);
  if (s == nullptr) return FALSE;
  INT_PTR handled = FALSE;
  const uint32_t count = s->request->excluded_count;
  const CLSID* excluded = s->request->excluded;
  switch (message) {
    case WM_INITDIALOG:
      KvFillControlList(page, count, excluded);
      write_result(page);
      kvinsert_update_browse(page, kBrowse, selected_clsid(page));
      InvalidateRect(GetParent(page), nullptr, TRUE);
      handled = TRUE;
      break;
    case WM_DRAWITEM:
      if (word == KVROI_CONTROL_LIST) {
        KVROI_ProcessDrawOCXList(page, reinterpret_cast<const DRAWITEMSTRUCT*>(value));
        handled = TRUE;
      }
      break;
    case WM_COMMAND:
      if (LOWORD(word) == KVROI_CONTROL_LIST && HIWORD(word) == LBN_SELCHANGE) {
        write_result(page);
        kvinsert_update_browse(page, kBrowse, selected_clsid(page));
      } else if (LOWORD(word) == KVROI_CONTROL_LIST && HIWORD(word) == LBN_DBLCLK) {
        PostMessageA(GetParent(page), PSM_PRESSBUTTON, PSBTN_OK, 0);
      } else if (LOWORD(word) == kRegister) {
        KVROI_ProcessDlgCmdRegisterOCX(page, count, excluded);
        write_result(page);
      } else if (LOWORD(word) == KVROI_CONTROL_REMOVE) {
        KVROI_ProcessDlgCmdUnregisterOCX(page, count, excluded);
        write_result(page);
      } else if (LOWORD(word) == kBrowse) {
        kvinsert_browse_class(page, kBrowseFlags, selected_clsid(page));
      }
      break;
    case WM_NOTIFY: {
      const UINT code = reinterpret_cast<const NMHDR*>(value)->code;
      if (code == (UINT)PSN_SETACTIVE) {
        write_result(page);
      } else if (code == (UINT)PSN_APPLY && s->insert_control) {
        kvinsert_copy_flags(s);
        CLSID id{};
        if (kvinsert_clsid(selected_clsid(page), &id)) s->request->clsid = id;
        s->request->file_name[0] = 0;
      }
      if (code == (UINT)PSN_APPLY || code == (UINT)PSN_RESET || code == (UINT)PSN_QUERYCANCEL)
        KvFreeControlListBitmaps(list_of(page));
      break;
    }
    case WM_DESTROY:
      KvFreeControlListBitmaps(list_of(page));
      break;
    default:
      break;
  }
  kvinsert_unlock(page);
  return handled;
}
