/*
 * Drives a live check list by messages, clicks and keys, and compares its answers, the
 * notifications its parent collected and, at the end, painted pixels. Each test starts from a
 * fresh child window with three clear items, so expected check vectors have three entries. Clicks
 * are given in client coordinates and rest on rows 13 pixels high.
 */
#include <vector>

#include "controls/shr/kvchecklist.h"
#include "controls/views/views_picture.h"

namespace {

class CheckList : public ViewsPicture {
 protected:
  void SetUp() override {
    owner_draw_ = true;
    ViewsPicture::SetUp();
    list_ = make(0);
    ASSERT_NE(nullptr, list_);
    for (const char* t : {"one", "two", "three"}) send(LB_ADDSTRING, 0, (LPARAM)t);
  }
  HWND make(DWORD style) {
    return CreateWindowExA(0, KV_CHECKLIST_CLASS, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 150, 100, parent_,
                           (HMENU)9, self_, nullptr);
  }
  // Destroying the only check list also drops the shared box images, so the new window builds them
  // again.
  void remake(DWORD style) {
    DestroyWindow(list_);
    list_ = make(style);
    for (const char* t : {"one", "two", "three"}) send(LB_ADDSTRING, 0, (LPARAM)t);
  }
  LRESULT send(UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(list_, m, w, l); }
  static void click_once(int x, int y) {
    click(x, y);
    advance(1000);  // the next click is no double click
  }
  std::vector<LRESULT> checks() {
    std::vector<LRESULT> c;
    for (int i = 0; i < 3; ++i) c.push_back(send(KVCLM_GETCHECK, i));
    return c;
  }
  HWND list_ = nullptr;
};

TEST_F(CheckList, SuperclassesTheListBoxWithFourBytesMore) {
  WNDCLASSA box = {}, cl = {};
  ASSERT_TRUE(GetClassInfoA(nullptr, "listbox", &box));
  ASSERT_TRUE(GetClassInfoA(KVSHR_Instance, KV_CHECKLIST_CLASS, &cl));
  EXPECT_EQ(box.cbWndExtra + 4, cl.cbWndExtra);
  EXPECT_TRUE(cl.style & CS_GLOBALCLASS);
  EXPECT_NE(0, GetWindowLongA(list_, box.cbWndExtra)) << "the object behind the list box's bytes";
  // The window was made without these styles, so they can only come from the control's own
  // WM_CREATE handling.
  EXPECT_EQ(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
            GetWindowLongA(list_, GWL_STYLE) & (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS));
  EXPECT_EQ(13, send(LB_GETITEMHEIGHT)) << "measured as the check box";
}

// Clicks: on the box they toggle without selecting, on the text they
// select without toggling, below the last item nothing.
TEST_F(CheckList, ClicksToggleOnlyOnTheBox) {
  struct Case {
    int x, y;
    std::vector<LRESULT> checks;
    LRESULT selected;
    std::vector<UINT> notes;
  };
  // The cases build on each other. Row 1 covers y 13 to 25, so y = 18 toggles "two" twice; y = 38
  // is the last line of row 2, and y = 41 lies past the rows, which end at 38. The selection is -1
  // until the click at x = 14 selects item 0, and later box clicks leave it there.
  const Case cases[] = {
      {5, 13 + 5, {0, 1, 0}, -1, {(UINT)KVCLN_CHECKCHANGED}},
      {13, 13 + 5, {0, 0, 0}, -1, {(UINT)KVCLN_CHECKCHANGED}},  // the box's last column: toggled back
      {14, 5, {0, 0, 0}, 0, {}},                          // the text
      {5, 2 * 13 + 12, {0, 0, 1}, 0, {(UINT)KVCLN_CHECKCHANGED}},
      {5, 3 * 13 + 2, {0, 0, 1}, 0, {}},  // below the last item
  };
  for (const Case& c : cases) {
    notes_.clear();
    click_once(c.x, c.y);
    EXPECT_EQ(c.checks, checks()) << c.x << "," << c.y;
    EXPECT_EQ(c.selected, send(LB_GETCURSEL)) << c.x << "," << c.y;
    EXPECT_EQ(c.notes, codes()) << c.x << "," << c.y;
  }
}

TEST_F(CheckList, SpaceTogglesTheSelectedItem) {
  SetFocus(list_);
  send(LB_SETCURSEL, 1);
  key(VK_SPACE);
  EXPECT_EQ((std::vector<LRESULT>{0, 1, 0}), checks());
  EXPECT_EQ((std::vector<UINT>{(UINT)KVCLN_CHECKCHANGED}), codes());
  key(VK_DOWN);
  EXPECT_EQ(2, send(LB_GETCURSEL)) << "other keys are the list box's";
}

// The click at (5, 5) and the space bar would each toggle item 0 in an ordinary list; LBS_NOSEL
// has to stop both paths.
TEST_F(CheckList, WithoutSelectionNothingToggles) {
  remake(LBS_NOSEL);
  SetFocus(list_);
  click_once(5, 5);
  send(LB_SETCURSEL, 0);
  key(VK_SPACE);
  EXPECT_EQ((std::vector<LRESULT>{0, 0, 0}), checks());
  EXPECT_TRUE(notes_.empty());
}

TEST_F(CheckList, ItemDataAndChecksAreKeptApart) {
  EXPECT_EQ(0, send(LB_SETITEMDATA, 1, 0x5A5A));
  EXPECT_EQ(0, send(KVCLM_SETCHECK, 1, 7));
  EXPECT_EQ(0x5A5A, send(LB_GETITEMDATA, 1));
  EXPECT_EQ(1, send(KVCLM_GETCHECK, 1)) << "nonzero is checked";
  EXPECT_EQ(0, send(LB_GETITEMDATA, 0));
  // Index 3 is one past the last of the three items, so no record is found.
  for (UINT m : {(UINT)KVCLM_GETCHECK, (UINT)LB_GETITEMDATA}) EXPECT_EQ(-1, send(m, 3)) << m;
  for (UINT m : {(UINT)KVCLM_SETCHECK, (UINT)LB_SETITEMDATA}) EXPECT_EQ(-1, send(m, 3, 1)) << m;
  EXPECT_EQ(1, send(LB_INSERTSTRING, 1, (LPARAM) "new"));
  EXPECT_EQ(0, send(KVCLM_GETCHECK, 1)) << "a new item starts clear";
  EXPECT_EQ(1, send(KVCLM_GETCHECK, 2)) << "and the check moves with its item";
  // Four items exist after the insertion: deleting one brings the count of deletions to 1, and
  // clearing the other three brings it to 4.
  send(LB_DELETESTRING, 0);
  EXPECT_EQ(1, deleted_);
  send(LB_RESETCONTENT);
  EXPECT_EQ(4, deleted_);
}

TEST_F(CheckList, HundredListsComeAndGo) {
  // The fixture's list stays alive throughout, so the number of lists swings between 1 and 2 and
  // the shared images survive the loop. Only destroying list_ afterwards takes it to 0.
  for (int n = 0; n < 100; ++n) {
    HWND w = make(0);
    ASSERT_NE(nullptr, w);
    SendMessageA(w, LB_ADDSTRING, 0, (LPARAM) "x");
    SendMessageA(w, KVCLM_SETCHECK, 0, 1);
    DestroyWindow(w);
  }
  DestroyWindow(list_);
  pump();
  list_ = make(0);
  ASSERT_NE(nullptr, list_);
  send(LB_ADDSTRING, 0, (LPARAM) "again");
  send(KVCLM_SETCHECK, 0, 1);
  // As high as one row, so the capture holds just the checked first item; both probed pixels lie
  // inside its 13 by 13 box.
  DibCanvas c(150, 13);
  capture(list_, c);
  EXPECT_EQ(0u, at(c, 6, 7)) << "the boxes are built again after the last list went: the mark shows";
  EXPECT_EQ(0u, at(c, 0, 0)) << "and the frame";
}

}  // namespace
