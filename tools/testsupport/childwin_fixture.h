// A control in a host window for the tests of the engine's list and
// static children: the control window is subclassed to record the
// children's WM_COMMAND and to answer their colour requests with colours
// of the test's own; lists and statics are made over it with the control's
// instance as creation parameter. The virtual clock runs while a test
// lives.
#ifndef KV_TESTSUPPORT_CHILDWIN_FIXTURE_H
#define KV_TESTSUPPORT_CHILDWIN_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/rzinstance.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "kvplat_clock.h"
#include "kvplat_input.h"
#include "kvrzentries.h"
#include "present/api/rzchildwin.h"
#include "rzcompile_fixture.h"
#include "windows.h"

namespace childwintest {

// A child's WM_COMMAND as the control received it.
struct Command {
  WORD id;
  WORD code;
  HWND from;
};

// The colours the control answers its children with.
constexpr COLORREF kListColour = RGB(0, 128, 64);
constexpr COLORREF kStaticBack = RGB(200, 180, 20);
constexpr COLORREF kStaticText = RGB(10, 10, 90);

struct Recorder {
  std::vector<Command> commands;
  WNDPROC original = nullptr;
  HBRUSH list_brush = nullptr;
};

inline Recorder* g_recorder = nullptr;

inline LRESULT CALLBACK control_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Recorder* r = g_recorder;
  if (!r) return 0;
  switch (message) {
    case WM_COMMAND:
      r->commands.push_back({LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam)});
      return 0;
    case WM_CTLCOLORLISTBOX:
      return reinterpret_cast<LRESULT>(r->list_brush);
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetBkColor(dc, kStaticBack);
      SetTextColor(dc, kStaticText);
      return 0;
    }
    default:
      return CallWindowProcA(r->original, window, message, wparam, lparam);
  }
}

inline LRESULT CALLBACK host_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

inline const char kSource[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0)\n"
    "header(height=0)\nsummary(height=0)\nfooter(height=0)\ndetail(height=25)\n"
    "table(column=(type=char(10) name=s dbname=\"s\"))\n"
    "column(band=detail id=1 name=s x=\"10\" y=\"2\" height=\"20\" width=\"80\")\n";

class Children : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool registered = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = host_proc;
      wc.lpszClassName = "childwin_test_host";
      RegisterClassA(&wc);
      return true;
    }();
    (void)registered;
    kvplat_clock_set_virtual(1);
    g_recorder = &rec_;
    rec_.list_brush = CreateSolidBrush(kListColour);
    char error[RZ_COMPILE_ERROR_SIZE] = {};
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(kSource, error, nullptr, 0));
    ASSERT_NE(in_, nullptr) << error;
    host_ = CreateWindowExA(0, "childwin_test_host", "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, host_,
                              reinterpret_cast<HMENU>(21), nullptr, in_);
    ASSERT_TRUE(host_ && control_);
    rec_.original = reinterpret_cast<WNDPROC>(
        SetWindowLongA(control_, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<uintptr_t>(&control_proc))));
    SetActiveWindow(host_);
    SetFocus(control_);
  }
  void TearDown() override {
    if (GetKeyState(VK_LBUTTON) < 0) kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
    pump();
    if (control_ && IsWindow(control_)) DestroyWindow(control_);
    if (host_) DestroyWindow(host_);
    pump();
    g_recorder = nullptr;
    DeleteObject(rec_.list_brush);
    kvplat_clock_set_virtual(0);
  }
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // Lets the virtual clock run for the time, a millisecond at a step, so
  // that every timer fires when it is due.
  static void wait(DWORD milliseconds) {
    for (DWORD t = 0; t < milliseconds; ++t) {
      kvplat_clock_advance(1);
      pump();
    }
  }

  // The item height of the lists and statics: the default font's text
  // height, external leading and one pixel.
  static int32_t item_height() {
    HDC dc = GetDC(nullptr);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight + tm.tmExternalLeading + 1;
  }

  // A list of the style (besides WS_POPUP) at the screen point, room for
  // the number of whole items, filled with the texts and shown; its
  // "rzprop" is 3, so that it reports as control id 13.
  HWND make_list(const std::vector<std::string>& items, int32_t room, DWORD style = WS_VSCROLL, int32_t x = 100,
                 int32_t y = 100, bool show = true) {
    HWND list = CreateWindowExA(0, RZ_CLASS_LISTBOX, "", WS_POPUP | style, x, y, 120, room * item_height(), control_,
                                nullptr, rzLibrary()->module, in_);
    EXPECT_NE(list, nullptr);
    SetPropA(list, MAKEINTATOM(rzLibrary()->prop_atom), reinterpret_cast<HANDLE>(3));
    fill(list, items);
    if (show) {
      ShowWindow(list, SW_SHOWNA);
      UpdateWindow(list);
    }
    return list;
  }
  static void fill(HWND list, const std::vector<std::string>& items) {
    SendMessageA(list, RZ_LB_RESET, 0, 0);
    for (const std::string& s : items) SendMessageA(list, RZ_LB_ADD, 0, reinterpret_cast<LPARAM>(s.c_str()));
    SendMessageA(list, RZ_LB_ENDFILL, 0, 0);
  }
  static int32_t current(HWND list) { return static_cast<int32_t>(SendMessageA(list, RZ_LB_CURRENT, 0, 0)); }
  static int32_t top(HWND list) { return GetScrollPos(list, SB_VERT); }
  // The item's text through selecting it.
  static std::string item(HWND list, int32_t index) {
    SendMessageA(list, RZ_LB_SELECT, static_cast<WPARAM>(index), 0);
    char buffer[256] = {};
    SendMessageA(list, RZ_LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }

  // A static over the control at the client point.
  HWND make_static(int32_t x = 10, int32_t y = 30, int32_t width = 80, int32_t height = 20) {
    HWND st = CreateWindowExA(0, RZ_CLASS_STATIC, "", WS_CHILD | WS_VISIBLE, x, y, width, height, control_, nullptr,
                              rzLibrary()->module, in_);
    EXPECT_NE(st, nullptr);
    return st;
  }

  // The mouse to a screen point.
  static void mouse_to(int32_t x, int32_t y) {
    kvplat_input_mouse_move(x, y);
    pump();
  }
  static void button(bool down) {
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, down ? TRUE : FALSE);
    pump();
  }
  static COLORREF pixel(HWND window, int32_t x, int32_t y) {
    HDC dc = GetDC(window);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
  }

  Recorder rec_;
  RZ_INSTANCE* in_ = nullptr;
  HWND host_ = nullptr, control_ = nullptr;
};

}  // namespace childwintest

#endif
