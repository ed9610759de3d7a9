// The toolbars of MDI frames: the manager a frame makes for its client,
// the groups and buttons its menu's items give, laid out along the top.
#include <string>
#include <utility>
#include <vector>

#include "shell/objcontrols/fnactive_local.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fntoolbar.h"
#include "bmp_file_fixture.h"
#include "frame_toolbars_fixture.h"
#include "kvplat_clock.h"
#include "kvplat_input.h"
#include "kvplat_responder.h"
#include "shell/api/libhooks.h"
#include "shell/attributes/rd_local.h"

namespace {

RECT in_parent(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, GetParent(window), (POINT*)&r, 2);
  return r;
}

bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST_F(FrameToolbars, AFramesMenuItemsBecomeItsTopToolbar) {
  OB_OBJECT* save = button("Save", "Help!", 1);
  HWND frame = frame_with({button("Open", "Run!", 1), save, button("Quit", "Exit!", 1, 1), button("Plain", "", 1),
                           button("Second", "Run!", 2)});
  ASSERT_NE(frame, nullptr);
  FN_TOOLBAR* tb = FN_WndToolbarManager(frame);
  ASSERT_NE(tb, nullptr);
  EXPECT_EQ(tb->runtime, C) << "the frame is a window of the runtime";
  HWND client = GetDlgItem(frame, 2000);
  EXPECT_EQ(client, tb->client);
  const uint16_t first = data(frame)->toolbar_groups[0], second = data(frame)->toolbar_groups[1];
  ASSERT_NE(0, first);
  ASSERT_NE(0, second);
  FN_TOOLGROUPINFO info;
  ASSERT_EQ(1, FN_ToolGroupInfo(tb, first, &info));
  EXPECT_STREQ("\x83\x74\x83\x8c\x81\x5b\x83\x80\x83\x6f\x81\x5b", info.title);  // フレームバー
  EXPECT_EQ(FN_TB_SET_FRAME, info.set_id);
  FN_ToolGroupInfo(tb, second, &info);
  EXPECT_STREQ("\x83\x74\x83\x8c\x81\x5b\x83\x80\x83\x6f\x81\x5b" "2", info.title);
  // Three buttons (an item without a picture name makes none), the third
  // after a spacer, in a top bar over the client.
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, first);
  ASSERT_EQ(4u, shlist_get_count(g->items));
  RECT c;
  GetClientRect(frame, &c);
  FN_ToolBarSize(tb, 0);
  HWND bar = FN_ToolGroupFind(tb, first);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(same(RECT{0, 0, c.right, 52}, in_parent(bar))) << "two rows, one toolbar each";
  EXPECT_TRUE(same(RECT{0, 52, c.right, c.bottom}, in_parent(client)));
  EXPECT_TRUE(same(RECT{0, 1, 88, 27}, g->bar->group_rect));
  const int xs[] = {10, 33, 56, 62};
  int k = 0;
  for (SH_LIST_NODE* n = g->items->first; n; n = n == g->items->last ? nullptr : n->next, ++k) {
    const FN_TOOLITEM* item = (const FN_TOOLITEM*)n->item;
    EXPECT_EQ(xs[k], item->x) << k;
    EXPECT_EQ(3, item->y) << k;
    if (item->command != FN_TB_SEPARATOR) {
      EXPECT_NE(nullptr, item->picture) << k << ": from the picture cache";
      EXPECT_NE(nullptr, item->menu_item) << k;
    }
  }
  RECT space;
  FN_ToolBarBorderSpace(tb, &space);
  EXPECT_EQ(52, space.top);
  // What the system functions read.
  int32_t visible = 0, alignment = -1, row = -1, offset = -1;
  const char* title = nullptr;
  EXPECT_EQ(1, FN_WndToolbarGet(C, frame, 1, &visible, &alignment, &title));
  EXPECT_EQ(1, visible);
  EXPECT_EQ(FN_TB_TOP, alignment);
  EXPECT_STREQ(info.title, title);
  EXPECT_EQ(1, FN_WndToolbarGetFixedPos(C, frame, 1, &row, &offset));
  EXPECT_EQ(1, row);
  EXPECT_EQ(0, offset);
  struct Missing {
    HWND window;
    int32_t index;
  } missing[] = {{frame, 2}, {frame, 16}, {frame, -1}, {client, 0}};
  for (const Missing& m : missing) EXPECT_EQ(0, FN_WndToolbarGet(C, m.window, m.index, &visible, &alignment, &title));
  struct Side {
    int32_t side, thickness;
  } sides[] = {{FN_TB_TOP, 1 + 52}, {FN_TB_LEFT, 0}, {FN_TB_BOTTOM, 0}, {4, 0}};
  for (const Side& s : sides) EXPECT_EQ(s.thickness, FN_WndToolbarSpace(C, frame, s.side)) << s.side;
  EXPECT_EQ(0, FN_WndToolbarVisible(C, frame)) << "the layout places the client";
  // The frame's size lays the toolbars out again.
  SetWindowPos(frame, nullptr, 0, 0, 600, 420, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  GetClientRect(frame, &c);
  EXPECT_EQ(c.right, in_parent(bar).right);
  EXPECT_TRUE(same(RECT{0, 52, c.right, c.bottom}, in_parent(client))) << "placed under the toolbars";
  // The menu item's enabled state reaches its button.
  FN_MENUITEM* rec = FN_MenuFromHandle(C, save);
  ASSERT_NE(rec, nullptr);
  const FN_TOOLITEM* save_button = (const FN_TOOLITEM*)g->items->first->next->item;
  ASSERT_EQ(save, save_button->menu_item);
  FN_MenuItemSetEnabled(C, rec, 1);
  EXPECT_EQ(FN_TIS_DISABLED, save_button->state & FN_TIS_DISABLED);
  FN_MenuItemSetEnabled(C, rec, 0);
  EXPECT_EQ(0, save_button->state & FN_TIS_DISABLED);
  // The user's moves are written back into the frame, in layout units.
  OB_OBJECT* object = FN_CtlFromWnd(frame)->object;
  auto field = [&](uint32_t index) { return (int16_t)ob_get_field_data(C, object, index)->value; };
  FN_ToolGroupMove(tb, first, FN_TB_LEFT);
  EXPECT_EQ(FN_TB_LEFT, field(FNF_WINDOW_TOOLBARALIGNMENT));
  FN_ToolGroupMove(tb, first, FN_TB_FLOATING);
  EXPECT_EQ(FN_TB_FLOATING, field(FNF_WINDOW_TOOLBARALIGNMENT));
  const FN_TOOLBARDEF* d = g->bar;
  EXPECT_EQ(FN_ConvertUnits(d->float_x, 1), field(FNF_WINDOW_TOOLBARX));
  EXPECT_EQ(FN_ConvertUnits(d->float_width, 1), field(FNF_WINDOW_TOOLBARWIDTH));
  EXPECT_EQ(FN_ConvertUnits(d->float_height, 2), field(FNF_WINDOW_TOOLBARHEIGHT));
  int32_t x, y, w, h;
  ASSERT_EQ(1, FN_WndToolbarGetFloatPos(C, frame, 0, &x, &y, &w, &h));
  EXPECT_EQ(field(FNF_WINDOW_TOOLBARX), x);
  EXPECT_EQ(field(FNF_WINDOW_TOOLBARY), y);
  EXPECT_EQ(field(FNF_WINDOW_TOOLBARWIDTH), w);
  EXPECT_EQ(field(FNF_WINDOW_TOOLBARHEIGHT), h);
  EXPECT_LT(0, field(FNF_WINDOW_TOOLBARWIDTH));
  FN_ToolGroupShow(tb, first, 0, 1);
  EXPECT_EQ(0, field(FNF_WINDOW_TOOLBARVISIBLE)) << "hidden";
  // The toolbar of bar index 1 writes nothing back.
  FN_ToolGroupMove(tb, second, FN_TB_BOTTOM);
  EXPECT_EQ(FN_TB_FLOATING, field(FNF_WINDOW_TOOLBARALIGNMENT));
  DestroyWindow(frame);
  EXPECT_FALSE(IsWindow(bar));
}

