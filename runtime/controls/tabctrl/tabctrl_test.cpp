// The tab control's tabs, selection, notifications, keyboard, hit test,
// item records and tips, with the parent recording what it is told.
#include <vector>

#include "kvimagelist.h"
#include "controls/tooltip/kvtooltip.h"
#include "tabctrl_fixture.h"

namespace {

constexpr int kWidth = 400, kHeight = 200;
const char* const kFour[] = {"One", "Two", "Three", "Four"};

// The centre of a tab, where a click lands.
POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST_F(TabTest, InsertsAtAnyIndexUpToTheCountAndMovesTheSelectionAlong) {
  make(0, kWidth, kHeight);
  struct Case {
    int index;
    const char* label;
    LRESULT answer;
  } cases[] = {{0, "b", 0}, {1, "d", 1}, {2, "x", 2} /* the count: appended */, {0, "a", 0}, {2, "c", 2},
               {6, "y", -1}, {-1, "z", -1}};
  for (const Case& c : cases) EXPECT_EQ(c.answer, insert(c.index, c.label)) << c.index;
  EXPECT_EQ(5, SendMessageA(tab_, TCM_GETITEMCOUNT, 0, 0));
  EXPECT_EQ(-1, SendMessageA(tab_, TCM_INSERTITEMA, 0, 0)) << "a null record";
  std::vector<std::string> labels;
  for (int i = 0; i < 5; ++i) {
    char buffer[8] = "";
    KVTCITEM it = {};
    it.item.mask = TCIF_TEXT;
    it.item.pszText = buffer;
    it.item.cchTextMax = sizeof buffer;
    ASSERT_EQ(1, SendMessageA(tab_, TCM_GETITEMA, i, (LPARAM)&it));
    labels.push_back(buffer);
  }
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d", "x"}), labels);
  // Inserting at or before the selection moves it up; after it, not.
  SendMessageA(tab_, TCM_SETCURSEL, 2, 0);
  insert(2, "new");
  EXPECT_EQ(3, selected());
  insert(4, "later");
  EXPECT_EQ(3, selected());
  EXPECT_TRUE(notes_.empty()) << "changing tabs tells nobody";
}

// Selecting and deleting by message: the answers, the selection after,
// and not a word to the parent.
TEST_F(TabTest, MessagesChangeTheSelectionWithoutNotifications) {
  struct Case {
    const char* what;
    int start;
    UINT message;
    int argument;
    LRESULT answer;
    int after;
  } cases[] = {
      {"a new index", 0, TCM_SETCURSEL, 2, 0, 2},
      {"the current index", 1, TCM_SETCURSEL, 1, 1, 1},
      {"minus one clears", 1, TCM_SETCURSEL, -1, 1, -1},
      {"past the end", 1, TCM_SETCURSEL, 4, -1, 1},
      {"below minus one", 1, TCM_SETCURSEL, -2, -1, 1},
      {"by focus", 1, TCM_SETCURFOCUS, 3, 1, 3},
      {"deleting the selected tab", 2, TCM_DELETEITEM, 2, 1, -1},
      {"deleting a tab before it", 2, TCM_DELETEITEM, 0, 1, 1},
      {"deleting a tab after it", 2, TCM_DELETEITEM, 3, 1, 2},
      {"deleting past the end", 2, TCM_DELETEITEM, 4, 0, 2},
      {"deleting minus one", 2, TCM_DELETEITEM, -1, 0, 2},
      {"deleting all", 2, TCM_DELETEALLITEMS, 0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make(0, kWidth, kHeight, kFour, 4);
    SendMessageA(tab_, TCM_SETCURSEL, c.start, 0);
    EXPECT_EQ(c.answer, SendMessageA(tab_, c.message, (WPARAM)c.argument, 0));
    EXPECT_EQ(c.after, selected());
    EXPECT_EQ(c.after, SendMessageA(tab_, TCM_GETCURFOCUS, 0, 0));
    EXPECT_TRUE(notes_.empty());
  }
  EXPECT_EQ(0, SendMessageA(tab_, TCM_GETITEMCOUNT, 0, 0));
}

TEST_F(TabTest, AClickSelectsWithNotificationsThatTheParentMayVeto) {
  struct Case {
    const char* what;
    int start;
    int target;
    LRESULT veto;
    int after;
    std::vector<Note> notes;
  } cases[] = {
      {"another tab", 0, 2, 0, 2, {{TCN_SELCHANGING, 0, -1, -1, 0}, {TCN_SELCHANGE, 2, -1, -1, 0}, {NM_CLICK, 2, -1, -1, 0}}},
      {"vetoed", 0, 2, 1, 0, {{TCN_SELCHANGING, 0, -1, -1, 0}, {NM_CLICK, 0, -1, -1, 0}}},
      {"the selected tab", 1, 1, 0, 1, {{NM_SETFOCUS, 1, -1, -1, 0}, {NM_CLICK, 1, -1, -1, 0}}},
      {"from none", -1, 3, 0, 3, {{TCN_SELCHANGING, -1, -1, -1, 0}, {TCN_SELCHANGE, 3, -1, -1, 0}, {NM_CLICK, 3, -1, -1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make(0, kWidth, kHeight, kFour, 4);
    SendMessageA(tab_, TCM_SETCURSEL, c.start, 0);
    answers_[TCN_SELCHANGING] = c.veto;
    const POINT at = centre(rect_of(c.target));
    click(at.x, at.y);
    EXPECT_EQ(c.after, selected());
    EXPECT_EQ(c.notes, notes_);
    SetFocus(parent_);
    pump();
  }
}

// Tab 1 disabled, tab 2 hidden: the mouse and the keys pass over them,
// TCM_SETCURSEL still selects the disabled one.
TEST_F(TabTest, DisabledAndHiddenTabsAreSkippedByTheUser) {
  make(0, kWidth, kHeight, kFour, 4);
  set_flags(1, KVTCIF_DISABLED, 1, 1);
  set_flags(2, KVTCIF_VISIBLE, 0, 0);
  EXPECT_TRUE(IsRectEmpty(&(const RECT&)rect_of(2))) << "a hidden tab takes no room";
  EXPECT_EQ(rect_of(1).right, rect_of(3).left);
  for (int x = 0; x < kWidth; ++x)
    for (int y = 0; y < 40; ++y) ASSERT_NE(2, hit(x, y)) << x << ", " << y;
  SendMessageA(tab_, TCM_SETCURSEL, 0, 0);
  const POINT at = centre(rect_of(1));
  click(at.x, at.y);
  EXPECT_EQ(0, selected()) << "a disabled tab does nothing under the mouse";
  SetFocus(tab_);
  notes_.clear();
  struct Step {
    UINT key;
    int after;
  } steps[] = {{VK_RIGHT, 3}, {VK_RIGHT, 3}, {VK_LEFT, 0}, {VK_DOWN, 3}, {VK_UP, 0}, {VK_END, 3}, {VK_HOME, 0}};
  for (const Step& s : steps) {
    key(s.key);
    EXPECT_EQ(s.after, selected()) << s.key;
  }
  EXPECT_EQ(1, SendMessageA(tab_, TCM_SETCURSEL, 1, 0) + 1) << "TCM_SETCURSEL selects a disabled tab";
  EXPECT_EQ(1, selected());
}

TEST_F(TabTest, EveryKeyIsReportedAndEnterReturns) {
  make(0, kWidth, kHeight, kFour, 4);
  SendMessageA(tab_, TCM_SETCURSEL, 1, 0);
  SetFocus(tab_);
  notes_.clear();
  key('A');
  key(VK_RETURN);
  key(VK_RIGHT);
  const std::vector<Note> expected = {{TCN_KEYDOWN, 'A', -1, -1, 0},
                                      {NM_RETURN, 1, -1, -1, 0},
                                      {TCN_KEYDOWN, VK_RETURN, -1, -1, 0},
                                      {TCN_KEYDOWN, VK_RIGHT, -1, -1, 0},
                                      {TCN_SELCHANGING, 1, -1, -1, 0},
                                      {TCN_SELCHANGE, 2, -1, -1, 0}};
  EXPECT_EQ(expected, notes_);
  EXPECT_EQ(DLGC_WANTARROWS | DLGC_WANTCHARS, SendMessageA(tab_, WM_GETDLGCODE, 0, 0));
}

TEST_F(TabTest, HitTestsTellPictureLabelAndTheRestOfATab) {
  make(0, kWidth, kHeight);
  HDC screen = GetDC(nullptr);
  HBITMAP picture = CreateCompatibleBitmap(screen, 10, 8);
  ReleaseDC(nullptr, screen);
  KVTCITEM it = {};
  it.item.mask = TCIF_TEXT | KVTCIF_BITMAP;
  it.item.pszText = (LPSTR) "Label";
  it.bitmap = picture;
  ASSERT_EQ(0, SendMessageA(tab_, TCM_INSERTITEMA, 0, (LPARAM)&it));
  insert(1, "Other");
  const RECT r = rect_of(0);
  const SIZE label = extent("Label");
  // Centred block: picture, 2 pixels, label.
  const int block = 10 + 2 + label.cx, start = r.left + (r.right - r.left - block) / 2;
  const int mid = (r.top + r.bottom) / 2;
  struct Probe {
    int x, y;
    int index;
    UINT flags;
  } probes[] = {
      {start + 5, mid, 0, TCHT_ONITEMICON},  {start + 12 + label.cx / 2, mid, 0, TCHT_ONITEMLABEL},
      {r.left + 1, r.top + 1, 0, TCHT_ONITEM}, {r.left - 1, mid, -1, TCHT_NOWHERE},
      {kWidth / 2, kHeight / 2, -1, TCHT_NOWHERE},
  };
  for (const Probe& p : probes) {
    UINT flags = 0;
    EXPECT_EQ(p.index, hit(p.x, p.y, &flags)) << p.x << ", " << p.y;
    EXPECT_EQ(p.flags, flags) << p.x << ", " << p.y;
  }
  DestroyWindow(tab_);
  tab_ = nullptr;
  DeleteObject(picture);
}

// The item record: texts cut to size - 1 and terminated, no text a null
// pointer, a null pointer under the mask clearing the text, and the
// extension read and written only under its bits.
TEST_F(TabTest, ItemRecordsCopyWhatTheirMaskAsks) {
  make(0, kWidth, kHeight);
  KVTCITEM in = {};
  in.item.mask = TCIF_TEXT | TCIF_PARAM | KVTCIF_TIP | KVTCIF_TABCOLOR;
  in.item.pszText = (LPSTR) "Hello";
  in.item.lParam = 77;
  in.tip = (LPSTR) "A tip";
  in.tab_color = RGB(1, 2, 3);
  ASSERT_EQ(0, SendMessageA(tab_, TCM_INSERTITEMA, 0, (LPARAM)&in));
  SendMessageA(tab_, KVTCM_SETBKCOLOR, 0, RGB(9, 9, 9));
  struct Case {
    int size;
    const char* text;
  } cases[] = {{4, "Hel"}, {6, "Hello"}, {1, ""}, {64, "Hello"}};
  for (const Case& c : cases) {
    char text[64], tip[64];
    memset(text, 'x', sizeof text);
    memset(tip, 'x', sizeof tip);
    KVTCITEM out = {};
    out.item.mask = TCIF_TEXT | KVTCIF_TIP | TCIF_PARAM | KVTCIF_TABCOLOR | KVTCIF_PAGECOLOR | KVTCIF_TEXTCOLOR;
    out.item.pszText = text;
    out.item.cchTextMax = c.size;
    out.tip = tip;
    out.tip_max = c.size;
    ASSERT_EQ(1, SendMessageA(tab_, TCM_GETITEMA, 0, (LPARAM)&out));
    EXPECT_STREQ(c.text, text) << c.size;
    if (c.size < (int)sizeof text) {
      EXPECT_EQ('x', text[c.size]) << "nothing written past the size";
    }
    EXPECT_EQ(std::string("A tip").substr(0, c.size - 1), tip);
    EXPECT_EQ(77, out.item.lParam);
    EXPECT_EQ(RGB(1, 2, 3), out.tab_color);
    EXPECT_EQ(RGB(9, 9, 9), out.page_color) << "no own page colour: the background";
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), out.text_color);
  }
  // A plain 28-byte record followed by guard bytes that stay untouched.
  struct {
    TCITEMA item;
    unsigned char guard[32];
  } plain;
  memset(&plain, 0xAB, sizeof plain);
  plain.item.mask = TCIF_PARAM | TCIF_IMAGE;
  ASSERT_EQ(1, SendMessageA(tab_, TCM_GETITEMA, 0, (LPARAM)&plain));
  EXPECT_EQ(-1, plain.item.iImage);
  for (unsigned char g : plain.guard) ASSERT_EQ(0xAB, g);
  ASSERT_EQ(1, SendMessageA(tab_, TCM_SETITEMA, 0, (LPARAM)&plain)) << "setting reads no extension";
  // Null pointers under the mask clear label and tip.
  KVTCITEM clear = {};
  clear.item.mask = TCIF_TEXT | KVTCIF_TIP;
  ASSERT_EQ(1, SendMessageA(tab_, TCM_SETITEMA, 0, (LPARAM)&clear));
  char text[8] = "keep";
  KVTCITEM out = {};
  out.item.mask = TCIF_TEXT | KVTCIF_TIP;
  out.item.pszText = text;
  out.item.cchTextMax = sizeof text;
  out.tip = text;
  ASSERT_EQ(1, SendMessageA(tab_, TCM_GETITEMA, 0, (LPARAM)&out));
  EXPECT_EQ(nullptr, out.item.pszText);
  EXPECT_EQ(nullptr, out.tip);
  struct Bad {
    UINT message;
    WPARAM index;
    bool record;
  } bad[] = {{TCM_GETITEMA, 1, true}, {TCM_GETITEMA, 0, false}, {TCM_SETITEMA, 1, true},
             {TCM_SETITEMA, 0, false}, {TCM_GETITEMRECT, 0, false}, {TCM_GETITEMRECT, 1, true}};
  for (const Bad& b : bad)
    EXPECT_EQ(0, SendMessageA(tab_, b.message, b.index, b.record ? (LPARAM)&out : 0)) << b.message << " " << b.index;
}

TEST_F(TabTest, FocusAndColoursAndSizesAreKept) {
  make(0, kWidth, kHeight, kFour, 4);
  SendMessageA(tab_, TCM_SETCURSEL, 2, 0);
  SetFocus(tab_);
  SetFocus(parent_);
  EXPECT_EQ((std::vector<UINT>{NM_SETFOCUS, NM_KILLFOCUS}), codes());
  struct Colour {
    UINT get, set;
    COLORREF initial;
  } colours[] = {{KVTCM_GETBKCOLOR, KVTCM_SETBKCOLOR, GetSysColor(COLOR_BTNFACE)},
                 {KVTCM_GETTABCOLOR, KVTCM_SETTABCOLOR, GetSysColor(COLOR_BTNFACE)},
                 {KVTCM_GETTEXTCOLOR, KVTCM_SETTEXTCOLOR, GetSysColor(COLOR_BTNTEXT)}};
  for (const Colour& c : colours) {
    EXPECT_EQ((LRESULT)c.initial, SendMessageA(tab_, c.get, 0, 0));
    EXPECT_EQ(1, SendMessageA(tab_, c.set, 0, RGB(10, 20, 30)));
    EXPECT_EQ((LRESULT)RGB(10, 20, 30), SendMessageA(tab_, c.get, 0, 0));
  }
  EXPECT_EQ(0, SendMessageA(tab_, TCM_SETITEMSIZE, 0, MAKELPARAM(50, 20)));
  EXPECT_EQ(MAKELONG(50, 20), SendMessageA(tab_, TCM_SETITEMSIZE, 0, MAKELPARAM(60, 30)));
  EXPECT_EQ((LRESULT)font_, SendMessageA(tab_, WM_GETFONT, 0, 0));
  // Padding along the row widens every tab by twice the change.
  const int before = rect_of(0).bottom - rect_of(0).top;
  SendMessageA(tab_, TCM_SETPADDING, 0, MAKELPARAM(6, 10));
  EXPECT_EQ(before + 12, rect_of(0).bottom - rect_of(0).top);
}

// Tips: one tool per tab in the control's own tooltip; a tab's own tip
// answers the request, others go to the parent.
TEST_F(TabTest, TipsComeFromTheTabOrFromTheParent) {
  make(TCS_TOOLTIPS, kWidth, kHeight);
  KVTCITEM it = {};
  it.item.mask = TCIF_TEXT | KVTCIF_TIP;
  it.item.pszText = (LPSTR) "One";
  it.tip = (LPSTR) "The first";
  SendMessageA(tab_, TCM_INSERTITEMA, 0, (LPARAM)&it);
  insert(1, "Two");
  HWND tips = (HWND)SendMessageA(tab_, TCM_GETTOOLTIPS, 0, 0);
  ASSERT_NE(nullptr, tips);
  EXPECT_EQ(2, SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0));
  TOOLINFOA ti = {};
  ti.cbSize = sizeof ti;
  ti.hwnd = tab_;
  ti.uId = 1;
  ASSERT_TRUE(SendMessageA(tips, TTM_GETTOOLINFOA, 0, (LPARAM)&ti));
  EXPECT_EQ(rect_of(1), ti.rect);
  for (UINT_PTR index : {0u, 1u}) {
    NMTTDISPINFOA need = {};
    need.hdr = {tips, index, TTN_NEEDTEXTA};
    notes_.clear();
    SendMessageA(tab_, WM_NOTIFY, index, (LPARAM)&need);
    if (index == 0) {
      EXPECT_STREQ("The first", need.lpszText);
      EXPECT_TRUE(notes_.empty());
    } else {
      EXPECT_EQ((std::vector<UINT>{TTN_NEEDTEXTA}), codes());
    }
  }
  SendMessageA(tab_, TCM_DELETEITEM, 0, 0);
  EXPECT_EQ(1, SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0));
}

TEST_F(TabTest, TheParentMeasuresAndDrawsOwnerDrawnTabs) {
  std::vector<DRAWITEMSTRUCT> drawn;
  drawn_ = &drawn;
  make(TCS_OWNERDRAWFIXED, kWidth, kHeight, kFour, 4);
  set_flags(3, KVTCIF_DISABLED, 1, 1);
  SendMessageA(tab_, TCM_SETCURSEL, 1, 0);
  drawn.clear();
  InvalidateRect(tab_, nullptr, TRUE);
  UpdateWindow(tab_);
  drawn_ = nullptr;
  ASSERT_EQ(4u, drawn.size());
  std::vector<UINT> order, states;
  for (const DRAWITEMSTRUCT& d : drawn) {
    EXPECT_EQ((UINT)ODT_TAB, d.CtlType);
    EXPECT_EQ((UINT)kId, d.CtlID);
    order.push_back(d.itemID);
    states.push_back(d.itemState);
  }
  EXPECT_EQ((std::vector<UINT>{0, 2, 3, 1}), order) << "the selected tab last";
  EXPECT_EQ((std::vector<UINT>{0, 0, ODS_DISABLED, ODS_SELECTED}), states);
}

}  // namespace

