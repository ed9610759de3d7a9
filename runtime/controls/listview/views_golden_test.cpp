// The list view's pictures compared pixel for pixel with reference PNGs
// (testdata/*.png; KV_GDI_GOLDEN_WRITE writes them instead, for a person to
// look at), and probes of the pixels the pictures hinge on.
#include <cstdlib>
#include <cstring>
#include <string>

#include "kvimagelist.h"
#include "controls/api/kvlistview.h"
#include "controls/views/views_picture.h"

namespace {

// Whether the pixels about (x, y) alternate between a and b as on a
// chequerboard: half the image shows, half the colour it is blended into.
::testing::AssertionResult chequered(const DibCanvas& c, int x, int y, uint32_t a, uint32_t b) {
  // Reads a block of two by two pixels and accepts either phase of the pattern, so the result does
  // not hang on whether x and y are odd or even. With a equal to b it passes only if all four
  // pixels have that one colour.
  const uint32_t p = at(c, x, y), right = at(c, x + 1, y), below = at(c, x, y + 1), diagonal = at(c, x + 1, y + 1);
  if (((p == a && right == b) || (p == b && right == a)) && below == right && diagonal == p)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hex << p << " " << right << " / " << below << " " << diagonal
                                       << " for " << a << " and " << b;
}

// Fixture that builds small list views by message. The tests create their windows with
// LVS_SHAREIMAGELISTS, which leaves the image lists to their maker, so each test puts its lists
// into lists_ and TearDown destroys them, even after a failed ASSERT has left the test early.
class ListViewPicture : public ViewsPicture {
 protected:
  HWND make(DWORD style, int w, int h) {
    // For a child window the menu argument is the control's id, here 5.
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
    // With every bit in the mask, one insertion sets the selection, cut, overlay and state image
    // bits together.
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
  // LVM_SETITEMTEXTA takes the item's index in wParam and only the sub-item and text from the
  // record, so iItem and mask stay zero.
  static void sub(HWND list, int item, int sub_item, const char* text) {
    LVITEMA it = {};
    it.iSubItem = sub_item;
    it.pszText = (LPSTR)text;
    SendMessageA(list, LVM_SETITEMTEXTA, item, (LPARAM)&it);
  }
  void TearDown() override {
    for (KVIMAGELIST* l : lists_) KVImageList_Destroy(l);
    ViewsPicture::TearDown();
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
    // Odd rows get the blue icon and state image 2, even rows the green icon and state image 1.
    // State image numbers count from 1, so row 1 has 2 in bits 12 to 15 (0x2000), which means
    // image 1 of the state list, the red one.
    add(list, i, names[i], i % 2, INDEXTOSTATEIMAGEMASK(1 + i % 2) | (i == 1 ? LVIS_SELECTED : 0));
    sub(list, i, 1, std::to_string(100 * (i + 1)).c_str());
    sub(list, i, 2, i % 2 ? "document" : "text");
  }
  // Without LVS_SHOWSELALWAYS the highlight needs the keyboard focus, and so does the focus
  // rectangle; both must be in the picture.
  SetFocus(list);
  LVITEMA focus = {};
  focus.mask = LVIF_STATE;
  focus.iItem = 2;
  // Only the bit in stateMask changes, so row 2 keeps its state image. The focus sits on another
  // row than the selection, so that each can be probed alone.
  focus.state = focus.stateMask = LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMA, 0, (LPARAM)&focus);
  DibCanvas c(240, 110);
  capture(list, c);
  EXPECT_TRUE(matches(c, "listview_report"));
  // Probes: the selected label is filled with the highlight; the focus
  // rectangle around the focused label is dotted.
  RECT label = {LVIR_LABEL, 0, 0, 0};
  SendMessageA(list, LVM_GETITEMRECT, 1, (LPARAM)&label);
  EXPECT_EQ(sys(COLOR_HIGHLIGHT), at(c, label.right - 2, label.top + 1));
  // LVM_GETITEMRECT reads the wanted part from the left field and then overwrites it with the
  // result, so the record has to be filled anew before each call.
  SendMessageA(list, LVM_GETITEMRECT, 2, (LPARAM)&(label = RECT{LVIR_LABEL, 0, 0, 0}));
  EXPECT_NE(at(c, label.left + 4, label.top), at(c, label.left + 5, label.top)) << "dots alternate";
  EXPECT_EQ(at(c, label.left + 4, label.top), at(c, label.left + 6, label.top));
  // The selected item's icon is half blended into the highlight, the others
  // are not.
  RECT icon = {LVIR_ICON, 0, 0, 0};
  SendMessageA(list, LVM_GETITEMRECT, 1, (LPARAM)&icon);
  const int cx = (icon.left + icon.right) / 2, cy = (icon.top + icon.bottom) / 2;
  // Canvas pixels are 0xRRGGBB, whereas a COLORREF has red in the low byte: RGB(0, 0, 192) is
  // 0xC00000 as a COLORREF but 0x0000C0 here.
  const uint32_t blue = 0x0000C0, highlight = sys(COLOR_HIGHLIGHT);
  EXPECT_TRUE(chequered(c, cx, cy, blue, highlight));
  // Row 3 has the same blue icon as row 1 but is not selected, so its middle must be plain blue.
  SendMessageA(list, LVM_GETITEMRECT, 3, (LPARAM)&(icon = RECT{LVIR_ICON, 0, 0, 0}));
  EXPECT_EQ(blue, at(c, (icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2));
  DestroyWindow(list);
}

TEST_F(ListViewPicture, IconViewWithWrappedAndCutLabels) {
  HWND list = make(LVS_ICON | LVS_SHAREIMAGELISTS, 240, 150);
  lists_ = {image_list(32, {RGB(255, 192, 0), RGB(0, 160, 160)})};
  SendMessageA(list, LVM_SETIMAGELIST, LVSIL_NORMAL, (LPARAM)lists_[0]);
  add(list, 0, "Short", 0, 0);
  add(list, 1, "A label that wraps", 1, 0);
  // The labels cover the cases of draw_icon_label: one that fits on a line, one that wraps, and
  // one that has to be cut.
  add(list, 2, "A label so very long that it cannot fit below its icon and is cut", 0, 0);
  add(list, 3, "Fourth", 1, LVIS_SELECTED);
  DibCanvas c(240, 150);
  capture(list, c);
  EXPECT_TRUE(matches(c, "listview_icons"));
  DestroyWindow(list);
}

TEST_F(ListViewPicture, CutIconsFadeIntoWhatLiesUnderThem) {
  HWND list = make(LVS_REPORT | LVS_SHAREIMAGELISTS, 200, 80);
  lists_ = {image_list(16, {RGB(0, 0, 192)})};
  SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)lists_[0]);
  column(list, 0, "Name", 110, LVCFMT_LEFT);
  add(list, 0, "cut", 0, LVIS_CUT);
  add(list, 1, "whole", 0, 0);
  DibCanvas c(200, 80);
  capture(list, c);
  const uint32_t blue = 0x0000C0, white = sys(COLOR_WINDOW);
  for (int i = 0; i < 2; ++i) {
    RECT icon = {LVIR_ICON, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, i, (LPARAM)&icon);
    // For row 1 both colours are blue, so the check demands a solid block; only the cut row 0 may
    // mix in the window's white.
    EXPECT_TRUE(chequered(c, (icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2, blue, i == 0 ? white : blue))
        << i;
  }
  DestroyWindow(list);
}

// Overlay numbers in state bits 8 to 11 draw the image list's overlay
// images over the icon; a number the list has no overlay for draws none.
TEST_F(ListViewPicture, OverlaysFromTheStateBitsCoverTheIcon) {
  const uint32_t blue = 0x0000C0, red = 0xFF0000, yellow = 0xFFFF00;
  // No test step sets the focus here, so LVS_SHOWSELALWAYS is what makes the selected last row
  // show as selected.
  HWND list = make(LVS_REPORT | LVS_SHAREIMAGELISTS | LVS_SHOWSELALWAYS, 200, 120);
  lists_ = {image_list(16, {RGB(0, 0, 192)}, {RGB(255, 0, 0), RGB(255, 255, 0)}, 5)};
  ASSERT_EQ(1, KVImageList_SetOverlayImage(lists_[0], 1, 1));
  // Image 1 (red) becomes overlay 1 and image 2 (yellow) overlay 3. Numbers 2 and 4 stay unset, so
  // the rows that use them must show the bare blue icon.
  ASSERT_EQ(1, KVImageList_SetOverlayImage(lists_[0], 2, 3));
  SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)lists_[0]);
  column(list, 0, "Name", 110, LVCFMT_LEFT);
  struct Row {
    UINT state;
    uint32_t middle;  // the icon's middle, where an overlay covers it
  } rows[] = {
      {0, blue},
      {INDEXTOOVERLAYMASK(1), red},
      {INDEXTOOVERLAYMASK(3), yellow},
      {INDEXTOOVERLAYMASK(2), blue},
      {INDEXTOOVERLAYMASK(4), blue},
      {INDEXTOOVERLAYMASK(1) | LVIS_SELECTED, red},
  };
  for (int i = 0; i < (int)(sizeof rows / sizeof rows[0]); ++i) add(list, i, "item", 0, rows[i].state);
  DibCanvas c(200, 120);
  capture(list, c);
  for (int i = 0; i < (int)(sizeof rows / sizeof rows[0]); ++i) {
    RECT icon = {LVIR_ICON, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, i, (LPARAM)&icon);
    const int cx = (icon.left + icon.right) / 2, cy = (icon.top + icon.bottom) / 2;
    EXPECT_EQ(rows[i].middle, at(c, cx, cy)) << i;
    // Beside the overlay the icon shows, blended when selected.
    const uint32_t beside = rows[i].state & LVIS_SELECTED ? sys(COLOR_HIGHLIGHT) : blue;
    // Five pixels up and left of the middle lies outside the overlay. For unselected rows both
    // colours are blue, so a solid block is expected there.
    EXPECT_TRUE(chequered(c, cx - 5, cy - 5, blue, beside)) << i;
  }
  DestroyWindow(list);
}