TEST_F(FrameToolbars, SheetsToolbarsReplaceEachOtherAsTheyAreActivated) {
  HWND frame = frame_with({button("Open", "Run!", 1)});
  ASSERT_NE(frame, nullptr);
  FN_TOOLBAR* tb = FN_WndToolbarManager(frame);
  OB_OBJECT* first = with_menu(FN_WND_MAIN, {button("Cut", "Help!", 1), button("Copy", "Run!", 1)});
  ASSERT_EQ(FN_WndOpenSheet(C, first, frame, -1, FN_SHEET_CASCADED), 1);
  HWND sheet1 = FN_CtlFromObj(C, first)->window;
  OB_OBJECT* second = with_menu(FN_WND_MAIN, {button("Paste", "Exit!", 1)});
  ASSERT_EQ(FN_WndOpenSheet(C, second, frame, -1, FN_SHEET_CASCADED), 1);
  HWND sheet2 = FN_CtlFromObj(C, second)->window;
  pump();
  const uint16_t own = data(frame)->toolbar_groups[0], one = data(sheet1)->toolbar_groups[0],
                 two = data(sheet2)->toolbar_groups[0];
  ASSERT_TRUE(own && one && two);
  FN_TOOLGROUPINFO info;
  FN_ToolGroupInfo(tb, one, &info);
  EXPECT_STREQ("\x83\x56\x81\x5b\x83\x67\x83\x6f\x81\x5b", info.title);  // シートバー
  EXPECT_EQ(FN_TB_SET_SHEET, info.set_id);
  HWND bar = FN_ToolGroupFind(tb, own);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar, FN_ToolGroupFind(tb, two)) << "the sheet opened last shows its toolbar under the frame's";
  EXPECT_EQ(nullptr, FN_ToolGroupFind(tb, one));
  const RECT place = FN_ToolGroupOf(tb, two)->bar->group_rect;
  SendMessageA(GetDlgItem(frame, 2000), WM_MDIACTIVATE, (WPARAM)sheet1, 0);
  pump();
  EXPECT_EQ(bar, FN_ToolGroupFind(tb, one)) << "activated, the first sheet's takes its place";
  EXPECT_EQ(nullptr, FN_ToolGroupFind(tb, two));
  EXPECT_EQ(place.top, FN_ToolGroupOf(tb, one)->bar->group_rect.top);
  EXPECT_EQ(bar, FN_ToolGroupFind(tb, own)) << "the frame's own stays";
  EXPECT_EQ(3u, shlist_get_count(tb->groups));
  DestroyWindow(sheet1);
  EXPECT_EQ(2u, shlist_get_count(tb->groups)) << "a sheet's toolbars end with it";
}

