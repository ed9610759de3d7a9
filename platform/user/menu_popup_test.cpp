// The windows of open popup menus: where they show, how their items are laid
// out and painted, and owner-drawn items measured and drawn by the owner,
// in popups and on the menu bar.
#include <functional>

#include "kvplat_responder.h"
#include "wingdi.h"
#include "wm_fixture.h"
#include "wm_menu.h"
// After winuser.h, which declares the types it uses.
#include "gdi_window.h"

namespace {

// A COLORREF keeps red in its low byte while the surface holds 0xRRGGBB, so red and blue change
// places: RGB(220, 0, 0) is 0x0000DC as a COLORREF and 0xDC0000 here. Convert before comparing
// with pixel().
unsigned surface_colour(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }

// Gives 0xFFFFFFFF when the window has no surface or the point is off it. A value from
// surface_colour has its top byte clear, so such a point cannot match a colour by accident.
unsigned pixel(HWND top, LONG x, LONG y) {
  int w = 0, h = 0;
  const unsigned* px = gdi_surface_pixels(top, &w, &h);
  if (!px || x < 0 || y < 0 || x >= w || y >= h) return 0xFFFFFFFF;
  // The surface is stored row by row from the top, w pixels to a row.
  return px[y * w + x];
}

// How many pixels of the rectangle of the window's surface have the colour.
int count_of(HWND top, const RECT& r, unsigned colour) {
  // The right and bottom edges are exclusive, as in any RECT, so a full rectangle counts width
  // times height and an empty one 0.
  int n = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) n += pixel(top, x, y) == colour;
  return n;
}

// Where a rectangle of a popup's client area lies on its surface: inside
// the border of 1.
RECT on_surface(const RECT& client) {
  // An item at {0, 0, 60, 25} of the client area is {1, 1, 61, 26} on the surface.
  return RECT{client.left + 1, client.top + 1, client.right + 1, client.bottom + 1};
}

// The popup menu window open, seen from the responder.
struct Open {
  // When no popup is found the fields keep these defaults, and items.at() in a step then throws
  // instead of reading beyond an empty list.
  HWND window = nullptr;
  bool visible = false;
  RECT rect = {};
  std::vector<RECT> items;
};

// Each ask of a menu loop looks at the popup window and runs the next step.
struct Steps {
  // The step at index k answers ask k. An ask past the end of the list is answered with CANCEL, so
  // an empty list ends the loop at its first ask.
  std::vector<std::function<int(LONG_PTR*)>> steps;
  std::vector<Open> seen;
  static int CALLBACK respond(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
    auto* s = static_cast<Steps*>(ctx);
    Open o;
    // "#32768" is the system's class name for menu windows.
    o.window = FindWindowA("#32768", nullptr);
    if (o.window) {
      o.visible = IsWindowVisible(o.window) != FALSE;
      GetWindowRect(o.window, &o.rect);
      o.items = wm_menu_popup_items(o.window);
    }
    // The snapshot goes in before the step runs, so a step reads the current popup as seen.back().
    s->seen.push_back(o);
    // The step index comes from the number of snapshots, so clearing seen also starts the steps
    // again from the first.
    size_t k = s->seen.size() - 1;
    return k < s->steps.size() ? s->steps[k](value) : KVPLAT_MODAL_CANCEL;
  }
};

// Queues the key down and up together. A step that presses keys then answers RUN, and the loop has
// handled them by its next ask.
void press(UINT vk) {
  kvplat_input_key(vk, TRUE);
  kvplat_input_key(vk, FALSE);
}

// What an owner window is told about owner-drawn menu items.
struct OwnerLog {
  // The structures are stored by value because the pointer in lparam is good only while the
  // message is handled.
  std::vector<MEASUREITEMSTRUCT> measured;
  std::vector<DRAWITEMSTRUCT> drawn;
};
// Global because a window procedure gets no context pointer; it has to be reset wherever a test
// counts messages from a fresh start.
OwnerLog g_owner;
constexpr COLORREF kRed = RGB(220, 0, 0);

