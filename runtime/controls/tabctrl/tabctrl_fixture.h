// Test support for the tab control: a control of a given size and style
// in the recording parent, with a known font, and the measures the tests
// compute their expected geometry from.
#pragma once
#include <cstring>
#include <string>

#include "controls/api/kvtabctrl.h"
#include "controls/views/views_fixture.h"

class TabTest : public ViewsTest {
 protected:
  static constexpr int kId = 7;

  void TearDown() override {
    if (tab_ != nullptr) DestroyWindow(tab_);
    if (font_ != nullptr) DeleteObject(font_);
    ViewsTest::TearDown();
  }
  // Notifications recorded with the selection at the moment they are sent
  // (the virtual key for TCN_KEYDOWN).
  Note record(const NMHDR* head) override {
    if (head->code == TCN_KEYDOWN) return Note{head->code, ((const NMTCKEYDOWN*)head)->wVKey, -1, -1, 0};
    return Note{head->code, (int)SendMessageA(head->hwndFrom, TCM_GETCURSEL, 0, 0), -1, -1, 0};
  }
  HWND make(DWORD style, int width, int height, const char* const* labels = nullptr, int count = 0) {
    if (tab_ != nullptr) DestroyWindow(tab_);
    tab_ = CreateWindowExA(0, KV_TABCONTROL_CLASS, nullptr, WS_CHILD | WS_VISIBLE | LOWORD(style), 0, 0, width, height,
                           parent_, (HMENU)kId, self_, (LPVOID)(ULONG_PTR)(style & 0xFFFF0000u));
    if (tab_ == nullptr) return nullptr;
    if (font_ == nullptr) {
      LOGFONTA lf = {};
      lf.lfHeight = -12;
      strcpy(lf.lfFaceName, "Arial");
      font_ = CreateFontIndirectA(&lf);
    }
    SendMessageA(tab_, WM_SETFONT, (WPARAM)font_, 0);
    for (int i = 0; i < count; ++i) insert(i, labels[i]);
    notes_.clear();
    return tab_;
  }
  LRESULT insert(int index, const char* label, UINT more = 0, int disabled = 0, int visible = 1) {
    KVTCITEM it = {};
    it.item.mask = TCIF_TEXT | more;
    it.item.pszText = (LPSTR)label;
    it.disabled = disabled;
    it.visible = visible;
    return SendMessageA(tab_, TCM_INSERTITEMA, index, (LPARAM)&it);
  }
  void set_flags(int index, UINT mask, int disabled, int visible) {
    KVTCITEM it = {};
    it.item.mask = mask;
    it.disabled = disabled;
    it.visible = visible;
    ASSERT_EQ(1, SendMessageA(tab_, TCM_SETITEMA, index, (LPARAM)&it));
  }
  RECT rect_of(int index) {
    RECT r = {-1, -1, -1, -1};
    SendMessageA(tab_, TCM_GETITEMRECT, index, (LPARAM)&r);
    return r;
  }
  int hit(int x, int y, UINT* flags = nullptr) {
    TCHITTESTINFO info = {{x, y}, 0};
    const int index = (int)SendMessageA(tab_, TCM_HITTEST, 0, (LPARAM)&info);
    if (flags != nullptr) *flags = info.flags;
    return index;
  }
  int selected() { return (int)SendMessageA(tab_, TCM_GETCURSEL, 0, 0); }
  RECT adjusted(BOOL larger, RECT r) {
    SendMessageA(tab_, TCM_ADJUSTRECT, larger, (LPARAM)&r);
    return r;
  }
  // The extent of a text in the control's font turned by escapement and of
  // the given weight.
  SIZE extent(const char* text, int escapement = 0, int weight = 0) {
    LOGFONTA lf = {};
    GetObjectA(font_, sizeof lf, &lf);
    lf.lfEscapement = lf.lfOrientation = escapement;
    if (weight) lf.lfWeight = weight;
    HFONT f = CreateFontIndirectA(&lf);
    HDC dc = GetDC(tab_);
    HGDIOBJ old = SelectObject(dc, f);
    SIZE s = {};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &s);
    SelectObject(dc, old);
    ReleaseDC(tab_, dc);
    DeleteObject(f);
    return s;
  }
  // Default padding: 6 along and 4 across on each side.
  int length_of(const char* label, int escapement = 0) { return extent(label, escapement).cx + 12; }
  int row_height(const char* label = "A") { return extent(label).cy + 8; }

  HWND tab_ = nullptr;
  HFONT font_ = nullptr;
};

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
