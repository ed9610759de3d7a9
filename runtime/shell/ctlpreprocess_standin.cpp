// UNFINISHED: the common pre-processing of control windows (keyboard
// navigation, mnemonics, idle stamps, automatic drags, colour changes and
// the end of a control's record with its window) belongs to the window
// layer's main window class; this stand-in consumes nothing and gives way
// to its definition once that is built.
#include "ctlprocs_local.h"

extern "C" __attribute__((weak, stdcall)) int32_t FN_CtlPreProcess(HWND, UINT, WPARAM, LPARAM) { return 0; }