// Measures owner-drawn items 60 x 25 (the bar's 40 wide) and fills them red.
LRESULT CALLBACK owner_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_MEASUREITEM) {
    auto* mi = (MEASUREITEMSTRUCT*)lparam;
    mi->itemWidth = mi->itemID == 301 ? 40 : 60;
    mi->itemHeight = 25;
    // Logged after the size is filled in, so an entry shows both the question and the answer.
    g_owner.measured.push_back(*mi);
    return TRUE;
  }
  if (msg == WM_DRAWITEM) {
    auto* di = (DRAWITEMSTRUCT*)lparam;
    g_owner.drawn.push_back(*di);
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(di->hDC, &di->rcItem, red);
    DeleteObject(red);
    return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

class MenuPopupTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    // The log outlives a test, so entries of the one before must go first.
    g_owner = OwnerLog{};
    owner_ = make_at(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, 0, 300, 200);
    // The procedure is replaced after creation, so the messages sent while the window is made do
    // not reach owner_proc.
    SetWindowLongA(owner_, GWL_WNDPROC, (LONG)(LONG_PTR)owner_proc);
    // A size change gives the window its surface.
    SetWindowPos(owner_, nullptr, 0, 0, 320, 220, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
  }
  void TearDown() override {
    // The responder's context is a Steps local to the test body, which is gone by now, so it is
    // unhooked before any further clean-up.
    kvplat_set_modal_responder(nullptr, nullptr);
    // Takes the submenus along. Bars are not kept in menu_, so the tests that make one destroy it
    // themselves.
    if (menu_) DestroyMenu(menu_);
    WmTest::TearDown();
  }
  // Open\tCtrl+O, a separator, a grayed Close and a submenu.
  HMENU sample() {
    menu_ = CreatePopupMenu();
    AppendMenuA(menu_, MF_STRING, 101, "&Open\tCtrl+O");
    AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu_, MF_STRING | MF_GRAYED, 102, "&Close");
    // Once appended with MF_POPUP the submenu belongs to menu_ and needs no DestroyMenu of its
    // own.
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 103, "Inner");
    AppendMenuA(menu_, MF_POPUP, (UINT_PTR)sub, "&More");
    return menu_;
  }
  HWND owner_ = nullptr;
  HMENU menu_ = nullptr;
};

TEST_F(MenuPopupTest, TrackPopupMenuShowsItsItemsAndHighlightsTheOneSelected) {
  HMENU m = sample();
  Steps s;
  // The first item's pixels before and after Down highlights it.
  unsigned fill_before = 0, fill_after = 0;
  int text_after = 0;
  unsigned lit = surface_colour(GetSysColor(COLOR_HIGHLIGHT));
  s.steps = {[&](LONG_PTR*) {
               const Open& o = s.seen.back();
               // Two pixels in from the item's corner, a spot expected to show the background and
               // not the text.
               fill_before = pixel(o.window, on_surface(o.items.at(0)).left + 2, on_surface(o.items.at(0)).top + 2);
               press(VK_DOWN);
               return KVPLAT_MODAL_RUN;
             },
             [&](LONG_PTR* value) {
               const Open& o = s.seen.back();
               RECT first = on_surface(o.items.at(0));
               fill_after = pixel(o.window, first.left + 2, first.top + 2);
               // The item's area less its highlighted pixels leaves the pixels of another colour,
               // which are the text.
               text_after = (first.right - first.left) * (first.bottom - first.top) - count_of(o.window, first, lit);
               *value = 101;
               // The value set above is the id to choose, and TPM_RETURNCMD makes it the result of
               // the call below.
               return KVPLAT_MODAL_CLICK;
             }};
  kvplat_set_modal_responder(Steps::respond, &s);
  // Returns after the loop has ended, so what the steps recorded is complete from here on.
  EXPECT_EQ(101, TrackPopupMenu(m, TPM_RETURNCMD, 100, 50, 0, owner_, nullptr));
  ASSERT_EQ(2u, s.seen.size());
  const Open& o = s.seen[0];
  ASSERT_TRUE(o.window);
  EXPECT_TRUE(o.visible);
  EXPECT_EQ(100, o.rect.left);
  EXPECT_EQ(50, o.rect.top);
  ASSERT_EQ(4u, o.items.size());
  int cy = GetSystemMetrics(SM_CYMENU);
  std::vector<LONG> heights;
  for (const RECT& r : o.items) heights.push_back(r.bottom - r.top);
  // The separator is half as high, rounded down: with an SM_CYMENU of 19 the heights are 19, 9, 19
  // and 19.
  EXPECT_EQ((std::vector<LONG>{cy, cy / 2, cy, cy}), heights);
  for (const RECT& r : o.items) EXPECT_EQ(o.items[0].right, r.right) << "as wide as the widest";
  EXPECT_EQ(o.items[3].bottom + 2, o.rect.bottom - o.rect.top) << "the items and a border of 1";
  EXPECT_EQ(surface_colour(GetSysColor(COLOR_MENU)), fill_before);
  EXPECT_EQ(lit, fill_after) << "Down highlights the first item";
  EXPECT_GT(text_after, 0) << "its text is drawn over the highlight";
  EXPECT_FALSE(FindWindowA("#32768", nullptr)) << "the window closes with the loop";
}

