// The window procedures of the system controls (listed as classes in
// classes.cpp).
#ifndef KV_USER_CONTROLS_H
#define KV_USER_CONTROLS_H
#include <new>
#include <string_view>

#include "errhandlingapi.h"
#include "winuser.h"

LRESULT CALLBACK kv_edit_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK kv_listbox_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK kv_button_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK kv_scrollbar_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK kv_static_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK kv_progress_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK kv_trackbar_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK kv_combobox_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK kv_combolbox_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// The bytes of window data each control keeps: its state record at offset 0.
constexpr int kControlWndExtra = 4;

// The record a control keeps at offset 0 of its window bytes.
template <typename T>
T* control_record(HWND hwnd) {
  return (T*)(LONG_PTR)GetWindowLongA(hwnd, 0);
}
// What a control of record type T does with its messages.
template <typename T>
struct ControlOps {
  T* (*make)(HWND, const CREATESTRUCTA*);
  LRESULT (*handle)(T&, UINT, WPARAM, LPARAM);
  // The answer when memory runs out while handling a message (the control
  // notifies its parent of it); the record is as it was before the message.
  LRESULT (*no_memory)(T&);
};

// The window procedure of a control whose record is a T: WM_NCCREATE makes
// the record (FALSE when there is no memory for it or the window has no
// bytes to keep it in), WM_NCDESTROY frees it, and every message in between
// goes to the handler.
template <typename T>
LRESULT control_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, const ControlOps<T>& ops) {
  if (msg == WM_NCCREATE) {
    T* made = nullptr;
    try {
      made = ops.make(hwnd, (const CREATESTRUCTA*)lparam);
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    SetLastError(0);
    SetWindowLongA(hwnd, 0, (LONG)(LONG_PTR)made);
    if (GetLastError() != 0) {
      delete made;
      return FALSE;
    }
    return DefWindowProcA(hwnd, msg, wparam, lparam);
  }
  T* record = control_record<T>(hwnd);
  if (msg == WM_NCDESTROY && record) {
    SetWindowLongA(hwnd, 0, 0);
    delete record;
    record = nullptr;
  }
  if (!record) return DefWindowProcA(hwnd, msg, wparam, lparam);
  try {
    return ops.handle(*record, msg, wparam, lparam);
  } catch (const std::bad_alloc&) {
    return ops.no_memory(*record);
  }
}

// WM_COMMAND to the parent of a control: its id and the code in wParam, the
// control in lParam.
void control_notify(HWND hwnd, WORD code);

// The height of a line of text in the font (nullptr: the system font).
int control_line_height(HANDLE font);
// The width of a code page 932 text in the font.
int control_text_width(HANDLE font, std::string_view text);
// The margin an edit control keeps on each side of its text for the font
// (EC_USEFONTINFO): half the average character width of an outline font,
// none for the system font.
int control_font_margin(HANDLE font);
// A press of the mouse: the control takes the focus (when asked) and the
// mouse capture; the release gives the capture back if it still holds it.
void control_hold_mouse(HWND hwnd, bool focus);
void control_free_mouse(HWND hwnd);

// TRUE while the key is down, as of the message being handled.
bool control_key_down(int vk);

#endif