namespace {

// Where the style word comes from: the creation parameter's high word when
// its low word is 0, KVTCM_SETSTYLE whole, and a changed window style's low
// word with the high bits kept, taken up at the next paint.
TEST_F(TabTest, TheStyleWordComesFromCreationSetStyleAndTheWindowStyle) {
  static const char* const kTabs[] = {"One", "Two", "Three", "Four", "Five", "Six"};
  auto on_left = [&] { return rect_of(0).left == 2 && rect_of(0).top == 2 && rect_of(1).top > rect_of(0).top; };
  tab_ = CreateWindowExA(0, KV_TABCONTROL_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, parent_,
                         (HMENU)kId, self_, (LPVOID)(ULONG_PTR)(KVTCS_LEFT | 1));
  ASSERT_NE(nullptr, tab_);
  insert(0, "One");
  insert(1, "Two");
  EXPECT_FALSE(on_left()) << "a parameter with a low word is no style";
  make(KVTCS_LEFT, 400, 300, kTabs, 2);
  EXPECT_TRUE(on_left());
  SendMessageA(tab_, KVTCM_SETSTYLE, 0, TCS_MULTILINE);
  EXPECT_FALSE(on_left()) << "the whole style word replaced";
  make(KVTCS_LEFT, 300, 120, kTabs, 6);
  EXPECT_EQ(1, SendMessageA(tab_, TCM_GETROWCOUNT, 0, 0));
  EXPECT_FALSE(IsRectEmpty(&(const RECT&)rect_of(0)));
  SetWindowLongA(tab_, GWL_STYLE, GetWindowLongA(tab_, GWL_STYLE) | TCS_MULTILINE);
  InvalidateRect(tab_, nullptr, TRUE);
  UpdateWindow(tab_);  // a paint finds the window style changed
  EXPECT_LT(1, SendMessageA(tab_, TCM_GETROWCOUNT, 0, 0)) << "the new low word applies";
  EXPECT_EQ(2, rect_of(0).top) << "the tabs stay on the left";
}

TEST_F(TabTest, NothingIsLaidOutWhileRedrawIsOff) {
  make(TCS_RAGGEDRIGHT, kWidth, kHeight);
  insert(0, "One");
  const RECT one = rect_of(0);
  SendMessageA(tab_, WM_SETREDRAW, FALSE, 0);
  insert(0, "Before");
  EXPECT_EQ(one, rect_of(1)) << "the moved tab keeps its old place";
  SendMessageA(tab_, WM_SETREDRAW, TRUE, 0);
  EXPECT_EQ(rect_of(0).right, rect_of(1).left);
}

// Pictures from the image list: the icon size counts, a removed image
// leaves its tabs without one and moves the later indexes down.
TEST_F(TabTest, ImageListPicturesAndTheirRemoval) {
  make(TCS_RAGGEDRIGHT | KVTCS_NOTEXT, kWidth, kHeight);
  KV_IMAGELIST list = KVImageList_Create(16, 16, 0, 3, 1);
  ASSERT_NE(nullptr, list);
  HDC screen = GetDC(nullptr);
  HBITMAP strip = CreateCompatibleBitmap(screen, 48, 16);
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(0, KVImageList_Add(list, strip, nullptr));
  DeleteObject(strip);
  EXPECT_EQ(0, SendMessageA(tab_, TCM_SETIMAGELIST, 0, (LPARAM)list));
  EXPECT_EQ((LRESULT)list, SendMessageA(tab_, TCM_GETIMAGELIST, 0, 0));
  for (int i = 0; i < 3; ++i) {
    KVTCITEM it = {};
    it.item.mask = TCIF_IMAGE;
    it.item.iImage = i;
    SendMessageA(tab_, TCM_INSERTITEMA, i, (LPARAM)&it);
  }
  EXPECT_EQ(16 + 12, rect_of(0).right - rect_of(0).left);
  SendMessageA(tab_, TCM_REMOVEIMAGE, 1, 0);
  EXPECT_EQ(2, KVImageList_GetImageCount(list));
  std::vector<int> images;
  for (int i = 0; i < 3; ++i) {
    KVTCITEM it = {};
    it.item.mask = TCIF_IMAGE;
    SendMessageA(tab_, TCM_GETITEMA, i, (LPARAM)&it);
    images.push_back(it.item.iImage);
  }
  EXPECT_EQ((std::vector<int>{0, -1, 1}), images);
  EXPECT_EQ(12, rect_of(1).right - rect_of(1).left) << "no picture left: padding only";
  // The control destroys the list it holds with itself.
}

}  // namespace