TEST_F(MenuPopupTest, ThePopupIsPlacedByItsAlignmentAndKeptOnTheScreen) {
  HMENU m = sample();
  Steps s;
  kvplat_set_modal_responder(Steps::respond, &s);
  // A first run, cancelled at once, yields the popup's size, so the corners expected below do not
  // depend on the font.
  TrackPopupMenu(m, TPM_RETURNCMD, 0, 0, 0, owner_, nullptr);
  ASSERT_EQ(1u, s.seen.size());
  LONG w = s.seen[0].rect.right - s.seen[0].rect.left, h = s.seen[0].rect.bottom - s.seen[0].rect.top;
  ASSERT_GT(w, 0);
  // The last two cases go past the edges of a 1024 x 768 screen. At (1020, 760) the popup is moved
  // back until its far corner is the screen's; aligned right and bottom at (5, 5) it would start
  // at 5 - w, and is held at 0.
  struct Case {
    UINT flags;
    int x, y;
    POINT corner;
  } cases[] = {
      {TPM_LEFTALIGN | TPM_TOPALIGN, 100, 50, {100, 50}},
      {TPM_RIGHTALIGN, 300, 50, {300 - w, 50}},
      {TPM_CENTERALIGN | TPM_VCENTERALIGN, 300, 200, {300 - w / 2, 200 - h / 2}},
      {TPM_BOTTOMALIGN, 300, 400, {300, 400 - h}},
      {0, 1020, 760, {1024 - w, 768 - h}},
      {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 5, 5, {0, 0}},
  };
  for (const Case& c : cases) {
    s.seen.clear();
    TrackPopupMenu(m, c.flags | TPM_RETURNCMD, c.x, c.y, 0, owner_, nullptr);
    ASSERT_EQ(1u, s.seen.size());
    EXPECT_EQ(c.corner.x, s.seen[0].rect.left) << c.flags << " " << c.x;
    EXPECT_EQ(c.corner.y, s.seen[0].rect.top) << c.flags << " " << c.y;
  }
}

TEST_F(MenuPopupTest, TheBarsPopupOpensUnderItsItem) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 101, "&Open");
  AppendMenuA(bar, MF_STRING, 100, "&Edit");
  AppendMenuA(bar, MF_POPUP, (UINT_PTR)file, "&File");
  SetMenu(owner_, bar);
  Steps s;
  kvplat_set_modal_responder(Steps::respond, &s);
  // The letter in lparam picks the bar item by its mnemonic. File is second on the bar, so its
  // left edge differs from the bar's own.
  SendMessageA(owner_, WM_SYSCOMMAND, SC_KEYMENU, 'f');
  ASSERT_EQ(1u, s.seen.size());
  std::vector<RECT> items = wm_menu_bar_layout(owner_);
  ASSERT_EQ(2u, items.size());
  RECT window;
  GetWindowRect(owner_, &window);
  // The bar layout is in window coordinates and the popup's rectangle in screen coordinates, hence
  // the window's origin is added.
  EXPECT_EQ(window.left + items[1].left, s.seen[0].rect.left);
  EXPECT_EQ(window.top + items[1].bottom, s.seen[0].rect.top);
  EXPECT_TRUE(s.seen[0].visible);
  // The bar is taken off first so that the owner is not left with the handle of a destroyed menu.
  SetMenu(owner_, nullptr);
  DestroyMenu(bar);
}

