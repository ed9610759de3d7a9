/*
 * Drives real tree view windows by messages and by simulated mouse, keyboard and clock, and checks
 * the answers, the geometry, some pixels and the notifications the parent receives in their order.
 * The plain fixture starts from a tree that the tests fill themselves, while the input fixture
 * brings twelve roots, of which the second has children. The fixtures share three things with the
 * tests: notes_ records what the parent was told, answers_ holds its replies and so its vetoes,
 * and on_note_ steps in while a notification is being handled. Recorded notes and vetoes stay
 * until cleared, so a test clears them before the step it checks.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kvimagelist.h"
#include "controls/api/kvtreeview.h"
#include "treeview_fixture.h"
#include "controls/views/views_picture.h"

namespace {

TEST_F(TreeView, ClassKeepsItsObjectInWindowLongZero) {
  WNDCLASSA wc = {};
  ASSERT_TRUE(GetClassInfoA(KVSHR_Instance, KV_TREEVIEW_CLASS, &wc));
  // CS_DBLCLKS matters to the mouse code: without it Windows sends a second plain press instead of
  // the double click messages that tv_mouse handles.
  EXPECT_EQ((UINT)(CS_GLOBALCLASS | CS_DBLCLKS), wc.style);
  EXPECT_EQ(4, wc.cbWndExtra);
  EXPECT_NE(0, GetWindowLongA(tree_, 0));
  EXPECT_EQ(DLGC_WANTARROWS | DLGC_WANTCHARS, send(WM_GETDLGCODE));
  // The indent of a tree without images; the expected positions in the next test start from this
  // number.
  EXPECT_EQ(19, send(TVM_GETINDENT));
}

// Label rectangles: left = level x indent + state slot + image slot (+ one
// indent with lines at the root), right = left + text width + 4, rows of
// the font's height + 2 made even, or the image height when taller.
TEST_F(TreeView, ItemRectsFollowLevelsSlotsAndTexts) {
  struct Case {
    DWORD style;
    int image;  // image size, 0 none
    int state;  // state image size, 0 none
  };
  // The sizes reach the different limits: 16 gives a slot of 19, which leaves the indent alone, 24
  // gives 27, which widens it, and 30 is there to make the rows follow the image instead of the
  // font.
  for (const Case& c : {Case{TVS_HASLINES, 0, 0}, Case{TVS_HASLINES | TVS_LINESATROOT, 0, 0}, Case{TVS_HASLINES, 16, 0},
                        Case{TVS_HASLINES | TVS_LINESATROOT, 24, 12}, Case{0, 30, 0}}) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " image " << c.image << " state " << c.state);
    remake(c.style);
    if (c.image) {
      lists_.push_back(KVImageList_Create(c.image, c.image, KVILC_MASK, 1, 1));
      send(TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)lists_.back());
    }
    if (c.state) {
      lists_.push_back(KVImageList_Create(c.state, c.state, KVILC_MASK, 1, 1));
      send(TVM_SETIMAGELIST, TVSIL_STATE, (LPARAM)lists_.back());
    }
    const HTREEITEM a = add(TVI_ROOT, "Alpha"), b = add(a, "be"), d = add(b, "a deeper one"), e = add(TVI_ROOT, "E");
    // The outer item is opened before the inner one, so that the four items take the rows 0 to 3
    // that the table below expects.
    send(TVM_EXPAND, TVE_EXPAND, (LPARAM)a);
    send(TVM_EXPAND, TVE_EXPAND, (LPARAM)b);
    set_state(b, INDEXTOSTATEIMAGEMASK(1), TVIS_STATEIMAGEMASK);
    UpdateWindow(tree_);  // the first paint takes the window's style
    // A slot is the image and 3 pixels. With image 24, state image 12 and lines at the root, b
    // starts at 27 for its level + 15 for the state + 27 for the image + 27 for the root = 96.
    const int slot = c.image ? c.image + 3 : 0, state_slot = c.state ? c.state + 3 : 0;
    const int indent = slot > 19 ? slot : 19;
    EXPECT_EQ(indent, send(TVM_GETINDENT));
    int h = font_height(tree_) + 2;
    if (c.image > h) h = c.image;
    // An odd height goes up by one: a font of 13 pixels gives 15 and so rows of 16.
    if (h & 1) ++h;
    const int root = (c.style & TVS_LINESATROOT) ? indent : 0;
    struct Row {
      HTREEITEM item;
      int level, row;
      const char* text;
      bool state;
    };
    for (const Row& r : {Row{a, 0, 0, "Alpha", false}, Row{b, 1, 1, "be", true}, Row{d, 2, 2, "a deeper one", false},
                         Row{e, 0, 3, "E", false}}) {
      const int left = r.level * indent + (r.state ? state_slot : 0) + slot + root;
      const RECT label = rect(r.item, TRUE), whole = rect(r.item, FALSE);
      EXPECT_EQ(show(RECT{left, r.row * h, left + extent(r.text) + 4, r.row * h + h}), show(label)) << r.text;
      // The whole row covers the client width from 0, whatever the item's level and slots.
      EXPECT_EQ(show(RECT{0, r.row * h, kWidth, r.row * h + h}), show(whole)) << r.text;
    }
    // Closing a hides b and also d below it, although b itself stays expanded, so e goes from row
    // 3 to row 1.
    send(TVM_EXPAND, TVE_COLLAPSE, (LPARAM)a);
    EXPECT_EQ(show(RECT{-1, -1, -1, -1}), show(rect(b, TRUE))) << "a hidden item is not laid out";
    EXPECT_EQ(h, rect(e, TRUE).top) << "the next root moves up";
  }
}

TEST_F(TreeView, BoldLabelsAreMeasuredInTheBoldFont) {
  const HTREEITEM a = add(TVI_ROOT, "Heavy text");
  // The item is made bold after it was inserted, so a width measured in the normal font must not
  // be kept. The 4 extra pixels are the same in both fonts.
  set_state(a, TVIS_BOLD, TVIS_BOLD);
  EXPECT_EQ(extent("Heavy text", true) + 4, rect(a, TRUE).right - rect(a, TRUE).left);
}

TEST_F(TreeView, NextItemWalksInVisibleAndDepthFirstOrder) {
  // r1 (expanded) { c1 { g1 }, c2 }, r2 { c3 }
  const HTREEITEM r1 = add(TVI_ROOT, "r1"), c1 = add(r1, "c1"), g1 = add(c1, "g1"), c2 = add(r1, "c2");
  const HTREEITEM r2 = add(TVI_ROOT, "r2"), c3 = add(r2, "c3");
  // r1 alone is opened, so g1 and c3 exist without a row. That is what separates the visible order
  // r1, c1, c2, r2 from the full order r1, c1, g1, c2, r2, c3.
  set_state(r1, TVIS_EXPANDED, TVIS_EXPANDED);
  struct Case {
    UINT code;
    HTREEITEM from, expected;
  };
  // The same start gives different answers by code: from c1 the next visible item is c2, the next
  // of any kind g1; the last visible item is r2, the last of any kind c3. The two bare numbers at
  // the end must answer null even though they start from a real item.
  for (const Case& c : {Case{TVGN_ROOT, nullptr, r1}, Case{TVGN_NEXT, r1, r2}, Case{TVGN_PREVIOUS, r2, r1},
                        Case{TVGN_PARENT, g1, c1}, Case{TVGN_CHILD, r1, c1}, Case{TVGN_CHILD, TVI_ROOT, r1},
                        Case{TVGN_NEXT, TVI_ROOT, nullptr}, Case{TVGN_PARENT, nullptr, nullptr},
                        Case{TVGN_NEXTVISIBLE, c1, c2}, Case{TVGN_NEXTVISIBLE, c2, r2}, Case{TVGN_NEXTVISIBLE, r2, nullptr},
                        Case{TVGN_PREVIOUSVISIBLE, r2, c2}, Case{TVGN_PREVIOUSVISIBLE, c1, r1},
                        Case{KV_TVGN_NEXTANY, c1, g1}, Case{KV_TVGN_NEXTANY, g1, c2}, Case{KV_TVGN_NEXTANY, c2, r2},
                        Case{KV_TVGN_PREVIOUSANY, c2, g1}, Case{KV_TVGN_PREVIOUSANY, r2, c2},
                        Case{KV_TVGN_LASTANY, nullptr, c3}, Case{KV_TVGN_LASTVISIBLE, nullptr, r2},
                        Case{TVGN_FIRSTVISIBLE, nullptr, r1}, Case{103, r1, nullptr}, Case{106, r1, nullptr}}) {
    EXPECT_EQ(c.expected, next(c.from, c.code)) << "code " << c.code << " from " << text(c.from);
  }
  EXPECT_EQ(6, send(TVM_GETCOUNT));
  EXPECT_EQ(0, KVTreeView_GetLevel(tree_, r1));
  EXPECT_EQ(1, KVTreeView_GetLevel(tree_, c1));
  EXPECT_EQ(2, KVTreeView_GetLevel(tree_, g1));
}

TEST_F(TreeView, FreedHandlesAreRefused) {
  const HTREEITEM a = add(TVI_ROOT, "a"), b = add(TVI_ROOT, "b");
  ASSERT_EQ(1, send(TVM_DELETEITEM, 0, (LPARAM)a));
  // Another insertion may reuse the memory; the old handle stays refused
  // unless it is the new item's own.
  const HTREEITEM c = add(TVI_ROOT, "c");
  // When the new item got the old address the handle is valid again, so the refusals can be
  // checked only if the two differ.
  if (c != a) {
    EXPECT_EQ(0, send(TVM_DELETEITEM, 0, (LPARAM)a));
    EXPECT_EQ(nullptr, next(a, TVGN_NEXT));
    EXPECT_EQ("", text(a));
  }
  // If a is live again as c, a made-up handle takes its place, so that the parent in this call is
  // no item in either case.
  EXPECT_EQ(0, add(a == c ? (HTREEITEM)0x1234 : a, "child"));
  EXPECT_EQ(0, add(TVI_ROOT, "x", (HTREEITEM)0x4321)) << "an insertion place that is no item";
  EXPECT_EQ(0, add(b, "x", c)) << "a sibling of another parent";
  // b and c are left: the three refused insertions added nothing.
  EXPECT_EQ(2, send(TVM_GETCOUNT));
}

TEST_F(TreeView, HandlesStayTrueThroughManyInsertionsAndDeletions) {
  std::vector<HTREEITEM> items;
  // Each item carries its own index as its application value, which later shows whether a handle
  // still leads to the same item.
  for (int i = 0; i < 700; ++i) items.push_back(add(TVI_ROOT, "x", TVI_LAST, i));
  // Removes the even indices and leaves 350 items with gaps between them, which the next 700
  // insertions may reuse: 350 + 700 = 1050.
  for (size_t i = 0; i < items.size(); i += 2) ASSERT_EQ(1, send(TVM_DELETEITEM, 0, (LPARAM)items[i])) << i;
  // The new values start at 1000, out of reach of the old indices below 700, so a handle that led
  // to a new item would show up below.
  for (int i = 0; i < 700; ++i) add(TVI_ROOT, "y", TVI_LAST, 1000 + i);
  EXPECT_EQ(1050, send(TVM_GETCOUNT));
  int kept = 0;
  for (size_t i = 1; i < items.size(); i += 2) {
    TVITEMA it = {};
    it.mask = TVIF_PARAM;
    it.hItem = items[i];
    // Counts a handle when it is accepted and still yields its own index; one that leads elsewhere
    // lowers the sum below 350.
    kept += send(TVM_GETITEMA, 0, (LPARAM)&it) == 1 && it.lParam == (LPARAM)i;
  }
  EXPECT_EQ(350, kept);
  // Deleting TVI_ROOT empties the tree, and a handle that was good until then must be refused
  // afterwards.
  EXPECT_EQ(1, send(TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT));
  EXPECT_EQ(0, send(TVM_GETCOUNT));
  EXPECT_EQ(0, send(TVM_DELETEITEM, 0, (LPARAM)items[1]));
}

TEST_F(TreeView, SortedInsertionGoesAfterEqualTexts) {
  const HTREEITEM b = add(TVI_ROOT, "b");
  add(TVI_ROOT, "a");
  // The list is b, a and thus not in order. The place is found from the last item that is not
  // greater than the new one, which is a, so B goes to the end and not next to its equal b.
  const HTREEITEM b2 = add(TVI_ROOT, "B", TVI_SORT);
  EXPECT_EQ((std::vector<std::string>{"b", "a", "B"}), children(TVI_ROOT)) << "after the last not greater";
  EXPECT_EQ(b2, next(nullptr, KV_TVGN_LASTANY));
  EXPECT_NE(b2, next(b, TVGN_PREVIOUS));
  // No item is less than or equal to "0", so there is nothing to go after and it becomes the
  // first.
  add(TVI_ROOT, "0", TVI_SORT);
  EXPECT_EQ("0", children(TVI_ROOT)[0]) << "before every other: first";
  add(TVI_ROOT, "c", TVI_FIRST);
  EXPECT_EQ("c", children(TVI_ROOT)[0]);
}

TEST_F(TreeView, DeletingMovesTheSelectionAndTellsTheParent) {
  const HTREEITEM p = add(TVI_ROOT, "p"), a = add(p, "a"), b = add(p, "b");
  // The state bit opens the parent directly; the notes of this preparation are cleared below.
  set_state(p, TVIS_EXPANDED, TVIS_EXPANDED);
  ASSERT_EQ(1, send(TVM_SELECTITEM, TVGN_CARET, (LPARAM)a));
  notes_.clear();
  send(TVM_DELETEITEM, 0, (LPARAM)a);
  // The selection moves before the item is freed, so the deletion note comes last.
  EXPECT_EQ(b, next(nullptr, TVGN_CARET)) << "the next sibling";
  EXPECT_EQ(TVN_DELETEITEMA, notes_.back().code);
  // The fixture's number for a is still used after the deletion; the handle itself no longer leads
  // to an item.
  EXPECT_EQ(item(a), notes_.back().item);
  notes_.clear();
  send(TVM_DELETEITEM, 0, (LPARAM)b);
  EXPECT_EQ(p, next(nullptr, TVGN_CARET)) << "a last child: its parent";
  // The parent lost its last child: its count (never set) becomes 0 and it
  // is no longer expanded, which it is told.
  const Note told = {TVN_SETDISPINFOA, item(p), 0, (int)(state(p) & ~TVIS_EXPANDED), TVIS_EXPANDED};
  // Looked for anywhere in the list, because moving the selection and deleting the item add notes
  // of their own around it.
  EXPECT_NE(notes_.end(), std::find(notes_.begin(), notes_.end(), told));
  EXPECT_EQ(0u, state(p) & TVIS_EXPANDED);
  // tv_expand gives up on the count of 0, before it asks the parent.
  EXPECT_EQ(0, send(TVM_EXPAND, TVE_EXPAND, (LPARAM)p)) << "no children: nothing to expand";
}

// The top item that goes while it is the selected last child: the
// selection moves to the parent, and with redraw off nothing scrolls, so
// the top item moves there too.
TEST_F(TreeView, TheTopItemNeverOutlivesItsItem) {
  // One row high, so that the child can be the top item; a window with room for both rows would
  // have no need to scroll.
  remake(TVS_HASLINES, kWidth, row_height());
  const HTREEITEM p = add(TVI_ROOT, "p"), c = add(p, "c");
  send(TVM_EXPAND, TVE_EXPAND, (LPARAM)p);
  send(TVM_SELECTITEM, TVGN_CARET, (LPARAM)c);
  send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, (LPARAM)c);
  ASSERT_EQ(c, next(nullptr, TVGN_FIRSTVISIBLE));
  // From here tv_ensure_visible returns before it scrolls, so the move of the selection does not
  // bring the top item along; the deletion has to replace it.
  send(WM_SETREDRAW, FALSE);
  send(TVM_DELETEITEM, 0, (LPARAM)c);
  EXPECT_EQ(p, next(nullptr, TVGN_CARET));
  EXPECT_EQ(p, next(nullptr, TVGN_FIRSTVISIBLE));
  // Redraw goes back on so that the tree is left in its usual state.
  send(WM_SETREDRAW, TRUE);
}

TEST_F(TreeView, AChildrenCountSetByTheCallerStays) {
  TVINSERTSTRUCTA in = {};
  in.hParent = TVI_ROOT;
  in.hInsertAfter = TVI_LAST;
  in.item.mask = TVIF_TEXT | TVIF_CHILDREN;
  in.item.pszText = (LPSTR) "p";
  // The count is stated by the caller here, unlike in the deletion test above, where it was left
  // unset and fell to 0 with the last child.
  in.item.cChildren = 1;
  const HTREEITEM p = (HTREEITEM)send(TVM_INSERTITEMA, 0, (LPARAM)&in);
  const HTREEITEM c = add(p, "c");
  set_state(p, TVIS_EXPANDED, TVIS_EXPANDED);
  send(TVM_DELETEITEM, 0, (LPARAM)c);
  // A count of 1 still promises children, so the parent stays expanded although its one real child
  // is gone.
  EXPECT_NE(0u, state(p) & TVIS_EXPANDED);
  TVITEMA it = {};
  it.mask = TVIF_CHILDREN;
  it.hItem = p;
  send(TVM_GETITEMA, 0, (LPARAM)&it);
  EXPECT_EQ(1, it.cChildren);
}

TEST_F(TreeView, ExpandingWithoutChildrenSendsNothing) {
  TVINSERTSTRUCTA in = {};
  in.hParent = TVI_ROOT;
  // TVIF_CHILDREN with the count left at zero states outright that there are no children.
  in.item.mask = TVIF_TEXT | TVIF_CHILDREN;
  in.item.pszText = (LPSTR) "leaf";
  const HTREEITEM leaf = (HTREEITEM)send(TVM_INSERTITEMA, 0, (LPARAM)&in);
  notes_.clear();
  // The three codes stop at the same place: tv_expand looks at the count before it settles the
  // toggle or notifies.
  for (UINT code : {TVE_EXPAND, TVE_TOGGLE, TVE_COLLAPSE}) EXPECT_EQ(0, send(TVM_EXPAND, code, (LPARAM)leaf)) << code;
  EXPECT_TRUE(notes_.empty());
}

TEST_F(TreeView, ExpandAndCollapseSequences) {
  const HTREEITEM p = add(TVI_ROOT, "p"), c = add(p, "c");
  notes_.clear();
  ASSERT_EQ(1, send(TVM_EXPAND, TVE_TOGGLE, (LPARAM)p));
  const UINT open = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  // The expected order shows the states too: the question still carries 0, then the change of both
  // bits is told, and the final note carries the new state.
  EXPECT_EQ((std::vector<Note>{{TVN_ITEMEXPANDINGA, item(p), TVE_EXPAND, 0, 0},
                               {TVN_SETDISPINFOA, item(p), 0, (int)open, (int)open},
                               {TVN_ITEMEXPANDEDA, item(p), TVE_EXPAND, (int)open, 0}}),
            notes_);
  send(TVM_SELECTITEM, TVGN_CARET, (LPARAM)c);
  // c is selected below p, so the collapse first tries to select p. The veto of that selection
  // ends it before the parent is asked about the collapse itself.
  answers_[TVN_SELCHANGINGA] = 1;
  EXPECT_EQ(0, send(TVM_EXPAND, TVE_COLLAPSE, (LPARAM)p)) << "the selection below cannot move up";
  answers_.clear();
  // Now the selection may move but the collapse is refused. The caret is on p afterwards, because
  // it moved before the question and is not put back.
  answers_[TVN_ITEMEXPANDINGA] = 1;
  EXPECT_EQ(0, send(TVM_EXPAND, TVE_COLLAPSE, (LPARAM)p)) << "vetoed";
  EXPECT_EQ(p, next(nullptr, TVGN_CARET)) << "the selection had moved up first";
  answers_.clear();
  // With the reset flag the child is deleted after p was closed, so p has no child left to find.
  EXPECT_EQ(1, send(TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, (LPARAM)p));
  EXPECT_EQ(nullptr, next(p, TVGN_CHILD)) << "the reset deletes the children";
  EXPECT_EQ(0, send(TVM_EXPAND, TVE_COLLAPSE, (LPARAM)p)) << "already collapsed";
}

TEST_F(TreeView, ExpandAllTellsFirstExpansionsAgain) {
  const HTREEITEM a = add(TVI_ROOT, "a"), b = add(a, "b");
  add(b, "c");
  const HTREEITEM d = add(TVI_ROOT, "d");
  add(d, "e");
  // Opened and closed once, a already carries TVIS_EXPANDEDONCE, and expanding everything must
  // announce it all the same.
  send(TVM_EXPAND, TVE_EXPAND, (LPARAM)a);
  send(TVM_EXPAND, TVE_COLLAPSE, (LPARAM)a);
  notes_.clear();
  KVTreeView_ExpandAll(tree_, TVI_ROOT);
  // Depth first, a then b then d. The items c and e have no children and therefore cause no note.
  std::vector<int> expanding;
  for (const Note& n : notes_)
    if (n.code == TVN_ITEMEXPANDINGA) expanding.push_back(n.item);
  EXPECT_EQ((std::vector<int>{item(a), item(b), item(d)}), expanding);
  for (HTREEITEM h : {a, b, d}) EXPECT_NE(0u, state(h) & TVIS_EXPANDED);
}

TEST_F(TreeView, GettingTheTextNeedsRoomForItsEnd) {
  const HTREEITEM a = add(TVI_ROOT, "four");
  char buffer[8] = "";
  // "four" needs 5 bytes with its end. Room for 4 fails as a whole and leaves the buffer empty,
  // not filled with a shortened text.
  TVITEMA it = text_request(a, buffer, 4);
  EXPECT_EQ(0, send(TVM_GETITEMA, 0, (LPARAM)&it));
  EXPECT_STREQ("", buffer);
  it.cchTextMax = 5;
  EXPECT_EQ(1, send(TVM_GETITEMA, 0, (LPARAM)&it));
  EXPECT_STREQ("four", buffer);
}

TEST_F(TreeView, ParentTextsAreAskedCopiedAndNullShowsEmpty) {
  TVINSERTSTRUCTA in = {};
  in.hParent = TVI_ROOT;
  in.item.mask = TVIF_TEXT;
  in.item.pszText = LPSTR_TEXTCALLBACKA;
  const HTREEITEM a = (HTREEITEM)send(TVM_INSERTITEMA, 0, (LPARAM)&in);
  std::string answer(400, 'w');
  // The handler captures this pointer by reference, so setting it to null further down changes the
  // parent's answer without a new handler.
  const char* given = answer.c_str();
  on_note_ = [&](NMHDR* head, LRESULT*) {
    if (head->code == TVN_GETDISPINFOA) ((NMTVDISPINFOA*)head)->item.pszText = (LPSTR)given;
    return false;
  };
  // Asking for the rectangle lays the item out, and that is when the parent is asked for the text.
  const RECT wide = rect(a, TRUE);
  EXPECT_EQ(extent(std::string(259, 'w').c_str()) + 4, wide.right - wide.left) << "at most 259 bytes are kept";
  given = nullptr;
  // Setting the callback text again makes the tree ask and measure anew; the width of the first
  // answer would otherwise stay.
  TVITEMA again = in.item;
  again.hItem = a;
  send(TVM_SETITEMA, 0, (LPARAM)&again);
  EXPECT_EQ(4, rect(a, TRUE).right - rect(a, TRUE).left) << "a null text shows empty";
  char buffer[8] = "x";
  TVITEMA it = text_request(a, buffer, 8);
  EXPECT_EQ(1, send(TVM_GETITEMA, 0, (LPARAM)&it));
  // Reading the item gives back the callback marker in place of a text, so the caller can see who
  // holds the label.
  EXPECT_EQ(LPSTR_TEXTCALLBACKA, it.pszText);
}

// Images and children counts held as callbacks are asked each time they
// are needed: the image when the row is painted (the selected image for
// the selected item), the count, preset to 0, before an expansion.
TEST_F(TreeView, CallbackImagesAndCountsAreAskedFromTheParent) {
  lists_ = {KVImageList_Create(16, 16, KVILC_MASK, 1, 1)};
  send(TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)lists_[0]);
  TVINSERTSTRUCTA in = {};
  in.hParent = TVI_ROOT;
  in.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  in.item.pszText = (LPSTR) "asked";
  in.item.iImage = in.item.iSelectedImage = I_IMAGECALLBACK;
  in.item.cChildren = I_CHILDRENCALLBACK;
  const HTREEITEM a = (HTREEITEM)send(TVM_INSERTITEMA, 0, (LPARAM)&in);
  std::vector<UINT> masks;
  // Starts at -5, a value the tree does not send, so that the 0 checked below can only have come
  // from the notification.
  int preset = -5, children = 0;
  on_note_ = [&](NMHDR* head, LRESULT*) {
    if (head->code != TVN_GETDISPINFOA) return false;
    TVITEMA& it = ((NMTVDISPINFOA*)head)->item;
    masks.push_back(it.mask);
    if (it.mask == TVIF_CHILDREN) {
      // The value is noted before it is overwritten, as the same field carries the tree's preset
      // in and the parent's answer out.
      preset = it.cChildren;
      it.cChildren = children;
    }
    return false;
  };
  InvalidateRect(tree_, nullptr, TRUE);
  UpdateWindow(tree_);
  // One row painted means one question. The text is stored in the item, and draw_item wants the
  // children count only for rows that can have a button.
  EXPECT_EQ((std::vector<UINT>{TVIF_IMAGE}), masks);
  masks.clear();
  EXPECT_EQ(0, send(TVM_EXPAND, TVE_EXPAND, (LPARAM)a)) << "the parent says: no children";
  EXPECT_EQ((std::vector<UINT>{TVIF_CHILDREN}), masks);
  EXPECT_EQ(0, preset);
  // The count is asked again at the next expansion, so the new answer takes effect at once. It is
  // enough to expand the item, though no child was inserted.
  children = 1;
  EXPECT_EQ(1, send(TVM_EXPAND, TVE_EXPAND, (LPARAM)a));
}

// The drag image: state slot + image slot + label width by the row, with
// the state image and the image drawn as painted.
TEST_F(TreeView, DragImagesCarryTheStateImage) {
  // The state list has white at index 0 and red at index 1. State image 1 must come out red, so an
  // index off by one would be seen.
  lists_ = {image_list(16, {RGB(0, 0, 0)}), image_list(12, {RGB(255, 255, 255), RGB(255, 0, 0)})};
  send(TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)lists_[0]);
  send(TVM_SETIMAGELIST, TVSIL_STATE, (LPARAM)lists_[1]);
  const HTREEITEM a = add(TVI_ROOT, "dragged");
  set_state(a, INDEXTOSTATEIMAGEMASK(1), TVIS_STATEIMAGEMASK);
  KVIMAGELIST* drag = (KVIMAGELIST*)send(TVM_CREATEDRAGIMAGE, 0, (LPARAM)a);
  ASSERT_NE(nullptr, drag);
  int32_t w = 0, h = 0;
  KVImageList_GetIconSize(drag, &w, &h);
  // 12 + 3 for the state image, 16 + 3 for the image, then the text and its 4 pixels, as in a
  // painted row.
  EXPECT_EQ(15 + 19 + extent("dragged") + 4, w);
  EXPECT_EQ(row_height(), h);
  // A blue ground differs from the black and the red images, so a part that wrongly stayed
  // transparent would show as blue.
  DibCanvas c(w, h, RGB(0, 0, 255));
  KVImageList_Draw(drag, 0, c.dc, 0, 0, KVILD_NORMAL);
  // Looks 5 pixels inside the image, which is centred in the row. Pixels in the bitmap hold red in
  // the high byte, 0xFF0000, the other way round from a COLORREF.
  EXPECT_EQ(0xFF0000u, c.bits[((h - 12) / 2 + 5) * w + 5] & 0xFFFFFF) << "state image 1";
  // The image starts after the state slot of 15, so column 20 lies inside it.
  EXPECT_EQ(0u, c.bits[((h - 16) / 2 + 5) * w + 15 + 5] & 0xFFFFFF) << "the image";
  // The drag image belongs to the caller and is destroyed here.
  KVImageList_Destroy(drag);
  EXPECT_EQ(0, send(TVM_CREATEDRAGIMAGE, 0, (LPARAM)0x1234)) << "no item";
}

// The third argument comes from the caller's sort structure: 1 sorts upwards, -1 would sort
// downwards.
int CALLBACK by_value(LPARAM a, LPARAM b, LPARAM direction) { return (int)((a - b) * direction); }

TEST_F(TreeView, SortingChildrenAndEveryLevel) {
  // The values run against the order of insertion, so the roots must change places.
  const HTREEITEM r1 = add(TVI_ROOT, "r1", TVI_LAST, 2), r2 = add(TVI_ROOT, "r2", TVI_LAST, 1);
  for (int v : {3, 1, 2}) add(r1, ("a" + std::to_string(v)).c_str(), TVI_LAST, v);
  for (int v : {2, 1}) add(r2, ("b" + std::to_string(v)).c_str(), TVI_LAST, v);
  TVSORTCB sort = {TVI_ROOT, by_value, 1};
  // tv_sort refuses a call that asks for recursion and leaves the order alone; the exported
  // function below goes through the levels.
  EXPECT_EQ(0, send(TVM_SORTCHILDRENCB, 1, (LPARAM)&sort)) << "recursion is for the exported function";
  EXPECT_EQ(1, KVTreeView_SortAllCB(tree_, &sort));
  EXPECT_EQ((std::vector<std::string>{"r2", "r1"}), children(TVI_ROOT));
  EXPECT_EQ((std::vector<std::string>{"a1", "a2", "a3"}), children(r1));
  EXPECT_EQ((std::vector<std::string>{"b1", "b2"}), children(r2));
  EXPECT_EQ(1, send(TVM_SORTCHILDREN, 0, (LPARAM)r1));
  EXPECT_EQ(0, send(TVM_SORTCHILDREN, 1, (LPARAM)r1));
  // By character codes "C0" would come before "b1" and stay first; a comparison without case moves
  // it behind both.
  add(r2, "C0", TVI_FIRST);
  EXPECT_EQ(1, send(TVM_SORTCHILDREN, 0, (LPARAM)r2));
  EXPECT_EQ((std::vector<std::string>{"b1", "b2", "C0"}), children(r2)) << "texts compare without case";
}

// A comparison that meddles with the tree it sorts: every change of the
// items fails while the sort runs, another tree sorts, and a destroy is
// put off until the sort ends.
struct Meddler {
  HWND tree, other;
  bool destroy;
  // The answers to the messages sent from inside the sort. Being empty is also the sign that the
  // meddling has not been done yet.
  std::vector<LRESULT> answers;
};
// The comparison gets item values and an argument, no window, so it finds the trees to disturb
// here.
Meddler* g_meddler = nullptr;

int CALLBACK meddling(LPARAM a, LPARAM b, LPARAM) {
  Meddler& m = *g_meddler;
  // The meddling is done at the first comparison alone; later ones find the answers filled and
  // just compare.
  if (m.answers.empty()) {
    TVINSERTSTRUCTA in = {};
    in.hParent = TVI_ROOT;
    in.item.mask = TVIF_TEXT;
    in.item.pszText = (LPSTR) "late";
    m.answers.push_back(SendMessageA(m.tree, TVM_INSERTITEMA, 0, (LPARAM)&in));
    m.answers.push_back(SendMessageA(m.tree, TVM_DELETEITEM, 0, SendMessageA(m.tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
    m.answers.push_back(SendMessageA(m.tree, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT));
    TVSORTCB again = {TVI_ROOT, by_value, 1};
    // The same tree refuses a second sort because its sorting mark is set. The other tree has a
    // mark of its own and accepts the next message.
    m.answers.push_back(SendMessageA(m.tree, TVM_SORTCHILDRENCB, 0, (LPARAM)&again));
    m.answers.push_back(SendMessageA(m.other, TVM_SORTCHILDRENCB, 0, (LPARAM)&again));
    // Destroyed last, so that the five messages before still reach a live window. The sort goes on
    // comparing its snapshot after that, and tv_sort then answers 0 without relinking the items.
    if (m.destroy) DestroyWindow(m.tree);
  }
  return (int)(b - a);  // contradicts itself across calls: a and b both "before"
}

TEST_F(TreeView, ComparisonsThatMeddleCannotBreakTheSort) {
  HWND other = make(0);
  // With 40 items and the values 0 to 6 many items are equal, and the merge takes several rounds
  // of comparisons.
  for (int v = 0; v < 40; ++v) add(TVI_ROOT, "x", TVI_LAST, v % 7);
  for (int v = 0; v < 3; ++v) {
    TVINSERTSTRUCTA in = {};
    in.hParent = TVI_ROOT;
    in.item.mask = TVIF_PARAM;
    // The values go in as 3, 2, 1, so finding 1 in front later proves that the inner sort of this
    // tree took place.
    in.item.lParam = 3 - v;
    SendMessageA(other, TVM_INSERTITEMA, 0, (LPARAM)&in);
  }
  Meddler m = {tree_, other, false, {}};
  g_meddler = &m;
  TVSORTCB sort = {TVI_ROOT, meddling, 0};
  EXPECT_EQ(1, send(TVM_SORTCHILDRENCB, 0, (LPARAM)&sort));
  EXPECT_EQ((std::vector<LRESULT>{0, 0, 0, 0, 1}), m.answers) << "insert, delete, delete all, sort; the other tree";
  // Neither the refused insertion nor the refused deletions changed the number, and relinking lost
  // no item.
  EXPECT_EQ(40, send(TVM_GETCOUNT));
  TVITEMA it = {};
  it.mask = TVIF_PARAM;
  it.hItem = (HTREEITEM)SendMessageA(other, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  SendMessageA(other, TVM_GETITEMA, 0, (LPARAM)&it);
  EXPECT_EQ(1, it.lParam) << "the other tree was sorted";
  // Assigned to the same object that g_meddler points to. Its empty answers let the meddling run
  // once more, this time with the destroy at its end.
  m = Meddler{tree_, other, true, {}};
  EXPECT_EQ(0, send(TVM_SORTCHILDRENCB, 0, (LPARAM)&sort)) << "destroyed during its sort";
  EXPECT_FALSE(IsWindow(tree_));
  // The handle is dropped because its window no longer exists.
  tree_ = nullptr;
  g_meddler = nullptr;
  DestroyWindow(other);
}

TEST_F(TreeView, AVetoKeepsTheSelection) {
  const HTREEITEM a = add(TVI_ROOT, "a"), b = add(TVI_ROOT, "b");
  ASSERT_EQ(1, send(TVM_SELECTITEM, TVGN_CARET, (LPARAM)a));
  // A veto stays in answers_ until it is cleared, so it holds for exactly the one attempt below.
  answers_[TVN_SELCHANGINGA] = 1;
  EXPECT_EQ(0, send(TVM_SELECTITEM, TVGN_CARET, (LPARAM)b));
  EXPECT_EQ(a, next(nullptr, TVGN_CARET));
  answers_.clear();
  notes_.clear();
  EXPECT_EQ(1, send(TVM_SELECTITEM, TVGN_CARET, (LPARAM)b));
  const int on = TVIS_SELECTED | TVIS_FOCUSED;
  // The old item loses its bits before the new one gets them, and the change is announced once
  // both are told. The last number is the old item in selection notes and the mask of changed bits
  // in state notes.
  EXPECT_EQ((std::vector<Note>{{TVN_SELCHANGINGA, item(b), TVC_UNKNOWN, 0, item(a)},
                               {TVN_SETDISPINFOA, item(a), 0, 0, on},
                               {TVN_SETDISPINFOA, item(b), 0, on, on},
                               {TVN_SELCHANGEDA, item(b), TVC_UNKNOWN, on, item(a)}}),
            notes_);
  EXPECT_EQ(0, send(TVM_SELECTITEM, 3, (LPARAM)a)) << "an unknown code";
}

TEST_F(TreeView, AStyleWithoutLinesLosesButtonsAndRootLines) {
  // TVS_HASLINES is missing here, and the tree takes the other two styles back out of the window's
  // style.
  SetWindowLongA(tree_, GWL_STYLE, WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT);  // told at once
  EXPECT_EQ(0, GetWindowLongA(tree_, GWL_STYLE) & (TVS_HASBUTTONS | TVS_LINESATROOT));
  const HTREEITEM p = add(TVI_ROOT, "p"), c = add(p, "c");
  send(TVM_EXPAND, TVE_EXPAND, (LPARAM)p);
  // Two pixels from the left edge of a child's row would be indent or button; without lines it
  // must count as indent.
  TVHITTESTINFO hit = {{2, rect(c, TRUE).top + 2}, 0, nullptr};
  EXPECT_EQ(c, (HTREEITEM)send(TVM_HITTEST, 0, (LPARAM)&hit));
  EXPECT_EQ((UINT)TVHT_ONITEMINDENT, hit.flags) << "no button area without lines";
  UpdateWindow(tree_);
  // Checks each pixel left of both labels, so a stray line, a button or an ancestor's line would
  // be found.
  for (HTREEITEM h : {p, c}) {
    const RECT r = rect(h, TRUE);
    for (int x = 0; x < r.left; ++x)
      for (int y = r.top; y < r.bottom; ++y)
        ASSERT_EQ(GetSysColor(COLOR_WINDOW), pixel_of(tree_, x, y)) << "neither lines nor buttons: " << x << "," << y;
  }
}

TEST_F(TreeView, HitTestingNamesThePartsOfARow) {
  remake(TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT);
  lists_ = {KVImageList_Create(16, 16, KVILC_MASK, 1, 1), KVImageList_Create(10, 10, KVILC_MASK, 1, 1)};
  send(TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)lists_[0]);
  send(TVM_SETIMAGELIST, TVSIL_STATE, (LPARAM)lists_[1]);
  const HTREEITEM a = add(TVI_ROOT, "item"), b = add(a, "child");
  send(TVM_EXPAND, TVE_EXPAND, (LPARAM)a);
  set_state(a, INDEXTOSTATEIMAGEMASK(1), TVIS_STATEIMAGEMASK);
  const RECT label = rect(a, TRUE), below = rect(b, TRUE);
  // Counted back from the label: the 16 pixel image takes 19, the 10 pixel state image 13. What
  // lies left of that is the button's area.
  const int y = label.top + 2, icon = label.left - 19, state = icon - 13;
  struct Case {
    int x, y;
    UINT flags;
    HTREEITEM item;
  };
  // Areas include their left edge and not their right one: label.right is already the part beyond,
  // label.left - 1 still the icon. The child has no state image, so its button area ends right at
  // its icon: 19 pixels back is icon, 20 is button, 39 is indent. Outside the client area two
  // flags can come together, and no item is answered.
  for (const Case& c : {Case{label.left, y, TVHT_ONITEMLABEL, a}, Case{label.right, y, TVHT_ONITEMRIGHT, a},
                        Case{icon, y, TVHT_ONITEMICON, a}, Case{label.left - 1, y, TVHT_ONITEMICON, a},
                        Case{state, y, TVHT_ONITEMSTATEICON, a}, Case{state - 1, y, TVHT_ONITEMBUTTON, a},
                        Case{state - 19, y, TVHT_ONITEMBUTTON, a}, Case{below.left - 19, below.top, TVHT_ONITEMICON, b},
                        Case{below.left - 20, below.top, TVHT_ONITEMBUTTON, b},
                        Case{below.left - 39, below.top + 1, TVHT_ONITEMINDENT, b},
                        Case{5, below.bottom + 1, TVHT_NOWHERE, nullptr}, Case{-1, y, TVHT_TOLEFT, nullptr},
                        Case{kWidth, -1, TVHT_TORIGHT | TVHT_ABOVE, nullptr}, Case{5, kHeight, TVHT_BELOW, nullptr}}) {
    TVHITTESTINFO hit = {{c.x, c.y}, 0, nullptr};
    const LRESULT r = send(TVM_HITTEST, 0, (LPARAM)&hit);
    EXPECT_EQ(c.flags, hit.flags) << c.x << "," << c.y;
    EXPECT_EQ(c.item, (HTREEITEM)r) << c.x << "," << c.y;
  }
}

TEST_F(TreeInput, KeysMoveCollapseAndScroll) {
  // The second root has children and is closed at first, so Right has two different things to do
  // in turn.
  send(TVM_SELECTITEM, TVGN_CARET, (LPARAM)roots_[1]);
  key(VK_RIGHT);
  EXPECT_NE(0u, state(roots_[1]) & TVIS_EXPANDED) << "Right expands";
  EXPECT_EQ(roots_[1], next(nullptr, TVGN_CARET));
  // An item that is already open sends Right on to its first child.
  key(VK_RIGHT);
  EXPECT_EQ(kids_[0], next(nullptr, TVGN_CARET)) << "then moves on";
  key(VK_LEFT);
  EXPECT_EQ(roots_[1], next(nullptr, TVGN_CARET)) << "to the parent";
  key(VK_LEFT);
  EXPECT_EQ(0u, state(roots_[1]) & TVIS_EXPANDED);
  EXPECT_EQ(roots_[1], next(nullptr, TVGN_CARET)) << "an expanded item only collapses";
  // With nothing to close and no parent to go to, Left takes the row above.
  key(VK_LEFT);
  EXPECT_EQ(roots_[0], next(nullptr, TVGN_CARET)) << "a collapsed root: the previous visible item";
  key(VK_END);
  EXPECT_EQ(roots_[11], next(nullptr, TVGN_CARET));
  key(VK_HOME);
  EXPECT_EQ(roots_[0], next(nullptr, TVGN_CARET));
  // Home has brought the first root to the top, which is where the scrolling is measured from.
  const HTREEITEM top = next(nullptr, TVGN_FIRSTVISIBLE);
  with_ctrl(VK_DOWN);
  EXPECT_EQ(next(top, TVGN_NEXTVISIBLE), next(nullptr, TVGN_FIRSTVISIBLE)) << "Ctrl+Down scrolls one row";
  EXPECT_EQ(roots_[0], next(nullptr, TVGN_CARET)) << "and keeps the selection";
  // Cleared so that the places counted from the end belong to the one key below.
  notes_.clear();
  key(VK_DOWN);
  // The key is reported after its effect, so the selection change stands directly before it in the
  // list.
  EXPECT_EQ(TVN_KEYDOWN, notes_.back().code) << "told last";
  EXPECT_EQ((Note{TVN_SELCHANGEDA, item(roots_[1]), TVC_BYKEYBOARD, (int)state(roots_[1]), item(roots_[0])}),
            notes_[notes_.size() - 2]);
}

TEST_F(TreeInput, ClicksOnButtonsToggleAndOnLabelsSelect) {
  const RECT label = rect(roots_[1], TRUE);
  // Without images the button's area is the 19 pixels left of the label, so 10 pixels back falls
  // inside it.
  click(label.left - 10, label.top + h_ / 2);
  EXPECT_NE(0u, state(roots_[1]) & TVIS_EXPANDED) << "the button";
  const POINT p = at_label(roots_[2]);
  notes_.clear();
  click(p.x, p.y);
  EXPECT_EQ(roots_[2], next(nullptr, TVGN_CARET));
  const std::vector<UINT> expected = {NM_CLICK, TVN_SELCHANGINGA, TVN_SETDISPINFOA, TVN_SELCHANGEDA};
  // Runs of state notes are reduced to one, since the old and the new item may both report a
  // change and their number is not the point here.
  std::vector<UINT> got;
  for (UINT c : codes())
    if (c != (UINT)TVN_SETDISPINFOA || got.empty() || got.back() != (UINT)TVN_SETDISPINFOA) got.push_back(c);
  // release() tells the click before it selects, so NM_CLICK stands in front of the question about
  // the selection.
  EXPECT_EQ(expected, got);
  EXPECT_EQ(TVC_BYMOUSE, notes_[1].sub);
}

TEST_F(TreeInput, DragsStartAtFivePixels) {
  struct Case {
    int dx, dy;
    int which;
    UINT code;  // 0: no drag
  };
  // At (4, 4) neither axis reaches the distance, although the diagonal is longer than 5 pixels.
  // The last case goes upwards, so it needs the absolute value, and uses the right button, which
  // has its own notification.
  for (const Case& c : {Case{4, 4, KVPLAT_MOUSE_LEFT, 0}, Case{5, 0, KVPLAT_MOUSE_LEFT, TVN_BEGINDRAGA},
                        Case{0, -5, KVPLAT_MOUSE_RIGHT, TVN_BEGINRDRAGA}}) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    const POINT p = at_label(roots_[3]);
    move_to(p.x, p.y);
    button(c.which, true);
    // The press alone highlights the item and selects nothing yet.
    EXPECT_EQ(roots_[3], next(nullptr, TVGN_DROPHILITE)) << "pressed feedback";
    notes_.clear();
    move_to(p.x + c.dx, p.y + c.dy);
    // Without a drag the code is 0, which no recorded note matches, so dragged stays false whether
    // the list is empty or not.
    const bool dragged = !notes_.empty() && notes_.back().code == c.code;
    EXPECT_EQ(c.code != 0, dragged) << c.dx << "," << c.dy;
    if (dragged) {
      EXPECT_EQ(item(roots_[3]), notes_.back().item);
      EXPECT_EQ(nullptr, next(nullptr, TVGN_DROPHILITE));
    }
    // After the small move this release is a click and selects root 3, so the selection is set
    // back below and each case starts alike.
    button(c.which, false);
    send(TVM_SELECTITEM, TVGN_CARET, (LPARAM)roots_[0]);
    advance(1000);  // no double click next
  }
}

TEST_F(TreeInput, ASecondClickOnTheSelectedLabelEditsAfterTheDelay) {
  const POINT p = at_label(roots_[2]);
  click(p.x, p.y);
  // Longer than the edit delay of 500, so a timer wrongly started by the selecting click would
  // have run out by now.
  advance(600);
  EXPECT_EQ(0, send(TVM_GETEDITCONTROL)) << "the click that selected never edits";
  advance(400);  // past the double-click time
  click(p.x, p.y);
  // One millisecond short of the delay there must be no editor yet; the single one added below
  // makes it 500.
  advance(499);
  EXPECT_EQ(0, send(TVM_GETEDITCONTROL));
  advance(1);
  HWND edit = (HWND)send(TVM_GETEDITCONTROL);
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(1002, GetDlgCtrlID(edit));
  char buffer[32] = "";
  GetWindowTextA(edit, buffer, sizeof buffer);
  EXPECT_STREQ("root 2", buffer);
  SetWindowTextA(edit, "renamed");
  // Keeps the text of the latest end of an edit. A null text is written as "(null)", so that a
  // cancelled edit can be told from an empty label.
  std::string ended;
  on_note_ = [&](NMHDR* head, LRESULT*) {
    if (head->code == TVN_ENDLABELEDITA) {
      const char* t = ((NMTVDISPINFOA*)head)->item.pszText;
      ended = t ? t : "(null)";
    }
    return false;
  };
  // Moving the focus away from the editor ends the edit, and the changed text is passed on.
  SetFocus(parent_);
  pump();
  EXPECT_EQ("renamed", ended) << "losing the focus keeps the text";
  SetFocus(tree_);
  // The second edit starts by message, without a click or a delay, and Enter ends it with the text
  // unchanged.
  send(TVM_EDITLABELA, 0, (LPARAM)roots_[3]);
  ASSERT_NE(0, send(TVM_GETEDITCONTROL));
  key(VK_RETURN);
  EXPECT_EQ("root 3", ended) << "Enter ends it";
  EXPECT_EQ(0, send(TVM_GETEDITCONTROL));
  EXPECT_EQ(0, send(TVM_GETEDITCONTROL));
  // The label is still the old one: the handler just looked at the new text and stored nothing,
  // and the tree does not do it by itself.
  EXPECT_EQ("root 2", text(roots_[2])) << "the parent stores the text";
  send(TVM_EDITLABELA, 0, (LPARAM)roots_[4]);
  ASSERT_NE(0, send(TVM_GETEDITCONTROL));
  // TRUE cancels, which the parent sees as a null text.
  send(TVM_ENDEDITLABELNOW, TRUE);
  EXPECT_EQ("(null)", ended) << "cancelled";
}

// A click on the selected label edits only with TVS_EDITLABELS and only
// when it neither selected the item nor took the focus.
TEST_F(TreeInput, SecondClicksWithoutEditLabelsOrTheFocusDoNothing) {
  struct Case {
    const char* what;
    bool edit_labels;
    bool focused;  // the tree has the focus before the second click
  };
  for (const Case& c : {Case{"without edit labels", false, true}, Case{"taking the focus", true, false}}) {
    SCOPED_TRACE(c.what);
    // A new tree for each case, so that a style removed in the first one does not reach the
    // second.
    build();
    if (!c.edit_labels) SetWindowLongA(tree_, GWL_STYLE, GetWindowLongA(tree_, GWL_STYLE) & ~TVS_EDITLABELS);
    const POINT p = at_label(roots_[2]);
    click(p.x, p.y);
    // Long enough to pass both the double-click time and the edit delay, so the next click counts
    // as a separate one.
    advance(1000);
    ASSERT_EQ(roots_[2], next(nullptr, TVGN_CARET));
    // The second press then has to take the focus back, which marks the click as used, and its
    // release starts no timer.
    if (!c.focused) SetFocus(parent_), pump();
    click(p.x, p.y);
    advance(1000);
    EXPECT_EQ(0, send(TVM_GETEDITCONTROL));
  }
}

TEST_F(TreeInput, TheWheelScrollsByWholeNotches) {
  struct Case {
    int delta;
    int rows;  // rows scrolled down
  };
  // Starts at 3 and is replaced by the system's setting if there is one, so the expected rows
  // follow the setting.
  UINT lines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // The order matters, as the rest is carried over: -119 does nothing, -1 completes -120 and
  // scrolls down one notch, and 120 goes back up by the same rows.
  for (const Case& c : {Case{-119, 0}, Case{-1, (int)lines}, Case{120, -(int)lines}}) {
    const RECT before = rect(roots_[0], FALSE);
    // The pointer is put over the tree so that the wheel message goes there.
    kvplat_input_mouse_move(10, 10);
    kvplat_input_mouse_wheel(c.delta);
    pump();
    // Scrolling down moves the first root's rectangle up in client coordinates; with 3 lines its
    // top falls by three row heights.
    EXPECT_EQ(before.top - c.rows * h_, rect(roots_[0], FALSE).top) << c.delta;
  }
}

TEST_F(TreeInput, TypedCharactersSearchForTwoSeconds) {
  send(TVM_SELECTITEM, TVGN_CARET, (LPARAM)roots_[0]);
  // The children's texts begin with k, but their parent is closed, so nothing is found and the
  // selection stays.
  kvplat_input_text("k");
  pump();
  EXPECT_EQ(roots_[0], next(nullptr, TVGN_CARET)) << "hidden kids are not searched";
  kvplat_input_text("r");
  pump();
  EXPECT_EQ(roots_[1], next(nullptr, TVGN_CARET)) << "the next item starting with r";
  // The selected item goes on matching as the text grows, so the selection rests where it is.
  kvplat_input_text("oot 1");
  pump();
  EXPECT_EQ(roots_[1], next(nullptr, TVGN_CARET));
  char buffer[32] = "";
  // Six characters: the k that matched nothing is not part of the search text.
  EXPECT_EQ(6, send(TVM_GETISEARCHSTRINGA, 0, (LPARAM)buffer));
  EXPECT_STREQ("root 1", buffer);
  // "root 11" no longer fits root 1 and moves the selection on to the last root.
  kvplat_input_text("1");
  pump();
  EXPECT_EQ(roots_[11], next(nullptr, TVGN_CARET));
  advance(2000);
  EXPECT_EQ(0, send(TVM_GETISEARCHSTRINGA, 0, (LPARAM)buffer)) << "the search ended";
}

TEST_F(TreeInput, CollapsingAboveTheTopLeavesNoEmptyRows) {
  for (int i = 0; i < 10; ++i) add(roots_[11], "deep");
  send(TVM_EXPAND, TVE_EXPAND, (LPARAM)roots_[11]);
  // Makes one of the deep children the top item, so that the collapse takes away the very row the
  // view starts from.
  send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, (LPARAM)next(nullptr, KV_TVGN_LASTVISIBLE));
  UpdateWindow(tree_);
  // tv_expand puts the collapsed root at the top in its place. As the last row of the tree it
  // would leave the rest of the window blank if the top were not corrected.
  send(TVM_EXPAND, TVE_COLLAPSE, (LPARAM)roots_[11]);
  UpdateWindow(tree_);
  const int rows = (int)send(TVM_GETVISIBLECOUNT);
  // With a single row the first and the last row would be the same and the check below would prove
  // little.
  ASSERT_GT(rows, 1);
  EXPECT_EQ((rows - 1) * h_, rect(roots_[11], FALSE).top) << "the last item sits in the last whole row";
}

// The parent destroys the tree from one of its notifications in the middle
// of what the tree does: the window goes, and the tree touches none of its
// freed items afterwards (the sanitizer build tells any such use).
TEST_F(TreeInput, ParentsMayDestroyTheTreeFromItsNotifications) {
  struct Case {
    const char* what;
    UINT code;
    // prepare runs before the handler is in place and must not destroy the tree; act is the step
    // that leads to the notification named by code.
    std::function<void()> prepare, act;
  };
  auto select = [&](HTREEITEM h) { send(TVM_SELECTITEM, TVGN_CARET, (LPARAM)h); };
  auto expand = [&](HTREEITEM h, UINT how) { send(TVM_EXPAND, how, (LPARAM)h); };
  auto click_label = [&](HTREEITEM h, int which) {
    const POINT p = at_label(h);
    click(p.x, p.y, which);
  };
  auto drag = [&](HTREEITEM h, int which) {
    const POINT p = at_label(h);
    move_to(p.x, p.y);
    button(which, true);
    // Ten pixels sideways is well past the drag distance, so the move itself sends the begin-drag
    // note.
    move_to(p.x + 10, p.y);
    button(which, false);
  };
  // Roots whose texts (and children counts) the parent gives.
  auto asked = [&] {
    TVINSERTSTRUCTA in = {};
    in.hParent = TVI_ROOT;
    // Put in front of the fixture's roots, so that they are among the rows painted and first()
    // finds one of them.
    in.hInsertAfter = TVI_FIRST;
    in.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    in.item.pszText = LPSTR_TEXTCALLBACKA;
    in.item.cChildren = I_CHILDRENCALLBACK;
    for (int i = 0; i < 3; ++i) send(TVM_INSERTITEMA, 0, (LPARAM)&in);
    notes_.clear();
  };
  // Looked up when it is called, since the item it stands for does not exist before asked has run.
  auto first = [&] { return next(nullptr, TVGN_ROOT); };
  auto edit = [&] { send(TVM_EDITLABELA, 0, (LPARAM)roots_[0]); };
  // The same action is listed with several codes, one for each notification on its way, so that
  // the destroy strikes at different points: at the question, while states are told and after the
  // change.
  const Case cases[] = {
      {"select", TVN_SELCHANGINGA, nullptr, [&] { select(roots_[2]); }},
      {"select", TVN_SETDISPINFOA, nullptr, [&] { select(roots_[2]); }},
      {"select", TVN_SELCHANGEDA, nullptr, [&] { select(roots_[2]); }},
      {"expand", TVN_ITEMEXPANDINGA, nullptr, [&] { expand(roots_[1], TVE_EXPAND); }},
      {"expand", TVN_ITEMEXPANDEDA, nullptr, [&] { expand(roots_[1], TVE_EXPAND); }},
      {"expand", TVN_SETDISPINFOA, nullptr, [&] { expand(roots_[1], TVE_EXPAND); }},
      {"collapse above the selection", TVN_SELCHANGEDA, [&] { expand(roots_[1], TVE_EXPAND), select(kids_[0]); },
       [&] { expand(roots_[1], TVE_COLLAPSE); }},
      {"collapse and reset", TVN_ITEMEXPANDINGA, [&] { expand(roots_[1], TVE_EXPAND); },
       [&] { expand(roots_[1], TVE_COLLAPSE | TVE_COLLAPSERESET); }},
      {"collapse and reset", TVN_DELETEITEMA, [&] { expand(roots_[1], TVE_EXPAND); },
       [&] { expand(roots_[1], TVE_COLLAPSE | TVE_COLLAPSERESET); }},
      {"collapse and reset", TVN_ITEMEXPANDEDA, [&] { expand(roots_[1], TVE_EXPAND); },
       [&] { expand(roots_[1], TVE_COLLAPSE | TVE_COLLAPSERESET); }},
      {"button", TVN_ITEMEXPANDINGA, nullptr,
       [&] {
         // The rectangle is taken when the action runs, because the tree is built anew after each
         // case.
         const RECT r = rect(roots_[1], TRUE);
         click(r.left - 10, r.top + h_ / 2);
       }},
      {"double click", NM_DBLCLK, nullptr, [&] { click_label(roots_[1], KVPLAT_MOUSE_LEFT), click_label(roots_[1], KVPLAT_MOUSE_LEFT); }},
      {"double click", TVN_ITEMEXPANDEDA, nullptr,
       [&] { click_label(roots_[1], KVPLAT_MOUSE_LEFT), click_label(roots_[1], KVPLAT_MOUSE_LEFT); }},
      {"Right", TVN_ITEMEXPANDINGA, [&] { select(roots_[1]); }, [&] { key(VK_RIGHT); }},
      {"Left", TVN_ITEMEXPANDEDA, [&] { expand(roots_[1], TVE_EXPAND), select(roots_[1]); }, [&] { key(VK_LEFT); }},
      {"Enter", NM_RETURN, [&] { select(roots_[1]); }, [&] { key(VK_RETURN); }},
      {"Down", TVN_KEYDOWN, [&] { select(roots_[1]); }, [&] { key(VK_DOWN); }},
      {"Down", TVN_SELCHANGEDA, [&] { select(roots_[1]); }, [&] { key(VK_DOWN); }},
      {"edit", TVN_BEGINLABELEDITA, nullptr, edit},
      {"edit", TVN_ENDLABELEDITA, edit, [&] { send(TVM_ENDEDITLABELNOW, FALSE); }},
      {"edit", TVN_ENDLABELEDITA, edit, [&] { SetFocus(parent_), pump(); }},
      {"click", NM_CLICK, nullptr, [&] { click_label(roots_[2], KVPLAT_MOUSE_LEFT); }},
      {"click", TVN_SELCHANGEDA, nullptr, [&] { click_label(roots_[2], KVPLAT_MOUSE_LEFT); }},
      {"right click", NM_RCLICK, nullptr, [&] { click_label(roots_[2], KVPLAT_MOUSE_RIGHT); }},
      {"drag", TVN_BEGINDRAGA, nullptr, [&] { drag(roots_[3], KVPLAT_MOUSE_LEFT); }},
      {"right drag", TVN_BEGINRDRAGA, nullptr, [&] { drag(roots_[3], KVPLAT_MOUSE_RIGHT); }},
      {"delete", TVN_DELETEITEMA, nullptr, [&] { send(TVM_DELETEITEM, 0, (LPARAM)roots_[1]); }},
      {"delete the selected", TVN_SELCHANGEDA, [&] { select(roots_[1]); },
       [&] { send(TVM_DELETEITEM, 0, (LPARAM)roots_[1]); }},
      {"delete the last child", TVN_SETDISPINFOA,
       [&] { expand(roots_[1], TVE_EXPAND), send(TVM_DELETEITEM, 0, (LPARAM)kids_[0]); },
       [&] { send(TVM_DELETEITEM, 0, (LPARAM)kids_[1]); }},
      {"focus", NM_KILLFOCUS, nullptr, [&] { SetFocus(parent_), pump(); }},
      {"focus", NM_SETFOCUS, [&] { SetFocus(parent_), pump(); }, [&] { SetFocus(tree_), pump(); }},
      {"asked text painted", TVN_GETDISPINFOA, asked, [&] { InvalidateRect(tree_, nullptr, TRUE), UpdateWindow(tree_); }},
      {"asked text searched", TVN_GETDISPINFOA, asked, [&] { kvplat_input_text("x"), pump(); }},
      {"asked text sorted in", TVN_GETDISPINFOA, asked, [&] { add(TVI_ROOT, "b", TVI_SORT); }},
      {"asked texts sorted", TVN_GETDISPINFOA, asked, [&] { send(TVM_SORTCHILDREN, 0, 0); }},
      {"asked children", TVN_GETDISPINFOA, asked, [&] { expand(first(), TVE_EXPAND); }},
      {"asked text edited", TVN_GETDISPINFOA, asked, [&] { send(TVM_EDITLABELA, 0, (LPARAM)first()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " " << (int)c.code);
    advance(1000);  // no double click from the case before
    if (c.prepare) c.prepare();
    // A copy of the handle, as tree_ is given a new window at the end of the round.
    HWND doomed = tree_;
    bool told = false;
    on_note_ = [&](NMHDR* head, LRESULT*) {
      // The window is checked as well, so that a later note with the same code does not destroy it
      // a second time.
      if (head->code == c.code && IsWindow(doomed)) {
        told = true;
        DestroyWindow(doomed);
      }
      return false;
    };
    c.act();
    // Lets messages still in the queue arrive, as they too must cope with the missing window.
    pump();
    // Without this a case whose notification was not sent would pass while testing nothing.
    EXPECT_TRUE(told) << "the tree sent the notification";
    EXPECT_FALSE(IsWindow(doomed));
    // The handler refers to told and doomed, which end with this round, so it is removed before
    // the new tree starts notifying.
    on_note_ = nullptr;
    build();
  }
}

TEST_F(TreeInput, IntegralHeightHoldsWholeRows) {
  ASSERT_NE(0, KVTreeView_SetIntegralHeight(tree_));
  RECT client;
  GetClientRect(tree_, &client);
  // Whole-number division cuts off the partial row: a height of 200 with rows of 16 becomes 192.
  EXPECT_EQ(kHeight / h_ * h_, client.bottom);
}

TEST_F(TreeInput, ScrollBarsAndEditorOfTheNewShell) {
  // The expected bars hold for the new shell, where bar_range counts the page as part of the
  // range.
  ASSERT_EQ(1, KVSHR_NewShell);
  check_bars_and_editor(tree_, 12, h_, roots_[0], 2);
}

// A label wider than the client gives a horizontal bar over the content
// width; lines are 20 pixels, positions clamp to the overflow.
TEST_F(TreeView, WideLabelsScrollSideways) {
  const std::string wide(60, 'W');
  const HTREEITEM a = add(TVI_ROOT, wide.c_str());
  // Painting lays the tree out first, so the label's width is known before the bar is read.
  UpdateWindow(tree_);
  const int right = extent(wide.c_str()) + 4;
  // The test means something only if the label really is wider than the window.
  ASSERT_GT(right, kWidth);
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(tree_, SB_HORZ, &si));
  RECT client;
  GetClientRect(tree_, &client);
  // tv_scroll_bars sets the range's end to the seen width + the overflow - 1, which is the content
  // width - 1, with the client width as the page.
  EXPECT_EQ((std::vector<int>{0, right - 1, (int)client.right}), (std::vector<int>{si.nMin, si.nMax, (int)si.nPage}));
  EXPECT_EQ(1, send(WM_HSCROLL, SB_LINEDOWN));
  // One line is 20 pixels; the label moves left by that, so its left edge becomes negative.
  EXPECT_EQ(-20, rect(a, TRUE).left);
  EXPECT_EQ(1, send(WM_HSCROLL, SB_BOTTOM));
  // The last position is the content width less the client width, where the label's right edge
  // meets the window's.
  EXPECT_EQ(-(right - client.right), rect(a, TRUE).left) << "as far as the overflow";
  EXPECT_EQ(0, send(WM_HSCROLL, SB_LINEDOWN)) << "nothing beyond";
  // A thumb position is taken as it is and not added to the present offset, so from the far end it
  // leads straight to 7.
  EXPECT_EQ(1, send(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7)));
  EXPECT_EQ(-7, rect(a, TRUE).left);
}

TEST_F(TreeView, DisabledTreesPaintOnTheButtonFace) {
  // With the new shell tv_paint replaces the background with the button face after the parent was
  // asked, so that colour must win.
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), disabled_background());
}

TEST_F(TreeView, HundredTreesComeAndGo) {
  // Each round goes through a short life of insertion, expansion and painting, and destroys the
  // window with its items still in it.
  for (int n = 0; n < 100; ++n) {
    HWND w = make(TVS_HASLINES | TVS_HASBUTTONS);
    ASSERT_NE(nullptr, w);
    TVINSERTSTRUCTA in = {};
    in.hParent = TVI_ROOT;
    in.item.mask = TVIF_TEXT;
    in.item.pszText = (LPSTR) "t";
    const HTREEITEM p = (HTREEITEM)SendMessageA(w, TVM_INSERTITEMA, 0, (LPARAM)&in);
    in.hParent = p;
    SendMessageA(w, TVM_INSERTITEMA, 0, (LPARAM)&in);
    SendMessageA(w, TVM_EXPAND, TVE_EXPAND, (LPARAM)p);
    UpdateWindow(w);
    DestroyWindow(w);
  }
  // Handles what the destroyed windows may have left in the queue before the test ends.
  pump();
}

}  // namespace
