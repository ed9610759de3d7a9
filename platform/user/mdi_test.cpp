// The multiple-document interface: document windows created by the client,
// their ids and window list, tiling, maximizing onto the frame's bar and the
// keys of the client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvplat_input.h"
#include "wm_fixture.h"

namespace {

// Runs a frame, an MDI client and small documents whose procedures do nothing but call the MDI
// defaults, so what the tests see is the behaviour of those defaults. Each test gets a fresh frame
// with a File item and a Window popup, and a client of 300 by 200 whose document ids start at 200.
// The doc() helper creates documents through WM_MDICREATE; active(), window_list() and place()
// read back the results. The frame's procedure finds the client through g_client, which has to be
// set and cleared along with the windows.
LRESULT CALLBACK doc_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefMDIChildProcA(h, msg, wp, lp); }

// Null while the frame is being created, so DefFrameProcA hands those early messages to
// DefWindowProcA.
HWND g_client = nullptr;
LRESULT CALLBACK frame_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefFrameProcA(h, g_client, msg, wp, lp); }

class MdiTest : public WmTest {
 protected:
  static void SetUpTestSuite() {
    WmTest::SetUpTestSuite();
    register_plain_class("KvMdiDoc", doc_proc);
    register_plain_class("KvMdiFrame", frame_proc);
  }
  void SetUp() override {
    WmTest::SetUp();
    bar = CreateMenu();
    window_menu = CreatePopupMenu();
    AppendMenuA(window_menu, 0, 50, "&Tile");
    AppendMenuA(bar, MF_STRING, 40, "&File");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)window_menu, "&Window");
    frame = CreateWindowExA(0, "KvMdiFrame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, bar,
                            nullptr, nullptr);
    // The list goes into window_menu, after its own Tile item, and the first document gets id 200.
    CLIENTCREATESTRUCT ccs = {window_menu, 200};
    client = g_client = CreateWindowExA(0, "mdiclient", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 300, 200,
                                        frame, (HMENU)2000, nullptr, &ccs);
  }
  void TearDown() override {
    // Destroying the frame takes the client and the documents along, so g_client is cleared only
    // afterwards.
    DestroyWindow(frame);
    g_client = nullptr;
    // The keys are released here too, so a test that stopped early leaves none held for the next
    // one.
    for (UINT vk : {(UINT)VK_CONTROL, (UINT)VK_SHIFT}) kvplat_input_key(vk, FALSE);
    WmTest::TearDown();
  }
  // By default x and cx are CW_USEDEFAULT, which makes the client choose the whole place; y and cy
  // then do not matter.
  HWND doc(const char* title, int x = CW_USEDEFAULT, int y = 0, int cx = CW_USEDEFAULT, int cy = 0) {
    MDICREATESTRUCTA cs = {"KvMdiDoc", title, nullptr, x, y, cx, cy, WS_VISIBLE, 0};
    return (HWND)SendMessageA(client, WM_MDICREATE, 0, (LPARAM)&cs);
  }
  HWND active() { return (HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0); }
  // Turns the menu into strings that compare easily: "-" for a separator and " *" after a checked
  // item, so "&2 Two *" is the active second document.
  std::vector<std::string> window_list() {
    std::vector<std::string> out;
    for (int i = 0; i < GetMenuItemCount(window_menu); ++i) {
      char buf[64] = "";
      GetMenuStringA(window_menu, (UINT)i, buf, sizeof buf, MF_BYPOSITION);
      UINT state = GetMenuState(window_menu, (UINT)i, MF_BYPOSITION);
      out.push_back(state & MF_SEPARATOR ? "-" : std::string(buf) + (state & MF_CHECKED ? " *" : ""));
    }
    return out;
  }
  RECT place(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    // The rectangle is mapped as two points, from screen to client coordinates.
    MapWindowPoints(nullptr, client, (POINT*)&r, 2);
    return r;
  }
  HMENU bar = nullptr, window_menu = nullptr;
  HWND frame = nullptr, client = nullptr;
};

