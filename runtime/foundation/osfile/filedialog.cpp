// The open and save dialogs of the runtime library: Explorer style on
// Windows version 4 and later.
#include "commdlg.h"
#include "osfile.h"
#include "sysinfoapi.h"

namespace {

void explorer_style(OPENFILENAMEA* ofn) {
  if (LOBYTE(LOWORD(GetVersion())) >= 4) ofn->Flags |= OFN_EXPLORER;
}

}  // namespace

int KVAPI osFileGetOpenFileName(OPENFILENAMEA* ofn) {
  explorer_style(ofn);
  return GetOpenFileNameA(ofn);
}

int KVAPI osFileGetSaveFileName(OPENFILENAMEA* ofn) {
  explorer_style(ofn);
  return GetSaveFileNameA(ofn);
}
