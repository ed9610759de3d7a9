// Test support for the header and the list view: a shown parent window at
// the screen's top left that records every WM_NOTIFY it gets (code and the
// record's fields) and answers each code as the test says.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kvplat_clock.h"
#include "kvplat_input.h"
#include "controls/api/kvshr.h"
#include "shell/api/libhooks.h"

struct Note {
  UINT code;
  int item;
  int sub;    // list view: sub-item; header: button
  int value;  // header: the record's width (-1 none); list view: new state
  int old;    // list view: old state
  bool operator==(const Note&) const = default;
};

inline void PrintTo(const Note& n, std::ostream* os) {
  *os << "{" << (int)n.code << ", " << n.item << ", " << n.sub << ", " << n.value << ", " << n.old << "}";
}

class ViewsTest : public ::testing::Test {
 protected:
  static constexpr int kParentWidth = 600, kParentHeight = 400;

  static ViewsTest*& current() {
    static ViewsTest* t = nullptr;
    return t;
  }
  static LRESULT CALLBACK parent_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    ViewsTest* t = current();
    if (m == WM_NOTIFY && t != nullptr) return t->on_notify((NMHDR*)lp);
    if (m == WM_COMMAND && t != nullptr) t->commands_.push_back(HIWORD(wp));
    if (t != nullptr && t->owner_draw_ && (m == WM_MEASUREITEM || m == WM_DRAWITEM || m == WM_DELETEITEM)) {
      if (m == WM_DELETEITEM) ++t->deleted_;
      HWND control = m == WM_MEASUREITEM ? GetDlgItem(w, (int)((MEASUREITEMSTRUCT*)lp)->CtlID)
                     : m == WM_DRAWITEM  ? ((DRAWITEMSTRUCT*)lp)->hwndItem
                                         : ((DELETEITEMSTRUCT*)lp)->hwndItem;
      return control != nullptr ? SendMessageA(control, m, wp, lp) : 0;
    }
    if (m == WM_DRAWITEM && t != nullptr && t->drawn_ != nullptr) {
      t->drawn_->push_back(*(const DRAWITEMSTRUCT*)lp);
      return TRUE;
    }
    if (m == WM_ERASEBKGND) {
      RECT r;
      GetClientRect(w, &r);
      FillRect((HDC)wp, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
      return 1;
    }
    return DefWindowProcA(w, m, wp, lp);
  }

  void SetUp() override {
    self_ = GetModuleHandleA(nullptr);
    ASSERT_EQ(1, KVSHR_Initialize(self_));
    kvplat_clock_set_virtual(1);
    current() = this;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = parent_proc;
    wc.hInstance = self_;
    wc.lpszClassName = "KVViewsParent";
    RegisterClassA(&wc);
    parent_ = CreateWindowExA(0, "KVViewsParent", "parent", WS_POPUP | WS_VISIBLE, 0, 0, kParentWidth,
                              kParentHeight, nullptr, nullptr, self_, nullptr);
    ASSERT_NE(nullptr, parent_);
    SetActiveWindow(parent_);
  }
  void TearDown() override {
    DestroyWindow(parent_);
    UnregisterClassA("KVViewsParent", self_);
    pump();
    current() = nullptr;
    kvplat_clock_set_virtual(0);
    KVSHR_Terminate(0);
  }

  // What a notification is recorded as and answered with; a test may
  // replace the recorder (the list view's records differ from the
  // header's) and set answers by code.
  virtual Note record(const NMHDR* head) {
    const NMHEADERA* h = (const NMHEADERA*)head;
    const bool header_record = head->code <= HDN_ITEMCHANGINGA && head->code >= HDN_TRACKA;
    if (!header_record) return Note{head->code, -1, -1, -1, 0};
    const int width = h->pitem != nullptr && (h->pitem->mask & HDI_WIDTH) ? h->pitem->cxy : -1;
    return Note{head->code, h->iItem, h->iButton, width, 0};
  }
  LRESULT on_notify(NMHDR* head) {
    notes_.push_back(record(head));
    if (on_note_) {
      LRESULT r = 0;
      if (on_note_(head, &r)) return r;
    }
    auto a = answers_.find(head->code);
    return a == answers_.end() ? 0 : a->second;
  }

  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // Mouse actions at client points of the parent (which sits at the
  // screen's origin without a frame).
  static void move_to(int x, int y) {
    kvplat_input_mouse_move(x, y);
    pump();
  }
  static void button(int which, bool down) {
    kvplat_input_mouse_button(which, down);
    pump();
  }
  static void click(int x, int y, int which = KVPLAT_MOUSE_LEFT) {
    move_to(x, y);
    button(which, true);
    button(which, false);
  }
  static void key(UINT vk) {
    kvplat_input_key(vk, TRUE);
    pump();
    kvplat_input_key(vk, FALSE);
    pump();
  }
  static void advance(DWORD ms) {
    kvplat_clock_advance(ms);
    pump();
  }
  // The height of the stock variable-pitch font the controls start with.
  static int font_height(HWND window) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return tm.tmHeight;
  }
  static COLORREF pixel_of(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
  }
  std::vector<UINT> codes() const {
    std::vector<UINT> c;
    for (const Note& n : notes_) c.push_back(n.code);
    return c;
  }

  HINSTANCE self_ = nullptr;
  HWND parent_ = nullptr;
  std::vector<Note> notes_;
  std::map<UINT, LRESULT> answers_;
  // The notification codes of the WM_COMMAND messages the parent got.
  std::vector<WORD> commands_;
  // Where WM_DRAWITEM records go, when a test asks for them.
  std::vector<DRAWITEMSTRUCT>* drawn_ = nullptr;
  // The owner-draw messages go on to the control that sent them (a list box
  // drawn by itself), the deletions counted.
  bool owner_draw_ = false;
  int deleted_ = 0;
  // Runs before the answer table; answering true uses *result.
  std::function<bool(NMHDR*, LRESULT*)> on_note_;
};