TEST_F(MdiTest, DocumentsTakeIdsFromTheFirstAndListInTheWindowMenu) {
  ASSERT_TRUE(client);
  EXPECT_EQ(client, GetDlgItem(frame, 2000)) << "the frame finds its client by the client's id";
  HWND a = doc("One"), b = doc("Two");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(GetWindowLongA(a, GWL_ID), 200);
  EXPECT_EQ(GetWindowLongA(b, GWL_ID), 200 + 1);
  EXPECT_EQ(active(), b);
  EXPECT_EQ(GetWindow(client, GW_CHILD), b);  // the active one is on top
  EXPECT_EQ(window_list(), (std::vector<std::string>{"&Tile", "-", "&1 One", "&2 Two *"}));
  // The frame's WM_COMMAND of a list entry activates its window.
  SendMessageA(frame, WM_COMMAND, 200, 0);
  EXPECT_EQ(active(), a);
  EXPECT_EQ(window_list(), (std::vector<std::string>{"&Tile", "-", "&1 One *", "&2 Two"}));
  // Destroying the first moves the second up to id 200.
  SendMessageA(client, WM_MDIDESTROY, (WPARAM)a, 0);
  EXPECT_FALSE(IsWindow(a));
  // The list number and the id change together: Two becomes "&1" and 200.
  EXPECT_EQ(GetWindowLongA(b, GWL_ID), 200);
  EXPECT_EQ(active(), b);
  EXPECT_EQ(window_list(), (std::vector<std::string>{"&Tile", "-", "&1 Two *"}));
  SendMessageA(b, WM_CLOSE, 0, 0);  // the document's default procedure asks the client
  EXPECT_FALSE(IsWindow(b));
  // The separator goes with the last document, leaving the menu as it was before the first.
  EXPECT_EQ(window_list(), (std::vector<std::string>{"&Tile"}));
}

// A new window menu takes the list; the old one is left without it.
TEST_F(MdiTest, ANewWindowMenuTakesTheListFromTheOldOne) {
  doc("One");
  HMENU other = CreatePopupMenu();
  AppendMenuA(other, 0, 60, "&Arrange");
  AppendMenuA(bar, MF_POPUP, (UINT_PTR)other, "&Other");
  SendMessageA(client, WM_MDISETMENU, (WPARAM)bar, (LPARAM)other);
  EXPECT_EQ(window_list(), (std::vector<std::string>{"&Tile"}));
  // One own item, one separator and one document make three.
  EXPECT_EQ(GetMenuItemCount(other), 3) << "Arrange, the separator and the document";
}

// The sizes follow from whole-number division. Five windows give two columns: two windows of 100
// in the first, three of 200 / 3 = 66 in the last, which therefore ends at 198. Two windows in one
// column, the horizontal case, get 100 each.
TEST_F(MdiTest, TileSharesTheClientArea) {
  struct Case {
    int count;
    WPARAM how;
    std::vector<RECT> rects;  // from the active window (the top) down
  } cases[] = {
      {1, MDITILE_VERTICAL, {{0, 0, 300, 200}}},
      {2, MDITILE_VERTICAL, {{0, 0, 150, 200}, {150, 0, 300, 200}}},
      {2, MDITILE_HORIZONTAL, {{0, 0, 300, 100}, {0, 100, 300, 200}}},
      {3, MDITILE_VERTICAL, {{0, 0, 100, 200}, {100, 0, 200, 200}, {200, 0, 300, 200}}},
      {4, MDITILE_VERTICAL, {{0, 0, 150, 100}, {0, 100, 150, 200}, {150, 0, 300, 100}, {150, 100, 300, 200}}},
      {5,
       MDITILE_VERTICAL,
       {{0, 0, 150, 100}, {0, 100, 150, 200}, {150, 0, 300, 66}, {150, 66, 300, 132}, {150, 132, 300, 198}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " windows, how " << c.how);
    std::vector<HWND> docs;
    // Each new document becomes active and goes on top, so inserting at the front keeps docs in
    // z-order, the order in which tiling hands out places.
    for (int i = 0; i < c.count; ++i) docs.insert(docs.begin(), doc("d", 5, 5, 40, 30));
    EXPECT_TRUE(SendMessageA(client, WM_MDITILE, c.how, 0));
    for (size_t i = 0; i < docs.size(); ++i) {
      RECT r = place(docs[i]);
      EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
                (std::vector<LONG>{c.rects[i].left, c.rects[i].top, c.rects[i].right, c.rects[i].bottom}))
          << i;
    }
    // The next case counts on a client without documents.
    for (HWND h : docs) SendMessageA(client, WM_MDIDESTROY, (WPARAM)h, 0);
  }
}

