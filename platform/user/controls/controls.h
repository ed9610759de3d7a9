// The window procedures of the system controls (listed as classes in
// classes.cpp).
#ifndef KV_USER_CONTROLS_H
#define KV_USER_CONTROLS_H
#include "winuser.h"

LRESULT CALLBACK kv_edit_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// The bytes of window data each control keeps: its state record at offset 0.
constexpr int kControlWndExtra = 4;

// The record a control keeps at offset 0 of its window bytes.
template <typename T>
T* control_record(HWND hwnd) {
  return (T*)(LONG_PTR)GetWindowLongA(hwnd, 0);
}
// WM_COMMAND to the parent of a control: its id and the code in wParam, the
// control in lParam.
void control_notify(HWND hwnd, WORD code);

// The height of a line of text in the font (nullptr: the system font).
int control_line_height(HANDLE font);
// TRUE while the key is down, as of the message being handled.
bool control_key_down(int vk);

#endif
