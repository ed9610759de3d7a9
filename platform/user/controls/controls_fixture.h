// Test support for the controls: a parent window that records the
// notifications and owner-draw requests its controls send, and answers
// WM_MEASUREITEM with a height the test sets.
#pragma once
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "globalmem.h"
#include "winuser.h"

struct Note {
  WORD id;
  WORD code;
  bool operator==(const Note&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Note& n) {
  return os << "{" << n.id << ", 0x" << std::hex << n.code << std::dec << "}";
}

struct ParentLog {
  std::vector<Note> notes;
  std::vector<MEASUREITEMSTRUCT> measured;
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<DELETEITEMSTRUCT> deleted;
  std::vector<COMPAREITEMSTRUCT> compared;
  UINT item_height = 20;  // the answer to WM_MEASUREITEM
};

inline ParentLog& parent_log() {
  static ParentLog log;
  return log;
}

inline LRESULT CALLBACK recording_parent(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ParentLog& log = parent_log();
  switch (msg) {
    case WM_COMMAND: log.notes.push_back(Note{LOWORD(wp), HIWORD(wp)}); return 0;
    case WM_MEASUREITEM: {
      auto* mi = (MEASUREITEMSTRUCT*)lp;
      mi->itemHeight = log.item_height;
      log.measured.push_back(*mi);
      return TRUE;
    }
    case WM_DRAWITEM: log.drawn.push_back(*(DRAWITEMSTRUCT*)lp); return TRUE;
    case WM_DELETEITEM: log.deleted.push_back(*(DELETEITEMSTRUCT*)lp); return TRUE;
    case WM_COMPAREITEM: {
      // Items compare by their values.
      auto* ci = (COMPAREITEMSTRUCT*)lp;
      log.compared.push_back(*ci);
      return ci->itemData1 < ci->itemData2 ? -1 : ci->itemData1 > ci->itemData2 ? 1 : 0;
    }
    default: return DefWindowProcA(h, msg, wp, lp);
  }
}

// Each test gets a parent window; controls made with make() are its children
// with id 7 and go with it.
class ControlTest : public ::testing::Test {
 protected:
  static constexpr WORD kId = 7;
  void SetUp() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = recording_parent;
    wc.lpszClassName = "KvCtlParent";
    RegisterClassA(&wc);  // there already after the first test
    parent_ =
        CreateWindowExA(0, "KvCtlParent", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent_);
    parent_log() = ParentLog();
  }
  void TearDown() override {
    DestroyWindow(parent_);
    parent_log() = ParentLog();
  }
  HWND make(LPCSTR cls, DWORD style, LPCSTR text = "", int width = 200, int height = 48) {
    HWND h =
        CreateWindowExA(0, cls, text, WS_CHILD | style, 0, 0, width, height, parent_, (HMENU)kId, nullptr, nullptr);
    EXPECT_TRUE(h) << cls;
    return h;
  }
  // The notification codes the parent got since the last call.
  std::vector<WORD> codes() {
    std::vector<WORD> out;
    for (const Note& n : parent_log().notes) {
      EXPECT_EQ(kId, n.id);
      out.push_back(n.code);
    }
    parent_log().notes.clear();
    return out;
  }
  static std::string text(HWND h) {
    char buf[512];
    int n = GetWindowTextA(h, buf, sizeof buf);
    return std::string(buf, (size_t)n);
  }
  static void type(HWND h, const std::string& bytes) {
    for (unsigned char c : bytes) SendMessageA(h, WM_CHAR, c, 0);
  }
  static void key(HWND h, UINT vk) { SendMessageA(h, WM_KEYDOWN, vk, 0); }
  static void put_clipboard_text(const char* s) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, strlen(s) + 1);
    strcpy((char*)GlobalLock(mem), s);
    GlobalUnlock(mem);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, mem);
    CloseClipboard();
  }
  static std::string clipboard_text() {
    std::string s;
    if (!OpenClipboard(nullptr)) return "<not open>";
    if (HANDLE mem = GetClipboardData(CF_TEXT)) {
      s = (const char*)GlobalLock(mem);
      GlobalUnlock(mem);
    } else {
      s = "<none>";
    }
    CloseClipboard();
    return s;
  }
  HWND parent_ = nullptr;
};
