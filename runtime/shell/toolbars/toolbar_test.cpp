// Toolbar managers on a plain frame: metrics, group ids and sets, the
// layout of docked bars and the size and place of floating toolbars.
#include <string.h>
#include <sys/stat.h>

#include <algorithm>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/api/fntoolbar.h"
#include "commctrl.h"
#include "kvplat_base.h"
#include "kvplat_clock.h"
#include "kvplat_input.h"
#include "kvplat_responder.h"
#include "kvplat_screenshot.h"
#include "controls/api/kvdropdown.h"
#include "controls/api/kvshr.h"
#include "shell/windows/window_layer_fixture.h"

namespace {

struct Note {
  uint16_t code, low;
  HWND window;
  bool operator==(const Note& o) const { return code == o.code && low == o.low && window == o.window; }
};
std::vector<Note> g_notes;
int g_help_cleared = 0;
std::vector<uint16_t> g_help_shown;  // the commands of micro-help asked for
// The WM_NOTIFY clicks of colour and font items: code, value, font name.
struct Click {
  int code;
  uint32_t value;
  std::string name;
  bool operator==(const Click& o) const { return code == o.code && value == o.value && name == o.name; }
};
std::vector<Click> g_clicks;

LRESULT CALLBACK frame_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MENUSELECT && wparam == 0xFFFF0000) ++g_help_cleared;
  if (message == WM_MENUSELECT && wparam != 0xFFFF0000) g_help_shown.push_back(LOWORD(wparam));
  if (message == WM_COMMAND) g_notes.push_back(Note{HIWORD(wparam), LOWORD(wparam), (HWND)lparam});
  if (message == WM_NOTIFY) {
    const NMHDR* head = (const NMHDR*)lparam;
    const char* after = (const char*)(head + 1);
    uint32_t value = 0;
    if ((int)head->code == -601) {
      memcpy(&value, after + 41, 4);
      g_clicks.push_back(Click{-601, value, std::string(after)});
    } else if ((int)head->code == -1000) {
      g_clicks.push_back(Click{-1000, 0, ""});  // the well's query: a header only
    } else {
      memcpy(&value, after, 4);
      g_clicks.push_back(Click{(int)head->code, value, ""});
    }
  }
  // The owner names the picture of command 555 itself.
  if (message == WM_USER + 30 && wparam == 18 && lparam == 555) return 1420;
  return DefWindowProcA(window, message, wparam, lparam);
}

RECT in_frame(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, GetParent(window), (POINT*)&r, 2);
  return r;
}

bool is_separator(const FN_TOOLITEM* item) { return item->command == FN_TB_SEPARATOR; }

bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string str(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// A visible frame of 400 x 300 with a client window filling it, and its
// toolbar manager (no runtime context: the frame has no control data).
class Toolbars : public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    if (HasFatalFailure()) return;
    // The module state as the library's entry starts it (Windows 4: the new look).
    KVSHR_Initialize(GetModuleHandleA(nullptr));
    new_look_ = KVSHR_NewShell;
    WNDCLASSA wc{};
    wc.lpfnWndProc = frame_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "tbframe";
    RegisterClassA(&wc);
    frame_ = CreateWindowExA(0, "tbframe", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                             nullptr, wc.hInstance, nullptr);
    RECT c;
    GetClientRect(frame_, &c);
    cw_ = c.right;
    ch_ = c.bottom;
    client_ = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, cw_, ch_, frame_, nullptr, nullptr, nullptr);
    tb_ = FN_ToolBarInit(C, client_, 0);
    ASSERT_NE(tb_, nullptr);
    g_notes.clear();
  }
  void TearDown() override {
    kvplat_clock_set_virtual(0);
    FN_ToolBarUninit(tb_);
    DestroyWindow(frame_);
    KVSHR_NewShell = new_look_;
    WindowLayerTest::TearDown();
  }
  uint16_t group(uint16_t alignment, int32_t row = -1, int32_t offset = 0, uint16_t index = 0,
                 uint16_t set = FN_TB_SET_FRAME, HWND owner = nullptr) {
    FN_TOOLGROUPINFO info{};
    info.set_id = set;
    info.bar_index = index;
    info.owner = owner ? owner : frame_;
    info.visible = 1;
    info.alignment = alignment;
    info.row = row;
    info.offset = offset;
    info.title = "bar";
    info.flags = FN_TGF_POP_UP | FN_TGF_EXCLUSIVE;
    return FN_ToolGroupCreate(tb_, &info);
  }
  // Three buttons, the third with one separator before it.
  void three_buttons(uint16_t id) {
    FN_ToolItemAddBitmap(tb_, id, 101, "a");
    FN_ToolItemAddBitmap(tb_, id, 102, "b");
    FN_ToolItemAddBitmap(tb_, id, 103, "c")->space = 1;
    FN_ToolbarSortItems(tb_, FN_ToolGroupOf(tb_, id), 0);
  }
  // The pointer to (x, y) of the window's client area; then pressed or released.
  void point(HWND window, int x, int y) {
    POINT p = {x, y};
    ClientToScreen(window, &p);
    kvplat_input_mouse_move(p.x, p.y);
    pump();
  }
  void button(bool down) {
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, down);
    pump();
  }
  // The group laid out and shown, the manager working as the runtime's
  // (its own context kept in saved_runtime_) on the virtual clock; the
  // group's bar.
  HWND in_runtime(uint16_t id) {
    FN_ToolBarSize(tb_, 0);
    pump();
    saved_runtime_ = tb_->runtime;
    tb_->runtime = C;
    kvplat_clock_set_virtual(1);
    return FN_ToolGroupFind(tb_, id);
  }
  struct obThis* saved_runtime_ = nullptr;
  // A click on a drop-down item's arrow part, on the virtual clock, not
  // taken for a double click.
  void press_arrow(HWND bar, const FN_TOOLITEM* item) {
    point(bar, item->x + tb_->arrow_x + tb_->arrow_width / 2, item->y + 5);
    kvplat_clock_advance(GetDoubleClickTime() + 1);
    button(true);
    button(false);
  }
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  // The commands posted to the frame (notifications with code 0 and no window).
  static std::vector<uint16_t> commands() {
    std::vector<uint16_t> out;
    for (const Note& n : g_notes)
      if (!n.code && !n.window) out.push_back(n.low);
    return out;
  }
  static std::vector<uint16_t> codes() {
    std::vector<uint16_t> out;
    for (const Note& n : g_notes)
      if (n.code) out.push_back(n.code);
    return out;
  }
  static int beeps() {
    std::ifstream in(std::string(kvplat_root()) + "/requests.log");
    std::string line;
    int n = 0;
    while (std::getline(in, line)) n += line.rfind("MessageBeep", 0) == 0;
    return n;
  }
  // A top bar of three buttons laid out and painted; its group's id.
  HWND laid_out_top_bar(uint16_t* id) {
    *id = group(FN_TB_TOP);
    three_buttons(*id);
    FN_ToolBarSize(tb_, 0);
    pump();
    return FN_ToolGroupFind(tb_, *id);
  }
  std::vector<FN_TOOLITEM*> items(uint16_t id) {
    std::vector<FN_TOOLITEM*> out;
    SH_LIST* list = FN_ToolGroupOf(tb_, id)->items;
    for (SH_LIST_NODE* n = list->first; n; n = n == list->last ? nullptr : n->next) out.push_back((FN_TOOLITEM*)n->item);
    return out;
  }
  int new_look_ = 1;
  HWND frame_ = nullptr, client_ = nullptr;
  int cw_ = 0, ch_ = 0;
  FN_TOOLBAR* tb_ = nullptr;
};

}  // namespace

TEST_F(Toolbars, MetricsOfPicturesAndOfTextUnderPictures) {
  EXPECT_EQ(23, tb_->button_width);
  EXPECT_EQ(22, tb_->button_height);
  EXPECT_EQ(27, tb_->bar_width);
  EXPECT_EQ(26, tb_->bar_height);
  EXPECT_EQ(6, tb_->separator_width);
  EXPECT_EQ(23, tb_->arrow_x);
  EXPECT_EQ((uint32_t)(22 << 16 | 23), FN_ToolItemGetExtents(tb_));
  struct Case {
    int t, c, p, q;  // text height and width, default picture width and height
    int bw, bh, picture_x, picture_y;
  } cases[] = {
      {12, 54, 16, 16, 59, 41, 21, 6},  // the text wider than the picture
      {12, 10, 16, 16, 21, 41, -1, 6},  // the picture wider
      {14, 30, 20, 18, 35, 45, 7, 6},
  };
  tb_->flags |= FN_TBF_TEXT;
  for (const Case& k : cases) {
    tb_->text_extent = (uint32_t)(k.t << 16 | k.c);
    tb_->default_picture = (uint32_t)(k.q << 16 | k.p);
    FN_ToolBarComputeMetrics(tb_);
    EXPECT_EQ(k.bw, tb_->button_width) << k.c;
    EXPECT_EQ(k.bh, tb_->button_height) << k.c;
    EXPECT_EQ(k.bw + 1, tb_->bar_width) << k.c;
    EXPECT_EQ(k.bh + 2, tb_->bar_height) << k.c;
    EXPECT_EQ(k.picture_x, tb_->picture_x) << k.c;
    EXPECT_EQ(k.picture_y, tb_->picture_y) << k.c;
    EXPECT_EQ(0, tb_->separator_width) << "separators take no room under texts";
    EXPECT_EQ(k.bh, tb_->arrow_height);
  }
  tb_->flags &= (uint16_t)~FN_TBF_TEXT;
  FN_ToolBarComputeMetrics(tb_);
  FN_ToolBarMakeFaces(tb_);
  BITMAP bm{};
  ASSERT_TRUE(GetObjectA(tb_->down_face, sizeof bm, &bm));
  EXPECT_EQ(23, bm.bmWidth);
  EXPECT_EQ(22, bm.bmHeight);
  EXPECT_EQ(7, tb_->glyph_width) << "the system's combo arrow";
  EXPECT_EQ((12 - 7) / 2, tb_->glyph_x);
  EXPECT_EQ((22 - 4) / 2 + 2, tb_->glyph_y);
}

