// The file dialog that asks where to save a graph's points: the common save
// dialog on the engine's template 2000, whose hook keeps the heading box in
// step with the save request.
#include <string.h>

#include "commdlg.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlibrary.h"

namespace {

const int kHeadingBox = 2002;
const DWORD kFlags = 0x8866;  // no read-only return, path must exist, template, hook, hide read-only, overwrite prompt
const WORD kTemplate = 2000;

// The save request's copy the hook keeps in its dialog's window data.
UINT_PTR CALLBACK save_hook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* request = reinterpret_cast<BgrSaveRequest*>(reinterpret_cast<OPENFILENAMEA*>(lparam)->lCustData);
      if (!request) {
        EndDialog(dialog, -1);
        return 1;
      }
      SetWindowLongA(dialog, DWL_USER, (LONG)(LONG_PTR)request);
      CheckDlgButton(dialog, kHeadingBox, request->headings ? BST_CHECKED : BST_UNCHECKED);
      RECT r;
      GetWindowRect(dialog, &r);
      SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                   (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == kHeadingBox && HIWORD(wparam) == BN_CLICKED) {
        if (auto* request = reinterpret_cast<BgrSaveRequest*>((LONG_PTR)GetWindowLongA(dialog, DWL_USER)))
          request->headings = IsDlgButtonChecked(dialog, kHeadingBox) == BST_CHECKED;
      }
      return 0;
    default:
      return 0;
  }
}

}  // namespace

int32_t BgrSaveAsDialog(HWND window, BgrSaveRequest* request, UINT titleId, UINT filterId) {
  BgrSaveRequest copy = *request;
  char title[256], filter[512];
  if (LoadStringA(bgrModule(), titleId, title, sizeof title) <= 0) return -4;
  const int n = LoadStringA(bgrModule(), filterId, filter, sizeof filter - 1);
  if (n <= 0) return -5;
  // The filter's last character separates its parts.
  const char separator = filter[n - 1];
  for (int i = 0; i < n; i++)
    if (filter[i] == separator) filter[i] = 0;
  filter[n] = 0;
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = window;
  ofn.hInstance = bgrModule();
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = 2;
  ofn.lpstrFile = copy.file;
  ofn.nMaxFile = sizeof copy.file;
  ofn.lpstrTitle = title;
  ofn.Flags = kFlags;
  ofn.lCustData = (LPARAM)&copy;
  ofn.lpfnHook = save_hook;
  ofn.lpTemplateName = MAKEINTRESOURCEA(kTemplate);
  if (!GetSaveFileNameA(&ofn)) {
    CommDlgExtendedError();
    return -1;
  }
  copy.format = (int32_t)ofn.nFilterIndex;
  *request = copy;
  return 0;
}
