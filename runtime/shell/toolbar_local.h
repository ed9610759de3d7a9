// The toolbar files' shared helpers.
#pragma once

#include "fnactive_local.h"
#include "fntoolbar.h"

// Window longs of fixed and floating bar windows: the manager, the list of
// the groups in the window.
enum { FN_TB_LONG_MANAGER = 0, FN_TB_LONG_GROUPS = 4 };

// The groups of a bar window (none for another window).
inline SH_LIST* fn_tb_groups_of(HWND bar) { return bar ? (SH_LIST*)GetWindowLongA(bar, FN_TB_LONG_GROUPS) : nullptr; }
inline FN_TOOLBAR* fn_tb_manager_of(HWND bar) { return bar ? (FN_TOOLBAR*)GetWindowLongA(bar, FN_TB_LONG_MANAGER) : nullptr; }
// Sends a notification (code in the high word) to the manager's notification window.
void fn_tb_notify(FN_TOOLBAR* tb, uint16_t code, uint16_t low, HWND window);
// The fixed bar window of a docked alignment, none when there is none.
HWND fn_tb_bar_window(FN_TOOLBAR* tb, uint16_t alignment);
// The number of distinct rows among a bar window's groups, and the highest row (-1 when empty).
int fn_tb_row_count(HWND bar);
int fn_tb_highest_row(HWND bar);
// Frees a group taken out of the manager's list with its items.
void fn_tb_free_group(FN_TOOLBAR* tb, FN_TOOLGROUP* group);
// Sorts a bar window's groups by row, offset, set and bar index.
void fn_tb_sort_bar(HWND bar);
// The client rectangle of the frame (or the stored layout rectangle).
RECT fn_tb_frame_client(FN_TOOLBAR* tb);