namespace {

// The application object's toolbar fields.
enum : uint32_t { kAppText = 1, kAppTips = 2, kAppFrameTitle = 3, kAppSheetTitle = 4, kAppPopMenuText = 5, kAppUserControl = 6 };

// Answers a menu loop by cancelling it, after noting the texts of the
// entries 300 to 306 of the open menu, each followed by '|'.
struct MenuTexts {
  int opened = 0;
  std::string texts;
  static int CALLBACK respond(const KVPLAT_MODAL* loop, LONG_PTR*, void* ctx) {
    MenuTexts* m = (MenuTexts*)ctx;
    if (loop->kind != KVPLAT_MODAL_MENU) return KVPLAT_MODAL_CANCEL;
    ++m->opened;
    for (UINT id = 300; id <= 306; ++id) {
      char text[64] = "";
      GetMenuStringA((HMENU)loop->menu, id, text, sizeof text, MF_BYCOMMAND);
      m->texts += std::string(text) + "|";
    }
    return KVPLAT_MODAL_CANCEL;
  }
};

}  // namespace

TEST_F(FrameToolbars, TheApplicationsToolbarFieldsNameTheBarsAndSayWhatTheUserMayChange) {
  OB_OBJECT* app = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_APPLICATION, &app), 1);
  EXPECT_TRUE(fn_rd_flag(C, app, kAppUserControl)) << "the user may change toolbars by default";
  EXPECT_TRUE(fn_rd_flag(C, app, kAppTips));
  EXPECT_FALSE(fn_rd_flag(C, app, kAppText));
  rt_->application_object = app;
  const std::string long_title(70, 'x');
  menutest::set_text(C, app, kAppFrameTitle, "Tools");
  menutest::set_text(C, app, kAppSheetTitle, long_title.c_str());
  const char* popmenu = "Left,Top,Right,Bottom,Float,Texts,Tips,Extra";
  menutest::set_text(C, app, kAppPopMenuText, popmenu);
  set_enum(app, kAppText, 1);
  HWND frame = frame_with({button("Open", "Run!", 1), button("Second", "Run!", 2)});
  ASSERT_NE(frame, nullptr);
  FN_TOOLBAR* tb = FN_WndToolbarManager(frame);
  ASSERT_NE(tb, nullptr);
  EXPECT_NE(0, FN_ToolBarTextMode(tb)) << "toolbartext shows the texts of a new frame's buttons";
  EXPECT_NE(0, FN_ToolBarTipsMode(tb)) << "and toolbartips its tips";
  OB_OBJECT* sheet_object = with_menu(FN_WND_MAIN, {button("Cut", "Help!", 1)});
  ASSERT_EQ(FN_WndOpenSheet(C, sheet_object, frame, -1, FN_SHEET_CASCADED), 1);
  HWND sheet = FN_CtlFromObj(C, sheet_object)->window;
  pump();
  const struct {
    const char* what;
    HWND window;
    int index;
    std::string title;
  } titles[] = {
      {"the frame's first", frame, 0, "Tools"},
      {"the frame's second gets its number", frame, 1, "Tools2"},
      {"a sheet's, cut to 61 characters", sheet, 0, std::string(61, 'x')},
  };
  for (const auto& t : titles) {
    SCOPED_TRACE(t.what);
    FN_TOOLGROUPINFO info;
    ASSERT_EQ(1, FN_ToolGroupInfo(tb, data(t.window)->toolbar_groups[t.index], &info));
    EXPECT_EQ(t.title, info.title ? info.title : "");
  }
  // With toolbarusercontrol a right click opens the menu named by
  // toolbarpopmenutext and a press beside the buttons starts a drag;
  // without it neither happens.
  const uint16_t first = data(frame)->toolbar_groups[0];
  HWND bar = FN_ToolGroupFind(tb, first);
  ASSERT_NE(bar, nullptr);
  const struct {
    int user_control;
    int menus;
    const char* texts;
    bool drags;
  } cases[] = {
      {1, 1, "Left|Top|Right|Bottom|Float|Texts|Tips|", true},
      {0, 0, "", false},
      {1, 1, "Left|Top|Right|Bottom|Float|Texts|Tips|", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.user_control);
    set_enum(app, kAppUserControl, k.user_control);
    const RECT r = FN_ToolGroupOf(tb, first)->bar->group_rect;
    MenuTexts seen;
    kvplat_set_modal_responder(MenuTexts::respond, &seen);
    SendMessageA(bar, WM_RBUTTONDOWN, 0, MAKELPARAM(r.left + 3, r.top + 5));
    pump();
    kvplat_set_modal_responder(nullptr, nullptr);
    EXPECT_EQ(k.menus, seen.opened);
    EXPECT_EQ(k.texts, seen.texts);
    EXPECT_STREQ(popmenu, fn_rd_text(C, app, kAppPopMenuText)) << "the field keeps its text";
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 3, r.top + 5));
    EXPECT_EQ(k.drags, GetCapture() == bar);
    EXPECT_EQ(k.drags, FN_ToolGroupOf(tb, first)->pressed_item == 0xFFFE);
    SendMessageA(bar, WM_CANCELMODE, 0, 0);
    if (GetCapture() == bar) ReleaseCapture();
    FN_ToolGroupOf(tb, first)->pressed_item = 0xFFFF;
    pump();
  }
  DestroyWindow(frame);
  rt_->application_object = nullptr;
  ob_destroy_obinst(C, app);
}

