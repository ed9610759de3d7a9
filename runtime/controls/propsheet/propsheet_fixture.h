// Test support for the property sheet: page templates written in memory,
// pages that record the notifications they get and answer them as the test
// says, and a modal responder that runs the test's steps each time the
// sheet's loop finds its queue empty.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kvplat_input.h"
#include "kvplat_responder.h"
#include "controls/shr/kvpropsheet.h"
#include "controls/api/kvshr.h"
#include "shell/api/libhooks.h"

// A plain dialog template in memory.
class PageTemplate {
 public:
  PageTemplate(const char* caption, short cx, short cy) {
    put32(WS_CHILD | DS_SETFONT);
    put32(0);
    count_at_ = words_.size();
    words_.push_back(0);
    for (short v : {(short)0, (short)0, cx, cy}) words_.push_back((WORD)v);
    words_.push_back(0);  // no menu
    words_.push_back(0);  // the dialog class
    text(caption);
    words_.push_back(9);
    text("MS Gothic");
  }
  PageTemplate& item(WORD cls, const char* label, WORD id, DWORD style, short x, short y, short cx, short cy) {
    if (words_.size() % 2) words_.push_back(0);  // DWORD aligned
    put32(style | WS_CHILD | WS_VISIBLE);
    put32(0);
    for (short v : {x, y, cx, cy}) words_.push_back((WORD)v);
    words_.push_back(id);
    words_.push_back(0xFFFF);
    words_.push_back(cls);
    text(label);
    words_.push_back(0);
    ++words_[count_at_];
    return *this;
  }
  const void* get() const { return words_.data(); }

  static constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82;

 private:
  void put32(DWORD v) {
    words_.push_back(LOWORD(v));
    words_.push_back(HIWORD(v));
  }
  void text(const char* s) {
    while (*s) words_.push_back((WORD)(unsigned char)*s++);
    words_.push_back(0);
  }
  std::vector<WORD> words_;
  size_t count_at_;
};

// What a page heard: its number, the notification and its parameter.
struct Heard {
  int page;
  UINT code;
  LPARAM param;
  bool operator==(const Heard&) const = default;
};

inline void PrintTo(const Heard& h, std::ostream* os) {
  *os << "{page " << h.page << ", " << (int)(0u - 200u - h.code) << " below PSN_FIRST, " << h.param << "}";
}

class PropSheetTest : public ::testing::Test {
 protected:
  // Page controls: a label with its edit, a check box and a push button.
  static constexpr int kLabel = 100, kEdit = 101, kCheck = 102, kGo = 103;

  static PropSheetTest*& current() {
    static PropSheetTest* t = nullptr;
    return t;
  }

  static INT_PTR CALLBACK page_proc(HWND page, UINT msg, WPARAM wparam, LPARAM lparam) {
    PropSheetTest* t = current();
    if (msg == WM_INITDIALOG) {
      const PROPSHEETPAGEA* record = (const PROPSHEETPAGEA*)lparam;
      SetWindowLongA(page, DWL_USER, (LONG)record->lParam);
      if (t != nullptr && t->on_init_) t->on_init_((int)record->lParam, page);
      return TRUE;
    }
    const int number = (int)GetWindowLongA(page, DWL_USER);
    if (t == nullptr) return FALSE;
    if (msg == WM_NOTIFY) {
      const PSHNOTIFY* n = (const PSHNOTIFY*)lparam;
      t->heard_.push_back(Heard{number, n->hdr.code, n->lParam});
      auto it = t->answers_.find({number, n->hdr.code});
      SetWindowLongA(page, DWL_MSGRESULT, it != t->answers_.end() ? it->second : 0);
      return TRUE;
    }
    if (msg == PSM_QUERYSIBLINGS && number == t->sibling_answer_.first) {
      t->siblings_asked_.push_back({wparam, lparam});
      SetWindowLongA(page, DWL_MSGRESULT, t->sibling_answer_.second);
      return TRUE;
    }
    if (msg == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) t->commands_.push_back({number, LOWORD(wparam)});
    if (msg == WM_USER + 1) t->created_.push_back(number);
    return FALSE;
  }

  // What the sheet's callback was called with: whether there was a window, and the code.
  static std::vector<std::pair<bool, UINT>>& sheet_calls() {
    static std::vector<std::pair<bool, UINT>> calls;
    return calls;
  }
  static int CALLBACK sheet_callback(HWND sheet, UINT msg, LPARAM) {
    sheet_calls().push_back({sheet != nullptr, msg});
    return 0;
  }

  static UINT CALLBACK page_callback(HWND, UINT msg, PROPSHEETPAGEA* record) {
    if (current() != nullptr) current()->callbacks_.push_back({(int)record->lParam, msg});
    return 1;
  }

  // Each time the sheet's loop would wait: the next step, until they run out
  // (then the loop takes its own default).
  static int CALLBACK respond(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
    PropSheetTest* t = static_cast<PropSheetTest*>(ctx);
    t->sheet_ = loop->hwnd;
    if (t->next_ >= t->steps_.size()) return KVPLAT_MODAL_PASS;
    return t->steps_[t->next_++](loop->hwnd, value);
  }

