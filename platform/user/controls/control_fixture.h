// Test support for the controls: a parent window that records what its
// controls tell it (WM_COMMAND, WM_HSCROLL, WM_VSCROLL, WM_DRAWITEM).
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "commctrl.h"
#include "rect_compare.h"
#include "winbtn.h"
#include "winuser.h"

struct Told {
  UINT msg;
  WORD low;   // of wParam: the control id, or the scroll code
  WORD high;  // of wParam: the notification code, or the scroll position
  HWND from;  // lParam: the control (WM_DRAWITEM: the item's window)
  DRAWITEMSTRUCT item;
  LRESULT then;  // scroll messages: the control's TBM_GETPOS while it tells
  bool operator==(const Told& o) const { return msg == o.msg && low == o.low && high == o.high && from == o.from; }
};

inline std::ostream& operator<<(std::ostream& os, const Told& t) {
  return os << "{0x" << std::hex << t.msg << std::dec << ", " << t.low << ", " << t.high << ", " << (void*)t.from
            << "}";
}

class ParentedControlTest : public ::testing::Test {
 protected:
  static std::vector<Told>& told() {
    static std::vector<Told> list;
    return list;
  }
  static LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_COMMAND || msg == WM_HSCROLL || msg == WM_VSCROLL || msg == WM_DRAWITEM) {
      Told t = {msg, LOWORD(wparam), HIWORD(wparam), (HWND)lparam, {}, 0};
      if (msg != WM_COMMAND && msg != WM_DRAWITEM) t.then = SendMessageA((HWND)lparam, TBM_GETPOS, 0, 0);
      if (msg == WM_DRAWITEM) {
        t.item = *(const DRAWITEMSTRUCT*)lparam;
        t.from = t.item.hwndItem;
      }
      told().push_back(t);
      return msg == WM_DRAWITEM;
    }
    return DefWindowProcA(hwnd, msg, wparam, lparam);
  }
  static void SetUpTestSuite() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = parent_proc;
    wc.lpszClassName = "KvControlParent";
    RegisterClassA(&wc);  // already there when an earlier suite registered it
  }
  void SetUp() override {
    parent_ = CreateWindowExA(0, "KvControlParent", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(parent_);
    told().clear();
  }
  void TearDown() override {
    DestroyWindow(parent_);
    told().clear();
  }
  // A child control of the parent with id 100 unless given.
  HWND make(LPCSTR cls, DWORD style, int width = 80, int height = 20, int id = 100, LPCSTR text = "") {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, height, parent_,
                           (HMENU)(ULONG_PTR)id, nullptr, nullptr);
  }
  // What the parent was told, of one message, since the last forget().
  static std::vector<Told> of(UINT msg) {
    std::vector<Told> out;
    for (const Told& t : told())
      if (t.msg == msg) out.push_back(t);
    return out;
  }
  static void forget() { told().clear(); }
  static Told command(HWND from, WORD code) { return Told{WM_COMMAND, 100, code, from, {}, 0}; }
  static Told scroll(UINT msg, HWND from, WORD code, WORD pos = 0) { return Told{msg, code, pos, from, {}, 0}; }
  static LPARAM at(int x, int y) { return MAKELPARAM(x, y); }
  // Dispatches what the queue holds (the controls' timers).
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }

  HWND parent_ = nullptr;
};