TEST_F(FrameToolbars, FrameAndSheetToolbarsOfOneTitleShareTheirPlace) {
  OB_OBJECT* app = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_APPLICATION, &app), 1);
  rt_->application_object = app;
  // Equal titles share the bars; different or empty ones do not.
  const struct {
    const char* frame_title;
    const char* sheet_title;
    bool shared;
  } cases[] = {
      {"Tools", "Tools", true},
      {"Tools", "Sheet tools", false},
      {"", "", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.frame_title) + "/" + k.sheet_title);
    menutest::set_text(C, app, kAppFrameTitle, k.frame_title);
    menutest::set_text(C, app, kAppSheetTitle, k.sheet_title);
    HWND frame = frame_with({button("Open", "Run!", 1)});
    ASSERT_NE(frame, nullptr);
    FN_TOOLBAR* tb = FN_WndToolbarManager(frame);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(k.shared, (tb->flags & FN_TBF_SHARED_BARS) != 0);
    OB_OBJECT* sheet_object = with_menu(FN_WND_MAIN, {button("Cut", "Help!", 1)});
    ASSERT_EQ(FN_WndOpenSheet(C, sheet_object, frame, -1, FN_SHEET_CASCADED), 1);
    HWND sheet = FN_CtlFromObj(C, sheet_object)->window;
    pump();
    const uint16_t own = data(frame)->toolbar_groups[0], sheets = data(sheet)->toolbar_groups[0];
    ASSERT_TRUE(own && sheets);
    EXPECT_NE(nullptr, FN_ToolGroupFind(tb, sheets)) << "the sheet's toolbar shows";
    EXPECT_EQ(!k.shared, FN_ToolGroupFind(tb, own) != nullptr) << "the frame's gives way only to a shared bar";
    DestroyWindow(frame);
  }
  rt_->application_object = nullptr;
  ob_destroy_obinst(C, app);
}

