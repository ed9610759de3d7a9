// Test support for the tree view: a tree of the parent fixture's, the
// same with items for the mouse and keys, and what their tests ask of it.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kvimagelist.h"
#include "controls/api/kvtreeview.h"
#include "controls/views/views_fixture.h"

inline std::string show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

constexpr int kWidth = 200, kHeight = 120;

class TreeView : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    tree_ = make(TVS_HASLINES | TVS_HASBUTTONS);
    ASSERT_NE(nullptr, tree_);
  }
  // A shown tree, painted once so that it has taken its style.
  HWND make(DWORD style, int width = kWidth, int height = kHeight) {
    HWND w = CreateWindowExA(0, KV_TREEVIEW_CLASS, nullptr, WS_CHILD | WS_VISIBLE | style, 0, 0, width, height, parent_,
                             (HMENU)7, self_, nullptr);
    UpdateWindow(w);
    return w;
  }
  void remake(DWORD style, int width = kWidth, int height = kHeight) {
    DestroyWindow(tree_);
    tree_ = make(style, width, height);
    notes_.clear();
  }
  // Tree notes: the item's handle, the action, the new state (or the mask
  // for text records) and the state mask.
  Note record(const NMHDR* head) override {
    const LONG code = (LONG)head->code;
    if (code == (LONG)TVN_GETDISPINFOA || code == (LONG)TVN_SETDISPINFOA || code == (LONG)TVN_BEGINLABELEDITA ||
        code == (LONG)TVN_ENDLABELEDITA) {
      const NMTVDISPINFOA* d = (const NMTVDISPINFOA*)head;
      return Note{head->code, (int)(INT_PTR)d->item.hItem, 0, (int)d->item.state, (int)d->item.stateMask};
    }
    if (code <= (LONG)TVN_SELCHANGINGA && code >= (LONG)TVN_DELETEITEMA) {
      const NMTREEVIEWA* n = (const NMTREEVIEWA*)head;
      const HTREEITEM h = code == (LONG)TVN_DELETEITEMA ? n->itemOld.hItem : n->itemNew.hItem;
      return Note{head->code, (int)(INT_PTR)h, (int)n->action, (int)n->itemNew.state, (int)(INT_PTR)n->itemOld.hItem};
    }
    return Note{head->code, -1, -1, -1, 0};
  }
  LRESULT send(UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(tree_, m, w, l); }
  HTREEITEM add(HTREEITEM parent, const char* text, HTREEITEM after = TVI_LAST, LPARAM value = 0) {
    TVINSERTSTRUCTA in = {};
    in.hParent = parent;
    in.hInsertAfter = after;
    in.item.mask = TVIF_TEXT | TVIF_PARAM;
    in.item.pszText = (LPSTR)text;
    in.item.lParam = value;
    return (HTREEITEM)send(TVM_INSERTITEMA, 0, (LPARAM)&in);
  }
  HTREEITEM next(HTREEITEM h, UINT code) { return (HTREEITEM)send(TVM_GETNEXTITEM, code, (LPARAM)h); }
  static TVITEMA text_request(HTREEITEM h, char* buffer, int capacity) {
    TVITEMA it = {};
    it.mask = TVIF_TEXT;
    it.hItem = h;
    it.pszText = buffer;
    it.cchTextMax = capacity;
    return it;
  }
  std::string text(HTREEITEM h) {
    char buffer[300] = "";
    TVITEMA it = text_request(h, buffer, sizeof buffer);
    send(TVM_GETITEMA, 0, (LPARAM)&it);
    return buffer;
  }
  UINT state(HTREEITEM h) {
    TVITEMA it = {};
    it.mask = TVIF_STATE;
    it.hItem = h;
    send(TVM_GETITEMA, 0, (LPARAM)&it);
    return it.state;
  }
  void set_state(HTREEITEM h, UINT state, UINT mask) {
    TVITEMA it = {};
    it.mask = TVIF_STATE;
    it.hItem = h;
    it.state = state;
    it.stateMask = mask;
    send(TVM_SETITEMA, 0, (LPARAM)&it);
  }
  std::vector<std::string> children(HTREEITEM parent) {
    std::vector<std::string> t;
    for (HTREEITEM c = next(parent, TVGN_CHILD); c != nullptr; c = next(c, TVGN_NEXT)) t.push_back(text(c));
    return t;
  }
  RECT rect(HTREEITEM h, BOOL label) {
    RECT r = {};
    *(HTREEITEM*)&r = h;
    if (!send(TVM_GETITEMRECT, label, (LPARAM)&r)) return RECT{-1, -1, -1, -1};
    return r;
  }
  int extent(const char* s, bool bold = false) {
    HDC dc = GetDC(tree_);
    LOGFONTA lf = {};
    GetObjectA(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
    if (bold) lf.lfWeight = FW_BOLD;
    HFONT f = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, f);
    SIZE size = {};
    GetTextExtentPoint32A(dc, s, (int)strlen(s), &size);
    SelectObject(dc, old);
    DeleteObject(f);
    ReleaseDC(tree_, dc);
    return size.cx;
  }
  int row_height() { return (font_height(tree_) + 2 + 1) / 2 * 2; }
  // The colour a disabled tree with one item shows below its row.
  COLORREF disabled_background() {
    remake(TVS_HASLINES | WS_DISABLED);
    add(TVI_ROOT, "a");
    UpdateWindow(tree_);
    return pixel_of(tree_, kWidth / 2, kHeight - 5);
  }
  int item(HTREEITEM h) { return (int)(INT_PTR)h; }
  void TearDown() override {
    if (tree_ != nullptr) DestroyWindow(tree_);
    for (KVIMAGELIST* l : lists_) KVImageList_Destroy(l);
    ViewsTest::TearDown();
  }
  HWND tree_ = nullptr;
  std::vector<KVIMAGELIST*> lists_;
};

