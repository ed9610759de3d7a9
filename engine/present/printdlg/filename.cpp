// Asking for the print file: the common save dialog with the print files'
// filter, centred over its owner by its hook.
#include <stdio.h>
#include <string.h>

#include "commdlg.h"
#include "core/api/rzmessage.h"
#include "kvstg.h"
#include "osfile.h"
#include "present/api/rzpreview.h"
#include "printdlg_local.h"
#include "shwinui.h"

using namespace rzprintdlg;

namespace {

constexpr DWORD kFlags = OFN_NOREADONLYRETURN | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK | OFN_SHOWHELP | OFN_NOCHANGEDIR |
                         OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
constexpr DWORD kNameSize = 256;

}  // namespace

extern "C" KVEXPORT UINT_PTR KVAPI RZ_Print_Filename_Proc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) shCenterWindow(dialog);
  return 0;
}

extern "C" int rzPrintFileNamePrompt(RZ_INSTANCE* in, HWND owner, char* name) {
  char* filter = rzFormatMessage(in->pool, in->sub, kFileFilter);
  char* title = rzFormatMessage(in->pool, in->sub, kFileTitle);
  int chosen = 0;
  if (filter && title) {
    // The tabs stand for the zero bytes between the filter's parts; the
    // last one leaves the second zero that ends the list.
    for (char* p = filter; *p; ++p)
      if (*p == '\t') *p = 0;
    char file[kNameSize] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kNameSize;
    ofn.lpstrTitle = title;
    ofn.Flags = kFlags;
    ofn.lpfnHook = RZ_Print_Filename_Proc;
    chosen = osFileGetSaveFileName(&ofn) ? 1 : 0;
    if (chosen) snprintf(name, kNameSize, "%s", file);
  }
  if (filter) kvstg_fee(in->pool, filter);
  if (title) kvstg_fee(in->pool, title);
  return chosen;
}