TEST_F(ListViewPicture, DragImagesKeepTheirOwnWhite) {
  HWND list = make(LVS_REPORT | LVS_SHAREIMAGELISTS, 200, 80);
  lists_ = {image_list(16, {RGB(255, 255, 255)})};
  SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)lists_[0]);
  column(list, 0, "Name", 110, LVCFMT_LEFT);
  add(list, 0, "Drag", 0, 0);
  POINT corner = {};
  // The message returns a new image list that the caller must destroy, and puts the image's upper
  // left corner, in client coordinates, into corner.
  KVIMAGELIST* image = (KVIMAGELIST*)SendMessageA(list, LVM_CREATEDRAGIMAGE, 0, (LPARAM)&corner);
  ASSERT_NE(nullptr, image);
  RECT icon = {LVIR_ICON, 0, 0, 0};
  SendMessageA(list, LVM_GETITEMRECT, 0, (LPARAM)&icon);
  InflateRect(&icon, -8, -2);  // the icon itself
  int32_t w = 0, h = 0;
  KVImageList_GetIconSize(image, &w, &h);
  // The red ground shows wherever the mask lets through, so red in the probes below means
  // transparent.
  DibCanvas c(w, h, RGB(255, 0, 0));
  KVImageList_Draw(image, 0, c.dc, 0, 0, KVILD_TRANSPARENT);
  // Item rectangles are in client coordinates; taking corner away gives the place within the
  // image. An icon middle at 20 with a corner at 2 is probed at 18.
  const int x = (icon.left + icon.right) / 2 - corner.x, y = (icon.top + icon.bottom) / 2 - corner.y;
  EXPECT_EQ(0xFFFFFFu, at(c, x, y)) << "the icon's white is the image's own";
  EXPECT_EQ(0xFF0000u, at(c, icon.left - corner.x, icon.top - corner.y)) << "its magenta corner lets through";
  EXPECT_EQ(0xFF0000u, at(c, w - 1, 0)) << "beside the label's text";
  KVImageList_Destroy(image);
  DestroyWindow(list);
}

}  // namespace