  void SetUp() override {
    self_ = GetModuleHandleA(nullptr);
    ASSERT_EQ(1, KVSHR_Initialize(self_));
    current() = this;
    kvplat_set_modal_responder(respond, this);
    owner_ = CreateWindowExA(0, "static", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, self_,
                             nullptr);
  }
  void TearDown() override {
    kvplat_set_modal_responder(nullptr, nullptr);
    current() = nullptr;
    if (owner_ != nullptr) DestroyWindow(owner_);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    KVSHR_Terminate(0);
  }

  // A page record of number n (its lParam) over the shared template.
  PROPSHEETPAGEA page(int n, const char* title = nullptr, DWORD flags = 0) {
    PROPSHEETPAGEA p = {};
    p.dwSize = sizeof p;
    p.dwFlags = PSP_DLGINDIRECT | PSP_USECALLBACK | flags | (title ? PSP_USETITLE : 0);
    p.hInstance = self_;
    p.pResource = tpl_.get();
    p.pszTitle = title;
    p.pfnDlgProc = page_proc;
    p.lParam = n;
    p.pfnCallback = page_callback;
    return p;
  }
  // A header over the page records.
  PROPSHEETHEADERA header(std::vector<PROPSHEETPAGEA>& pages, DWORD flags = 0, const char* caption = "Sheet") {
    PROPSHEETHEADERA h = {};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_PROPSHEETPAGE | flags;
    h.hwndParent = owner_;
    h.hInstance = self_;
    h.pszCaption = caption;
    h.nPages = (UINT)pages.size();
    h.ppsp = pages.data();
    return h;
  }
  // Runs a modal sheet of n untitled pages through the steps.
  INT_PTR run(int n, DWORD flags, std::vector<std::function<int(HWND, LONG_PTR*)>> steps) {
    std::vector<PROPSHEETPAGEA> pages;
    for (int i = 0; i < n; ++i) pages.push_back(page(i, titles_[i % 4]));
    PROPSHEETHEADERA h = header(pages, flags);
    steps_ = std::move(steps);
    next_ = 0;
    return KVPropertySheet(&h);
  }

  // Steps.
  using Step = std::function<int(HWND, LONG_PTR*)>;
  static Step press(int id) {
    return [id](HWND, LONG_PTR* value) {
      *value = id;
      return KVPLAT_MODAL_CLICK;
    };
  }
  static Step act(std::function<void(HWND)> what) {
    return [what](HWND sheet, LONG_PTR*) {
      what(sheet);
      return KVPLAT_MODAL_RUN;
    };
  }
  static void key(UINT vk) {
    kvplat_input_key(vk, TRUE);
    kvplat_input_key(vk, FALSE);
  }
  static void chord(UINT with, UINT vk) {
    kvplat_input_key(with, TRUE);
    key(vk);
    kvplat_input_key(with, FALSE);
  }
  static void click_at(HWND window, POINT p) {
    ClientToScreen(window, &p);
    kvplat_input_mouse_move(p.x, p.y);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
  }
  static HWND current_page(HWND sheet) { return (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0); }
  static HWND tab(HWND sheet) { return (HWND)SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0); }
  static int selected(HWND sheet) { return (int)SendMessageA(tab(sheet), TCM_GETCURSEL, 0, 0); }
  static int number_of(HWND page) { return page != nullptr ? (int)GetWindowLongA(page, DWL_USER) : -1; }
  static std::string text_of(HWND w) {
    char buf[256] = "";
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
  }
  std::vector<Heard> heard(UINT code) const {
    std::vector<Heard> out;
    for (const Heard& h : heard_)
      if (h.code == code) out.push_back(h);
    return out;
  }

  HINSTANCE self_ = nullptr;
  HWND owner_ = nullptr;
  HWND sheet_ = nullptr;  // the sheet the responder last saw
  PageTemplate tpl_ = PageTemplate("Page", 180, 90)
                          .item(PageTemplate::kStatic, "&Name", kLabel, 0, 6, 6, 40, 10)
                          .item(PageTemplate::kEdit, "text", kEdit, WS_TABSTOP | WS_BORDER, 50, 6, 80, 12)
                          .item(PageTemplate::kButton, "&Check", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 24, 60, 12)
                          .item(PageTemplate::kButton, "&Go", kGo, BS_PUSHBUTTON | WS_TABSTOP, 6, 40, 50, 14);
  const char* titles_[4] = {"General", "Colour", "Font", "Extra"};
  std::map<std::pair<int, UINT>, LONG> answers_;
  std::vector<Heard> heard_;
  std::vector<std::pair<int, int>> commands_;  // page and id of the clicks the pages heard
  std::vector<int> created_;
  std::vector<std::pair<int, UINT>> callbacks_;
  std::function<void(int, HWND)> on_init_;
  std::pair<int, LONG> sibling_answer_ = {-1, 0};  // the page that answers PSM_QUERYSIBLINGS, and how
  std::vector<std::pair<WPARAM, LPARAM>> siblings_asked_;
  std::vector<Step> steps_;
  size_t next_ = 0;
};