namespace {

// What the buttons tell the parent, and when a press takes the focus.
TEST_F(TabTest, ButtonsNotifyAndTakeTheFocusAsTheStyleSays) {
  struct Case {
    const char* what;
    DWORD style;
    int target;  // tab 1 is selected
    bool right, twice;
    std::vector<UINT> codes;
  } cases[] = {
      {"a right click", 0, 2, true, false, {NM_RCLICK}},
      {"a right double click", 0, 2, true, true, {NM_RCLICK, NM_RDBLCLK, NM_RCLICK}},
      {"a double click", 0, 1, false, true, {NM_SETFOCUS, NM_CLICK, NM_DBLCLK, NM_CLICK}},
      {"focus on button down", TCS_FOCUSONBUTTONDOWN, 2, false, false,
       {NM_SETFOCUS, TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}},
      {"focus never", TCS_FOCUSNEVER | TCS_FOCUSONBUTTONDOWN, 1, false, false, {NM_CLICK}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make(c.style, kWidth, kHeight, kFour, 4);
    SendMessageA(tab_, TCM_SETCURSEL, 1, 0);
    SetFocus(parent_);
    pump();
    notes_.clear();
    const POINT at = centre(rect_of(c.target));
    const int which = c.right ? KVPLAT_MOUSE_RIGHT : KVPLAT_MOUSE_LEFT;
    click(at.x, at.y, which);
    if (c.twice) click(at.x, at.y, which);
    EXPECT_EQ(c.codes, codes());
    advance(1000);  // no double click with the next case
  }
}

}  // namespace