TEST_F(MdiTest, CascadeStaggersByACaptionAndAFrame) {
  HWND a = doc("a", 0, 0, 50, 50), b = doc("b", 0, 0, 50, 50);
  EXPECT_TRUE(SendMessageA(client, WM_MDICASCADE, 0, 0));
  // The same sum as in default_place. The stagger there is at least 1, so the second window is
  // always one step in and never back at 0.
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) - 1;
  EXPECT_EQ(place(a).left, 0);
  EXPECT_EQ(place(b).left, step);  // the active one last, on top
  EXPECT_EQ(place(b).top, step);
}

TEST_F(MdiTest, AMaximizedDocumentPutsItsSystemMenuFirstOnTheFramesBar) {
  HWND a = doc("a");
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  // Goes the full way: the document's default procedure turns the system command into
  // WM_MDIMAXIMIZE for the client.
  SendMessageA(a, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  BOOL maximized = FALSE;
  EXPECT_EQ((HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, (LPARAM)&maximized), a);
  EXPECT_TRUE(maximized);
  ASSERT_EQ(GetMenuItemCount(bar), 3);
  char text[16] = "x";
  EXPECT_EQ(GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION), 0);  // no text
  // The popup on the bar is the document's own system menu, not a copy.
  EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(a, FALSE));
  EXPECT_EQ(GetMenuItemID(bar, 1), 40u);  // the frame's own items one further
  SendMessageA(a, WM_SYSCOMMAND, SC_RESTORE, 0);
  // Restoring takes the item off again, and File moves back to position 0.
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(GetMenuItemID(bar, 0), 40u);
}

TEST_F(MdiTest, ControlKeysCloseAndCycleTheDocuments) {
  HWND a = doc("a");
  doc("b");
  HWND c = doc("c");
  struct Case {
    const char* name;
    std::vector<UINT> held;
    UINT vk;
    BOOL translated;
    HWND active_after;
  } cases[] = {
      {"Ctrl+F6 goes to the next", {VK_CONTROL}, VK_F6, TRUE, a},
      {"Ctrl+Shift+F6 goes back", {VK_CONTROL, VK_SHIFT}, VK_F6, TRUE, c},
      {"F6 alone is not for the client", {}, VK_F6, FALSE, c},
      {"Ctrl+F4 closes the active one; the next below comes up", {VK_CONTROL}, VK_F4, TRUE, a},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (UINT vk : k.held) kvplat_input_key(vk, TRUE);
    // GetKeyState follows the messages the thread has taken from its queue, so the key presses
    // must be pumped before the accelerator is tried.
    pump();
    MSG m = {frame, WM_KEYDOWN, k.vk, 0, 0, {0, 0}};
    // The message is built by hand and not dispatched; only its message and wParam matter to the
    // function.
    EXPECT_EQ(TranslateMDISysAccel(client, &m), k.translated);
    EXPECT_EQ(active(), k.active_after);
    for (UINT vk : k.held) kvplat_input_key(vk, FALSE);
    pump();
  }
  EXPECT_FALSE(IsWindow(c));
}

}  // namespace

