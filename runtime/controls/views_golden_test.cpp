// The list view's pictures compared pixel for pixel with reference PNGs
// (testdata/*.png; KV_GDI_GOLDEN_WRITE writes them instead, for a person to
// look at), and probes of the pixels the pictures hinge on.
#include <cstdlib>
#include <cstring>
#include <string>

#include "kvimagelist.h"
#include "kvlistview.h"
#include "kvplat_screenshot.h"
#include "views_fixture.h"
#include "views_golden.h"

namespace {

// Builds list views with known contents in the fixture's parent window, captures them into a
// canvas of the control's size and compares that with a stored picture. Image lists are drawn in
// code from solid colours, with magenta as the transparent key. Each test fills lists_, hands the
// lists to the control, and destroys the control before TearDown frees them.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A strip of count images of size by size: each a filled square of its
// colour with a black frame and a magenta (transparent) corner.
HBITMAP image_strip(int size, const std::vector<COLORREF>& colours) {
  DibCanvas strip(size * (int)colours.size(), size, kMagenta);
  for (size_t i = 0; i < colours.size(); ++i) {
    HBRUSH fill = CreateSolidBrush(colours[i]);
    // One pixel is left magenta on every side: with size 16 the second square spans x 17 to 30 and
    // y 1 to 14 of a 32 by 16 strip.
    RECT r = {(LONG)i * size + 1, 1, (LONG)(i + 1) * size - 1, size - 1};
    FillRect(strip.dc, &r, fill);
    FrameRect(strip.dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    DeleteObject(fill);
  }
  HBITMAP copy = CreateCompatibleBitmap(strip.dc, strip.w, strip.h);
  HDC dc = CreateCompatibleDC(strip.dc);
  HGDIOBJ old = SelectObject(dc, copy);
  BitBlt(dc, 0, 0, strip.w, strip.h, strip.dc, 0, 0, SRCCOPY);
  // The copy must leave the memory DC before it is returned, as a bitmap can be selected into only
  // one DC at a time; the caller deletes it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return copy;
}

// Image i of the list has colours[i]. The strip is deleted here, while the list passes to the
// caller, who destroys it.
KVIMAGELIST* image_list(int size, const std::vector<COLORREF>& colours) {
  KVIMAGELIST* list = KVImageList_Create(size, size, KVILC_MASK, (int)colours.size(), 1);
  HBITMAP strip = image_strip(size, colours);
  KVImageList_AddMasked(list, strip, kMagenta);
  DeleteObject(strip);
  return list;
}

class ListViewPicture : public ViewsTest {
 protected:
  HWND make(DWORD style, int w, int h) {
    return CreateWindowExA(0, KV_LISTVIEW_CLASS, nullptr, WS_CHILD | WS_VISIBLE | style, 0, 0, w, h, parent_,
                           (HMENU)5, self_, nullptr);
  }
  static void add(HWND list, int index, const char* text, int image, UINT state) {
    LVITEMA it = {};
    it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    it.iItem = index;
    it.pszText = (LPSTR)text;
    it.iImage = image;
    it.state = state;
    // All state bits are declared valid, so that selection and state image index are both taken
    // from the one state value.
    it.stateMask = (UINT)-1;
    SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  static void column(HWND list, int index, const char* title, int width, int fmt) {
    LVCOLUMNA c = {};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    c.pszText = (LPSTR)title;
    c.cx = width;
    c.fmt = fmt;
    SendMessageA(list, LVM_INSERTCOLUMNA, index, (LPARAM)&c);
  }
  static void sub(HWND list, int item, int sub_item, const char* text) {
    LVITEMA it = {};
    it.iSubItem = sub_item;
    it.pszText = (LPSTR)text;
    SendMessageA(list, LVM_SETITEMTEXTA, item, (LPARAM)&it);
  }
  // The lists are freed here because the controls are made with LVS_SHAREIMAGELISTS, which leaves
  // them to their creator; without that style the control would destroy them too.
  void TearDown() override {
    for (KVIMAGELIST* l : lists_) KVImageList_Destroy(l);
    ViewsTest::TearDown();
  }
  std::vector<KVIMAGELIST*> lists_;
};

TEST_F(ListViewPicture, ReportWithHeaderIconsStatesSelectionAndFocus) {
  HWND list = make(LVS_REPORT | LVS_SHAREIMAGELISTS, 240, 110);
  lists_ = {image_list(16, {RGB(0, 128, 0), RGB(0, 0, 192)}), image_list(12, {RGB(255, 255, 255), RGB(255, 0, 0)})};
  SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)lists_[0]);
  SendMessageA(list, LVM_SETIMAGELIST, LVSIL_STATE, (LPARAM)lists_[1]);
  column(list, 0, "Name", 110, LVCFMT_LEFT);
  column(list, 1, "Size", 50, LVCFMT_RIGHT);
  column(list, 2, "Kind of file", 60, LVCFMT_CENTER);
  const char* names[] = {"alpha.txt", "beta.doc", "a name far too long for its column", "delta"};
  for (int i = 0; i < 4; ++i) {
    // State images count from 1 and sit in bits 12 to 15: rows 0 and 2 get 0x1000, row 1 gets
    // 0x2000 with the selected bit, and row 3 gets 0x2000 alone.
    add(list, i, names[i], i % 2, INDEXTOSTATEIMAGEMASK(1 + i % 2) | (i == 1 ? LVIS_SELECTED : 0));
    sub(list, i, 1, std::to_string(100 * (i + 1)).c_str());
    sub(list, i, 2, i % 2 ? "document" : "text");
  }
  SetFocus(list);
  LVITEMA focus = {};
  focus.mask = LVIF_STATE;
  focus.iItem = 2;
  // Only the focus bit is in the mask, so row 2 keeps the state image it was inserted with.
  focus.state = focus.stateMask = LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMA, 0, (LPARAM)&focus);
  DibCanvas c(240, 110);
  capture(list, c);
  EXPECT_TRUE(matches(c, "listview_report"));
  // Probes: the selected label is filled with the highlight; the focus
  // rectangle around the focused label is dotted.
  RECT label = {LVIR_LABEL, 0, 0, 0};
  SendMessageA(list, LVM_GETITEMRECT, 1, (LPARAM)&label);
  // A point just inside the label's top right corner, clear of the short left-aligned text, shows
  // the fill alone.
  EXPECT_EQ(sys(COLOR_HIGHLIGHT), at(c, label.right - 2, label.top + 1));
  // The message reads the wanted part from the rectangle's left field and overwrites it with the
  // result, so the field is set to LVIR_LABEL again before the second query.
  SendMessageA(list, LVM_GETITEMRECT, 2, (LPARAM)&(label = RECT{LVIR_LABEL, 0, 0, 0}));
  EXPECT_NE(at(c, label.left + 4, label.top), at(c, label.left + 5, label.top)) << "dots alternate";
  // Together with the check before it this fixes a period of two pixels: neighbours differ, and
  // pixels two apart agree.
  EXPECT_EQ(at(c, label.left + 4, label.top), at(c, label.left + 6, label.top));
  DestroyWindow(list);
}

TEST_F(ListViewPicture, IconViewWithWrappedAndCutLabels) {
  HWND list = make(LVS_ICON | LVS_SHAREIMAGELISTS, 240, 150);
  // Two icons serve the four items in turn, so that the pictures differ between neighbours.
  lists_ = {image_list(32, {RGB(255, 192, 0), RGB(0, 160, 160)})};
  SendMessageA(list, LVM_SETIMAGELIST, LVSIL_NORMAL, (LPARAM)lists_[0]);
  add(list, 0, "Short", 0, 0);
  add(list, 1, "A label that wraps", 1, 0);
  add(list, 2, "A label so very long that it cannot fit below its icon and is cut", 0, 0);
  // The selected item has a short label and this test sets no focus, so the picture holds
  // selection without the focus state the report test sets.
  add(list, 3, "Fourth", 1, LVIS_SELECTED);
  DibCanvas c(240, 150);
  capture(list, c);
  EXPECT_TRUE(matches(c, "listview_icons"));
  DestroyWindow(list);
}

}  // namespace