// The context menu's show-text entry keeps its choice in the application's
// toolbartext; a text notification naming another window than the frame
// changes nothing.
TEST_F(FrameToolbars, ShowingTextsUnderPicturesIsWrittenToTheApplication) {
  OB_OBJECT* app = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_APPLICATION, &app), 1);
  rt_->application_object = app;
  HWND frame = frame_with({button("Open", "Run!", 1)});
  ASSERT_NE(frame, nullptr);
  FN_TOOLBAR* tb = FN_WndToolbarManager(frame);
  ASSERT_NE(tb, nullptr);
  HWND bar = FN_ToolGroupFind(tb, data(frame)->toolbar_groups[0]);
  ASSERT_NE(bar, nullptr);
  ASSERT_FALSE(fn_rd_flag(C, app, kAppText));
  for (const bool on : {true, false, true}) {
    SCOPED_TRACE(on);
    SendMessageA(bar, WM_COMMAND, 305, 0);  // the show-text entry
    EXPECT_EQ(on, FN_ToolBarTextMode(tb) != 0);
    EXPECT_EQ(on, fn_rd_flag(C, app, kAppText));
  }
  SendMessageA(frame, WM_COMMAND, MAKEWPARAM(0, 110), (LPARAM)GetDlgItem(frame, 2000));
  EXPECT_TRUE(fn_rd_flag(C, app, kAppText)) << "only the frame's own manager speaks for it";
  DestroyWindow(frame);
  rt_->application_object = nullptr;
  ob_destroy_obinst(C, app);
}

// A sheet's toolbar opened while a visible toolbar of its title is docked
// elsewhere goes there, and the sheet's toolbaralignment says so; with no
// toolbar of its title shown the sheet's own alignment holds.
TEST_F(FrameToolbars, ASheetsToolbarTakesTheSideOfAVisibleToolbarOfItsTitle) {
  HWND frame = frame_with({button("Open", "Run!", 1)});
  ASSERT_NE(frame, nullptr);
  FN_TOOLBAR* tb = FN_WndToolbarManager(frame);
  FN_ToolGroupMove(tb, data(frame)->toolbar_groups[0], FN_TB_BOTTOM);
  const struct {
    const char* what;
    uint16_t move_to;  // where the sheet's toolbar goes after it opens
    int alignment;     // of the sheet's toolbar and its field when opened
  } sheets[] = {
      {"the frame's toolbar has another title", FN_TB_LEFT, FN_TB_TOP},
      {"the first sheet's went left", FN_TB_RIGHT, FN_TB_LEFT},
      {"the second sheet's went right", FN_TB_RIGHT, FN_TB_RIGHT},
  };
  for (const auto& k : sheets) {
    SCOPED_TRACE(k.what);
    OB_OBJECT* sheet_object = with_menu(FN_WND_MAIN, {button("Cut", "Help!", 1)});
    ASSERT_EQ(FN_WndOpenSheet(C, sheet_object, frame, -1, FN_SHEET_CASCADED), 1);
    HWND sheet = FN_CtlFromObj(C, sheet_object)->window;
    pump();
    const uint16_t id = data(sheet)->toolbar_groups[0];
    ASSERT_NE(0, id);
    EXPECT_EQ(k.alignment, FN_ToolGroupOf(tb, id)->bar->alignment);
    EXPECT_EQ(k.alignment, (int)fn_rd_word(C, sheet_object, FNF_WINDOW_TOOLBARALIGNMENT));
    FN_ToolGroupMove(tb, id, k.move_to);
    pump();
  }
  EXPECT_EQ(FN_TB_BOTTOM, FN_ToolGroupOf(tb, data(frame)->toolbar_groups[0])->bar->alignment);
  DestroyWindow(frame);
}

// A toolbar moved on a frame with micro-help leaves the micro-help bar on
// top of the frame's other children (the floating toolbar's window came
// above them).
TEST_F(FrameToolbars, TheMicroHelpBarStaysOnTopWhenAToolbarMoves) {
  HWND frame = frame_with({button("Open", "Run!", 1)}, nullptr, FN_WND_TYPE_MDIHELP);
  ASSERT_NE(frame, nullptr);
  HWND help = data(frame)->help_window;
  ASSERT_NE(help, nullptr);
  FN_TOOLBAR* tb = FN_WndToolbarManager(frame);
  const uint16_t id = data(frame)->toolbar_groups[0];
  for (const uint16_t to : {FN_TB_FLOATING, FN_TB_LEFT}) {
    SCOPED_TRACE(to);
    FN_ToolGroupMove(tb, id, to);
    pump();
    ASSERT_NE(nullptr, FN_ToolGroupFind(tb, id));
    EXPECT_EQ(help, GetWindow(frame, GW_CHILD));
  }
  DestroyWindow(frame);
}

