/*
 * Subclasses real controls through the look and checks what comes of it: which procedure and
 * properties a window gets, the frames, shadows, texts and colours painted, and the sizes kept.
 * The usual path is to set KVSHR_NewShell, create a child under the fixture's parent, call
 * KVC_SubClass3D, force painting with UpdateWindow and read pixels back. Expected frames come from
 * osDrawEdge3D on a bitmap and expected check boxes from the template reader. Controls have to be
 * subclassed before painting is forced, since the pixels read are those of the last painting.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "kvc3d.h"
#include "kvclook_testing.h"
#include "kvshr.h"
#include "osdraw.h"

namespace {

class Subclass3D : public ::testing::Test {
 protected:
  // KVSHR_NewShell is set before the start; tests that need the old shell switch the variable
  // afterwards, before they create and subclass their control.
  void SetUp() override {
    KVSHR_NewShell = 1;
    ASSERT_EQ(1, KVC_Initialize(GetModuleHandleA(nullptr)));
    parent_ = CreateWindowExA(0, "static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  // Destroying the parent takes the children a test left with it, while the look is still running;
  // the shell goes back to 1 before the look ends.
  void TearDown() override {
    DestroyWindow(parent_);
    KVSHR_NewShell = 1;
    KVC_Terminate();
  }
  HWND child(const char* cls, DWORD style, int w = 80, int h = 40) {
    return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 20, 20, w, h, parent_, nullptr, nullptr,
                           nullptr);
  }
  // A white main window at the screen's origin, given the look.
  static HWND white_main() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "KVTest3DMain";
    // Later calls find the class registered already, so the refusal is ignored and the window
    // comes from the first registration.
    RegisterClassA(&wc);
    HWND main = CreateWindowExA(0, "KVTest3DMain", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    KVC_SubClassMain3D(main);
    return main;
  }
  // A shadow box at (20, 20), 60 by 30, in the window.
  static HWND shadow_box(HWND main) {
    HWND box = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 60, 30, main, nullptr,
                               nullptr, nullptr);
    // Flag 1 asks for the look and kind 1 is the border that casts a shadow; later checks show
    // kind 2 casting none.
    KVC_SubClass3D(box, 1, 1);
    return box;
  }
  HWND parent_ = nullptr;
};

// Which controls get which procedure, with what class and border kind.
TEST_F(Subclass3D, TheClassChoosesTheProcedure) {
  // The border value packs a class kind in the upper bits and the border kind in the low four: 16
  // edit, 32 list box, 48 combo box, 64 button, 80 owner-drawn button or other control. An edit of
  // kind 6 gives 16 | 6, which is 22; -1 means no look recorded.
  const struct {
    int new_shell;
    const char* cls;
    DWORD style;
    UINT flag, kind;
    WNDPROC want;  // null: left alone
    int border;
  } cases[] = {
      {1, "edit", 0, 1, 6, KVC_EditProc3D, 16 | 6},
      {1, "edit", 0, 0, 6, nullptr, -1},
      {0, "edit", 0, 0, 6, KVC_EditProc3D, 16 | 5},  // without the flag the kind is 5
      {1, "listbox", 0, 1, 5, KVC_ListBoxProc3D, 32 | 5},
      {1, "listbox", 0, 0, 5, nullptr, -1},
      {1, "combobox", CBS_DROPDOWNLIST, 1, 6, KVC_ComboBoxProc3D, 48 | 6},
      {0, "combobox", CBS_DROPDOWNLIST, 0, 0, KVC_ComboBoxProc3D, 48 | 5},
      {1, "button", BS_PUSHBUTTON, 1, 6, KVC_ButtonProc3D, 64 | 6},
      {1, "button", BS_AUTOCHECKBOX, 0, 6, nullptr, -1},
      {1, "button", BS_OWNERDRAW, 1, 6, KVC_ButtonProc3D, 80 | 6},
      {0, "button", BS_OWNERDRAW, 0, 6, KVC_ButtonProc3D, 80 | 0},  // owner-drawn without the flag: kind 0
      {1, "static", 0, 1, 6, KVC_NormalProc3D, 80 | 6},
      {1, "static", WS_BORDER, 0, 6, nullptr, -1},
      {0, "static", 0, 0, 6, nullptr, -1},
      {0, "static", WS_BORDER, 0, 6, KVC_NormalProc3D, 80 | 5},
      {1, "scrollbar", 0, 1, 2, KVC_NormalProc3D, 80 | 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cls << " style " << c.style << " shell " << c.new_shell << " flag " << c.flag);
    KVSHR_NewShell = c.new_shell;
    HWND w = child(c.cls, c.style);
    ASSERT_NE(w, nullptr);
    const LONG before = GetWindowLongA(w, GWL_WNDPROC);
    KVC_SubClass3D(w, c.flag, c.kind);
    if (c.want) {
      EXPECT_EQ(GetWindowLongA(w, GWL_WNDPROC), (LONG)c.want);
      EXPECT_EQ(GetPropA(w, "WNDPROC3D"), (HANDLE)before) << "the earlier procedure kept";
    } else {
      EXPECT_EQ(GetWindowLongA(w, GWL_WNDPROC), before);
    }
    EXPECT_EQ(KVC_Get3DKind(w), c.border);
    // A window left alone has the value -1, whose low bits would read as 15, so 0 is expected for
    // it instead.
    EXPECT_EQ(KVC_GetBorder(w), c.border < 0 ? 0 : c.border & 0x0F);
    // A second time changes nothing.
    KVC_SubClass3D(w, c.flag, 1);
    // The second call asked for kind 1, so a new recording would show in the low bits. Saving the
    // procedure twice would put the look's own in WNDPROC3D and make it call itself.
    EXPECT_EQ(KVC_Get3DKind(w), c.border);
    if (c.want) {
      EXPECT_EQ(GetPropA(w, "WNDPROC3D"), (HANDLE)before);
    }
    DestroyWindow(w);
  }
}

// The combo box's children: its list on both shells with the flag, its edit
// on the old shell.
TEST_F(Subclass3D, ASimpleComboBoxSharesItsLookWithItsChildren) {
  // 96 is the class kind of a combo box's list. With the flag on the new shell only the list takes
  // the look; on the old shell the edit does in both rows, with kind 5 when the flag is off.
  const struct {
    int new_shell;
    UINT flag;
    int list_border, edit_border;
  } cases[] = {
      {1, 1, 96 | 6, -1},
      {0, 1, 96 | 0, 16 | 6},
      {0, 0, -1, 16 | 5},
      {1, 0, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "shell " << c.new_shell << " flag " << c.flag);
    KVSHR_NewShell = c.new_shell;
    // A simple combo box keeps its list on show as a child window, so both list and edit can be
    // found among its children.
    HWND combo = child("combobox", CBS_SIMPLE, 120, 100);
    KVC_SubClass3D(combo, c.flag, 6);
    HWND list = nullptr, edit = nullptr;
    for (HWND k = GetWindow(combo, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT)) {
      char name[32];
      GetClassNameA(k, name, sizeof name);
      (std::string(name) == "Edit" || std::string(name) == "edit" ? edit : list) = k;
    }
    ASSERT_NE(list, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(KVC_Get3DKind(list), c.list_border);
    EXPECT_EQ(KVC_Get3DKind(edit), c.edit_border);
    DestroyWindow(combo);
  }
}

// The earlier procedure still runs to the end, and the properties go with
// the window.
std::vector<UINT> g_seen;
// 77 is an answer DefWindowProcA does not give to a user message, so getting it back proves that
// the message reached this procedure and its answer was passed on.
LRESULT CALLBACK recording_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCDESTROY || m == WM_USER + 7) g_seen.push_back(m);
  return m == WM_USER + 7 ? 77 : DefWindowProcA(w, m, wp, lp);
}

TEST_F(Subclass3D, TheEarlierProcedureRunsToTheEnd) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = recording_proc;
  wc.lpszClassName = "KVTest3DRecorder";
  RegisterClassA(&wc);
  HWND w = child("KVTest3DRecorder", 0);
  KVC_SubClass3D(w, 1, 6);
  ASSERT_EQ(GetWindowLongA(w, GWL_WNDPROC), (LONG)KVC_NormalProc3D);
  g_seen.clear();
  EXPECT_EQ(SendMessageA(w, WM_USER + 7, 0, 0), 77);
  DestroyWindow(w);
  // WM_NCDESTROY is the last message a window gets. Seeing it here shows that dropping the look's
  // properties did not cut the earlier procedure off before its end.
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_USER + 7, WM_NCDESTROY}));
  UnregisterClassA("KVTest3DRecorder", nullptr);
  // A control procedure without a saved one takes its system class's.
  HWND edit = child("edit", 0);
  SetWindowTextA(edit, "text");
  char text[16] = "";
  // This edit was not subclassed and has no WNDPROC3D. Calling the look's procedure on it directly
  // makes it fall back to the edit class's own, which still returns the text.
  EXPECT_GT(CallWindowProcA(KVC_EditProc3D, edit, WM_GETTEXT, sizeof text, (LPARAM)text), 0);
  EXPECT_STREQ(text, "text");
  EXPECT_EQ(CallWindowProcA(KVC_NormalProc3D, edit, WM_USER + 7, 0, 0), 0) << "no saved procedure: 0";
  DestroyWindow(edit);
}

// The frame the procedures draw after the platform's, as osDrawEdge3D draws
// it on a bitmap of the window's size.
std::vector<COLORREF> ring(HDC dc, int w, int h) {
  // Two rings of pixels, outermost first, corners taken twice. The order does not matter as long
  // as both sides of a comparison come from here; 60 by 30 gives 360 colours.
  std::vector<COLORREF> out;
  for (int i = 0; i < 2; ++i) {
    for (int x = 0; x < w; ++x) {
      out.push_back(GetPixel(dc, x, i));
      out.push_back(GetPixel(dc, x, h - 1 - i));
    }
    for (int y = 0; y < h; ++y) {
      out.push_back(GetPixel(dc, i, y));
      out.push_back(GetPixel(dc, w - 1 - i, y));
    }
  }
  return out;
}

std::vector<COLORREF> reference(int w, int h, UINT edges, UINT sides) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP b = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(dc, b);
  RECT r = {0, 0, w, h};
  // Whatever osDrawEdge3D leaves unpainted stays black, so the ring has defined colours
  // throughout.
  FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
  osDrawEdge3D(dc, &r, edges, sides);
  std::vector<COLORREF> out = ring(dc, w, h);
  SelectObject(dc, old);
  DeleteObject(b);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return out;
}

TEST_F(Subclass3D, FramesArePaintedAfterThePlatformsFrame) {
  // The rows with edges 0 are those where the look adds no frame: kinds 5 and 2 on the new shell.
  // Kind 5 on the old shell does get one, with edges 10 in place of 5.
  const struct {
    int new_shell;
    const char* cls;
    UINT kind;
    UINT edges, sides;  // the frame drawn; 0: none of the look's own
  } cases[] = {
      {1, "static", 6, 5, 0x100F},
      {1, "listbox", 6, 5, 0x100F},
      {1, "edit", 6, 5, 0x100F},
      {0, "static", 5, 10, 15},
      {0, "listbox", 6, 5, 0x100F},
      {1, "static", 5, 0, 0},
      {1, "static", 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cls << " kind " << c.kind << " shell " << c.new_shell);
    KVSHR_NewShell = c.new_shell;
    // The window is created with the styles its kind asks for, so the platform's own frame is
    // there for the look to follow.
    const DWORD style = KVC_Style(0, c.kind), ex_style = KVC_StyleEx(0, c.kind);
    HWND w = CreateWindowExA(ex_style, c.cls, "", WS_CHILD | WS_VISIBLE | style, 20, 20, 60, 30, parent_, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    KVC_SubClass3D(w, 1, c.kind);
    UpdateWindow(parent_);
    UpdateWindow(w);
    // A window device context is needed: the frame lies outside the client area that GetDC covers.
    HDC dc = GetWindowDC(w);
    const std::vector<COLORREF> got = ring(dc, 60, 30);
    ReleaseDC(w, dc);
    if (c.edges)
      EXPECT_EQ(got, reference(60, 30, c.edges, c.sides));
    else
      EXPECT_NE(got, reference(60, 30, 5, 0x100F)) << "the platform's frame only";
    DestroyWindow(w);
  }
}

// The dialog frame: a raised edge round the whole window, only for a window
// with the modal dialog frame.
TEST_F(Subclass3D, TheDialogFrameIsARaisedEdgeRoundTheWindow) {
  for (DWORD ex_style : {DWORD{WS_EX_DLGMODALFRAME}, DWORD{0}}) {
    SCOPED_TRACE(ex_style);
    HWND dialog = CreateWindowExA(ex_style, "static", "", WS_POPUP | WS_VISIBLE | WS_CAPTION, 200, 100, 120, 80,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    UpdateWindow(dialog);
    // Over a window painted magenta, to see what the frame paints.
    HDC dc = GetWindowDC(dialog);
    const RECT whole = {0, 0, 120, 80};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &whole, magenta);
    DeleteObject(magenta);
    // Called directly on a window that was not subclassed, so what changes on the magenta is this
    // function's painting alone.
    KVC_DialogPaintBorder(dialog);
    const std::vector<COLORREF> got = ring(dc, 120, 80);
    // The column x = 3 lies inside the two-pixel ring, at half the height of 80.
    const COLORREF inside = GetPixel(dc, 3, 40);
    ReleaseDC(dialog, dc);
    if (ex_style) {
      EXPECT_EQ(got, reference(120, 80, 5, 15));
      EXPECT_EQ(inside, GetSysColor(COLOR_BTNFACE)) << "the frame inside the edge";
    } else {
      EXPECT_EQ(got, std::vector<COLORREF>(got.size(), RGB(255, 0, 255))) << "nothing painted";
      EXPECT_EQ(inside, RGB(255, 0, 255));
    }
    DestroyWindow(dialog);
  }
}

// Check boxes and radio buttons of the look's kinds show our template in
// their state's colours, at the left and vertically centred, with their text.
TEST_F(Subclass3D, CheckBoxesAndRadioButtonsArePaintedFromTheTemplates) {
  const COLORREF dk = GetSysColor(COLOR_3DDKSHADOW), shadow = GetSysColor(COLOR_BTNSHADOW),
                 light = GetSysColor(COLOR_3DLIGHT), high = GetSysColor(COLOR_BTNHIGHLIGHT),
                 text = GetSysColor(COLOR_WINDOWTEXT), window = GetSysColor(COLOR_WINDOW),
                 face = GetSysColor(COLOR_BTNFACE);
  // For a check box, check 1 changes the red role alone, to the text colour; check 2 changes red
  // and yellow. The pushed rows turn the inside to the button face.
  const struct {
    DWORD style;
    UINT kind;
    int check;
    bool pushed;
    const char* file;
    COLORREF red, yellow, inside;
  } cases[] = {
      {BS_AUTO3STATE, 6, 0, false, "checkraised.bmp", window, window, window},
      {BS_AUTO3STATE, 6, 1, false, "checkraised.bmp", text, window, window},
      {BS_AUTO3STATE, 6, 2, false, "checkraised.bmp", shadow, face, window},
      {BS_AUTO3STATE, 6, 0, true, "checkraised.bmp", light, face, face},
      {BS_AUTORADIOBUTTON, 6, 1, false, "radioraised.bmp", text, window, window},
      {BS_AUTORADIOBUTTON, 6, 0, true, "radioraised.bmp", light, face, face},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " check " << c.check << " pushed " << c.pushed);
    HWND w = child("button", c.style, 100, 30);
    SetWindowTextA(w, "Choice");
    KVC_SubClass3D(w, 1, c.kind);
    // Both messages come after the subclassing and pass through the look's procedure. BM_SETSTATE
    // presses the button without a mouse.
    SendMessageA(w, BM_SETCHECK, c.check, 0);
    SendMessageA(w, BM_SETSTATE, c.pushed, 0);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    HDC dc = GetDC(w);
    RECT client;
    GetClientRect(w, &client);
    // Dark red: the device context's background colour, which the parent's
    // answer to the button colour message made the button face.
    const COLORREF roles[8] = {dk, shadow, light, high, c.red, c.yellow, c.inside, face};
    // The image is 13 pixels high and starts 7 above the middle: with a client height of 30 it
    // takes rows 8 to 20.
    EXPECT_EQ(looktest::dc_pixels(dc, 0, client.bottom / 2 - 7), looktest::template_pixels(c.file, roles));
    bool texted = false;
    // Starting at 17 stays right of the 13-pixel image, so a mark in the same colour cannot pass
    // for text.
    for (int x = 17; x < client.right && !texted; ++x)
      for (int y = 0; y < client.bottom && !texted; ++y) texted = GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT);
    EXPECT_TRUE(texted) << "the text beside the image";
    EXPECT_EQ(GetPixel(dc, client.right - 1, 1), face) << "the button-face background";
    ReleaseDC(w, dc);
    DestroyWindow(w);
  }
}

// A shadow box's shadow is painted black by its main window after its own
// painting, and goes with the box when it moves or loses the kind.
TEST_F(Subclass3D, AMovedShadowBoxLeavesNoShadowBehind) {
  HWND main = white_main();
  HWND box = shadow_box(main);
  // The button gets kind 1 like the box, so a missing shadow is due to its class.
  HWND button = CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 200, 20, 60, 30, main,
                                nullptr, nullptr, nullptr);
  KVC_SubClass3D(button, 1, 1);
  UpdateWindow(main);
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  HDC dc = GetDC(main);
  // Probes: the bottom strip, the right strip, the 4-pixel notch at the top
  // right and bottom left that the strips leave out.
  auto probe = [&](int left, int top, int right, int bottom) {
    // For the box at (20, 20) to (80, 50) the points are (50, 52), (82, 35), (82, 21) and (21,
    // 52); the first two fall on the strips and the last two in the notches.
    return std::vector<COLORREF>{GetPixel(dc, left + 30, bottom + 2), GetPixel(dc, right + 2, top + 15),
                                 GetPixel(dc, right + 2, top + 1), GetPixel(dc, left + 1, bottom + 2)};
  };
  EXPECT_EQ(probe(20, 20, 80, 50), (std::vector<COLORREF>{black, black, white, white}));
  EXPECT_EQ(probe(200, 20, 260, 50), (std::vector<COLORREF>{white, white, white, white})) << "buttons cast none";

  // The device context is kept across the move; UpdateWindow then makes the main window paint what
  // the move uncovered before the pixels are read.
  SetWindowPos(box, nullptr, 100, 100, 60, 30, SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateWindow(main);
  EXPECT_EQ(probe(20, 20, 80, 50), (std::vector<COLORREF>{white, white, white, white})) << "nothing left behind";
  EXPECT_EQ(probe(100, 100, 160, 130), (std::vector<COLORREF>{black, black, white, white})) << "the new one";

  // The box stays where it is this time, so the shadow has to go because of the new kind alone.
  KVC_SetBorder(box, 2);
  UpdateWindow(main);
  EXPECT_EQ(probe(100, 100, 160, 130), (std::vector<COLORREF>{white, white, white, white})) << "kind 2 casts none";
  ReleaseDC(main, dc);
  DestroyWindow(main);
}

// A group box beside a shadow box paints the shadow over itself.
TEST_F(Subclass3D, GroupBoxesPaintTheShadowsOverThemselves) {
  HWND main = white_main();
  HWND box = shadow_box(main);
  HWND group = CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 70, 40, 130, 110, main,
                               nullptr, nullptr, nullptr);
  KVC_SubClass3D(group, 1, 0);
  UpdateWindow(main);
  UpdateWindow(group);
  HDC dc = GetDC(group);
  // Over a group box painted white, its own painting brings the shadow.
  const RECT whole = {0, 0, 130, 110};
  // Black left by the first painting is wiped. Invalidating without erasing then makes the group
  // box paint, and black found afterwards was put there by that painting.
  FillRect(dc, &whole, (HBRUSH)GetStockObject(WHITE_BRUSH));
  InvalidateRect(group, nullptr, FALSE);
  UpdateWindow(group);
  // The box's strips at (24..84, 50..54) and (80..84, 24..54) of the main
  // window: (12, 12) and (5, 12) of the group box.
  EXPECT_EQ(GetPixel(dc, 12, 12), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 12), RGB(0, 0, 0));
  // (12, 20) is (82, 60) in the main window, 6 pixels below the strip's end at 54.
  EXPECT_NE(GetPixel(dc, 12, 20), RGB(0, 0, 0)) << "below the strip";
  SetWindowPos(box, nullptr, 220, 160, 60, 30, SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateWindow(main);
  UpdateWindow(group);
  EXPECT_NE(GetPixel(dc, 12, 12), RGB(0, 0, 0)) << "gone with the box";
  ReleaseDC(group, dc);
  DestroyWindow(main);
}

// A shadow-box combo box casts its shadow along its selection field.
TEST_F(Subclass3D, AShadowBoxComboBoxShadowsItsSelectionField) {
  HWND main = white_main();
  HWND combo = CreateWindowExA(0, "combobox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 20, 20, 100, 120, main,
                               nullptr, nullptr, nullptr);
  KVC_SubClass3D(combo, 1, 1);
  // The window's height of 120 includes the drop-down list, so the field's height is worked out
  // from its item: 16 high would give 22.
  const int field = (int)SendMessageA(combo, CB_GETITEMHEIGHT, (WPARAM)-1, 0) + 6;
  InvalidateRect(main, nullptr, TRUE);
  UpdateWindow(main);
  UpdateWindow(combo);
  HDC dc = GetDC(main);
  RECT r;
  GetWindowRect(combo, &r);
  const int right = r.right;  // the main window is at the screen's origin
  EXPECT_EQ(GetPixel(dc, 50, 20 + field + 2), RGB(0, 0, 0)) << "under the field";
  EXPECT_EQ(GetPixel(dc, right + 2, 20 + field / 2 + 2), RGB(0, 0, 0)) << "beside the field";
  EXPECT_NE(GetPixel(dc, right + 2, 20 + field + 10), RGB(0, 0, 0)) << "not beside the closed list";
  ReleaseDC(main, dc);
  DestroyWindow(main);
}

// The main procedure's answer to the colour messages: the window's own
// brush, else the button face where the window left the colours alone.
enum class Colouring { kZero, kOwn, kZeroSettingTheColour, kDefault };
// Set before a message is sent and read by colouring_proc, so one window can answer each row in
// its own way.
Colouring g_colouring = Colouring::kDefault;
HBRUSH g_own_brush = nullptr;
LRESULT CALLBACK colouring_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m != WM_CTLCOLORSTATIC && m != WM_CTLCOLORBTN && m != WM_CTLCOLORLISTBOX) return DefWindowProcA(w, m, wp, lp);
  switch (g_colouring) {
    case Colouring::kZero:
      return 0;
    case Colouring::kOwn:
      return (LRESULT)g_own_brush;
    case Colouring::kZeroSettingTheColour:
      // Returns no brush but leaves a mark: the look is expected to see the changed background and
      // keep out.
      SetBkColor((HDC)wp, RGB(1, 2, 3));
      return 0;
    case Colouring::kDefault:
      break;
  }
  return DefWindowProcA(w, m, wp, lp);
}

TEST_F(Subclass3D, ColourMessagesAnswerTheButtonFaceUnlessTheWindowHasItsOwn) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = colouring_proc;
  wc.lpszClassName = "KVTest3DColours";
  RegisterClassA(&wc);
  HWND main = CreateWindowExA(0, "KVTest3DColours", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  HWND text = CreateWindowExA(0, "static", "", WS_CHILD, 0, 0, 50, 20, main, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExA(0, "listbox", "", WS_CHILD, 0, 40, 50, 50, main, nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  g_colouring = Colouring::kDefault;
  // Asked before the main window gets the look, this is the platform's own brush, against which
  // the look's can be told apart.
  const LRESULT standard = SendMessageA(main, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)text);
  KVC_SubClassMain3D(main);
  g_own_brush = CreateSolidBrush(RGB(9, 9, 9));
  const COLORREF face = GetSysColor(COLOR_BTNFACE), untouched = RGB(250, 250, 250);
  // Zero counts as no answer only while the background is untouched: the first row gets the look's
  // brush, the third keeps its 0 and RGB(1, 2, 3). A list box outside a combo box keeps its 0 too.
  const struct {
    UINT message;
    HWND control;
    Colouring colouring;
    bool look_face;  // the look's button-face brush
    LRESULT want;    // else this answer
    COLORREF want_background;
  } cases[] = {
      {WM_CTLCOLORSTATIC, text, Colouring::kZero, true, 0, face},
      {WM_CTLCOLORBTN, text, Colouring::kOwn, false, (LRESULT)g_own_brush, untouched},
      {WM_CTLCOLORSTATIC, text, Colouring::kZeroSettingTheColour, false, 0, RGB(1, 2, 3)},
      {WM_CTLCOLORSTATIC, text, Colouring::kDefault, false, standard, face},
      {WM_CTLCOLORLISTBOX, list, Colouring::kZero, false, 0, untouched},  // not a combo box's list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.message << " " << (int)c.colouring);
    g_colouring = c.colouring;
    SetBkColor(dc, untouched);
    const LRESULT got = SendMessageA(main, c.message, (WPARAM)dc, (LPARAM)c.control);
    if (c.look_face) {
      LOGBRUSH lb = {};
      ASSERT_EQ(GetObjectA((HBRUSH)got, sizeof lb, &lb), (int)sizeof lb);
      EXPECT_EQ(lb.lbColor, face);
      EXPECT_NE(got, standard) << "the look's own brush";
    } else {
      EXPECT_EQ(got, c.want);
    }
    EXPECT_EQ(GetBkColor(dc), c.want_background);
  }
  g_colouring = Colouring::kDefault;
  DeleteDC(dc);
  DeleteObject(g_own_brush);
  g_own_brush = nullptr;
  DestroyWindow(main);
  UnregisterClassA("KVTest3DColours", nullptr);
}

// On the old shell a sunken or raised list box keeps whole items.
TEST_F(Subclass3D, OldShellListBoxesKeepWholeItems) {
  for (int shell : {0, 1}) {
    SCOPED_TRACE(shell);
    KVSHR_NewShell = shell;
    HWND list = child("listbox", WS_BORDER, 80, 40);
    KVC_SubClass3D(list, 1, 6);
    const int item = (int)SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    ASSERT_GT(item, 0);
    // Half an item too much is asked for. With items of 16 that is 88; the old shell cuts it to
    // 84, five items and 4 pixels over, and the new one keeps 88.
    const int asked = 5 * item + item / 2;
    SetWindowPos(list, nullptr, 0, 0, 80, asked, SWP_NOMOVE | SWP_NOZORDER);
    RECT r;
    GetWindowRect(list, &r);
    EXPECT_EQ(r.bottom - r.top, shell ? asked : 5 * item + 4);
    DestroyWindow(list);
  }
}

// A combo box's frame round its selection field: the raised edge of kind
// 6, a window-frame line round the background colour for kinds 1 and 2.
TEST_F(Subclass3D, ComboBoxesFrameTheirSelectionField) {
  // The old shell gives the edge to a drop-down list but not to a drop-down combo with an edit
  // field.
  const struct {
    int new_shell;
    DWORD type;
    UINT kind;
    bool edge;
  } cases[] = {
      {1, CBS_DROPDOWNLIST, 6, true},
      {1, CBS_DROPDOWN, 6, true},
      {0, CBS_DROPDOWNLIST, 6, true},
      {0, CBS_DROPDOWN, 6, false},
      {1, CBS_DROPDOWNLIST, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "shell " << c.new_shell << " type " << c.type << " kind " << c.kind);
    KVSHR_NewShell = c.new_shell;
    HWND combo = child("combobox", c.type | WS_VSCROLL, 120, 150);
    KVC_SubClass3D(combo, 1, c.kind);
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "one");
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    const int item = (int)SendMessageA(combo, CB_GETITEMHEIGHT, (WPARAM)-1, 0);
    RECT client;
    GetClientRect(combo, &client);
    // The frame to look at differs by shell: the new one covers the whole width and 6 pixels more
    // than the item, the old one stops short of the scroll-bar width and keeps to the item. With
    // 120, 17 and 16 that is 120 by 22 against 103 by 16.
    const int w = c.new_shell ? client.right : client.right - GetSystemMetrics(SM_CXVSCROLL);
    const int h = c.new_shell ? item + 6 : item;
    HDC dc = GetDC(combo);
    if (c.edge) {
      EXPECT_EQ(ring(dc, w, h), reference(w, h, 5, 0x100F));
    } else if (c.kind == 2) {
      // Two opposite corners stand for the line; the pixel at x = 1 is already inside it, so the
      // line is one pixel wide.
      EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
      EXPECT_EQ(GetPixel(dc, w - 1, h - 1), GetSysColor(COLOR_WINDOWFRAME));
      EXPECT_EQ(GetPixel(dc, 1, h / 2), GetSysColor(COLOR_WINDOW)) << "the list-box background inside";
    } else {
      EXPECT_NE(ring(dc, w, h), reference(w, h, 5, 0x100F)) << "no edge of the look";
    }
    ReleaseDC(combo, dc);
    DestroyWindow(combo);
  }
}

// A disabled button's text: embossed on the new shell, in the shadow
// colour on the old.
TEST_F(Subclass3D, DisabledTextIsEmbossedOnTheNewShell) {
  const COLORREF text = GetSysColor(COLOR_BTNTEXT), shadow = GetSysColor(COLOR_BTNSHADOW),
                 high = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int shell : {1, 0}) {
    SCOPED_TRACE(shell);
    KVSHR_NewShell = shell;
    HWND w = child("button", BS_AUTOCHECKBOX | WS_DISABLED, 100, 30);
    SetWindowTextA(w, "Choice");
    KVC_SubClass3D(w, 1, shell ? 6 : 5);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    HDC dc = GetDC(w);
    RECT client;
    GetClientRect(w, &client);
    // Counted over the area beside the image: no pixel may keep the normal text colour, and the
    // highlight may turn up on the new shell alone.
    int seen_text = 0, seen_shadow = 0, seen_high = 0;
    for (int x = 17; x < client.right; ++x)
      for (int y = 0; y < client.bottom; ++y) {
        const COLORREF p = GetPixel(dc, x, y);
        seen_text += p == text;
        seen_shadow += p == shadow;
        seen_high += p == high;
      }
    ReleaseDC(w, dc);
    EXPECT_EQ(seen_text, 0);
    EXPECT_GT(seen_shadow, 0);
    if (shell)
      EXPECT_GT(seen_high, 0) << "the highlight a pixel down and right";
    else
      EXPECT_EQ(seen_high, 0);
    DestroyWindow(w);
  }
}

// A group box of the look: two frame lines, shadow outside and highlight
// inside for kind 5 on the old shell, the other way round for kind 6, with
// a gap for its caption.
TEST_F(Subclass3D, GroupBoxesDrawTwoFrameLinesWithACaptionGap) {
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), high = GetSysColor(COLOR_BTNHIGHLIGHT);
  // Outer and inner name the colours as met from the left and the top. Two frames one pixel apart
  // are expected, so on the right the order turns round: inner at the last column, outer at the
  // one before.
  const struct {
    int new_shell;
    UINT kind;
    COLORREF outer, inner;
  } cases[] = {{1, 6, high, shadow}, {0, 5, shadow, high}, {0, 6, high, shadow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "shell " << c.new_shell << " kind " << c.kind);
    KVSHR_NewShell = c.new_shell;
    HWND group = child("button", BS_GROUPBOX, 150, 80);
    SetWindowTextA(group, "Group");
    KVC_SubClass3D(group, 1, c.kind);
    InvalidateRect(group, nullptr, TRUE);
    UpdateWindow(group);
    RECT r;
    GetClientRect(group, &r);
    HDC dc = GetDC(group);
    int top = -1;
    // The column 10 pixels from the right is away from the caption, so the first pixel there that
    // is not button face is the top line.
    for (int y = 0; y < r.bottom && top < 0; ++y)
      if (GetPixel(dc, r.right - 10, y) != GetSysColor(COLOR_BTNFACE)) top = y;
    ASSERT_GT(top, 0) << "the frame's top line lies under the caption's top";
    // Half way down the sides, clear of the caption and of both corners.
    const int mid = (top + r.bottom) / 2;
    EXPECT_EQ(GetPixel(dc, 0, mid), c.outer);
    EXPECT_EQ(GetPixel(dc, 1, mid), c.inner);
    EXPECT_EQ(GetPixel(dc, r.right - 1, mid), c.inner);
    EXPECT_EQ(GetPixel(dc, r.right - 2, mid), c.outer);
    EXPECT_EQ(GetPixel(dc, r.right - 10, top), c.outer);
    EXPECT_EQ(GetPixel(dc, r.right - 10, top + 1), c.inner);
    EXPECT_EQ(GetPixel(dc, 3, top), c.outer) << "the line up to 6 pixels in";
    EXPECT_NE(GetPixel(dc, 8, top), c.outer) << "the caption's gap";
    bool texted = false;
    for (int x = 9; x < 60 && !texted; ++x)
      for (int y = 0; y < top + 6 && !texted; ++y) texted = GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT);
    EXPECT_TRUE(texted) << "the caption";
    ReleaseDC(group, dc);
    DestroyWindow(group);
  }
}

// On the old shell the frame of kinds 5 and 6 takes one more pixel of each
// side of the client area.
TEST_F(Subclass3D, TheOldShellsFrameTakesAPixelOfTheClientArea) {
  for (int shell : {1, 0}) {
    SCOPED_TRACE(shell);
    KVSHR_NewShell = shell;
    HWND w = child("static", KVC_Style(0, 5), 60, 30);
    // Measured after the creation styles took effect and before the subclassing: on the old shell,
    // with one-pixel borders, WS_BORDER has already made it 58 by 28, and the look takes it to 56
    // by 26.
    RECT before;
    GetClientRect(w, &before);
    KVC_SubClass3D(w, 1, 5);
    RECT after;
    GetClientRect(w, &after);
    EXPECT_EQ(after.right, before.right - (shell ? 0 : 2));
    EXPECT_EQ(after.bottom, before.bottom - (shell ? 0 : 2));
    DestroyWindow(w);
  }
}

// A new border kind keeps the class kind; a button keeps its styles.
TEST_F(Subclass3D, SetBorderKeepsTheClassKind) {
  HWND list = child("listbox", 0);
  KVC_SubClass3D(list, 1, 5);
  // The class kind 32 stays and the low bits change from 5 to 2, so the value goes from 37 to 34.
  // Kind 2 also brings WS_BORDER and drops the client edge on the new shell.
  KVC_SetBorder(list, 2);
  EXPECT_EQ(KVC_Get3DKind(list), 32 | 2);
  EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_BORDER);
  EXPECT_FALSE(GetWindowLongA(list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  HWND button = child("button", BS_PUSHBUTTON);
  KVC_SubClass3D(button, 1, 6);
  const LONG style = GetWindowLongA(button, GWL_STYLE), ex_style = GetWindowLongA(button, GWL_EXSTYLE);
  KVC_SetBorder(button, 3);
  EXPECT_EQ(KVC_Get3DKind(button), 64 | 3);
  EXPECT_EQ(GetWindowLongA(button, GWL_STYLE), style) << "a button's styles stay";
  EXPECT_EQ(GetWindowLongA(button, GWL_EXSTYLE), ex_style);
}

// A main window is given the look once.
TEST_F(Subclass3D, AMainWindowIsGivenTheLookOnce) {
  HWND main = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  const LONG own = GetWindowLongA(main, GWL_WNDPROC);
  KVC_SubClassMain3D(main);
  EXPECT_EQ(GetWindowLongA(main, GWL_WNDPROC), (LONG)KVC_MainProc3D);
  EXPECT_EQ(GetPropA(main, "MAINPROC3D"), (HANDLE)own);
  EXPECT_EQ(GetPropA(main, "SHADOW3D"), (HANDLE)1) << "its shadows to be computed";
  KVC_SubClassMain3D(main);
  // Saving again would replace the window's own procedure with KVC_MainProc3D, which would then
  // call itself without end.
  EXPECT_EQ(GetPropA(main, "MAINPROC3D"), (HANDLE)own) << "once";
  SetWindowTextA(main, "still works");
  char text[20] = "";
  GetWindowTextA(main, text, sizeof text);
  EXPECT_STREQ(text, "still works");
  DestroyWindow(main);
}

}  // namespace
