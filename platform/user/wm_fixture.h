// Test support for the window manager: a window class whose procedure
// records every message it gets (from any thread) and answers what a test
// set for a message, else what the default procedure answers.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <vector>

#include "kvplat_clock.h"
#include "winuser.h"

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wparam;
  bool operator==(const Seen&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{" << (void*)s.hwnd << ", 0x" << std::hex << s.msg << std::dec << ", " << s.wparam << "}";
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
  void SetUp() override { Recorder::get().clear(); }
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
    HWND h = CreateWindowExA(0, kRecorderClass, "title", style, CW_USEDEFAULT, CW_USEDEFAULT, 100, 50, parent,
                             (HMENU)(ULONG_PTR)id, nullptr, param);
    if (h) made_.push_back(h);
    return h;
  }
  std::vector<Seen> log() { return Recorder::get().seen(); }
  void forget() { Recorder::get().clear(); }

 private:
  std::vector<HWND> made_;
};