// The frame's caption activation shows on its floating toolbar's caption.
TEST_F(FrameToolbars, AFloatingToolbarsCaptionFollowsTheFramesActivation) {
  HWND frame = frame_with({button("Open", "Run!", 1)});
  ASSERT_NE(frame, nullptr);
  FN_TOOLBAR* tb = FN_WndToolbarManager(frame);
  const uint16_t id = data(frame)->toolbar_groups[0];
  FN_ToolGroupMove(tb, id, FN_TB_FLOATING);
  pump();
  HWND floating = FN_ToolGroupFind(tb, id);
  ASSERT_NE(floating, nullptr);
  for (const bool active : {false, true, false}) {
    SCOPED_TRACE(active);
    SendMessageA(frame, WM_NCACTIVATE, active, 0);
    EXPECT_EQ(GetWindowLongA(floating, GWL_ID), active ? -1 : 0);
  }
  DestroyWindow(frame);
}

namespace {

// The pixels of the bitmap that have the colour.
int pixels_of(HBITMAP bitmap, COLORREF colour) {
  BITMAP bm{};
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return -1;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  int n = 0;
  for (int y = 0; y < bm.bmHeight; ++y)
    for (int x = 0; x < bm.bmWidth; ++x) n += GetPixel(dc, x, y) == colour;
  SelectObject(dc, old);
  DeleteDC(dc);
  return n;
}

}  // namespace

// New system colours reach the frame's toolbars, docked and floating: the
// button faces are made in the new face colour and the pictures' face
// pixels take it, the colours remembered for the next change. A colour of
// the picture's own keeps its pixels at loading and at each change.
TEST_F(FrameToolbars, ToolbarsTakeNewSystemColoursDockedAndFloating) {
  const COLORREF own = RGB(0x12, 0x34, 0x56);
  const TestFile files[] = {test_file("toolbar_grey_own_1.bmp"), test_file("toolbar_grey_own_2.bmp")};
  // Grey (the button face the picture is mapped to) in the left half, a
  // colour of its own in the right.
  for (const TestFile& f : files)
    write_bmp(f, 6, 4, [own](int x, int) { return x < 3 ? RGB(0xC0, 0xC0, 0xC0) : own; });
  HWND frame = frame_with({button("Open", files[0].c_str(), 1), button("Second", files[1].c_str(), 2)});
  ASSERT_NE(frame, nullptr);
  FN_TOOLBAR* tb = FN_WndToolbarManager(frame);
  ASSERT_NE(tb, nullptr);
  const uint16_t docked = data(frame)->toolbar_groups[0], floating = data(frame)->toolbar_groups[1];
  FN_ToolGroupMove(tb, floating, FN_TB_FLOATING);
  pump();
  ASSERT_NE(FN_ToolGroupFind(tb, floating), nullptr);
  const FN_TOOLITEM* items[] = {(const FN_TOOLITEM*)shlist_get_first(FN_ToolGroupOf(tb, docked)->items),
                                (const FN_TOOLITEM*)shlist_get_first(FN_ToolGroupOf(tb, floating)->items)};
  const COLORREF old_face = GetSysColor(COLOR_BTNFACE), new_face = RGB(0, 128, 128);
  int face_pixels[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_NE(items[k]->picture, nullptr);
    face_pixels[k] = pixels_of(items[k]->picture, old_face);
    ASSERT_GT(face_pixels[k], 0) << k;
    ASSERT_EQ(0, pixels_of(items[k]->picture, new_face)) << k;
    ASSERT_EQ(12, pixels_of(items[k]->picture, own)) << k;
  }
  const INT which[] = {COLOR_BTNFACE};
  ASSERT_TRUE(SetSysColors(1, which, &new_face));
  SendMessageA(frame, WM_SYSCOLORCHANGE, 0, 0);
  pump();
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k ? "floating" : "docked");
    EXPECT_EQ(face_pixels[k], pixels_of(items[k]->picture, new_face));
    EXPECT_EQ(0, pixels_of(items[k]->picture, old_face));
    EXPECT_EQ(12, pixels_of(items[k]->picture, own));
  }
  EXPECT_GT(pixels_of(tb->up_face, new_face), 0) << "the faces are made again";
  EXPECT_EQ(new_face, tb->remembered[1]);
  // Back to the colours before, by the remembered ones.
  ASSERT_TRUE(SetSysColors(1, which, &old_face));
  SendMessageA(frame, WM_SYSCOLORCHANGE, 0, 0);
  pump();
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(face_pixels[k], pixels_of(items[k]->picture, old_face)) << k;
    EXPECT_EQ(12, pixels_of(items[k]->picture, own)) << k;
  }
  DestroyWindow(frame);
}

