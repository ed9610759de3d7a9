/*
 * Keeps each thread's last common-dialog error code, starting at 0.
 */
#include "comdlg_error.h"

#include "commdlg.h"

namespace {

thread_local DWORD g_error = 0;

}  // namespace

void kvcomdlg::set_error(DWORD code) { g_error = code; }

DWORD WINAPI CommDlgExtendedError(void) { return g_error; }
