// The input-method manager's part of a window's end: its association goes
// with it (called by the window manager, with its lock held).
#ifndef KVPLAT_INTERNAL_IMM_WINDOW_H
#define KVPLAT_INTERNAL_IMM_WINDOW_H
#include "windef.h"

void imm_window_gone(HWND window);

#endif
