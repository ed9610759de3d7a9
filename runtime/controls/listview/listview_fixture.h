// Test support for the list view: a report list of the parent fixture's
// and what its tests ask of it.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "controls/api/kvlistview.h"
#include "controls/views/views_fixture.h"

constexpr int kWidth = 300, kHeight = 200;

// Gives each test an empty report list as a child of parent_; a test that needs another style or
// size calls remake first. The list's notifications pass through record, which reduces them to
// Note values that can be compared.
class ListView : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    list_ = make(LVS_REPORT);
    ASSERT_NE(nullptr, list_);
  }
  HWND make(DWORD style, int width = kWidth, int height = kHeight) {
    return CreateWindowExA(0, KV_LISTVIEW_CLASS, nullptr, WS_CHILD | WS_VISIBLE | style, 0, 0, width, height, parent_,
                           (HMENU)5, self_, nullptr);
  }
  void remake(DWORD style, int width = kWidth, int height = kHeight) {
    DestroyWindow(list_);
    list_ = make(style, width, height);
    // Drops what was recorded while the old list was destroyed and the new one created, so a test
    // sees just what it causes itself.
    notes_.clear();
  }
  Note record(const NMHDR* head) override {
    // Tested before the range below, because the label-edit codes lie inside that range but come
    // with a different structure.
    if (head->code == LVN_GETDISPINFOA || head->code == LVN_BEGINLABELEDITA || head->code == LVN_ENDLABELEDITA) {
      const NMLVDISPINFOA* d = (const NMLVDISPINFOA*)head;
      return Note{head->code, d->item.iItem, d->item.iSubItem, (int)d->item.mask, 0};
    }
    const LONG code = (LONG)head->code;
    // The codes are negative and count down, so LVN_ITEMCHANGING (-100) is the upper end and
    // LVN_BEGINRDRAG (-111) the lower; they are compared as signed numbers.
    if (code <= (LONG)LVN_ITEMCHANGING && code >= (LONG)LVN_BEGINRDRAG) {
      const NMLISTVIEW* n = (const NMLISTVIEW*)head;
      return Note{head->code, n->iItem, n->iSubItem, (int)n->uNewState, (int)n->uOldState};
    }
    return Note{head->code, -1, -1, -1, 0};
  }
  LRESULT send(UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(list_, m, w, l); }
  LRESULT insert(int index, const char* text, LPARAM value = 0) {
    LVITEMA it = {};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = index;
    it.pszText = (LPSTR)text;
    it.lParam = value;
    return send(LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  // Sends no LVCF_SUBITEM, so the list numbers the sub-item by the column's index.
  LRESULT column(int index, int width, const char* title = "C") {
    LVCOLUMNA c = {};
    c.mask = LVCF_WIDTH | LVCF_TEXT;
    c.cx = width;
    c.pszText = (LPSTR)title;
    return send(LVM_INSERTCOLUMNA, index, (LPARAM)&c);
  }
  void set_text(int item, int sub, const char* text) {
    LVITEMA it = {};
    it.iSubItem = sub;
    it.pszText = (LPSTR)text;
    send(LVM_SETITEMTEXTA, item, (LPARAM)&it);
  }
  std::string text(int item, int sub = 0) {
    // Starts empty, so a request that fails returns an empty text.
    char buffer[300] = "";
    LVITEMA it = {};
    it.iSubItem = sub;
    it.pszText = buffer;
    it.cchTextMax = sizeof buffer;
    send(LVM_GETITEMTEXTA, item, (LPARAM)&it);
    return buffer;
  }
  UINT state(int item) { return (UINT)send(LVM_GETITEMSTATE, item, LVIS_SELECTED | LVIS_FOCUSED); }
  RECT item_rect(int item, int code) {
    // The message reads the wanted part (code) from left and then overwrites the whole rectangle.
    RECT r = {code, 0, 0, 0};
    EXPECT_EQ(1, send(LVM_GETITEMRECT, item, (LPARAM)&r)) << code;
    return r;
  }
  // Measures in the stock variable font, which is put back out of the DC but not deleted, as stock
  // objects aren't owned.
  SIZE extent(const char* s) {
    HDC dc = GetDC(list_);
    HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    SIZE size = {};
    GetTextExtentPoint32A(dc, s, (int)strlen(s), &size);
    SelectObject(dc, old);
    ReleaseDC(list_, dc);
    return size;
  }
  int font_height() { return ViewsTest::font_height(list_); }
  void paint() {
    UpdateWindow(list_);
    pump();
  }
  // The colour a disabled report list with one row shows below the row.
  COLORREF disabled_background() {
    remake(LVS_REPORT | WS_DISABLED);
    column(0, 100);
    insert(0, "Row");
    paint();
    // The column ends at x 100, so this point lies outside it as well as below the row.
    return pixel_of(list_, 150, 150);
  }
  std::vector<Note> notes_of(UINT code) const {
    std::vector<Note> out;
    for (const Note& n : notes_)
      if (n.code == code) out.push_back(n);
    return out;
  }
  HWND list_ = nullptr;
};

// RECT has no comparison operator; a vector can be compared, and printed when a test fails.
inline std::vector<LONG> as_vector(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