TEST_F(MenuPopupTest, TheOwnerMeasuresAndDrawsOwnerDrawnItems) {
  menu_ = CreatePopupMenu();
  AppendMenuA(menu_, MF_STRING, 200, "A");
  // With MF_OWNERDRAW the last argument is a value for the owner, not a text; it comes back as
  // itemData.
  AppendMenuA(menu_, MF_OWNERDRAW | MF_CHECKED, 201, (LPCSTR)0x1234);
  Steps s;
  // The first Down highlights "A", the second the owner-drawn item.
  s.steps = {[](LONG_PTR*) {
    press(VK_DOWN);
    press(VK_DOWN);
    return KVPLAT_MODAL_RUN;
  }};
  int red_inside = 0;
  s.steps.push_back([&](LONG_PTR*) {
    const Open& o = s.seen.back();
    red_inside = count_of(o.window, on_surface(o.items.at(1)), surface_colour(kRed));
    return KVPLAT_MODAL_CANCEL;
  });
  kvplat_set_modal_responder(Steps::respond, &s);
  TrackPopupMenu(menu_, TPM_RETURNCMD, 10, 10, 0, owner_, nullptr);
  ASSERT_EQ(2u, s.seen.size());
  // One measuring serves the layout and both drawings of the item.
  ASSERT_EQ(1u, g_owner.measured.size());
  EXPECT_EQ((UINT)ODT_MENU, g_owner.measured[0].CtlType);
  EXPECT_EQ(201u, g_owner.measured[0].itemID);
  EXPECT_EQ((ULONG_PTR)0x1234, g_owner.measured[0].itemData);
  const std::vector<RECT>& items = s.seen[0].items;
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ(25, items[1].bottom - items[1].top);
  EXPECT_GE(items[1].right - items[1].left, 60);
  std::vector<std::pair<UINT, UINT>> drawn;
  for (const DRAWITEMSTRUCT& d : g_owner.drawn) {
    EXPECT_EQ((UINT)ODT_MENU, d.CtlType);
    EXPECT_EQ(201u, d.itemID);
    EXPECT_EQ((HWND)menu_, d.hwndItem);
    EXPECT_EQ((ULONG_PTR)0x1234, d.itemData);
    // The owner is given the same client rectangle that wm_menu_popup_items reports.
    EXPECT_EQ(items[1], d.rcItem);
    drawn.push_back({d.itemAction, d.itemState});
  }
  // The first painting draws the item whole and unselected. The second Down asks for a change of
  // selection, and the check mark stays in the state both times.
  EXPECT_EQ((std::vector<std::pair<UINT, UINT>>{{ODA_DRAWENTIRE, ODS_CHECKED},
                                                {ODA_SELECT, ODS_SELECTED | ODS_CHECKED}}),
            drawn);
  EXPECT_EQ((items[1].right - items[1].left) * 25, red_inside) << "the owner's drawing is on the popup";
}

TEST_F(MenuPopupTest, TheOwnerMeasuresAndDrawsOwnerDrawnBarItems) {
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 300, "&File");
  AppendMenuA(bar, MF_OWNERDRAW, 301, (LPCSTR)0x55);
  SetMenu(owner_, bar);
  // SetMenu may have measured the item already; with the log emptied, an entry below must come
  // from the layout call.
  g_owner = OwnerLog{};
  std::vector<RECT> items = wm_menu_bar_layout(owner_);
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ(40 + 12, items[1].right - items[1].left) << "the owner's width and the bar's margins";
  ASSERT_FALSE(g_owner.measured.empty());
  EXPECT_EQ(301u, g_owner.measured[0].itemID);
  // Emptied again so that the count of one covers this drawing alone.
  g_owner = OwnerLog{};
  // The bar lies outside the client area, so it takes the DC of the whole window.
  HDC dc = GetWindowDC(owner_);
  wm_menu_bar_draw(owner_, dc);
  ReleaseDC(owner_, dc);
  ASSERT_EQ(1u, g_owner.drawn.size());
  EXPECT_EQ((HWND)bar, g_owner.drawn[0].hwndItem);
  EXPECT_EQ((UINT)ODA_DRAWENTIRE, g_owner.drawn[0].itemAction);
  EXPECT_EQ(items[1], g_owner.drawn[0].rcItem);
  EXPECT_GT(count_of(owner_, items[1], surface_colour(kRed)), 0);
  SetMenu(owner_, nullptr);
  DestroyMenu(bar);
}

}  // namespace