namespace {

// The popups a frame was asked to initialise: handle and place.
std::vector<std::pair<HMENU, int>> g_inits;
WNDPROC g_frame_proc = nullptr;
LRESULT CALLBACK note_inits(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITMENUPOPUP) g_inits.emplace_back((HMENU)wparam, LOWORD(lparam));
  return CallWindowProcA(g_frame_proc, window, message, wparam, lparam);
}

}  // namespace

// Before a button is pressed or its disabled state is asked, the popups
// holding its menu item are initialised as when the menu opens, the
// outermost first, so that their scripts can update the item.
TEST_F(FrameToolbars, TheEnabledCheckInitialisesThePopupsHoldingTheItem) {
  OB_OBJECT* nested = button("Paste", "Run!", 1);
  OB_OBJECT* edit = menu_object("Edit");
  menutest::append(C, edit, nested);
  OB_OBJECT* open = button("Open", "Help!", 1);
  HWND frame = frame_with({open, menu_object("Plain"), edit});
  ASSERT_NE(frame, nullptr);
  FN_TOOLBAR* tb = FN_WndToolbarManager(frame);
  HMENU file = GetSubMenu(GetMenu(frame), 0);
  ASSERT_NE(file, nullptr);
  HMENU edit_popup = GetSubMenu(file, 2);
  ASSERT_NE(edit_popup, nullptr);
  const auto command_of = [&](OB_OBJECT* o) {
    for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(FN_ToolGroupOf(tb, data(frame)->toolbar_groups[0])->items))
      if (item->menu_item == o) return item->command;
    return (uint16_t)0;
  };
  g_frame_proc = (WNDPROC)(uintptr_t)SetWindowLongA(frame, GWL_WNDPROC, (LONG)(uintptr_t)note_inits);
  const struct {
    const char* what;
    OB_OBJECT* item;
    std::vector<std::pair<HMENU, int>> inits;
  } cases[] = {
      {"an item of the first popup", open, {{file, 0}}},
      {"an item of a popup inside it", nested, {{file, 0}, {edit_popup, 2}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const uint16_t command = command_of(k.item);
    ASSERT_NE(0, command);
    g_inits.clear();
    EXPECT_EQ(0, FN_ToolItemDisabled(tb, frame, command));
    EXPECT_EQ(k.inits, g_inits);
    // A press on its button runs the same check.
    FN_TOOLITEM* button_item = nullptr;
    for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(FN_ToolGroupOf(tb, data(frame)->toolbar_groups[0])->items))
      if (item->menu_item == k.item) button_item = item;
    HWND bar = FN_ToolGroupFind(tb, data(frame)->toolbar_groups[0]);
    POINT at{button_item->x + 5, button_item->y + 5};
    ClientToScreen(bar, &at);
    kvplat_input_mouse_move(at.x, at.y);
    pump();
    g_inits.clear();
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
    pump();
    EXPECT_EQ(k.inits, g_inits) << "pressed";
    EXPECT_EQ(FN_TIS_DOWN, button_item->state & FN_TIS_DOWN);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
    pump();
  }
  SetWindowLongA(frame, GWL_WNDPROC, (LONG)(uintptr_t)g_frame_proc);
  DestroyWindow(frame);
}