TEST_F(Toolbars, ATopBarTakesItsRowFromTheClientWindow) {
  uint16_t id = group(FN_TB_TOP);
  ASSERT_EQ(500, id);
  three_buttons(id);
  FN_ToolBarSize(tb_, 0);
  HWND bar = FN_ToolGroupFind(tb_, id);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(same(RECT{0, 0, cw_, 26}, in_frame(bar))) << str(in_frame(bar));
  EXPECT_TRUE(same(RECT{0, 26, cw_, ch_}, in_frame(client_))) << str(in_frame(client_));
  EXPECT_TRUE(same(RECT{0, 1, 88, 27}, FN_ToolGroupOf(tb_, id)->bar->group_rect))
      << str(FN_ToolGroupOf(tb_, id)->bar->group_rect);
  std::vector<FN_TOOLITEM*> all = items(id);
  ASSERT_EQ(4u, all.size()) << "three buttons and the separator before the third";
  const POINT at[] = {{10, 3}, {33, 3}, {56, 3}, {62, 3}};
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(at[i].x, all[i]->x) << i;
    EXPECT_EQ(at[i].y, all[i]->y) << i;
  }
  EXPECT_EQ(FN_TB_SEPARATOR, all[2]->command);
  EXPECT_EQ(23, all[3]->width);
  EXPECT_EQ(22, all[3]->height);
  RECT space;
  FN_ToolBarBorderSpace(tb_, &space);
  EXPECT_TRUE(same(RECT{0, 26, 0, 0}, space)) << str(space);

  // A bottom reserve keeps the micro-help bar's room free; a left bar
  // takes its column off the client too.
  tb_->bottom_reserve = 20;
  uint16_t left = group(FN_TB_LEFT, -1, 0, 1);
  FN_ToolItemAddBitmap(tb_, left, 201, "l");
  FN_ToolBarSize(tb_, 0);
  EXPECT_TRUE(same(RECT{0, 26, 27, ch_ - 20}, in_frame(FN_ToolGroupFind(tb_, left))))
      << str(in_frame(FN_ToolGroupFind(tb_, left)));
  EXPECT_TRUE(same(RECT{27, 26, cw_, ch_ - 20}, in_frame(client_))) << str(in_frame(client_));
  FN_ToolBarBorderSpace(tb_, &space);
  EXPECT_TRUE(same(RECT{27, 26, 0, 0}, space)) << str(space);
  EXPECT_TRUE(same(RECT{0, 0, 27, 37}, FN_ToolGroupOf(tb_, left)->bar->group_rect))
      << "a column: items from 12 down, 3 after the last: " << str(FN_ToolGroupOf(tb_, left)->bar->group_rect);

  // With the frame placing its client window itself the client stays.
  FN_ToolBarSetFlags(tb_, FN_TBF_FRAME_SIZES_CLIENT);
  FN_ToolGroupDestroy(tb_, left);
  FN_ToolBarSize(tb_, 0);
  EXPECT_TRUE(same(RECT{27, 26, cw_, ch_ - 20}, in_frame(client_))) << str(in_frame(client_));
}

TEST_F(Toolbars, RowsWithGapsArePackedAndCounted) {
  const int rows[] = {0, 3, 7};
  uint16_t ids[3];
  for (int i = 0; i < 3; ++i) {
    ids[i] = group(FN_TB_TOP, rows[i], 0, (uint16_t)i);
    FN_ToolItemAddBitmap(tb_, ids[i], (uint16_t)(300 + i), "x");
  }
  FN_ToolBarSize(tb_, 0);
  for (int i = 0; i < 3; ++i) {
    const RECT& r = FN_ToolGroupOf(tb_, ids[i])->bar->group_rect;
    EXPECT_EQ(i * 26 + 1, r.top) << "row " << rows[i] << " is laid out as row " << i;
  }
  RECT space;
  FN_ToolBarBorderSpace(tb_, &space);
  EXPECT_EQ(3 * 26, space.top);
  EXPECT_TRUE(same(RECT{0, 0, cw_, 78}, in_frame(FN_ToolGroupFind(tb_, ids[0]))));
  // A new group asking for the next free row goes after the highest one.
  uint16_t next = group(FN_TB_TOP, -1, 0, 3);
  EXPECT_EQ(8, FN_ToolGroupOf(tb_, next)->bar->row);
  uint16_t first_left = group(FN_TB_LEFT, -1, 0, 4);
  EXPECT_EQ(0, FN_ToolGroupOf(tb_, first_left)->bar->row) << "a side without a bar starts at row 0";
}

TEST_F(Toolbars, AGroupOverlappingTheOneBeforeIsPushedToItsEnd) {
  uint16_t a = group(FN_TB_TOP, 0, 0, 0);
  three_buttons(a);
  uint16_t b = group(FN_TB_TOP, 0, 40, 1);
  FN_ToolItemAddBitmap(tb_, b, 401, "x");
  g_notes.clear();
  FN_ToolBarSize(tb_, 0);
  HWND bar = FN_ToolGroupFind(tb_, a);
  EXPECT_EQ(88, FN_ToolGroupOf(tb_, b)->bar->offset);
  EXPECT_EQ(88, FN_ToolGroupOf(tb_, b)->bar->group_rect.left);
  EXPECT_EQ(std::vector<Note>{(Note{FN_TBN_TOP, b, bar})}, g_notes) << "only the pushed group reports";
  // Glued: the second group follows the first when it grows.
  FN_ToolItemAddBitmap(tb_, a, 104, "d");
  FN_ToolBarSize(tb_, 0);
  EXPECT_EQ(111, FN_ToolGroupOf(tb_, b)->bar->offset);
}

TEST_F(Toolbars, GroupIdsAreTheLowestFreeOfAHundred) {
  std::vector<uint16_t> ids;
  for (int i = 0; i < FN_TB_MAX_GROUPS; ++i) ids.push_back(group(FN_TB_TOP, 0, 0, (uint16_t)(i % 16), FN_TB_SET_SHEET,
                                                               (HWND)(uintptr_t)(0x1000 + i / 16)));
  EXPECT_EQ(500, ids.front());
  EXPECT_EQ(599, ids.back());
  EXPECT_EQ(0, group(FN_TB_TOP)) << "a 101st group is not made";
  EXPECT_EQ(100u, shlist_get_count(tb_->groups));
  FN_ToolGroupDestroy(tb_, 503);
  FN_ToolGroupDestroy(tb_, 510);
  EXPECT_EQ(nullptr, FN_ToolGroupOf(tb_, 503));
  EXPECT_EQ(503, group(FN_TB_TOP, 0, 0, 3, FN_TB_SET_SHEET, (HWND)0x1000));
  EXPECT_EQ(510, group(FN_TB_TOP, 0, 0, 10, FN_TB_SET_SHEET, (HWND)0x1000));
  FN_TOOLGROUPINFO info;
  EXPECT_EQ(1, FN_ToolGroupInfo(tb_, 510, &info));
  EXPECT_EQ(10, info.bar_index);
  EXPECT_EQ(FN_TB_SET_SHEET, info.set_id);
  EXPECT_STREQ("bar", info.title);
  EXPECT_EQ(0, FN_ToolGroupInfo(tb_, 600, &info));
  EXPECT_EQ(0, info.set_id) << "zero-filled";
}

TEST_F(Toolbars, ASheetsToolbarsReplaceTheOtherSheetsButNotTheFrames) {
  HWND sheet1 = CreateWindowExA(0, "static", "", WS_CHILD, 0, 0, 10, 10, client_, nullptr, nullptr, nullptr);
  HWND sheet2 = CreateWindowExA(0, "static", "", WS_CHILD, 0, 0, 10, 10, client_, nullptr, nullptr, nullptr);
  uint16_t own = group(FN_TB_TOP, 0, 0, 0);
  uint16_t s1 = group(FN_TB_TOP, 1, 0, 0, FN_TB_SET_SHEET, sheet1);
  FN_ToolItemAddBitmap(tb_, s1, 501, "x");
  FN_ToolBarSize(tb_, 0);
  HWND bar = FN_ToolGroupFind(tb_, s1);
  ASSERT_NE(bar, nullptr);
  const RECT place = FN_ToolGroupOf(tb_, s1)->bar->group_rect;
  uint16_t s2 = group(FN_TB_TOP, 1, 0, 0, FN_TB_SET_SHEET, sheet2);
  FN_ToolItemAddBitmap(tb_, s2, 502, "y");
  FN_ToolBarSize(tb_, 0);
  EXPECT_EQ(bar, FN_ToolGroupFind(tb_, s2)) << "the second sheet's toolbar takes the first one's window";
  EXPECT_EQ(nullptr, FN_ToolGroupFind(tb_, s1));
  EXPECT_EQ(0, FN_ToolGroupOf(tb_, s1)->active);
  EXPECT_TRUE(same(place, FN_ToolGroupOf(tb_, s2)->bar->group_rect)) << "one bar definition: one place";
  EXPECT_EQ(bar, FN_ToolGroupFind(tb_, own)) << "the frame's own toolbar stays";
  FN_ToolSetActivate(tb_, sheet1, 0);
  EXPECT_EQ(bar, FN_ToolGroupFind(tb_, s1));
  EXPECT_EQ(nullptr, FN_ToolGroupFind(tb_, s2));
  // Sharing bar definitions, a sheet's toolbar takes the frame's place.
  FN_ToolSetDestroy(tb_, sheet1);
  FN_ToolSetDestroy(tb_, sheet2);
  EXPECT_EQ(1u, shlist_get_count(tb_->groups));
  FN_ToolBarSetFlags(tb_, FN_TBF_SHARED_BARS);
  uint16_t frame_group = group(FN_TB_TOP, 0, 0, 1);
  uint16_t sheet_group = group(FN_TB_TOP, 0, 0, 1, FN_TB_SET_SHEET, sheet1);
  EXPECT_EQ(FN_ToolGroupOf(tb_, frame_group)->bar, FN_ToolGroupOf(tb_, sheet_group)->bar);
  EXPECT_EQ(nullptr, FN_ToolGroupFind(tb_, frame_group));
  EXPECT_NE(nullptr, FN_ToolGroupFind(tb_, sheet_group));
  // The last group out of a bar takes the bar window with it.
  FN_ToolGroupDestroy(tb_, own);
  FN_ToolGroupDestroy(tb_, sheet_group);
  EXPECT_FALSE(IsWindow(bar));
  EXPECT_TRUE(same(RECT{0, 0, cw_, ch_}, in_frame(client_))) << str(in_frame(client_));
}