class TreeInput : public TreeView {
 protected:
  void SetUp() override {
    TreeView::SetUp();
    build();
  }
  // A new tree of twelve roots, the second with two kids, shown and focused.
  void build() {
    remake(TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS);
    h_ = row_height();
    roots_.clear();
    for (int i = 0; i < 12; ++i) roots_.push_back(add(TVI_ROOT, ("root " + std::to_string(i)).c_str()));
    kids_ = {add(roots_[1], "kid a"), add(roots_[1], "kid b")};
    UpdateWindow(tree_);
    SetFocus(tree_);
    pump();
    notes_.clear();
  }
  POINT at_label(HTREEITEM h) {
    const RECT r = rect(h, TRUE);
    return POINT{r.left + 2, r.top + 2};
  }
  static void with_ctrl(UINT vk) {
    kvplat_input_key(VK_CONTROL, TRUE);
    key(vk);
    kvplat_input_key(VK_CONTROL, FALSE);
    pump();
  }
  int h_ = 0;
  std::vector<HTREEITEM> roots_, kids_;
};

// The vertical bar counts rows: with pages it runs over every row, without
// (the old shell) it ends a page early; the label editor stands 2 pixels
// above and below the label (4 on the old shell).
inline void check_bars_and_editor(HWND tree, int rows, int h, HTREEITEM item, int edge) {
  const int page = kHeight / h;
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(tree, SB_VERT, &si);
  if (KVSHR_NewShell) {
    EXPECT_EQ((std::vector<int>{0, rows - 1, page, 0}), (std::vector<int>{si.nMin, si.nMax, (int)si.nPage, si.nPos}));
  } else {
    EXPECT_EQ((std::vector<int>{0, rows - page, 0}), (std::vector<int>{si.nMin, si.nMax, si.nPos}));
  }
  SendMessageA(tree, WM_VSCROLL, SB_PAGEDOWN, 0);
  RECT first = {};
  *(HTREEITEM*)&first = item;
  SendMessageA(tree, TVM_GETITEMRECT, FALSE, (LPARAM)&first);
  EXPECT_EQ(-std::min(page, rows - page) * h, first.top) << "a page down, as far as the last page";
  SendMessageA(tree, WM_VSCROLL, SB_TOP, 0);
  RECT label = {};
  *(HTREEITEM*)&label = item;
  SendMessageA(tree, TVM_GETITEMRECT, TRUE, (LPARAM)&label);
  HWND edit = (HWND)SendMessageA(tree, TVM_EDITLABELA, 0, (LPARAM)item);
  ASSERT_NE(nullptr, edit);
  RECT r;
  GetWindowRect(edit, &r);
  EXPECT_EQ(label.bottom - label.top + 2 * edge, r.bottom - r.top);
  EXPECT_EQ(label.right - label.left + 20, r.right - r.left);
  SendMessageA(tree, TVM_ENDEDITLABELNOW, TRUE, 0);
}