namespace {

// Adds the top left corners of several windows in client coordinates, in the order given, so one
// comparison covers a whole arrangement.
struct MdiIconTest : MdiTest {
  std::vector<POINT> corners(const std::vector<HWND>& wins) {
    std::vector<POINT> out;
    for (HWND h : wins) {
      RECT r = place(h);
      out.push_back(POINT{r.left, r.top});
    }
    return out;
  }
};

}  // namespace

// Minimised documents take the first free slot along the bottom of the
// client (160 x 24 each); WM_MDIICONARRANGE lines them up in the order of
// the window list, as many to a row as the client is wide.
TEST_F(MdiIconTest, MinimisedDocumentsLineUpAlongTheBottom) {
  HWND a = doc("a", 0, 0, 50, 50), b = doc("b", 0, 0, 50, 50), c = doc("c", 0, 0, 50, 50);
  ASSERT_TRUE(a && b && c);
  for (HWND h : {a, b, c}) ShowWindow(h, SW_MINIMIZE);
  // A client 300 wide has room for one slot of 160 in a row, so each icon starts a new row: 200 -
  // 24 = 176, then 152, then 128.
  EXPECT_EQ((std::vector<POINT>{{0, 176}, {0, 152}, {0, 128}}), corners({a, b, c})) << "each above the last";
  ShowWindow(b, SW_RESTORE);
  HWND d = doc("d", 0, 0, 50, 50);
  // The newcomer fills the gap at 152 and does not go above c at 128.
  ShowWindow(d, SW_MINIMIZE);
  EXPECT_EQ((std::vector<POINT>{{0, 152}}), corners({d})) << "the slot b left";
  // Both are moved off their slots, so the first case cannot pass without the arranging.
  SetWindowPos(a, nullptr, 70, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(d, nullptr, 90, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Width decides the icons in a row: 300 / 160 gives 1, 340 gives 2 and 500 gives 3. With 340 the
  // third icon, d, starts the second row at 152.
  struct Case {
    int width;
    std::vector<POINT> corners;  // of a, c and d
  } cases[] = {
      {300, {{0, 176}, {0, 152}, {0, 128}}},
      {340, {{0, 176}, {160, 176}, {0, 152}}},
      {500, {{0, 176}, {160, 176}, {320, 176}}},
  };
  for (const Case& k : cases) {
    MoveWindow(client, 0, 0, k.width, 200, TRUE);
    SendMessageA(client, WM_MDIICONARRANGE, 0, 0);
    EXPECT_EQ(k.corners, corners({a, c, d})) << k.width;
  }
  // Arranging skips windows that are not minimised, so b is still at its own place.
  EXPECT_EQ((std::vector<POINT>{{0, 0}}), corners({b})) << "a restored window stays";
}

TEST_F(MdiIconTest, TilingAndCascadingLeaveTheIconRowsFree) {
  HWND a = doc("a", 0, 0, 50, 50), b = doc("b", 0, 0, 50, 50), c = doc("c", 0, 0, 50, 50);
  ShowWindow(a, SW_MINIMIZE);
  ShowWindow(b, SW_MINIMIZE);
  // Put in the middle of the client, so that tiling has to line it up again before it measures the
  // icon rows.
  SetWindowPos(a, nullptr, 100, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0);
  // Only c is tiled, so it gets the full width and the 152 that remain above the two rows.
  EXPECT_EQ((RECT{0, 0, 300, 200 - 2 * 24}), place(c)) << "two rows of icons";
  EXPECT_EQ((std::vector<POINT>{{0, 176}, {0, 152}}), corners({a, b})) << "lined up first";
  SendMessageA(client, WM_MDICASCADE, 0, 0);
  RECT r = place(c);
  // A cascaded window is smaller than its area by the stagger, so only the upper limit is checked.
  EXPECT_LE(r.bottom, 200 - 2 * 24);
}