TEST_F(Toolbars, ANewFloatingToolbarIsSizedForItsButtonsAndPlacedAtAThird) {
  struct Case {
    int new_look;
    int dx, dy;  // what WM_NCCALCSIZE takes off the floating window
  } cases[] = {{1, 8, 8 + 15}, {0, 8, 8 + 12}};
  for (const Case& k : cases) {
    KVSHR_NewShell = k.new_look;
    uint16_t id = group(FN_TB_FLOATING);
    FN_ToolItemAddBitmap(tb_, id, 101, "a");
    FN_ToolItemAddBitmap(tb_, id, 102, "b");
    FN_ToolItemAddBitmap(tb_, id, 103, "c");
    HWND window = FN_ToolGroupFind(tb_, id);
    ASSERT_NE(window, nullptr);
    g_notes.clear();
    FN_ToolBarSizeFloat(tb_, id);
    const int w = k.dx + 71, h = k.dy + 28;
    const RECT expected{cw_ / 2 - w / 2, ch_ / 3 - h / 2, cw_ / 2 - w / 2 + w, ch_ / 3 - h / 2 + h};
    EXPECT_TRUE(same(expected, in_frame(window))) << k.new_look << ": " << str(in_frame(window));
    const FN_TOOLBARDEF* d = FN_ToolGroupOf(tb_, id)->bar;
    EXPECT_EQ(expected.left, d->float_x);
    EXPECT_EQ(expected.top, d->float_y);
    EXPECT_EQ(w, d->float_width) << "the move stores the rectangle";
    EXPECT_EQ(h, d->float_height);
    ASSERT_FALSE(g_notes.empty());
    EXPECT_EQ((Note{FN_TBN_FLOATED, id, window}), g_notes.back());
    // Narrower, the buttons wrap into rows; never narrower than one button.
    struct Width {
      int width;
      int outer_width, outer_height;
    } widths[] = {
        {0, 71, 28},                        // three in a row
        {k.dx + 2 + 46, 48, 22 + 33 + 3},   // two, then one
        {k.dx + 10, 25, 22 + 63 + 3},       // one a row
    };
    for (const Width& x : widths) {
      const uint32_t size = FN_ToolBarFloatSize(tb_, FN_ToolGroupOf(tb_, id), x.width);
      EXPECT_EQ(k.dx + x.outer_width, (int)LOWORD(size)) << x.width;
      EXPECT_EQ(k.dy + x.outer_height, (int)HIWORD(size)) << x.width;
    }
    SetWindowPos(window, nullptr, 0, 0, k.dx + 10, 500, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    EXPECT_EQ(k.dy + 22 + 63 + 3, in_frame(window).bottom - in_frame(window).top) << "sizing keeps the height it needs";
    FN_ToolGroupDestroy(tb_, id);
    EXPECT_FALSE(IsWindow(window));
  }
}

// A floating toolbar shown with a stored place partly outside the frame's
// client area (less the bottom reserve) is moved inside; its stored place
// stays for the next time and the move is not reported as the user's.
TEST_F(Toolbars, AFloatingToolbarShownPartlyOutsideTheFrameIsKeptInside) {
  tb_->bottom_reserve = 20;
  struct Case {
    const char* what;
    int x, y;
    bool right_edge, bottom_edge;  // expected against that edge, else as stored
  } cases[] = {
      {"inside stays", 30, 40, false, false},
      {"past the right edge", cw_ - 20, 40, true, false},
      {"into the bottom reserve", 30, ch_ - 30, false, true},
      {"past both", cw_ - 5, ch_ - 5, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    FN_TOOLGROUPINFO info{};
    info.set_id = FN_TB_SET_FRAME;
    info.owner = frame_;
    info.alignment = FN_TB_FLOATING;
    info.float_x = k.x;
    info.float_y = k.y;
    info.title = "bar";
    const uint16_t id = FN_ToolGroupCreate(tb_, &info);
    three_buttons(id);
    g_notes.clear();
    FN_ToolGroupShow(tb_, id, 1, 0);
    HWND window = FN_ToolGroupFind(tb_, id);
    ASSERT_NE(window, nullptr);
    const RECT r = in_frame(window);
    const int width = r.right - r.left, height = r.bottom - r.top;
    EXPECT_EQ(k.right_edge ? cw_ - width : k.x, r.left) << str(r);
    EXPECT_EQ(k.bottom_edge ? ch_ - 20 - height : k.y, r.top) << str(r);
    const FN_TOOLBARDEF* d = FN_ToolGroupOf(tb_, id)->bar;
    EXPECT_EQ(k.x, d->float_x) << "the stored place stays";
    EXPECT_EQ(k.y, d->float_y);
    int floated = 0;
    for (const Note& n : g_notes) floated += n.code == FN_TBN_FLOATED;
    EXPECT_EQ(1, floated) << "only the move to the stored place is reported";
    FN_ToolGroupDestroy(tb_, id);
  }
}

TEST_F(Toolbars, TheOldLookOfATopBarAndAFloatingToolbar) {
  KVSHR_NewShell = 0;
  uint16_t top = group(FN_TB_TOP);
  // Commands of the stock picture map, so that the buttons show pictures.
  for (uint16_t command : {1280, 1282, 1284, 1286}) FN_ToolItemAddBitmap(tb_, top, command, "x");
  items(top)[2]->space = 1;
  FN_ToolbarSortItems(tb_, FN_ToolGroupOf(tb_, top), 0);
  FN_ToolBarSize(tb_, 0);
  HWND bar = FN_ToolGroupFind(tb_, top);
  EXPECT_TRUE(same(RECT{0, 0, cw_, 25}, in_frame(bar))) << "one row, one pixel less: " << str(in_frame(bar));
  EXPECT_EQ(24, in_frame(client_).top) << "rows and client overlap by one pixel";
  EXPECT_TRUE(same(RECT{-1, -1, 110, 25}, FN_ToolGroupOf(tb_, top)->bar->group_rect))
      << str(FN_ToolGroupOf(tb_, top)->bar->group_rect);
  uint16_t floating = group(FN_TB_FLOATING, -1, 0, 1);
  for (uint16_t command : {720, 724, 726}) FN_ToolItemAddBitmap(tb_, floating, command, "x");
  FN_ToolBarSizeFloat(tb_, floating);
  HWND window = FN_ToolGroupFind(tb_, floating);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(window, GetWindow(frame_, GW_CHILD)) << "over the client window";
  UpdateWindow(frame_);
  RedrawWindow(frame_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  // The bar's face, its group's frame and its bottom line in the
  // window-frame colour, painted into a memory surface of the bar's size.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, cw_, 25);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, surface);
  FN_ToolBarPaint(bar, dc, 0);
  struct Pixel {
    int x, y, colour;
    const char* what;
  } pixels[] = {
      {200, 10, COLOR_BTNFACE, "the bar's face"},
      {200, 24, COLOR_WINDOWFRAME, "the bar's bottom line"},
      {109, 10, COLOR_WINDOWFRAME, "the group's right edge"},
      {40, 0, COLOR_BTNFACE, "the group's top edge lies a pixel above the bar"},
      {3, 3, COLOR_BTNHIGHLIGHT, "the grip's light edge"},
      {11, 13, COLOR_BTNFACE, "an up face beside its picture"},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(GetSysColor(p.colour), GetPixel(dc, p.x, p.y)) << p.what;
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  const std::string dir = KV_BIN_DIR "/../test-output";
  mkdir(dir.c_str(), 0755);
  const std::string png = dir + "/toolbars_old_look.png";
  ASSERT_TRUE(kvplat_screenshot(frame_, png.c_str())) << png;
}

TEST_F(Toolbars, AClickOnAButtonPostsItsCommand) {
  uint16_t id = 0;
  HWND bar = laid_out_top_bar(&id);
  std::vector<FN_TOOLITEM*> all = items(id);
  struct Case {
    const char* what;
    int item;           // pressed
    POINT release;      // where the button goes up
    bool disabled;
    std::vector<uint16_t> posted;
    int beeps;
  } cases[] = {
      {"a click", 1, {44, 14}, false, {102}, 0},
      {"released outside", 0, {200, 100}, false, {}, 0},
      {"moved out and back", 3, {73, 14}, false, {103}, 0},
      {"a disabled item", 0, {21, 14}, true, {}, 1},
  };
  for (const Case& k : cases) {
    FN_TOOLITEM* item = all[k.item];
    item->state = k.disabled ? FN_TIS_DISABLED : 0;
    point(bar, item->x + 11, item->y + 11);
    g_notes.clear();
    const int before = beeps();
    button(true);
    EXPECT_EQ(k.disabled ? 0 : FN_TIS_DOWN, item->state & FN_TIS_DOWN) << k.what;
    EXPECT_EQ(bar, GetCapture()) << k.what << ": the bar follows the press";
    if (k.release.x == 73) {
      point(bar, 200, 14);
      EXPECT_EQ(0, item->state & FN_TIS_DOWN) << "up while the pointer is off it";
    }
    point(bar, k.release.x, k.release.y);
    button(false);
    EXPECT_EQ(k.posted, commands()) << k.what;
    EXPECT_EQ(0, item->state & FN_TIS_DOWN) << k.what << ": buttons pop up";
    EXPECT_EQ(k.beeps, beeps() - before) << k.what;
    EXPECT_EQ(nullptr, GetCapture()) << k.what;
  }
  // Resting over an item makes it hot until the pointer leaves it.
  all[0]->state = 0;
  point(bar, all[0]->x + 5, all[0]->y + 5);
  EXPECT_EQ(FN_TIS_HOT, all[0]->state & FN_TIS_HOT);
  point(bar, all[1]->x + 5, all[1]->y + 5);
  EXPECT_EQ(0, all[0]->state & FN_TIS_HOT);
  EXPECT_EQ(FN_TIS_HOT, all[1]->state & FN_TIS_HOT);
  point(bar, 300, 14);
  EXPECT_EQ(0, all[1]->state & FN_TIS_HOT);
}

TEST_F(Toolbars, DraggedToTheMiddleABarFloatsAndDroppedOnTheLeftItDocks) {
  uint16_t id = 0;
  HWND bar = laid_out_top_bar(&id);
  // A press on the grip, beside the items, starts a drag.
  point(bar, 4, 12);
  button(true);
  EXPECT_EQ(0xFFFE, FN_ToolGroupOf(tb_, id)->pressed_item);
  point(frame_, cw_ / 2 - 20, ch_ / 2);
  point(frame_, cw_ / 2, ch_ / 2);
  EXPECT_EQ(5, tb_->drop_target) << "the middle of the frame floats";
  button(false);
  const FN_TOOLBARDEF* d = FN_ToolGroupOf(tb_, id)->bar;
  EXPECT_EQ(FN_TB_FLOATING, d->alignment);
  EXPECT_EQ(FN_TB_TOP, d->previous_alignment);
  HWND floating = FN_ToolGroupFind(tb_, id);
  ASSERT_NE(floating, nullptr);
  char name[32] = "";
  GetClassNameA(floating, name, sizeof name);
  EXPECT_STREQ("FNFLOATBAR70", name);
  EXPECT_FALSE(IsWindow(bar)) << "the emptied bar is gone";
  EXPECT_TRUE(same(RECT{0, 0, cw_, ch_}, in_frame(client_))) << str(in_frame(client_));
  // Floated, the window's move reports the new place, and the float itself.
  EXPECT_EQ((std::vector<uint16_t>{107, 106, 106, 108}), codes());
  // From the floating window's free part to the left side.
  g_notes.clear();
  point(floating, 2, 1);
  button(true);
  point(frame_, 30, 120);
  point(frame_, 5, 120);
  EXPECT_EQ(3, tb_->drop_target);
  button(false);
  EXPECT_EQ(FN_TB_LEFT, d->alignment);
  EXPECT_FALSE(IsWindow(floating));
  HWND left = FN_ToolGroupFind(tb_, id);
  ASSERT_NE(left, nullptr);
  EXPECT_TRUE(same(RECT{0, 0, 27, ch_}, in_frame(left))) << str(in_frame(left));
  EXPECT_EQ(27, in_frame(client_).left);
  ASSERT_FALSE(g_notes.empty());
  EXPECT_EQ((std::vector<uint16_t>{107, FN_TBN_LEFT, 108}), codes());
  // A press and release closer than the drag distance moves nothing.
  g_notes.clear();
  const int top = d->group_rect.top;
  EXPECT_EQ(d->offset, top) << "docked where the outline was";
  EXPECT_LT(0, top);
  point(left, 12, top + 4);
  button(true);
  EXPECT_EQ(left, GetCapture());
  EXPECT_EQ(0xFFFE, FN_ToolGroupOf(tb_, id)->pressed_item);
  point(left, 14, top + 5);
  button(false);
  EXPECT_EQ(FN_TB_LEFT, d->alignment);
  EXPECT_EQ((std::vector<uint16_t>{107, 108}), codes());
}

TEST_F(Toolbars, TheLibrarysPatternsMenuAndStockPictures) {
  ASSERT_NE(tb_->context_menu, nullptr);
  struct Popup {
    int index, count;
    UINT first, last;
  } popups[] = {{0, 12, 300, 306}, {1, 9, 300, 306}};
  for (const Popup& p : popups) {
    HMENU popup = GetSubMenu(tb_->context_menu, p.index);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(p.count, GetMenuItemCount(popup)) << p.index;
    EXPECT_EQ(p.first, GetMenuItemID(popup, 1)) << p.index;
    EXPECT_EQ(p.last, GetMenuItemID(popup, p.count - 1)) << p.index;
  }
  char text[64] = "";
  GetMenuStringA(tb_->context_menu, 300, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ("\x8d\xb6\x92\x5b(&L)", text) << "in the system's code page";
  EXPECT_EQ(-1, (int)GetMenuState(GetSubMenu(tb_->context_menu, 1), 307, MF_BYCOMMAND)) << "no customising there";
  ASSERT_NE(tb_->halftone_brush, nullptr);
  ASSERT_NE(tb_->checked_brush, nullptr);
  // The halftone: black and white squares by the pixel.
  HBITMAP halftone = LoadBitmapA(tb_->resource_module, MAKEINTRESOURCEA(102));
  ASSERT_NE(halftone, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, halftone);
  std::string squares;
  for (int x = 0; x < 8; ++x) squares += GetPixel(dc, x, 0) ? 'w' : 'k';
  squares += GetPixel(dc, 0, 1) ? 'w' : 'k';
  EXPECT_EQ("wkwkwkwkk", squares);
  SelectObject(dc, old);
  DeleteObject(halftone);
  DeleteDC(dc);

  struct Mapped {
    uint32_t command, bitmap;
  } map[] = {{720, 1450}, {722, 1450}, {1280, 1000}, {800, 1392}, {2018, 2018}, {999, 999},
             {0x30000 | 1286, 0x30000 | 1022}};
  for (const Mapped& m : map) EXPECT_EQ(m.bitmap, FN_ToolItemMap(m.command)) << m.command;
  // A button's picture: the owner's choice, else the mapped bitmap.
  uint16_t id = group(FN_TB_TOP);
  FN_TOOLITEM* mapped = FN_ToolItemAddBitmap(tb_, id, 1280, "a");
  FN_TOOLITEM* separator = FN_ToolItemAddBitmap(tb_, id, FN_TB_SEPARATOR, nullptr);
  FN_TOOLITEM* none = FN_ToolItemAddBitmap(tb_, id, 4321, "c");
  FN_TOOLITEM* named = FN_ToolItemAddBitmap(tb_, id, 555, "d");
  FN_TOOLITEM* iconic = FN_ToolItemAddBitmap(tb_, id, 1008, "e");  // an icon of the library, no bitmap
  ASSERT_NE(mapped->picture, nullptr);
  ASSERT_NE(named->picture, nullptr);
  // The library's placeholders carry their id's twelve low bits as black
  // and white pixels across the middle.
  struct Bits {
    FN_TOOLITEM* item;
    const char* bits;
  } ids[] = {{mapped, "wwkkkkkwkwww"}, {named, "wkwkkwwwkkww"}, {iconic, "wwkkkkkkwwww"}};  // 1000, 1420, 1008
  for (const Bits& b : ids) {
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ was = SelectObject(mem, b.item->picture);
    std::string row;
    for (int x = 2; x < 14; ++x) row += GetPixel(mem, x, 7) == RGB(0, 0, 0) ? 'k' : GetPixel(mem, x, 7) == RGB(255, 255, 255) ? 'w' : '?';
    EXPECT_EQ(b.bits, row) << b.item->command;
    SelectObject(mem, was);
    DeleteDC(mem);
  }
  BITMAP bm{};
  for (FN_TOOLITEM* item : {mapped, iconic}) {
    GetObjectA(item->picture, sizeof bm, &bm);
    EXPECT_EQ(16, bm.bmWidth);
    EXPECT_EQ(16, bm.bmHeight);
  }
  EXPECT_EQ(nullptr, separator->picture);
  EXPECT_EQ(nullptr, none->picture) << "neither a bitmap nor an icon of that id";
  FN_ToolBarSize(tb_, 0);
  HWND bar = FN_ToolGroupFind(tb_, id);
  UpdateWindow(bar);
  HDC bar_dc = GetDC(bar);
  HDC picture_dc = CreateCompatibleDC(nullptr);
  old = SelectObject(picture_dc, mapped->picture);
  EXPECT_EQ(GetPixel(picture_dc, 8, 4), GetPixel(bar_dc, mapped->x + 3 + 8, mapped->y + 3 + 4))
      << "the picture at picture x and y of the button";
  SelectObject(picture_dc, old);
  DeleteDC(picture_dc);
  ReleaseDC(bar, bar_dc);
}

TEST_F(Toolbars, GroupsAreShownHiddenMovedAndEmptied) {
  uint16_t id = 0;
  HWND bar = laid_out_top_bar(&id);
  g_notes.clear();
  FN_ToolGroupShow(tb_, id, 1, 1);
  EXPECT_TRUE(g_notes.empty()) << "already shown";
  FN_ToolGroupShow(tb_, id, 0, 1);
  EXPECT_EQ(std::vector<Note>{(Note{FN_TBN_HIDDEN, id, bar})}, g_notes);
  EXPECT_EQ(nullptr, FN_ToolGroupFind(tb_, id));
  EXPECT_FALSE(IsWindow(bar)) << "the bar's last group left";
  EXPECT_TRUE(same(RECT{0, 0, cw_, ch_}, in_frame(client_)));
  // Moved while hidden, only the alignment changes, the docked side kept.
  FN_ToolGroupMove(tb_, id, FN_TB_LEFT);
  FN_TOOLGROUPINFO info;
  FN_ToolGroupInfo(tb_, id, &info);
  EXPECT_EQ(FN_TB_LEFT, info.alignment);
  EXPECT_EQ(FN_TB_TOP, info.previous_alignment);
  EXPECT_EQ(nullptr, FN_ToolGroupFind(tb_, id));
  g_notes.clear();
  FN_ToolGroupShow(tb_, id, 1, 0);
  EXPECT_TRUE(g_notes.empty()) << "no codes without notify";
  HWND left = FN_ToolGroupFind(tb_, id);
  ASSERT_NE(left, nullptr);
  FN_ToolBarSize(tb_, 0);
  EXPECT_EQ(27, in_frame(client_).left);
  // Moved while shown: to the bottom (a new bar, row 0), then floating.
  g_notes.clear();
  FN_ToolGroupMove(tb_, id, FN_TB_BOTTOM);
  HWND bottom = FN_ToolGroupFind(tb_, id);
  EXPECT_EQ(std::vector<uint16_t>{FN_TBN_BOTTOM}, codes());
  FN_ToolBarSize(tb_, 0);
  EXPECT_TRUE(same(RECT{0, ch_ - 28, cw_, ch_}, in_frame(bottom))) << str(in_frame(bottom));
  EXPECT_TRUE(same(RECT{0, 0, cw_, ch_ - 28}, in_frame(client_))) << str(in_frame(client_));
  FN_ToolGroupMove(tb_, id, FN_TB_FLOATING);
  HWND floating = FN_ToolGroupFind(tb_, id);
  FN_ToolGroupInfo(tb_, id, &info);
  EXPECT_EQ(FN_TB_FLOATING, info.alignment);
  EXPECT_EQ(FN_TB_BOTTOM, info.previous_alignment);
  FN_ToolGroupSetCaption(tb_, id, "tools");
  char text[16] = "";
  GetWindowTextA(floating, text, sizeof text);
  EXPECT_STREQ("tools", text);
  // The floating caption follows the frame's activation.
  FN_ToolBarActivate(tb_, 1);
  EXPECT_EQ(-1, GetWindowLongA(floating, GWL_ID));
  FN_ToolBarActivate(tb_, 0);
  EXPECT_EQ(0, GetWindowLongA(floating, GWL_ID));

  // Enabling touches every item but separators; a reset releases the down ones.
  std::vector<FN_TOOLITEM*> all = items(id);
  FN_ToolGroupEnable(tb_, id, 0);
  for (FN_TOOLITEM* item : all)
    EXPECT_EQ(is_separator(item) ? 0 : FN_TIS_DISABLED, item->state & FN_TIS_DISABLED) << item->command;
  FN_ToolGroupEnable(tb_, id, 1);
  all[0]->state = FN_TIS_DOWN;
  g_help_cleared = 0;
  FN_ToolGroupReset(tb_, id);
  EXPECT_EQ(0, all[0]->state);
  EXPECT_EQ(1, g_help_cleared) << "micro-help cleared when an item was down";
  FN_ToolGroupReset(tb_, id);
  EXPECT_EQ(1, g_help_cleared);
  EXPECT_EQ(1, FN_ToolGroupRemove(tb_, id));
  EXPECT_EQ(0u, shlist_get_count(FN_ToolGroupOf(tb_, id)->items));
  EXPECT_EQ(floating, FN_ToolGroupFind(tb_, id)) << "the emptied group stays";
  EXPECT_EQ(0, FN_ToolGroupRemove(tb_, 777));
}

TEST_F(Toolbars, RowsAreInsertedAndEveryHiddenGroupComesBack) {
  uint16_t ids[6];
  for (int i = 0; i < 6; ++i) {
    ids[i] = group(i < 3 ? FN_TB_TOP : i < 5 ? FN_TB_LEFT : FN_TB_FLOATING, i < 3 ? i : -1, 0, (uint16_t)i);
    FN_ToolItemAddBitmap(tb_, ids[i], (uint16_t)(600 + i), "x");
  }
  FN_ToolGroupSetRow(tb_, ids[2], 1, 0, 1);
  EXPECT_EQ(0, FN_ToolGroupOf(tb_, ids[0])->bar->row);
  EXPECT_EQ(2, FN_ToolGroupOf(tb_, ids[1])->bar->row) << "moved one row further";
  EXPECT_EQ(1, FN_ToolGroupOf(tb_, ids[2])->bar->row);
  FN_ToolBarSize(tb_, 0);
  EXPECT_EQ(27, FN_ToolGroupOf(tb_, ids[2])->bar->group_rect.top) << "laid out in the second row";
  // The walk over the shown groups, in creation order.
  std::vector<uint16_t> walked;
  for (uint16_t id = FN_ToolGroupFirst(tb_); id; id = FN_ToolGroupNext(tb_)) walked.push_back(id);
  EXPECT_EQ(std::vector<uint16_t>(ids, ids + 6), walked);
  // Six groups hidden and shown again, more than four.
  FN_ToolBarShowAll(tb_, 0);
  for (uint16_t id : ids) EXPECT_FALSE(IsWindowVisible(FN_ToolGroupFind(tb_, id))) << id;
  FN_ToolBarShowAll(tb_, 1);
  for (uint16_t id : ids) EXPECT_TRUE(IsWindowVisible(FN_ToolGroupFind(tb_, id))) << id;
  FN_ToolBarShowAll(tb_, 0);
  FN_ToolGroupDestroy(tb_, ids[0]);
  FN_ToolBarShowAll(tb_, 1);
  for (int i = 1; i < 6; ++i) EXPECT_TRUE(IsWindowVisible(FN_ToolGroupFind(tb_, ids[i]))) << "a destroyed one is passed over";
}

namespace {

// Answers a menu loop with a click on one id, after noting the open
// menu's entries: their ids, checked ones with a '*'.
struct MenuChoice {
  UINT click;
  std::string seen;
  static int CALLBACK respond(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
    MenuChoice* c = (MenuChoice*)ctx;
    if (loop->kind != KVPLAT_MODAL_MENU) return KVPLAT_MODAL_CANCEL;
    HMENU menu = (HMENU)loop->menu;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      UINT id = GetMenuItemID(menu, i);
      if (id == 0) continue;  // separators
      c->seen += std::to_string(id) + (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED ? "* " : " ");
    }
    *value = (LONG_PTR)c->click;
    return KVPLAT_MODAL_CLICK;
  }
};

}  // namespace

TEST_F(Toolbars, TheContextMenuListsTheToolbarsAndActsOnTheOneClicked) {
  uint16_t id = 0;
  HWND bar = laid_out_top_bar(&id);
  uint16_t hidden = group(FN_TB_TOP, -1, 0, 1);
  FN_ToolGroupShow(tb_, hidden, 0, 0);
  HMENU popup = GetSubMenu(tb_->context_menu, 1);
  const int entries = GetMenuItemCount(popup);
  struct Case {
    const char* what;
    uint16_t flags;
    UINT click;       // 0: the first group's id
    const char* seen; // the entries with the first group as 500
    uint16_t code;    // what the frame hears after the highlight reports (111)
  } cases[] = {
      {"to the left", 0, 300, "500* 501 300 301* 302 303 304 305 306 ", FN_TBN_LEFT},
      {"customising", FN_TBF_CUSTOMISABLE, 307, "500* 501 300* 301 302 303 304 307 308 305 306 ", 109},
      {"hidden", 0, 0, "500* 501 300* 301 302 303 304 305 306 ", FN_TBN_HIDDEN},
  };
  for (const Case& k : cases) {
    tb_->flags = (uint16_t)((tb_->flags & ~FN_TBF_CUSTOMISABLE) | k.flags);
    HWND window = FN_ToolGroupFind(tb_, id);
    ASSERT_NE(window, nullptr) << k.what;
    const RECT& r = FN_ToolGroupOf(tb_, id)->bar->group_rect;
    MenuChoice choice{k.click ? k.click : id, ""};
    kvplat_set_modal_responder(MenuChoice::respond, &choice);
    g_notes.clear();
    SendMessageA(window, WM_RBUTTONDOWN, 0, MAKELPARAM(r.left + 3, r.top + 5));
    pump();
    kvplat_set_modal_responder(nullptr, nullptr);
    EXPECT_EQ(k.seen, choice.seen) << k.what;
    std::vector<uint16_t> got = codes();
    ASSERT_FALSE(got.empty()) << k.what;
    EXPECT_EQ(k.code, got.back()) << k.what;
    for (size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(111, got[i]) << k.what << " " << i;
    EXPECT_EQ(entries, GetMenuItemCount(popup)) << k.what << ": the toolbars' entries are taken out again";
    EXPECT_EQ(0u, GetMenuState(popup, 301, MF_BYCOMMAND) & MF_CHECKED) << k.what;
  }
  EXPECT_EQ(nullptr, FN_ToolGroupFind(tb_, id));
  EXPECT_NE(nullptr, bar);
}

TEST_F(Toolbars, AFloatingCaptionDragsAndTheOldCloseBoxHides) {
  struct Case {
    int new_look;
    POINT press;     // window coordinates
    POINT release;   // frame client coordinates
    bool hidden;
    uint16_t alignment;
  } cases[] = {
      {0, {9, 9}, {-1, -1}, true, FN_TB_FLOATING},       // on the close box and released there
      {0, {9, 9}, {200, 200}, false, FN_TB_FLOATING},    // released off the box
      {0, {40, 9}, {5, 120}, false, FN_TB_LEFT},         // the old caption drags
      {1, {40, 9}, {5, 120}, false, FN_TB_LEFT},         // and the new one
      {1, {9, 9}, {-1, -1}, false, FN_TB_FLOATING},      // the new look has no close box
  };
  for (const Case& k : cases) {
    KVSHR_NewShell = k.new_look;
    uint16_t id = group(FN_TB_FLOATING);
    for (uint16_t command : {101, 102, 103}) FN_ToolItemAddBitmap(tb_, id, command, "x");
    FN_ToolBarSizeFloat(tb_, id);
    pump();
    HWND window = FN_ToolGroupFind(tb_, id);
    ASSERT_NE(window, nullptr);
    RECT r;
    GetWindowRect(window, &r);
    kvplat_input_mouse_move(r.left + k.press.x, r.top + k.press.y);
    pump();
    g_notes.clear();
    button(true);
    if (k.release.x >= 0) {
      point(frame_, k.release.x + 30, k.release.y);
      point(frame_, k.release.x, k.release.y);
    }
    button(false);
    const FN_TOOLBARDEF* d = FN_ToolGroupOf(tb_, id)->bar;
    EXPECT_EQ(k.hidden, !d->visible) << k.new_look << " " << k.press.x << "," << k.release.x;
    EXPECT_EQ(k.alignment, d->alignment) << k.new_look << " " << k.press.x << "," << k.release.x;
    if (k.hidden) {
      EXPECT_EQ(FN_TBN_HIDDEN, codes().back());
      EXPECT_FALSE(IsWindow(window));
    }
    EXPECT_EQ(nullptr, GetCapture());
    FN_ToolGroupDestroy(tb_, id);
  }
}

TEST_F(Toolbars, ItemStatesByCommand) {
  uint16_t id = group(FN_TB_TOP);  // buttons pop up, one down at a time
  for (uint16_t command : {101, 102, 103}) FN_ToolItemAddBitmap(tb_, id, command, "x");
  FN_TOOLITEM* palette = FN_ToolItemAddBitmap(tb_, id, 720, "p");
  palette->current_command = 1280;
  FN_TOOLITEM* plain = FN_ToolItemAddBitmap(tb_, id, 1280, "q");
  plain->state = FN_TIS_CHECKED;
  HWND other = client_;
  EXPECT_EQ(0, FN_ToolItemSetState(tb_, frame_, 101, FN_TIS_DOWN));
  g_help_cleared = 0;
  EXPECT_EQ(0, FN_ToolItemSetState(tb_, frame_, 102, FN_TIS_DOWN));
  EXPECT_EQ(0, FN_ToolItemGetState(tb_, frame_, 101)) << "released: one down at a time";
  EXPECT_EQ(FN_TIS_DOWN, FN_ToolItemGetState(tb_, frame_, 102));
  EXPECT_EQ(1, g_help_cleared);
  struct Missing {
    HWND owner;
    uint16_t command;
  } missing[] = {{frame_, 999}, {other, 102}};
  for (const Missing& m : missing) {
    EXPECT_EQ(-1, FN_ToolItemGetState(tb_, m.owner, m.command)) << m.command;
    EXPECT_EQ(-1, FN_ToolItemSetState(tb_, m.owner, m.command, 0)) << m.command;
  }
  EXPECT_EQ(0, FN_ToolItemDisabled(tb_, frame_, 103));
  FN_ToolItemSetState(tb_, frame_, 103, FN_TIS_DISABLED);
  EXPECT_EQ(2, FN_ToolItemDisabled(tb_, frame_, 103));
  // A palette disabled through its choice takes its own state, and so does
  // every later match of the call.
  EXPECT_EQ(FN_TIS_CHECKED, FN_ToolItemSetState(tb_, frame_, 1280, FN_TIS_DISABLED)) << "the last match's";
  EXPECT_EQ(FN_TIS_CHOICE_DISABLED, palette->state);
  EXPECT_EQ(FN_TIS_CHOICE_DISABLED, plain->state);
  EXPECT_EQ(FN_TIS_CHOICE_DISABLED, FN_ToolItemSetState(tb_, frame_, 720, FN_TIS_DISABLED))
      << "by its own command: the state given";
  EXPECT_EQ(FN_TIS_DISABLED, palette->state);
  // Replaced: command, text and picture.
  FN_ToolItemReplace(tb_, nullptr, 102, 1282, "new");
  EXPECT_EQ(-1, FN_ToolItemGetState(tb_, frame_, 102));
  FN_TOOLITEM* replaced = items(id)[1];
  EXPECT_EQ(1282, replaced->command);
  EXPECT_STREQ("new", replaced->text);
  ASSERT_NE(nullptr, replaced->picture) << "the stock map's picture of 1282";
}

TEST_F(Toolbars, DisabledItemsAreEmbossedAndCheckedOnesDithered) {
  uint16_t id = group(FN_TB_FLOATING);
  FN_TOOLITEM* item = FN_ToolItemAddBitmap(tb_, id, 1280, "x");
  item->x = item->y = 0;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 23, 22);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, surface);
  HDC mem1 = CreateCompatibleDC(dc), mem2 = CreateCompatibleDC(dc);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                 shadow = GetSysColor(COLOR_BTNSHADOW);
  struct Pixel {
    int x, y;
    COLORREF colour;
  };
  struct Case {
    const char* what;
    uint16_t state;
    std::vector<Pixel> pixels;
  } cases[] = {
      // The picture (16 x 16 at 3, 3) is ink all over but its white bits.
      {"disabled", FN_TIS_DISABLED, {{2, 2, face}, {3, 3, shadow}, {19, 19, light}, {18, 18, shadow}}},
      {"a palette's", FN_TIS_CHOICE_DISABLED, {{3, 3, shadow}, {19, 19, light}}},
      {"checked", FN_TIS_CHECKED, {{4, 4, RGB(0, 0, 0)}, {2, 2, light}, {3, 2, face}, {20, 18, light}, {21, 18, face}}},
      {"down", FN_TIS_DOWN, {{4, 4, RGB(0, 0, 0)}, {3, 3, face}, {0, 0, shadow}}},
      {"up", 0, {{3, 3, RGB(0, 0, 0)}, {2, 2, face}, {0, 0, face}}},
  };
  for (const Case& k : cases) {
    item->state = k.state;
    PatBlt(dc, 0, 0, 23, 22, BLACKNESS);
    FN_ToolBarPaintItem(tb_, item, dc, mem1, mem2);
    for (const Pixel& p : k.pixels) EXPECT_EQ(p.colour, GetPixel(dc, p.x, p.y)) << k.what << " at " << p.x << "," << p.y;
  }
  DeleteDC(mem1);
  DeleteDC(mem2);
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
}

TEST_F(Toolbars, TextsUnderPicturesResizeTheButtonsAndBars) {
  uint16_t id = 0;
  HWND bar = laid_out_top_bar(&id);
  uint16_t floating = group(FN_TB_FLOATING, -1, 0, 1);
  FN_ToolItemAddBitmap(tb_, floating, 1280, "Save,Saves the sheet");
  FN_ToolBarSizeFloat(tb_, floating);
  const int float_height = in_frame(FN_ToolGroupFind(tb_, floating)).bottom - in_frame(FN_ToolGroupFind(tb_, floating)).top;
  // The sample measured as the manager does, with a font of its own.
  LOGFONTA lf{};
  lf.lfHeight = -11;  // 8 points at 96 dots an inch
  lf.lfCharSet = SHIFTJIS_CHARSET;
  strcpy(lf.lfFaceName, "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e");
  HFONT font = CreateFontIndirectA(&lf);
  HDC screen = GetDC(nullptr);
  HGDIOBJ was = SelectObject(screen, font);
  SIZE sample{};
  GetTextExtentPoint32A(screen, " 123456789 ", 11, &sample);
  SelectObject(screen, was);
  ReleaseDC(nullptr, screen);
  DeleteObject(font);
  g_notes.clear();
  SendMessageA(bar, WM_COMMAND, 305, 0);  // the context menu's entry
  EXPECT_EQ(FN_TBF_TEXT, FN_ToolBarTextMode(tb_));
  EXPECT_EQ((uint32_t)(sample.cy << 16 | sample.cx), tb_->text_extent);
  EXPECT_EQ((uint32_t)(16 << 16 | 16), tb_->default_picture) << "the library's sample picture";
  const int t = sample.cy, t3 = t / 3;
  EXPECT_EQ(5 + std::max<int>(sample.cx, 16), tb_->button_width);
  EXPECT_EQ(t + 16 + 2 * t3 + 5, tb_->button_height);
  ASSERT_FALSE(g_notes.empty());
  EXPECT_EQ((Note{110, 1, frame_}), g_notes.back());
  FN_ToolBarSize(tb_, 0);
  EXPECT_EQ(tb_->bar_height, in_frame(bar).bottom) << "the bar's row follows the buttons";
  HWND window = FN_ToolGroupFind(tb_, floating);
  EXPECT_LT(float_height, in_frame(window).bottom - in_frame(window).top) << "the floating toolbar grows";
  // The text part is drawn under the picture; disabled, embossed.
  FN_TOOLITEM* item = items(floating)[0];
  item->x = item->y = 0;
  struct Case {
    uint16_t state;
    COLORREF ink;
  } cases[] = {{0, GetSysColor(COLOR_BTNTEXT)}, {FN_TIS_DISABLED, GetSysColor(COLOR_BTNSHADOW)}};
  for (const Case& k : cases) {
    item->state = k.state;
    screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP surface = CreateCompatibleBitmap(screen, tb_->button_width, tb_->button_height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, surface);
    HDC mem1 = CreateCompatibleDC(dc), mem2 = CreateCompatibleDC(dc);
    FN_ToolBarPaintItem(tb_, item, dc, mem1, mem2);
    // Below the picture (at 2 + t3 .. 18 + t3) only the text has ink.
    int ink = 0;
    for (int y = tb_->picture_y + 16 + 1; y < tb_->button_height; ++y)
      for (int x = 0; x < tb_->button_width; ++x) ink += GetPixel(dc, x, y) == k.ink;
    EXPECT_LT(0, ink) << k.state << ": the text at the bottom";
    DeleteDC(mem1);
    DeleteDC(mem2);
    SelectObject(dc, old);
    DeleteObject(surface);
    DeleteDC(dc);
  }
  FN_ToolBarShowText(tb_, 0);
  EXPECT_EQ(23, tb_->button_width);
  EXPECT_EQ((Note{110, 0, frame_}), g_notes.back());
  FN_ToolBarShowTips(tb_, 1);
  EXPECT_EQ(FN_TBF_TIPS, FN_ToolBarTipsMode(tb_));
  EXPECT_EQ((Note{113, 1, frame_}), g_notes.back());
}

TEST_F(Toolbars, BarWindowsLeftAfterTheManagerEndsNoLongerReachIt) {
  uint16_t id = 0;
  HWND bar = laid_out_top_bar(&id);
  uint16_t floating = group(FN_TB_FLOATING, -1, 0, 1);
  HWND window = FN_ToolGroupFind(tb_, floating);
  FN_ToolBarUninit(tb_);
  tb_ = nullptr;
  for (HWND w : {bar, window}) {
    ASSERT_TRUE(IsWindow(w)) << "children of the frame, they stay";
    EXPECT_EQ(0, GetWindowLongA(w, 0));
    EXPECT_EQ(0, GetWindowLongA(w, 4));
    // Painting, the mouse and the end of the window find no manager.
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  }
  DestroyWindow(window);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(Toolbars, CancelModeEndsAPressAndTheHoverTimerFindsThePointerGone) {
  uint16_t id = 0;
  HWND bar = laid_out_top_bar(&id);
  FN_TOOLITEM* item = items(id)[0];
  point(bar, item->x + 5, item->y + 5);
  EXPECT_EQ(FN_TIS_HOT, item->state & FN_TIS_HOT);
  g_help_cleared = 0;
  button(true);
  ASSERT_EQ(bar, GetCapture());
  ASSERT_EQ(FN_TIS_DOWN, item->state & FN_TIS_DOWN);
  SendMessageA(bar, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(nullptr, GetCapture());
  EXPECT_EQ(0, item->state & FN_TIS_DOWN);
  EXPECT_EQ(0xFFFF, FN_ToolGroupOf(tb_, id)->pressed_item);
  EXPECT_EQ(1, g_help_cleared) << "micro-help cleared";
  g_notes.clear();
  button(false);
  EXPECT_TRUE(commands().empty()) << "a cancelled press posts nothing";
  // Hot again, then the pointer leaves the bar without a move it sees.
  point(bar, 200, 100);
  point(bar, item->x + 5, item->y + 5);
  ASSERT_EQ(FN_TIS_HOT, item->state & FN_TIS_HOT);
  RECT r;
  GetWindowRect(bar, &r);
  SetCursorPos(r.left + 10, r.bottom + 50);
  SendMessageA(bar, WM_TIMER, 0, 0);
  EXPECT_EQ(0, item->state & FN_TIS_HOT) << "the timer finds the pointer outside";
}

// With tips on, each shown item with a text has a tool of the manager's
// tooltip control over its rectangle, showing the part of its text after a
// comma (or the whole); a tip shown asks for the item's micro-help, one
// hidden clears it. Tips off, or the group hidden, remove the tools.
TEST_F(Toolbars, TipsShowTheTipPartOfTheTextsAndTheItemsMicroHelp) {
  HWND tip = FN_ToolBarTipsControl(tb_);
  ASSERT_NE(nullptr, tip) << "the tooltip control is made with the manager";
  kvplat_clock_set_virtual(1);
  const auto wait = [](DWORD ms) {
    for (DWORD done = 0; done < ms; done += 10) {
      kvplat_clock_advance(10);
      pump();
    }
  };
  const auto tool_count = [&] { return (int)SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0); };
  const uint16_t id = group(FN_TB_TOP);
  FN_ToolItemAddBitmap(tb_, id, 101, "Open,Opens a file");
  FN_ToolItemAddBitmap(tb_, id, 102, "Save");
  FN_ToolItemAddBitmap(tb_, id, 103, nullptr);
  FN_ToolBarSize(tb_, 0);
  EXPECT_EQ(0, tool_count()) << "tips are off";
  FN_ToolBarShowTips(tb_, 1);
  FN_ToolBarSize(tb_, 0);
  pump();
  HWND bar = FN_ToolGroupFind(tb_, id);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(2, tool_count()) << "an item without a text has no tip";
  const struct {
    uint16_t command;
    const char* tip;
  } tools[] = {{101, "Opens a file"}, {102, "Save"}};
  for (const auto& t : tools) {
    SCOPED_TRACE(t.command);
    const FN_TOOLITEM* item = nullptr;
    for (FN_TOOLITEM* i : items(id))
      if (i->command == t.command) item = i;
    ASSERT_NE(item, nullptr);
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    info.hwnd = bar;
    info.uId = t.command;
    char text[80] = "";
    info.lpszText = text;
    SendMessageA(tip, TTM_GETTEXTA, 0, (LPARAM)&info);
    EXPECT_STREQ(t.tip, text);
    ASSERT_EQ(1, SendMessageA(tip, TTM_GETTOOLINFOA, 0, (LPARAM)&info));
    EXPECT_TRUE(same(RECT{item->x, item->y, item->x + item->width, item->y + item->height}, info.rect))
        << str(info.rect);
    // Resting on the item shows its tip and its micro-help; the tip's end
    // clears it.
    point(bar, item->x + 4, item->y + 4);
    g_help_shown.clear();
    const int cleared = g_help_cleared;
    wait(800);
    ASSERT_TRUE(IsWindowVisible(tip));
    GetWindowTextA(tip, text, sizeof text);
    EXPECT_STREQ(t.tip, text);
    EXPECT_EQ(std::vector<uint16_t>{t.command}, g_help_shown);
    wait(5200);
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_LT(cleared, g_help_cleared);
    point(bar, 300, 20);
    wait(600);
  }
  FN_ToolBarShowTips(tb_, 0);
  EXPECT_EQ(0, tool_count());
  FN_ToolBarShowTips(tb_, 1);
  FN_ToolBarSize(tb_, 0);
  pump();
  EXPECT_EQ(2, tool_count());
  FN_ToolGroupShow(tb_, id, 0, 0);
  EXPECT_EQ(0, tool_count()) << "a hidden group's tools go with it";
}

// Control items: in a top bar a control keeps its size on the row's
// control line, 6 pixels after a button and 6 before what follows; one
// given no size spans the bar; in a left bar it is hidden and its item is
// a button. The control is the frame's child with the command as its id.
TEST_F(Toolbars, ControlItemsSitOnTheControlLineOfTheirRow) {
  const uint16_t id = group(FN_TB_TOP);
  FN_ToolItemAddBitmap(tb_, id, 101, "a");
  FN_TOOLITEMCONTROL edit{FN_TI_CONTROL, 150, "edit", WS_VISIBLE, 60, 20, 0, {nullptr, nullptr}};
  FN_TOOLITEM* item = FN_ToolItemAddControl(tb_, id, &edit, "Find");
  ASSERT_NE(item, nullptr);
  HWND control = item->control;
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(frame_, GetParent(control));
  EXPECT_EQ(150, GetDlgCtrlID(control));
  EXPECT_EQ(control, FN_ToolItemHwndFirst(tb_, frame_, 150));
  EXPECT_EQ(nullptr, FN_ToolItemHwndNext(tb_, frame_, 150));
  EXPECT_EQ(nullptr, FN_ToolItemHwndFirst(tb_, frame_, 101)) << "a button has no control";
  FN_ToolItemAddBitmap(tb_, id, 102, "b");
  FN_ToolBarSize(tb_, 0);
  pump();
  const std::vector<FN_TOOLITEM*> all = items(id);
  ASSERT_EQ(3u, all.size());
  HWND bar = FN_ToolGroupFind(tb_, id);
  const RECT group_rect = FN_ToolGroupOf(tb_, id)->bar->group_rect;
  const int line = group_rect.top + tb_->bar_height / 2;
  EXPECT_EQ(all[0]->x + 23 + 6, item->x) << "6 after the button";
  EXPECT_EQ(line - 10, item->y) << "half its height above the control line";
  EXPECT_EQ(item->x + 60 + 6, all[2]->x) << "and 6 after it";
  RECT placed = in_frame(control);
  POINT origin = {0, 0};
  MapWindowPoints(bar, frame_, &origin, 1);
  EXPECT_TRUE(same(RECT{origin.x + item->x, origin.y + item->y, origin.x + item->x + 60, origin.y + item->y + 20}, placed))
      << str(placed);
  EXPECT_TRUE(IsWindowVisible(control));

  FN_TOOLITEMCONTROL wide{FN_TI_CONTROL, 160, "edit", WS_VISIBLE, 0, 0, 0, {nullptr, nullptr}};
  const uint16_t second = group(FN_TB_TOP, 1, 0, 1);
  FN_TOOLITEM* spanning = FN_ToolItemAddControl(tb_, second, &wide, nullptr);
  ASSERT_NE(spanning, nullptr);
  FN_ToolBarSize(tb_, 0);
  pump();
  RECT client;
  GetClientRect(bar, &client);
  const int second_line = FN_ToolGroupOf(tb_, second)->bar->group_rect.top + tb_->bar_height / 2;
  EXPECT_TRUE(same(RECT{6, second_line - 11, client.right - 6, second_line + 11},
                   RECT{spanning->x, spanning->y, spanning->x + spanning->width, spanning->y + spanning->height}))
      << "spans the bar, 22 high";

  FN_ToolGroupMove(tb_, id, FN_TB_LEFT);
  FN_ToolBarSize(tb_, 0);
  pump();
  EXPECT_FALSE(IsWindowVisible(control)) << "hidden in a vertical bar";
  EXPECT_EQ(tb_->button_height, item->height);
  EXPECT_EQ(0, item->has_arrow);
  FN_ToolGroupDestroy(tb_, id);
  EXPECT_FALSE(IsWindow(control)) << "the control ends with its item";
}

// A colour item keeps the flag bits of its colour with the RGB value they
// resolve to, paints that colour in its picture's square with the letter
// of the colour's kind, and tells its colour when clicked before posting
// its command; a font item tells its font name and value only.
TEST_F(Toolbars, ColourAndFontItemsShowAndTellTheirValues) {
  const uint16_t id = group(FN_TB_TOP);
  FN_TOOLITEMCONTROL colour{FN_TI_COLOUR, 722, nullptr, 0, 0, 0, 0, {nullptr, nullptr}};
  FN_TOOLITEM* item = FN_ToolItemAddControl(tb_, id, &colour, nullptr);
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->picture, nullptr) << "the picture of its command";
  EXPECT_EQ(-1, FN_ToolItemGetColor(tb_, frame_, 723));
  const COLORREF window = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT);
  const struct {
    const char* what;
    uint32_t given;
    uint32_t stored;
    bool letter;
  } cases[] = {
      {"a plain colour", RGB(10, 20, 200), RGB(10, 20, 200), false},
      {"the window colour", 0x40000000u, 0x40000000u | window, true},
      {"the window text", 0x02000000u, 0x02000000u | text, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    FN_ToolItemSetColor(tb_, frame_, 722, k.given);
    EXPECT_EQ((int32_t)k.stored, FN_ToolItemGetColor(tb_, frame_, 722));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, item->picture);
    int coloured = 0, other = 0;
    for (int y = 6; y < 14; ++y)
      for (int x = 7; x < 15; ++x) (GetPixel(dc, x, y) == (k.stored & 0xFFFFFF) ? coloured : other)++;
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_LT(0, coloured);
    EXPECT_EQ(k.letter, other > 0) << "the letter's ink";
  }
  FN_TOOLITEMCONTROL font{FN_TI_FONT, 724, nullptr, 0, 0, 0, 0, {nullptr, nullptr}};
  FN_TOOLITEM* font_item = FN_ToolItemAddControl(tb_, id, &font, nullptr);
  ASSERT_NE(font_item, nullptr);
  strcpy(font_item->font_name, "Gothic");
  font_item->font_value = 12;
  FN_ToolBarSize(tb_, 0);
  pump();
  HWND bar = FN_ToolGroupFind(tb_, id);
  const struct {
    const FN_TOOLITEM* item;
    Click told;
    std::vector<uint16_t> posted;
  } clicks[] = {
      {item, Click{-1001, 0x02000000u | text, ""}, {722}},
      {font_item, Click{-601, 12, "Gothic"}, {}},
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.told.code);
    point(bar, c.item->x + 5, c.item->y + 5);
    g_notes.clear();
    g_clicks.clear();
    button(true);
    button(false);
    EXPECT_EQ(std::vector<Click>{c.told}, g_clicks);
    EXPECT_EQ(c.posted, commands());
    EXPECT_EQ(0, c.item->state & FN_TIS_DOWN);
  }
}

// A drop-down item shows its current choice with an arrow part. A press on
// the arrow opens its list: a design tool's window (no runtime context)
// hears code 115 with the group's owner; in the runtime the item's command
// is sent first and a "ButtonDD32_70" list of the item's visible choices
// opens beside it with the focus, recorded by the manager; a second press
// on the arrow closes it. A choice taken in the list becomes the item's
// current choice and its command is posted. A press elsewhere on the item
// posts its current command and opens nothing.
TEST_F(Toolbars, DropDownItemsOpenTheirListFromTheArrowPart) {
  const uint16_t id = group(FN_TB_TOP);
  FN_TOOLITEMCONTROL dd{FN_TI_DROPDOWN, 800, nullptr, 0, 0, 0, 801, {nullptr, nullptr}};
  FN_TOOLITEM* item = FN_ToolItemAddControl(tb_, id, &dd, "choose");
  ASSERT_NE(item, nullptr);
  FN_TOOLITEM* choices[] = {FN_ToolItemAddBitmap(tb_, id, 801, "one"), FN_ToolItemAddBitmap(tb_, id, 802, "two"),
                            FN_ToolItemAddBitmap(tb_, id, 803, "three")};
  for (FN_TOOLITEM* c : choices) c->dropdown_parent = item;
  choices[2]->visible = 0;
  item->current_choice = choices[0];
  FN_ToolBarSize(tb_, 0);
  pump();
  HWND bar = FN_ToolGroupFind(tb_, id);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(1, item->has_arrow);
  EXPECT_EQ(tb_->arrow_x + tb_->arrow_width, item->width);
  const int arrow_x = item->x + tb_->arrow_x + tb_->arrow_width / 2, y = item->y + 5;

  // The design tool's way.
  g_clicks.clear();
  g_notes.clear();
  point(bar, arrow_x, y);
  button(true);
  EXPECT_EQ(FN_TIS_ARROW_DOWN, item->state & (FN_TIS_ARROW_DOWN | FN_TIS_DOWN));
  ASSERT_EQ(1u, g_clicks.size());
  EXPECT_EQ(115, g_clicks[0].code);
  EXPECT_EQ((uint32_t)(uintptr_t)frame_, g_clicks[0].value) << "the group's owner";
  button(false);
  EXPECT_EQ(0, item->state & FN_TIS_ARROW_DOWN);
  EXPECT_TRUE(commands().empty()) << "an arrow press posts no command";

  // The runtime's way (a press, not a double click).
  struct obThis* saved = tb_->runtime;
  tb_->runtime = C;
  g_notes.clear();
  kvplat_clock_set_virtual(1);
  kvplat_clock_advance(GetDoubleClickTime() + 1);
  button(true);
  EXPECT_EQ(std::vector<uint16_t>{800}, commands()) << "the item's command before the list";
  HWND list = FindWindowExA(frame_, nullptr, "ButtonDD32_70", nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(800, GetDlgCtrlID(list));
  button(false);
  pump();
  RECT item_rect = {item->x, item->y, item->x + item->width, item->y + item->height}, popup_rect{};
  MapWindowPoints(bar, nullptr, (POINT*)&item_rect, 2);
  HWND popup = FindWindowExA(nullptr, nullptr, "KVButtonDDChild70", nullptr);
  ASSERT_NE(popup, nullptr);
  GetWindowRect(popup, &popup_rect);
  EXPECT_EQ(item_rect.bottom, popup_rect.top) << "below a top bar's item";
  // Two visible choices in one column.
  EXPECT_LT(popup_rect.bottom - popup_rect.top, 3 * tb_->button_height + 8);
  EXPECT_GE(popup_rect.bottom - popup_rect.top, 2 * tb_->button_height);

  EXPECT_EQ(list, tb_->dropdown) << "the open list is recorded";
  EXPECT_EQ(list, GetFocus());

  // The second choice taken in the list becomes the item's current choice,
  // its command is posted and the list closes.
  g_notes.clear();
  kvplat_input_mouse_move((popup_rect.left + popup_rect.right) / 2,
                          popup_rect.top + (popup_rect.bottom - popup_rect.top) * 3 / 4);
  pump();
  kvplat_clock_advance(GetDoubleClickTime() + 1);
  button(true);
  button(false);
  EXPECT_EQ(choices[1], item->current_choice);
  EXPECT_EQ(802, item->current_command);
  EXPECT_EQ(std::vector<uint16_t>{802}, commands());
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(nullptr, tb_->dropdown);

  // Two presses on the arrow: the list opens, then closes.
  point(bar, arrow_x, y);
  kvplat_clock_advance(GetDoubleClickTime() + 1);
  button(true);
  button(false);
  list = tb_->dropdown;
  ASSERT_NE(list, nullptr);
  kvplat_clock_advance(GetDoubleClickTime() + 1);
  button(true);
  button(false);
  EXPECT_FALSE(IsWindow(list)) << "a second press closes the list";
  EXPECT_EQ(nullptr, tb_->dropdown);

  // A press on the item's button part posts its current choice's command
  // and opens nothing.
  g_notes.clear();
  point(bar, item->x + 3, y);
  kvplat_clock_advance(GetDoubleClickTime() + 1);
  button(true);
  button(false);
  EXPECT_EQ(std::vector<uint16_t>{802}, commands());
  EXPECT_FALSE(FindWindowExA(frame_, nullptr, "ButtonDD32_70", nullptr));
  tb_->runtime = saved;
}

// An open list whose focus went into its popup is still the manager's: a
// press elsewhere on the bar closes it, a second press on its arrow closes
// it too, and a press on another item's arrow replaces it, so that no list
// is left open behind the one recorded.
TEST_F(Toolbars, ADropDownListWhosePopupHasTheFocusClosesAsWell) {
  const uint16_t id = group(FN_TB_TOP);
  FN_TOOLITEM* drop_downs[2] = {};
  for (uint16_t k = 0; k < 2; ++k) {
    const uint16_t command = (uint16_t)(800 + 10 * k);
    FN_TOOLITEMCONTROL dd{FN_TI_DROPDOWN, command, nullptr, 0, 0, 0, (uint16_t)(command + 1), {nullptr, nullptr}};
    drop_downs[k] = FN_ToolItemAddControl(tb_, id, &dd, "choose");
    ASSERT_NE(drop_downs[k], nullptr);
    FN_TOOLITEM* choice = FN_ToolItemAddBitmap(tb_, id, (uint16_t)(command + 1), "one");
    choice->dropdown_parent = drop_downs[k];
    drop_downs[k]->current_choice = choice;
  }
  FN_TOOLITEM* item = drop_downs[0];
  FN_TOOLITEM* plain = FN_ToolItemAddBitmap(tb_, id, 805, "plain");
  FN_ToolBarSize(tb_, 0);
  pump();
  HWND bar = FN_ToolGroupFind(tb_, id);
  ASSERT_NE(bar, nullptr);
  struct obThis* saved = tb_->runtime;
  tb_->runtime = C;
  kvplat_clock_set_virtual(1);
  auto press = [&](int x) {
    point(bar, x, item->y + 5);
    kvplat_clock_advance(GetDoubleClickTime() + 1);
    button(true);
    button(false);
    pump();
  };
  auto lists = [&] {
    int n = 0;
    for (HWND w = FindWindowExA(frame_, nullptr, "ButtonDD32_70", nullptr); w;
         w = FindWindowExA(frame_, w, "ButtonDD32_70", nullptr))
      ++n;
    return n;
  };
  const int arrow_x = item->x + tb_->arrow_x + tb_->arrow_width / 2;
  const struct {
    const char* what;
    int x;
    int open_after;
  } presses[] = {{"its arrow", arrow_x, 0},
                 {"another item's arrow", drop_downs[1]->x + tb_->arrow_x + tb_->arrow_width / 2, 1},
                 {"another item", plain->x + plain->width / 2, 0}};
  for (const auto& p : presses) {
    SCOPED_TRACE(p.what);
    press(arrow_x);
    HWND list = tb_->dropdown;
    ASSERT_NE(list, nullptr);
    HWND popup = FindWindowExA(nullptr, nullptr, "KVButtonDDChild70", nullptr);
    ASSERT_NE(popup, nullptr);
    SetFocus(popup);
    ASSERT_TRUE(IsWindow(list)) << "the popup's focus keeps the list open";
    press(p.x);
    EXPECT_FALSE(IsWindow(list)) << "the list before is closed";
    EXPECT_EQ(p.open_after, lists());
    EXPECT_EQ(p.open_after != 0, tb_->dropdown != nullptr);
    if (tb_->dropdown) DestroyWindow(tb_->dropdown);
    EXPECT_EQ(nullptr, tb_->dropdown);
  }
  // Opened twice by the manager's own call: the second list replaces the first.
  FN_ToolItemDropDown(tb_, id, item);
  FN_ToolItemDropDown(tb_, id, item);
  EXPECT_EQ(1, lists());
  FN_ToolBarCloseDropDown(tb_);
  EXPECT_EQ(0, lists());
  tb_->runtime = saved;
}

// In the runtime a press on a colour item's arrow sends its command and
// opens a "Well32_70" colour well beside it, whose creation record the
// manager keeps while the well lives (the well writes the item's colour
// into it); a swatch taken sets the item's colour, tells the owner and
// closes the well with its record. A font item opens the list of its
// choices. The manager's end closes a list still open.
TEST_F(Toolbars, ColourItemsOpenAWellAndFontItemsTheirChoices) {
  const uint16_t id = group(FN_TB_TOP);
  FN_TOOLITEMCONTROL colour{FN_TI_COLOUR, 722, nullptr, 0, 0, 0, 0, {nullptr, nullptr}};
  FN_TOOLITEM* colour_item = FN_ToolItemAddControl(tb_, id, &colour, nullptr);
  FN_TOOLITEMCONTROL font{FN_TI_FONT, 724, nullptr, 0, 0, 0, 0, {nullptr, nullptr}};
  FN_TOOLITEM* font_item = FN_ToolItemAddControl(tb_, id, &font, nullptr);
  ASSERT_TRUE(colour_item && font_item);
  FN_ToolItemAddBitmap(tb_, id, 725, "face")->dropdown_parent = font_item;
  FN_ToolItemSetColor(tb_, frame_, 722, RGB(255, 0, 0));
  HWND bar = in_runtime(id);
  ASSERT_NE(bar, nullptr);
  g_notes.clear();
  g_clicks.clear();
  press_arrow(bar, colour_item);
  EXPECT_EQ(std::vector<uint16_t>{722}, commands()) << "the item's command before the well";
  HWND well = FindWindowExA(frame_, nullptr, "Well32_70", nullptr);
  ASSERT_NE(well, nullptr);
  EXPECT_EQ(722, GetDlgCtrlID(well));
  EXPECT_EQ(well, tb_->dropdown);
  EXPECT_EQ(colour_item, tb_->dropdown_item);
  ASSERT_NE(nullptr, tb_->well_record);
  EXPECT_EQ(RGB(255, 0, 0), tb_->well_record->colour) << "written by the well";
  EXPECT_EQ((std::vector<Click>{Click{-1000, 0, ""}}), g_clicks) << "the owner asked about the none swatch";
  const std::string dir = KV_BIN_DIR "/../test-output";
  mkdir(dir.c_str(), 0755);
  ASSERT_TRUE(kvplat_screenshot(nullptr, (dir + "/toolbar_colour_well.png").c_str()));
  // The first swatch, black.
  HWND popup = FindWindowExA(nullptr, nullptr, "KVWellChild70", nullptr);
  ASSERT_NE(popup, nullptr);
  RECT r{};
  GetWindowRect(popup, &r);
  kvplat_input_mouse_move(r.left + 7, r.top + 7);
  pump();
  g_clicks.clear();
  kvplat_clock_advance(GetDoubleClickTime() + 1);
  button(true);
  button(false);
  pump();
  EXPECT_EQ(0, FN_ToolItemGetColor(tb_, frame_, 722));
  EXPECT_EQ((std::vector<Click>{Click{-1001, 0, ""}}), g_clicks);
  EXPECT_FALSE(IsWindow(well));
  EXPECT_EQ(nullptr, tb_->dropdown);
  EXPECT_EQ(nullptr, tb_->well_record) << "the record goes with the well";

  press_arrow(bar, font_item);
  HWND list = FindWindowExA(frame_, nullptr, "ButtonDD32_70", nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(724, GetDlgCtrlID(list));
  EXPECT_EQ(font_item, tb_->dropdown_item);
  EXPECT_EQ(nullptr, tb_->well_record);
  // The well again, replacing the list, open when the manager ends.
  press_arrow(bar, colour_item);
  EXPECT_FALSE(IsWindow(list));
  well = tb_->dropdown;
  ASSERT_NE(well, nullptr);
  tb_->runtime = saved_runtime_;
  FN_ToolBarUninit(tb_);
  tb_ = nullptr;
  EXPECT_FALSE(IsWindow(well));
}

// Two drop-down items of one command (cascading items at one place of two
// popups) each open the list of their own choices, a press on the other's
// arrow while one's list is open opens the other's, and a choice taken
// becomes the current choice of the item whose list it was.
TEST_F(Toolbars, DropDownItemsOfOneCommandOpenAndTakeTheirOwnChoices) {
  const uint16_t id = group(FN_TB_TOP);
  FN_TOOLITEMCONTROL dd{FN_TI_DROPDOWN, 800, nullptr, 0, 0, 0, 0, {nullptr, nullptr}};
  FN_TOOLITEM* first = FN_ToolItemAddControl(tb_, id, &dd, "first");
  FN_TOOLITEM* second = FN_ToolItemAddControl(tb_, id, &dd, "second");
  ASSERT_TRUE(first && second);
  const struct {
    FN_TOOLITEM* parent;
    uint16_t command;
  } links[] = {{first, 801}, {second, 802}, {second, 803}};
  std::vector<FN_TOOLITEM*> choices;
  for (const auto& l : links) {
    choices.push_back(FN_ToolItemAddBitmap(tb_, id, l.command, "choice"));
    choices.back()->dropdown_parent = l.parent;
    if (!l.parent->current_choice) {
      l.parent->current_choice = choices.back();
      l.parent->current_command = l.command;
    }
  }
  HWND bar = in_runtime(id);
  ASSERT_NE(bar, nullptr);
  press_arrow(bar, first);
  EXPECT_EQ(first, tb_->dropdown_item);
  ASSERT_NE(nullptr, tb_->dropdown);
  press_arrow(bar, second);
  EXPECT_EQ(second, tb_->dropdown_item) << "the other's list, not the first's closed";
  HWND list = tb_->dropdown;
  ASSERT_NE(nullptr, list);
  HWND popup = FindWindowExA(nullptr, nullptr, "KVButtonDDChild70", nullptr);
  ASSERT_NE(popup, nullptr);
  RECT r{};
  GetWindowRect(popup, &r);
  EXPECT_GE(r.bottom - r.top, 2 * tb_->button_height) << "the second item's two choices";
  // Its second choice.
  kvplat_input_mouse_move((r.left + r.right) / 2, r.top + (r.bottom - r.top) * 3 / 4);
  pump();
  kvplat_clock_advance(GetDoubleClickTime() + 1);
  button(true);
  button(false);
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(choices[2], second->current_choice);
  EXPECT_EQ(803, second->current_command);
  EXPECT_EQ(choices[0], first->current_choice) << "the first keeps its own";
  tb_->runtime = saved_runtime_;
}

// A drop-down item's arrow part: the arrow glyph in button text on the
// face, one pixel lower right while the arrow is down, in the embossed
// colours while disabled, the checked pattern round it while mixed.
TEST_F(Toolbars, DropDownItemsDrawTheirArrowPart) {
  const uint16_t id = group(FN_TB_TOP);
  FN_TOOLITEMCONTROL dd{FN_TI_DROPDOWN, 800, nullptr, 0, 0, 0, 0, {nullptr, nullptr}};
  FN_TOOLITEM* item = FN_ToolItemAddControl(tb_, id, &dd, "choose");
  ASSERT_NE(item, nullptr);
  FN_ToolBarSize(tb_, 0);
  pump();
  ASSERT_EQ(1, item->has_arrow);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), text = GetSysColor(COLOR_BTNTEXT);
  const struct {
    const char* what;
    uint16_t state;
    int shift;
    bool embossed;
    bool dithered;
  } cases[] = {
      {"up", 0, 0, false, false},
      {"arrow down", FN_TIS_ARROW_DOWN, 1, false, false},
      {"disabled", FN_TIS_DISABLED, 0, true, false},
      {"mixed", FN_TIS_MIXED, 0, false, true},
  };
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen), mem1 = CreateCompatibleDC(screen), mem2 = CreateCompatibleDC(screen);
  HBITMAP canvas = CreateCompatibleBitmap(screen, item->x + item->width, item->y + item->height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, canvas);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    item->state = k.state;
    FN_ToolBarPaintItem(tb_, item, dc, mem1, mem2);
    const int ox = item->x + tb_->arrow_x + tb_->glyph_x + k.shift, oy = item->y + tb_->glyph_y + k.shift;
    const COLORREF dark = GetPixel(dc, ox + 3, oy + 3), light = GetPixel(dc, ox, oy);
    EXPECT_EQ(k.embossed, dark != text) << "the glyph's point";
    EXPECT_EQ(!k.embossed, light == face) << "the glyph's rim";
    EXPECT_EQ(dark, GetPixel(dc, ox + 2, oy + 2)) << "the glyph's middle";
    // Two neighbours of the arrow part's face, away from the glyph.
    const int ax = item->x + tb_->arrow_x + 3, ay = item->y + 3;
    EXPECT_EQ(k.dithered, GetPixel(dc, ax, ay) != GetPixel(dc, ax + 1, ay)) << "the face";
  }
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  DeleteDC(mem1);
  DeleteDC(mem2);
}
