// Test support of the tooltip's tests: a visible owner window whose tools a
// tip serves, the mouse moved over it and the virtual clock run, and what
// the owner was told.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "kvplat_clock.h"
#include "kvplat_input.h"
#include "controls/api/kvshr.h"
#include "kvtooltip.h"
#include "shell/api/libhooks.h"

namespace tiptest {

constexpr int kOwnerX = 100, kOwnerY = 100;
constexpr UINT_PTR kToolA = 1, kToolB = 2, kCallbackTool = 3;

// What the tools' window was told, and how it answers the need-text request.
struct OwnerLog {
  std::vector<UINT> codes;
  LPSTR answer_text = nullptr;   // the text pointer answered
  const char* fill = nullptr;    // or a text written into the record's buffer
  HINSTANCE answer_module = nullptr;
};
inline OwnerLog* g_log = nullptr;

inline LRESULT CALLBACK owner_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NOTIFY && g_log != nullptr) {
    NMHDR* head = (NMHDR*)lp;
    g_log->codes.push_back(head->code);
    if (head->code == TTN_NEEDTEXTA) {
      NMTTDISPINFOA* ask = (NMTTDISPINFOA*)lp;
      EXPECT_EQ(ask->lpszText, ask->szText) << "the text pointer is preset to the buffer";
      if (g_log->fill) strcpy(ask->szText, g_log->fill);
      if (g_log->answer_text) ask->lpszText = g_log->answer_text;
      ask->hinst = g_log->answer_module;
    }
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

class Tooltip : public ::testing::Test {
 protected:
  void SetUp() override {
    self_ = GetModuleHandleA(nullptr);
    ASSERT_EQ(1, KVSHR_Initialize(self_));
    kvplat_clock_set_virtual(1);
    g_log = &log_;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = owner_proc;
    wc.hInstance = self_;
    wc.lpszClassName = "KVTooltipOwner";
    RegisterClassA(&wc);
    owner_ = CreateWindowExA(0, "KVTooltipOwner", "owner", WS_POPUP | WS_VISIBLE, kOwnerX, kOwnerY, 400, 300, nullptr,
                             nullptr, self_, nullptr);
    ASSERT_NE(nullptr, owner_);
    SetActiveWindow(owner_);
    tip_ = make_tip(0);
  }
  void TearDown() override {
    DestroyWindow(tip_);
    DestroyWindow(owner_);
    UnregisterClassA("KVTooltipOwner", self_);
    pump();
    g_log = nullptr;
    kvplat_clock_set_virtual(0);
    KVSHR_Terminate(0);
  }

  HWND make_tip(DWORD style) {
    return CreateWindowExA(0, KV_TOOLTIP_CLASS, nullptr, style, 0, 0, 0, 0, owner_, nullptr, self_, nullptr);
  }
  TOOLINFOA tool(UINT_PTR id, RECT r, LPSTR text, UINT flags = TTF_SUBCLASS) const {
    TOOLINFOA t = {};
    t.cbSize = sizeof t;
    t.uFlags = flags;
    t.hwnd = owner_;
    t.uId = id;
    t.rect = r;
    t.hinst = self_;
    t.lpszText = text;
    return t;
  }
  LRESULT add(HWND tip, TOOLINFOA t) { return SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&t); }
  void add_two_tools(HWND tip) {
    ASSERT_EQ(1, add(tip, tool(kToolA, {0, 0, 100, 100}, (LPSTR) "Tip A")));
    ASSERT_EQ(1, add(tip, tool(kToolB, {100, 0, 200, 100}, (LPSTR) "Tip B")));
  }
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  // Moves the mouse to a client point of the owner; the subclassed owner
  // relays the move to the tip.
  void move(int x, int y) {
    kvplat_input_mouse_move(kOwnerX + x, kOwnerY + y);
    pump();
  }
  // Lets the virtual clock run, in steps finer than any timer.
  static void wait(DWORD ms) {
    for (DWORD done = 0; done < ms; done += 10) {
      kvplat_clock_advance(ms - done < 10 ? ms - done : 10);
      pump();
    }
  }
  std::string shown(HWND tip) const {
    if (!IsWindowVisible(tip)) return "";
    char text[100] = "";
    GetWindowTextA(tip, text, sizeof text);
    return text;
  }
  RECT tip_rect(HWND tip) const {
    RECT r;
    GetWindowRect(tip, &r);
    return r;
  }
  SIZE extent(HWND tip, const char* text) const {
    HDC dc = GetDC(tip);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(tip, WM_GETFONT, 0, 0));
    SIZE s;
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &s);
    SelectObject(dc, old);
    ReleaseDC(tip, dc);
    return s;
  }
  int count(UINT code) const {
    int n = 0;
    for (UINT c : log_.codes) n += c == code;
    return n;
  }

  // The tip of the first of two tools, shown over its tool and painted:
  // the background inside its edge and its text in the colours given.
  void check_paint(COLORREF background, COLORREF text_colour) {
    add_two_tools(tip_);
    move(50, 40);
    wait(750);
    ASSERT_EQ(shown(tip_), "Tip A");
    InvalidateRect(tip_, nullptr, TRUE);
    UpdateWindow(tip_);
    HDC dc = GetDC(tip_);
    RECT r;
    GetClientRect(tip_, &r);
    EXPECT_EQ(GetPixel(dc, 1, r.bottom / 2), background) << "inside the edge";
    EXPECT_EQ(GetPixel(dc, r.right - 2, 2), background);
    EXPECT_NE(GetPixel(dc, 0, r.bottom / 2), background) << "the edge";
    bool text = false;
    for (int x = 3; x < r.right - 3 && !text; ++x)
      for (int y = 3; y < r.bottom - 3 && !text; ++y) text = GetPixel(dc, x, y) == text_colour;
    EXPECT_TRUE(text) << "the text in its colour";
    ReleaseDC(tip_, dc);
  }

  HINSTANCE self_ = nullptr;
  HWND owner_ = nullptr, tip_ = nullptr;
  OwnerLog log_;
};

}  // namespace tiptest
