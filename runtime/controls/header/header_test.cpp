/*
 * Drives a live header window with messages and simulated mouse input, then checks its answers,
 * its pixels and the notifications its parent receives. The fixture creates a header with
 * HDS_BUTTONS before each test, and the tests fill it with items whose widths fix where dividers
 * and items lie. What the parent is told collects in notes_, while answers_ and on_note_ let a
 * test veto or react to a notification. Tests that run several cases on fresh state destroy the
 * header, make another and clear what was recorded.
 */
#include <cstring>
#include <functional>

#include "controls/shr/kvheader.h"
#include "controls/views/views_fixture.h"

namespace {

// Mouse input adds kLeft and kTop to a point in the header; pixel reads and hit tests take the
// header's own client coordinates.
constexpr int kLeft = 10, kTop = 20, kWidth = 300, kHeight = 24;

class Header : public ViewsTest {
 protected:
  // The base class goes first, as make needs its parent_ window.
  void SetUp() override {
    ViewsTest::SetUp();
    header_ = make(HDS_BUTTONS);
    ASSERT_NE(nullptr, header_);
  }
  // The control id 7 comes back as CtlID in the owner-draw test.
  HWND make(DWORD style) {
    return CreateWindowExA(0, KV_HEADER_CLASS, nullptr, WS_CHILD | WS_VISIBLE | style, kLeft, kTop, kWidth,
                           kHeight, parent_, (HMENU)7, self_, nullptr);
  }
  // Without a title HDI_TEXT is left out of the mask. Returns the new item's index, or -1 when the
  // header refuses.
  LRESULT insert(int index, int width, const char* title = nullptr) {
    HDITEMA it = {};
    it.mask = HDI_WIDTH | (title ? HDI_TEXT : 0);
    it.cxy = width;
    it.pszText = (LPSTR)title;
    return SendMessageA(header_, HDM_INSERTITEMA, index, (LPARAM)&it);
  }
  // The answer is not checked: a failed query leaves the record's zero width.
  int width_of(int index) {
    HDITEMA it = {};
    it.mask = HDI_WIDTH;
    SendMessageA(header_, HDM_GETITEMA, index, (LPARAM)&it);
    return it.cxy;
  }
  std::string title_of(int index, int capacity = 64) {
    char buffer[64];
    // The filler holds no terminator, so the header has to write one itself. A refused query gives
    // "<fail>", which keeps it apart from an empty title.
    memset(buffer, 'x', sizeof buffer);
    HDITEMA it = {};
    it.mask = HDI_TEXT;
    it.pszText = buffer;
    it.cchTextMax = capacity;
    if (!SendMessageA(header_, HDM_GETITEMA, index, (LPARAM)&it)) return "<fail>";
    return buffer;
  }
  COLORREF pixel(int x, int y) { return pixel_of(header_, x, y); }
  void paint() {
    UpdateWindow(header_);
    pump();
  }
  HWND header_ = nullptr;
};

TEST_F(Header, InsertsAppendsAndDeletesByIndex) {
  // The width is 40 plus the requested index, so the widths read back later tell which insertion
  // each item came from.
  struct Case {
    int index;
    LRESULT answer;
  };
  // Index 5 with a single item present appends and answers 1; index -1 is refused and leaves the
  // count alone.
  for (const Case& c : {Case{0, 0}, Case{5, 1}, Case{-1, -1}, Case{1, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(c.answer, insert(c.index, 40 + c.index, c.index >= 0 ? "t" : nullptr));
  }
  EXPECT_EQ(4, SendMessageA(header_, HDM_GETITEMCOUNT, 0, 0));
  // Inserted at 0, 5 (appended), 1 and 0: the widths in index order.
  EXPECT_EQ((std::vector<int>{40, 40, 41, 45}), (std::vector<int>{width_of(0), width_of(1), width_of(2), width_of(3)}));
  // Four items have indexes 0 to 3, so 4 is out of range and nothing is deleted.
  EXPECT_EQ(0, SendMessageA(header_, HDM_DELETEITEM, 4, 0));
  EXPECT_EQ(1, SendMessageA(header_, HDM_DELETEITEM, 1, 0));
  EXPECT_EQ((std::vector<int>{40, 41, 45}), (std::vector<int>{width_of(0), width_of(1), width_of(2)}));
  EXPECT_EQ(0, SendMessageA(header_, HDM_GETITEMA, 3, 0));
  EXPECT_TRUE(notes_.empty()) << "setting items notifies nobody";
}

TEST_F(Header, TitlesAreCopiedAndCutToTheCapacity) {
  char title[] = "Column";
  insert(0, 50, title);
  insert(1, 50);
  // Changing the caller's buffer after the insertion shows that the header holds its own copy.
  title[0] = 'X';
  EXPECT_EQ("Column", title_of(0));
  // The capacity counts the terminator: 4 leaves room for three letters.
  EXPECT_EQ("Col", title_of(0, 4));
  EXPECT_EQ("", title_of(1)) << "an item without a title gives an empty text";
  HDITEMA it = {};
  it.mask = HDI_TEXT;
  it.pszText = nullptr;
  EXPECT_EQ(1, SendMessageA(header_, HDM_SETITEMA, 0, (LPARAM)&it));
  EXPECT_EQ("", title_of(0)) << "a null text removes the title";
}

// The rectangle is 200 wide and 100 high; the width is taken over, but the height comes from the
// font. The rectangle itself must stay as it was.
TEST_F(Header, LayoutAnswersTheFontHeightPlusFour) {
  RECT r = {3, 5, 203, 105};
  WINDOWPOS pos = {};
  HDLAYOUT layout = {&r, &pos};
  EXPECT_EQ(1, SendMessageA(header_, HDM_LAYOUT, 0, (LPARAM)&layout));
  EXPECT_EQ(header_, pos.hwnd);
  EXPECT_EQ(nullptr, pos.hwndInsertAfter);
  EXPECT_EQ((std::vector<int>{3, 5, 200, font_height(header_) + 4, (int)(SWP_NOZORDER | SWP_NOACTIVATE)}),
            (std::vector<int>{pos.x, pos.y, pos.cx, pos.cy, (int)pos.flags}));
  EXPECT_EQ((std::vector<LONG>{3, 5, 203, 105}), (std::vector<LONG>{r.left, r.top, r.right, r.bottom}));
}

TEST_F(Header, HitTestsDividersOpenDividersAndOutside) {
  insert(0, 50);   // 0..50
  insert(1, 0);    // 50..50, hidden
  insert(2, 60);   // 50..110
  struct Case {
    POINT at;
    UINT flags;
    int item;
  };
  // Item 0's divider would cover 46 to 53, but hidden item 1 takes 50 to 53 as an open divider.
  // From 54 on the point is in item 2, whose own divider runs from 106 to 113 around its edge at
  // 110. x = kWidth and y = kHeight already count as outside.
  const Case cases[] = {
      {{45, 5}, HHT_ONHEADER, 0},  {{46, 5}, HHT_ONDIVIDER, 0}, {{50, 5}, HHT_ONDIVOPEN, 1},
      {{53, 5}, HHT_ONDIVOPEN, 1}, {{54, 5}, HHT_ONHEADER, 2},  {{105, 5}, HHT_ONHEADER, 2},
      {{106, 5}, HHT_ONDIVIDER, 2}, {{113, 5}, HHT_ONDIVIDER, 2}, {{114, 5}, HHT_NOWHERE, -1},
      {{-1, 5}, HHT_TOLEFT, -1},   {{kWidth, -2}, HHT_TORIGHT | HHT_ABOVE, -1}, {{5, kHeight}, HHT_BELOW, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x);
    // 99 is no valid item, so an iItem the header failed to write would show.
    HDHITTESTINFO info = {c.at, 0, 99};
    EXPECT_EQ(c.item, SendMessageA(header_, HDM_HITTEST, 0, (LPARAM)&info));
    EXPECT_EQ(c.flags, info.flags);
    EXPECT_EQ(c.item, info.iItem);
  }
}

// The new width is the mouse's distance from the item's left edge. Pressing at 48, two pixels
// short of the edge, is not made up for: releasing at 90 gives 90, not 92.
TEST_F(Header, DividerDragTracksWithAnXorLineAndChangesTheWidth) {
  insert(0, 50, "A");
  insert(1, 60, "B");
  paint();
  // Read before the drag, as the colours to compare with once the lines are gone.
  const COLORREF before = pixel(80, 10), under_last = pixel(90, 10);
  move_to(kLeft + 48, kTop + 5);
  button(KVPLAT_MOUSE_LEFT, true);
  move_to(kLeft + 80, kTop + 6);
  EXPECT_NE(before, pixel(80, 10)) << "the tracking line is drawn";
  move_to(kLeft + 80, kTop + 9);  // same x: no new line, no notification
  move_to(kLeft + 90, kTop + 9);
  EXPECT_EQ(before, pixel(80, 10)) << "the previous line is erased";
  COLORREF at_end = 0;
  // The pixel has to be read inside the notification: the width change that follows repaints the
  // header and would hide a line left behind.
  on_note_ = [&](NMHDR* head, LRESULT*) {
    if (head->code == HDN_ENDTRACKA) at_end = pixel(90, 10);
    return false;
  };
  button(KVPLAT_MOUSE_LEFT, false);
  EXPECT_EQ(under_last, at_end) << "the last line is erased before the end of tracking is told";
  paint();
  EXPECT_EQ(90, width_of(0));
  // The first four fields are code, item, button and width, with -1 where the notification carries
  // none. HDN_BEGINTRACKA still reports the old width of 50.
  const std::vector<Note> want = {
      {HDN_BEGINTRACKA, 0, 0, 50, 0}, {HDN_TRACKA, 0, 0, 80, 0},        {HDN_TRACKA, 0, 0, 90, 0},
      {HDN_ENDTRACKA, 0, 0, 90, 0},   {HDN_ITEMCHANGINGA, 0, 0, 90, 0}, {HDN_ITEMCHANGEDA, 0, 0, 90, 0},
      {NM_CLICK, -1, -1, -1, 0},
  };
  EXPECT_EQ(want, notes_);
}

TEST_F(Header, VetoesAndDragsPastTheLeftEdge) {
  struct Case {
    const char* name;
    // Zero stands for no veto; otherwise the parent answers 1 to this code.
    UINT veto;
    int to_x;
    int width;
    std::vector<UINT> codes;
  };
  // A refused start leaves just the click of the release. A refused change comes after the whole
  // drag, so the tracking codes are sent but the width stays 50. Dragging to -30 is held at width
  // 0.
  const Case cases[] = {
      {"begin vetoed", HDN_BEGINTRACKA, 90, 50, {HDN_BEGINTRACKA, NM_CLICK}},
      {"change vetoed", HDN_ITEMCHANGINGA, 90, 50,
       {HDN_BEGINTRACKA, HDN_TRACKA, HDN_ENDTRACKA, HDN_ITEMCHANGINGA, NM_CLICK}},
      {"left of the item", 0, -30, 0,
       {HDN_BEGINTRACKA, HDN_TRACKA, HDN_ENDTRACKA, HDN_ITEMCHANGINGA, HDN_ITEMCHANGEDA, NM_CLICK}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new header per case, so that neither a width nor a recorded code carries over.
    DestroyWindow(header_);
    header_ = make(HDS_BUTTONS);
    insert(0, 50);
    notes_.clear();
    answers_.clear();
    if (c.veto) answers_[c.veto] = 1;
    move_to(kLeft + 49, kTop + 5);
    button(KVPLAT_MOUSE_LEFT, true);
    move_to(kLeft + c.to_x, kTop + 5);
    button(KVPLAT_MOUSE_LEFT, false);
    EXPECT_EQ(c.width, width_of(0));
    EXPECT_EQ(c.codes, codes());
    // Capture must be free afterwards, whether the drag was refused at the start or ran to its
    // end.
    EXPECT_EQ(nullptr, GetCapture());
  }
}

TEST_F(Header, PressedItemsClickWhereverTheyAreReleased) {
  insert(0, 50, "A");
  insert(1, 60, "B");
  paint();
  // The top row of item 0, where the raised edge and the flat pressed frame differ in colour.
  const COLORREF face = pixel(25, 0);
  move_to(kLeft + 20, kTop + 10);
  button(KVPLAT_MOUSE_RIGHT, true);
  EXPECT_NE(face, pixel(25, 0)) << "drawn pressed: a flat shadow frame";
  move_to(kLeft + 200, kTop + 40);
  EXPECT_EQ(face, pixel(25, 0)) << "drawn unpressed once the mouse leaves it";
  // The release is right of both items and below the header, yet the click still names item 0,
  // with button 1 for right.
  button(KVPLAT_MOUSE_RIGHT, false);
  EXPECT_EQ((std::vector<Note>{{HDN_ITEMCLICKA, 0, 1, -1, 0}, {NM_RCLICK, -1, -1, -1, 0}}), notes_);
  // Without buttons an item is not pressed: the release only clicks.
  DestroyWindow(header_);
  header_ = make(0);
  insert(0, 50);
  notes_.clear();
  click(kLeft + 20, kTop + 10);
  EXPECT_EQ((std::vector<UINT>{NM_CLICK}), codes());
}

TEST_F(Header, DoubleClicksNameTheDividerOrTheItem) {
  insert(0, 50);
  insert(1, 60);
  struct Case {
    int x;
    std::vector<Note> want;
  };
  const Case cases[] = {
      {48, {{NM_DBLCLK, -1, -1, -1, 0}, {HDN_DIVIDERDBLCLICKA, 0, 0, -1, 0}}},
      {70, {{NM_DBLCLK, -1, -1, -1, 0}, {HDN_ITEMDBLCLICKA, 1, 0, -1, 0}}},
  };
  // The first click only prepares the double click, so its notes are dropped. The second press
  // alone must produce the expected notes, which is why they are compared before the button goes
  // up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    click(kLeft + c.x, kTop + 5);
    notes_.clear();
    move_to(kLeft + c.x, kTop + 5);
    button(KVPLAT_MOUSE_LEFT, true);
    EXPECT_EQ(c.want, notes_);
    button(KVPLAT_MOUSE_LEFT, false);
    // Lets the double-click time run out, or the next case's first click might count as a second
    // one.
    advance(1000);
  }
}

TEST_F(Header, DividerCursorsAreSharedByEveryHeader) {
  insert(0, 50);
  insert(1, 0);
  insert(2, 50);
  HWND second = make(0);
  // WM_SETCURSOR carries no mouse position, so move_to has to place the mouse before each call.
  auto shape_at = [&](HWND h, int x) {
    return (HCURSOR)(SendMessageA(h, WM_SETCURSOR, (WPARAM)h, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), GetCursor());
  };
  move_to(kLeft + 47, kTop + 5);
  HCURSOR divider = shape_at(header_, 47);
  // 51 lies in the open divider of the zero-width item 1, which covers 50 to 53.
  move_to(kLeft + 51, kTop + 5);
  HCURSOR open = shape_at(header_, 51);
  EXPECT_NE(nullptr, divider);
  EXPECT_NE(nullptr, open);
  EXPECT_NE(divider, open);
  DestroyWindow(header_);
  header_ = nullptr;
  // insert sends to header_, which is gone by now, so the second header gets its item by a direct
  // message.
  HDITEMA item = {};
  item.mask = HDI_WIDTH;
  item.cxy = 50;
  SendMessageA(second, HDM_INSERTITEMA, 0, (LPARAM)&item);
  move_to(kLeft + 47, kTop + 5);
  EXPECT_EQ(divider, shape_at(second, 47)) << "the first header's end keeps the cursors for the second";
  ICONINFO info = {};
  // Succeeds only while the cursor handle is alive. The bitmaps it returns are copies that the
  // caller must delete.
  EXPECT_TRUE(GetIconInfo(divider, &info));
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DestroyWindow(second);
}

TEST_F(Header, OwnerDrawnItemsAreDrawnByTheParent) {
  insert(0, 40, "plain");
  HDITEMA it = {};
  it.mask = HDI_WIDTH | HDI_FORMAT | HDI_LPARAM;
  it.cxy = 50;
  it.fmt = HDF_OWNERDRAW;
  it.lParam = 77;
  SendMessageA(header_, HDM_INSERTITEMA, 1, (LPARAM)&it);
  std::vector<DRAWITEMSTRUCT> drawn;
  // The fixture writes to this local vector from now on; the pointer is reset at the end, before
  // the vector goes.
  drawn_ = &drawn;
  paint();
  ASSERT_FALSE(drawn.empty());
  const DRAWITEMSTRUCT d = drawn.back();
  for (const DRAWITEMSTRUCT& each : drawn) EXPECT_EQ(1u, each.itemID) << "only the owner-drawn item";
  EXPECT_EQ((std::vector<UINT>{ODT_HEADER, 7, 1, ODA_DRAWENTIRE, 0}),
            (std::vector<UINT>{d.CtlType, d.CtlID, d.itemID, d.itemAction, d.itemState}));
  EXPECT_EQ(header_, d.hwndItem);
  // Item 1 starts where the 40 wide plain item ends.
  EXPECT_EQ((std::vector<LONG>{40, 0, 90, kHeight}),
            (std::vector<LONG>{d.rcItem.left, d.rcItem.top, d.rcItem.right, d.rcItem.bottom}));
  EXPECT_EQ(77u, d.itemData);
  drawn.clear();
  move_to(kLeft + 60, kTop + 5);
  button(KVPLAT_MOUSE_LEFT, true);
  // The press draws the item directly, without a paint, so exactly one request is expected.
  ASSERT_EQ(1u, drawn.size()) << "drawn pressed at once";
  EXPECT_EQ((UINT)ODS_SELECTED, drawn[0].itemState);
  move_to(kLeft + 200, kTop + 5);
  ASSERT_EQ(2u, drawn.size()) << "drawn again when the mouse leaves it";
  EXPECT_EQ(0u, drawn[1].itemState);
  button(KVPLAT_MOUSE_LEFT, false);
  drawn_ = nullptr;
}

// The parent destroys the header from a notification in the middle of a
// click or a divider drag: the window goes, and the header touches nothing
// of itself afterwards (the sanitizer build tells any such use).
TEST_F(Header, ParentsMayDestroyTheHeaderFromItsNotifications) {
  struct Case {
    const char* what;
    UINT code;
    std::function<void()> act;
  };
  auto drag = [&] {
    move_to(kLeft + 49, kTop + 5);
    button(KVPLAT_MOUSE_LEFT, true);
    move_to(kLeft + 70, kTop + 5);
    button(KVPLAT_MOUSE_LEFT, false);
  };
  auto on_item = [&](int which) { click(kLeft + 20, kTop + 5, which); };
  // Two clicks at one spot with no time passed between them, so the second arrives as a double
  // click.
  auto twice = [&](int x) { click(x, kTop + 5), click(x, kTop + 5); };
  const Case cases[] = {
      {"click", HDN_ITEMCLICKA, [&] { on_item(KVPLAT_MOUSE_LEFT); }},
      {"click", NM_CLICK, [&] { on_item(KVPLAT_MOUSE_LEFT); }},
      {"right click", HDN_ITEMCLICKA, [&] { on_item(KVPLAT_MOUSE_RIGHT); }},
      {"right click", NM_RCLICK, [&] { on_item(KVPLAT_MOUSE_RIGHT); }},
      {"double click", NM_DBLCLK, [&] { twice(kLeft + 20); }},
      {"double click", HDN_ITEMDBLCLICKA, [&] { twice(kLeft + 20); }},
      {"divider double click", HDN_DIVIDERDBLCLICKA, [&] { twice(kLeft + 49); }},
      {"divider drag", HDN_BEGINTRACKA, drag},
      {"divider drag", HDN_TRACKA, drag},
      {"divider drag", HDN_ENDTRACKA, drag},
      {"divider drag", HDN_ITEMCHANGINGA, drag},
      {"divider drag", HDN_ITEMCHANGEDA, drag},
      {"divider drag", NM_CLICK, drag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " " << (int)c.code);
    DestroyWindow(header_);
    header_ = make(HDS_BUTTONS);
    insert(0, 50);
    insert(1, 50);
    UpdateWindow(header_);
    HWND doomed = header_;
    bool told = false;
    on_note_ = [&](NMHDR* head, LRESULT*) {
      // Destroys the window once; after that the handle is dead and further notifications are left
      // alone.
      if (head->code == c.code && IsWindow(doomed)) {
        told = true;
        DestroyWindow(doomed);
      }
      return false;
    };
    c.act();
    // Without this a case would pass even if its notification had never been sent.
    EXPECT_TRUE(told) << "the header sent the notification";
    EXPECT_FALSE(IsWindow(doomed));
    // The callback refers to this round's locals, so it must be gone before they are.
    on_note_ = nullptr;
    // The next round begins by destroying header_, which therefore has to name a live window
    // again.
    header_ = make(HDS_BUTTONS);
    advance(1000);  // no double click with the case after
  }
}

}  // namespace
