// The window procedures of the system controls (listed as classes in
// classes.cpp).
#ifndef KV_USER_CONTROLS_H
#define KV_USER_CONTROLS_H
#include "winuser.h"

LRESULT CALLBACK kv_edit_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK kv_listbox_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// The bytes of window data each control keeps: its state record at offset 0.
constexpr int kControlWndExtra = 4;

// The record a control keeps at offset 0 of its window bytes.
template <typename T>
T* control_record(HWND hwnd) {
  return (T*)(LONG_PTR)GetWindowLongA(hwnd, 0);
}
// The window procedure of a control whose record is a T: WM_NCCREATE makes
// the record, WM_NCDESTROY frees it, and every message in between goes to
// handle.
template <typename T>
LRESULT control_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, T* (*make)(HWND, const CREATESTRUCTA*),
                     LRESULT (*handle)(T&, UINT, WPARAM, LPARAM)) {
  if (msg == WM_NCCREATE) {
    SetWindowLongA(hwnd, 0, (LONG)(LONG_PTR)make(hwnd, (const CREATESTRUCTA*)lparam));
    return DefWindowProcA(hwnd, msg, wparam, lparam);
  }
  T* record = control_record<T>(hwnd);
  if (msg == WM_NCDESTROY && record) {
    SetWindowLongA(hwnd, 0, 0);
    delete record;
    record = nullptr;
  }
  return record ? handle(*record, msg, wparam, lparam) : DefWindowProcA(hwnd, msg, wparam, lparam);
}

// WM_COMMAND to the parent of a control: its id and the code in wParam, the
// control in lParam.
void control_notify(HWND hwnd, WORD code);

// The height of a line of text in the font (nullptr: the system font).
int control_line_height(HANDLE font);
// TRUE while the key is down, as of the message being handled.
bool control_key_down(int vk);

#endif