// A cascading item with dropdown on becomes a drop-down item whose choices
// are the buttons its submenu made (depth first, the first the current
// one, named by its currentitem); one with dropdown off stays hidden and
// links nothing. A press on the arrow opens the list in the item's
// columns; the choice taken becomes current and currentitem follows.
TEST_F(FrameToolbars, CascadingItemsDropTheirSubmenusButtonsDown) {
  OB_OBJECT* deep = button("Deep", "Run!", 1);
  OB_OBJECT* inner = cascade("Inner", 1, false, 1, {deep});
  OB_OBJECT* red = button("Red", "Help!", 1);
  OB_OBJECT* green = button("Green", "Exit!", 1);
  OB_OBJECT* blue = button("Blue", "Run!", 1);
  OB_OBJECT* pick = cascade("Pick", 1, true, 2, {inner, red, green, blue});
  OB_OBJECT* lone = button("Lone", "Help!", 1);
  OB_OBJECT* off = cascade("Off", 1, false, 1, {lone});
  // A cascading item's command is its position in its popup: the three
  // stand at different ones.
  HWND frame = frame_with({button("Plain", "Run!", 1), off, pick});
  ASSERT_NE(frame, nullptr);
  FN_TOOLBAR* tb = FN_WndToolbarManager(frame);
  ASSERT_NE(tb, nullptr);
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, data(frame)->toolbar_groups[0]);
  ASSERT_NE(g, nullptr);
  const auto item_of = [&](OB_OBJECT* o) {
    for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items))
      if (item->menu_item == o) return item;
    return (FN_TOOLITEM*)nullptr;
  };
  const auto current_item = [&](OB_OBJECT* o) {
    OT_DATA_NODE v{};
    ob_get_field(C, o, FNF_MENUCASCADE_CURRENTITEM, &v);
    return (v.flags & OT_FLAG_NULL) ? nullptr : (OB_OBJECT*)(uintptr_t)v.value;
  };
  FN_TOOLITEM* dd = item_of(pick);
  ASSERT_NE(dd, nullptr);
  EXPECT_EQ(FN_TI_DROPDOWN, dd->kind);
  EXPECT_EQ(1, dd->visible);
  const struct {
    const char* what;
    OB_OBJECT* object;
    FN_TOOLITEM* parent;
  } links[] = {
      {"a button of a nested cascading item", deep, dd},
      {"a button of the submenu", red, dd},
      {"the last button of the submenu", blue, dd},
      {"a button under a cascading item with dropdown off", lone, nullptr},
  };
  for (const auto& k : links) {
    SCOPED_TRACE(k.what);
    FN_TOOLITEM* item = item_of(k.object);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(k.parent, item->dropdown_parent);
  }
  EXPECT_EQ(FN_TI_DROPDOWN, item_of(inner)->kind);
  EXPECT_EQ(nullptr, item_of(inner)->dropdown_parent) << "only buttons are choices";
  EXPECT_EQ(0, item_of(inner)->visible);
  EXPECT_EQ(0, item_of(off)->visible) << "dropdown off";
  EXPECT_EQ(nullptr, item_of(off)->current_choice);
  // Depth first: the nested item's button is found first.
  EXPECT_EQ(item_of(deep), dd->current_choice);
  EXPECT_EQ(item_of(deep)->command, dd->current_command);
  EXPECT_EQ(deep, current_item(pick));

  // The list of four choices opens from the arrow part in two columns.
  FN_ToolBarSize(tb, 0);
  pump();
  HWND bar = FN_ToolGroupFind(tb, g->id);
  ASSERT_NE(bar, nullptr);
  POINT at{dd->x + tb->arrow_x + tb->arrow_width / 2, dd->y + 5};
  ClientToScreen(bar, &at);
  kvplat_clock_set_virtual(1);
  kvplat_input_mouse_move(at.x, at.y);
  pump();
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  pump();
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
  pump();
  HWND list = FindWindowExA(frame, nullptr, "ButtonDD32_70", nullptr);
  ASSERT_NE(list, nullptr);
  HWND popup = FindWindowExA(nullptr, nullptr, "KVButtonDDChild70", nullptr);
  ASSERT_NE(popup, nullptr);
  RECT r{};
  GetWindowRect(popup, &r);
  EXPECT_GE(r.right - r.left, 2 * tb->button_width) << "two columns";
  EXPECT_LT(r.bottom - r.top, 3 * tb->button_height) << "two rows";
  // The choice at the lower right is taken.
  kvplat_clock_advance(GetDoubleClickTime() + 1);
  kvplat_input_mouse_move(r.right - tb->button_width / 2, r.bottom - tb->button_height / 2);
  pump();
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  pump();
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
  pump();
  ASSERT_NE(nullptr, dd->current_choice);
  EXPECT_NE(item_of(deep), dd->current_choice) << "another choice";
  EXPECT_EQ(dd->current_choice->menu_item, current_item(pick));
  EXPECT_EQ(dd->current_choice->command, dd->current_command);
  kvplat_clock_set_virtual(0);
  DestroyWindow(frame);
}
