// Test support for the window manager: a window class whose procedure
// records every message it gets (from any thread) and answers what a test
// set for a message, else what the default procedure answers.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kvplat_clock.h"
#include "kvplat_input.h"
#include "rect_compare.h"
#include "winuser.h"
#include "wm_names.h"

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wparam;
  bool operator==(const Seen&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Seen& s) {
  const char* name = wm_message_name(s.msg);
  os << "{" << (void*)s.hwnd << ", ";
  if (name)
    os << name;
  else
    os << "0x" << std::hex << s.msg << std::dec;
  return os << ", " << s.wparam << "}";
}

class Recorder {
 public:
  static Recorder& get() {
    static Recorder r;
    return r;
  }
  void clear() {
    std::lock_guard<std::mutex> l(mu_);
    seen_.clear();
    answers_.clear();
  }
  void answer(UINT msg, LRESULT result) {
    std::lock_guard<std::mutex> l(mu_);
    answers_[msg] = result;
  }
  std::vector<Seen> seen() {
    std::lock_guard<std::mutex> l(mu_);
    return seen_;
  }
  // The messages seen among the given ones, in order.
  std::vector<Seen> seen_of(std::initializer_list<UINT> msgs) {
    std::vector<Seen> out;
    for (const Seen& s : seen())
      for (UINT m : msgs)
        if (s.msg == m) out.push_back(s);
    return out;
  }
  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    Recorder& r = get();
    {
      std::lock_guard<std::mutex> l(r.mu_);
      r.seen_.push_back(Seen{hwnd, msg, wparam});
      auto it = r.answers_.find(msg);
      if (it != r.answers_.end()) return it->second;
    }
    return DefWindowProcA(hwnd, msg, wparam, lparam);
  }

 private:
  std::mutex mu_;
  std::vector<Seen> seen_;
  std::map<UINT, LRESULT> answers_;
};

// Registers a class of the name with the procedure and nothing else.
inline ATOM register_plain_class(LPCSTR name, WNDPROC proc) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  return RegisterClassA(&wc);
}

inline constexpr const char* kRecorderClass = "KvRecorder";
inline constexpr int kRecorderWndExtra = 8;
inline constexpr int kRecorderClsExtra = 4;

// Registers the recording class (once per process) and starts every test
// with an empty record and the real clock.
class WmTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Recorder::proc;
    wc.cbWndExtra = kRecorderWndExtra;
    wc.cbClsExtra = kRecorderClsExtra;
    wc.lpszClassName = kRecorderClass;
    RegisterClassA(&wc);  // already there when an earlier suite registered it
  }
  void SetUp() override {
    SetActiveWindow(nullptr);
    Recorder::get().clear();
  }
  void TearDown() override {
    for (HWND h : made_) DestroyWindow(h);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    kvplat_clock_set_virtual(0);
    Recorder::get().clear();
  }
  // A window of the recording class; destroyed after the test.
  HWND make(DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr, LPVOID param = nullptr, UINT id = 0) {
    return make_at(style, parent, CW_USEDEFAULT, CW_USEDEFAULT, 100, 50, id, param);
  }
  // The same with the position and size given.
  HWND make_at(DWORD style, HWND parent, int x, int y, int cx, int cy, UINT id = 0, LPVOID param = nullptr,
               LPCSTR cls = kRecorderClass, DWORD exstyle = 0) {
    HWND h = CreateWindowExA(exstyle, cls, "title", style, x, y, cx, cy, parent, (HMENU)(ULONG_PTR)id, nullptr,
                             param);
    if (h) made_.push_back(h);
    return h;
  }
  // Takes and dispatches what the queue holds (WM_PAINT included, which the
  // recording procedure validates through the default procedure).
  void pump() {
    MSG m;
    for (int i = 0; i < 1000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // Injects the key pressed and released while Alt is held.
  void alt_key(UINT vk) {
    kvplat_input_key(VK_MENU, TRUE);
    kvplat_input_key(vk, TRUE);
    kvplat_input_key(vk, FALSE);
    kvplat_input_key(VK_MENU, FALSE);
  }
  std::vector<Seen> log() { return Recorder::get().seen(); }
  void forget() { Recorder::get().clear(); }

 private:
  std::vector<HWND> made_;
};

// A rectangle as "left,top,right,bottom".
inline std::string str(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The bounds of a window's update region, or "none".
inline std::string update_of(HWND h) {
  RECT r = {};
  return GetUpdateRect(h, &r, FALSE) ? str(r) : "none";
}
