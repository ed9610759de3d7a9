// Pictures of the tree view and the check list compared pixel for pixel
// with reviewed references, and probes of the pixels they hinge on.
#include <string>

#include "controls/shr/kvchecklist.h"
#include "controls/api/kvtreeview.h"
#include "controls/views/views_picture.h"

namespace {

class TreePicture : public ViewsPicture {
 protected:
  void TearDown() override {
    for (KVIMAGELIST* l : lists_) KVImageList_Destroy(l);
    ViewsPicture::TearDown();
  }
  static HTREEITEM add(HWND tree, HTREEITEM parent, const char* text, int image, UINT state) {
    TVINSERTSTRUCTA in = {};
    in.hParent = parent;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    in.item.pszText = (LPSTR)text;
    in.item.iImage = in.item.iSelectedImage = image;
    in.item.state = state;
    in.item.stateMask = TVIS_STATEIMAGEMASK | TVIS_BOLD;
    return (HTREEITEM)SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&in);
  }
  std::vector<KVIMAGELIST*> lists_;
};

TEST_F(TreePicture, LinesButtonsImagesAndStateImages) {
  HWND tree = CreateWindowExA(0, KV_TREEVIEW_CLASS, nullptr,
                              WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, 0, 0, 200, 150,
                              parent_, (HMENU)7, self_, nullptr);
  lists_ = {image_list(16, {RGB(0, 128, 0), RGB(0, 0, 192)}), image_list(12, {RGB(255, 255, 255), RGB(255, 0, 0), RGB(255, 255, 0)})};
  SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)lists_[0]);
  SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_STATE, (LPARAM)lists_[1]);
  const HTREEITEM docs = add(tree, TVI_ROOT, "Documents", 0, TVIS_BOLD);
  const HTREEITEM letter = add(tree, docs, "letter.txt", 1, INDEXTOSTATEIMAGEMASK(1));
  const HTREEITEM work = add(tree, docs, "work", 0, INDEXTOSTATEIMAGEMASK(2));
  add(tree, work, "plan.doc", 1, 0);
  add(tree, docs, "notes", 1, 0);
  const HTREEITEM closed = add(tree, TVI_ROOT, "Pictures", 0, 0);
  add(tree, closed, "hidden", 1, 0);
  add(tree, TVI_ROOT, "Empty", 0, 0);
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)docs);
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)work);
  SetFocus(tree);
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)work);
  DibCanvas c(200, 150);
  capture(tree, c);
  EXPECT_TRUE(matches(c, "treeview_lines"));
  // Probes: the selected label is filled with the highlight, its focus
  // rectangle dotted; the line to a sibling below is dotted too.
  RECT label = {};
  *(HTREEITEM*)&label = work;
  SendMessageA(tree, TVM_GETITEMRECT, TRUE, (LPARAM)&label);
  EXPECT_EQ(sys(COLOR_HIGHLIGHT), at(c, label.right - 2, label.top + 2));
  EXPECT_NE(at(c, label.left + 4, label.top), at(c, label.left + 5, label.top)) << "focus dots alternate";
  RECT notes = {};
  *(HTREEITEM*)&notes = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)work);
  SendMessageA(tree, TVM_GETITEMRECT, TRUE, (LPARAM)&notes);
  // The vertical line of the item's own glyph sits under its parent's image.
  const int x = notes.left - 19 - 19 + (19 - 2) / 2, y = notes.top + 1;
  EXPECT_NE(at(c, x, y), at(c, x, y + 1)) << "line dots alternate";
  EXPECT_EQ(at(c, x, y), at(c, x, y + 2));
  EXPECT_EQ(sys(COLOR_BTNSHADOW), at(c, x, notes.top)) << "from the row's top, in the button-shadow colour";
  // State image 1 (red) stands left of the image slot (16 + 3 pixels), in a
  // slot of 12 + 3, centred in the row.
  RECT row = {};
  *(HTREEITEM*)&row = letter;
  SendMessageA(tree, TVM_GETITEMRECT, TRUE, (LPARAM)&row);
  EXPECT_EQ(0xFF0000u, at(c, row.left - 19 - 15 + 6, (row.top + row.bottom) / 2)) << "state image 1 on screen";
  DestroyWindow(tree);
}

class CheckListPicture : public ViewsPicture {};

TEST_F(CheckListPicture, ADisabledListShowsItsChecksGreyed) {
  owner_draw_ = true;
  HWND lists[2];
  for (int i = 0; i < 2; ++i) {
    lists[i] = CreateWindowExA(0, KV_CHECKLIST_CLASS, "", WS_CHILD | WS_VISIBLE, i * 100, 0, 100, 60, parent_,
                               (HMENU)(INT_PTR)(20 + i), self_, nullptr);
    for (const char* t : {"first", "second", "third"}) SendMessageA(lists[i], LB_ADDSTRING, 0, (LPARAM)t);
    SendMessageA(lists[i], KVCLM_SETCHECK, 1, 1);
    SendMessageA(lists[i], LB_SETCURSEL, 2, 0);
  }
  EnableWindow(lists[1], FALSE);
  DibCanvas c(200, 60);
  capture(parent_, c);
  EXPECT_TRUE(matches(c, "checklist_disabled"));
  // Probes: the check mark is black when enabled and grey when disabled;
  // the selected text is on the highlight.
  EXPECT_EQ(0u, at(c, 6, 13 + 7));
  EXPECT_EQ(0x808080u, at(c, 100 + 6, 13 + 7));
  EXPECT_EQ(sys(COLOR_HIGHLIGHT), at(c, 13 + 1, 2 * 13 + 1));
  for (HWND l : lists) DestroyWindow(l);
}

}  // namespace
