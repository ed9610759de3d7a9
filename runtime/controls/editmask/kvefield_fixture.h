// Test support of the edit mask: fields of the class "KVEDIT70" under a
// parent that records the notifications, each field in a pool of the test.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include <fstream>

#include "controls/shr/kveclasses.h"
#include "kvplat_base.h"
#include "kvplat_input.h"
#include "kvedit.h"
#include "kvefield.h"
#include "controls/api/kvshr.h"
#include "shprofile.h"

class FieldTest : public ::testing::Test {
 public:
  static std::vector<WORD>& codes() {
    static std::vector<WORD> list;
    return list;
  }
  static LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_COMMAND) {
      codes().push_back(HIWORD(wparam));
      return 0;
    }
    return DefWindowProcA(hwnd, msg, wparam, lparam);
  }
  static void SetUpTestSuite() {
    // The test program stands in for the runtime library.
    KVSHR_Instance = GetModuleHandleA(nullptr);
    WNDCLASSA probe;
    if (!GetClassInfoA(KVSHR_Instance, "KVEDIT70", &probe)) {
      ASSERT_EQ(1, kveRegisterClasses());
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = parent_proc;
    wc.lpszClassName = "KveParent";
    RegisterClassA(&wc);
  }
  void SetUp() override {
    pool_ = kvstg_begin(0);
    ASSERT_TRUE(pool_);
    parent_ = CreateWindowExA(0, "KveParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(parent_);
    codes().clear();
  }
  void TearDown() override {
    DestroyWindow(parent_);
    for (const std::string& key : intl_keys_) WriteProfileStringA("intl", key.c_str(), nullptr);
    if (!intl_keys_.empty()) kveLoadLocale();
    kvstg_end(pool_);
  }
  // A field of the type with the mask, and the creation flags.
  HWND field(int type, const char* mask, DWORD flags = 0, const char* value = nullptr) {
    KVE_CREATE c = {pool_, nullptr, 0, mask, (KVE_DATATYPE)type, value, nullptr, 0, nullptr, flags};
    return CreateWindowExA(0, "KVEDIT70", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 20, parent_, (HMENU)100,
                           KVSHR_Instance, &c);
  }
  static std::string text(HWND w) {
    char buffer[512] = "";
    GetWindowTextA(w, buffer, sizeof buffer);
    return buffer;
  }
  // A setting of the "intl" section for this test; the locale is read again.
  void intl(const char* key, const char* value) {
    WriteProfileStringA("intl", key, value);
    intl_keys_.push_back(key);
    kveLoadLocale();
  }
  // The formatted text of a value, the record freed.
  std::string formatted(HWND w, const void* value, DWORD* flags = nullptr, DWORD* first = nullptr) {
    KVE_FORMATTED* r = KVE_FmtFormatData(w, value);
    if (!r) return "<null>";
    std::string out = r->text;
    if (flags) *flags = r->flags;
    if (first) *first = r->first_position;
    kvstg_fee(pool_, r);
    return out;
  }
  static SH_TIME date(int y, int m, int d) {
    SH_TIME t = {};
    t.year = (int16_t)(y - 1900);
    t.month = (uint8_t)(m - 1);
    t.day = (uint8_t)d;
    t.hour = SH_NO_TIME;
    return t;
  }
  static SH_TIME time_of(int h, int mi, int s = 0, int us = 0) {
    SH_TIME t = {};
    t.year = SH_NO_DATE;
    t.hour = (uint8_t)h;
    t.minute = (uint8_t)mi;
    t.second = (uint8_t)s;
    t.microsecond = us;
    return t;
  }

  // Keyboard input through the injection API into a field that has the
  // focus, each message dispatched as the message loop does.
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  void focus(HWND w) {
    SetForegroundWindow(parent_);
    SetFocus(w);
    pump();
  }
  static void key(UINT vk) {
    kvplat_input_key(vk, TRUE);
    kvplat_input_key(vk, FALSE);
    pump();
  }
  static void with_control(UINT vk) {
    kvplat_input_key(VK_CONTROL, TRUE);
    key(vk);
    kvplat_input_key(VK_CONTROL, FALSE);
    pump();
  }
  static void type(const char* text) {
    kvplat_input_text(text);
    pump();
  }
  static int caret(HWND w) { return LOWORD(SendMessageA(w, EM_GETSEL, 0, 0)); }
  static void put_caret(HWND w, int at) { SendMessageA(w, EM_SETSEL, at, at); }
  // The beeps recorded so far.
  static int beeps() {
    std::ifstream in(std::string(kvplat_root()) + "/requests.log");
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.rfind("MessageBeep", 0) == 0;
    return n;
  }
  // The changes told to the parent, each opened by EN_UPDATE and closed by
  // EN_CHANGE (those of the edit control itself nest inside); -1 when an
  // update was not closed or a change not opened.
  static int replacements() {
    int open = 0, done = 0;
    for (WORD c : codes()) {
      if (c == 0x0400 && open++ == 0) ++done;
      if (c == 0x0300 && --open < 0) return -1;
    }
    return open == 0 ? done : -1;
  }

  KVSTG_POOL* pool_ = nullptr;
  HWND parent_ = nullptr;
  std::vector<std::string> intl_keys_;
};
