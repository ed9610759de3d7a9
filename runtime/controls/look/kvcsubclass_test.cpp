#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "kvc3d.h"
#include "kvclook_testing.h"
#include "kvcsubclass_fixture.h"
#include "controls/api/kvshr.h"

namespace {

class Subclass3D : public looktest::LookWindows {
 protected:
  Subclass3D() : LookWindows(1) {}
  // A white main window at the screen's origin, given the look.
  static HWND white_main() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "KVTest3DMain";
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
    KVC_SubClass3D(box, 1, 1);
    return box;
  }
};

// Which controls get which procedure, with what class and border kind.
TEST_F(Subclass3D, TheClassChoosesTheProcedure) {
  const looktest::ProcedureCase cases[] = {
      {"edit", 0, 1, 6, KVC_EditProc3D, 16 | 6},
      {"edit", 0, 0, 6, nullptr, -1},
      {"listbox", 0, 1, 5, KVC_ListBoxProc3D, 32 | 5},
      {"listbox", 0, 0, 5, nullptr, -1},
      {"combobox", CBS_DROPDOWNLIST, 1, 6, KVC_ComboBoxProc3D, 48 | 6},
      {"button", BS_PUSHBUTTON, 1, 6, KVC_ButtonProc3D, 64 | 6},
      {"button", BS_AUTOCHECKBOX, 0, 6, nullptr, -1},
      {"button", BS_OWNERDRAW, 1, 6, KVC_ButtonProc3D, 80 | 6},
      {"static", 0, 1, 6, KVC_NormalProc3D, 80 | 6},
      {"static", WS_BORDER, 0, 6, nullptr, -1},
      {"scrollbar", 0, 1, 2, KVC_NormalProc3D, 80 | 2},
  };
  for (const auto& c : cases) check_procedure(c);
}

// A simple combo box's list shares the look with the flag; its edit is left
// alone on the new shell.
TEST_F(Subclass3D, ASimpleComboBoxSharesItsLookWithItsChildren) {
  const looktest::SimpleComboCase cases[] = {{1, 96 | 6, -1}, {0, -1, -1}};
  for (const auto& c : cases) check_simple_combo(c);
}

// The earlier procedure still runs to the end, and the properties go with
// the window.
std::vector<UINT> g_seen;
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
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_USER + 7, WM_NCDESTROY}));
  UnregisterClassA("KVTest3DRecorder", nullptr);
  // A control procedure without a saved one takes its system class's.
  HWND edit = child("edit", 0);
  SetWindowTextA(edit, "text");
  char text[16] = "";
  EXPECT_GT(CallWindowProcA(KVC_EditProc3D, edit, WM_GETTEXT, sizeof text, (LPARAM)text), 0);
  EXPECT_STREQ(text, "text");
  EXPECT_EQ(CallWindowProcA(KVC_NormalProc3D, edit, WM_USER + 7, 0, 0), 0) << "no saved procedure: 0";
  DestroyWindow(edit);
}

using looktest::reference;
using looktest::ring;

// The frame the procedures draw after the platform's, as osDrawEdge3D draws
// it on a bitmap of the window's size.
TEST_F(Subclass3D, FramesArePaintedAfterThePlatformsFrame) {
  const looktest::FrameCase cases[] = {
      {"static", 6, 5, 0x100F}, {"listbox", 6, 5, 0x100F}, {"edit", 6, 5, 0x100F},
      {"static", 5, 0, 0},      {"static", 2, 0, 0},
  };
  for (const auto& c : cases) check_frame(c);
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
    KVC_DialogPaintBorder(dialog);
    const std::vector<COLORREF> got = ring(dc, 120, 80);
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
    EXPECT_EQ(looktest::dc_pixels(dc, 0, client.bottom / 2 - 7), looktest::template_pixels(c.file, roles));
    bool texted = false;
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
  HWND button = CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 200, 20, 60, 30, main,
                                nullptr, nullptr, nullptr);
  KVC_SubClass3D(button, 1, 1);
  UpdateWindow(main);
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  HDC dc = GetDC(main);
  // Probes: the bottom strip, the right strip, the 4-pixel notch at the top
  // right and bottom left that the strips leave out.
  auto probe = [&](int left, int top, int right, int bottom) {
    return std::vector<COLORREF>{GetPixel(dc, left + 30, bottom + 2), GetPixel(dc, right + 2, top + 15),
                                 GetPixel(dc, right + 2, top + 1), GetPixel(dc, left + 1, bottom + 2)};
  };
  EXPECT_EQ(probe(20, 20, 80, 50), (std::vector<COLORREF>{black, black, white, white}));
  EXPECT_EQ(probe(200, 20, 260, 50), (std::vector<COLORREF>{white, white, white, white})) << "buttons cast none";

  SetWindowPos(box, nullptr, 100, 100, 60, 30, SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateWindow(main);
  EXPECT_EQ(probe(20, 20, 80, 50), (std::vector<COLORREF>{white, white, white, white})) << "nothing left behind";
  EXPECT_EQ(probe(100, 100, 160, 130), (std::vector<COLORREF>{black, black, white, white})) << "the new one";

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
  FillRect(dc, &whole, (HBRUSH)GetStockObject(WHITE_BRUSH));
  InvalidateRect(group, nullptr, FALSE);
  UpdateWindow(group);
  // The box's strips at (24..84, 50..54) and (80..84, 24..54) of the main
  // window: (12, 12) and (5, 12) of the group box.
  EXPECT_EQ(GetPixel(dc, 12, 12), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 12), RGB(0, 0, 0));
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

// A dropped list casts no shadow of its own: beside and below it the main
// window stays white while the field keeps its shadow, and a shadow strip
// of another control that the list covers is not painted over the list.
TEST_F(Subclass3D, ADroppedComboListCastsNoShadow) {
  HWND main = white_main();
  HWND box = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 30, 70, 40, 20, main, nullptr,
                             nullptr, nullptr);
  KVC_SubClass3D(box, 1, 1);
  HWND combo = CreateWindowExA(0, "combobox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 20, 20, 100, 120, main,
                               nullptr, nullptr, nullptr);
  KVC_SubClass3D(combo, 1, 1);
  for (const char* item : {"one", "two", "three"}) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)item);
  const int field = (int)SendMessageA(combo, CB_GETITEMHEIGHT, (WPARAM)-1, 0) + 6;
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  HWND dropped = nullptr;
  for (HWND k = GetWindow(combo, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT))
    if (IsWindowVisible(k)) dropped = k;
  ASSERT_NE(dropped, nullptr) << "the list shown";
  RECT list;
  GetWindowRect(dropped, &list);  // the main window is at the screen's origin
  InvalidateRect(main, nullptr, TRUE);
  UpdateWindow(main);
  UpdateWindow(combo);
  UpdateWindow(dropped);
  HDC dc = GetDC(main);
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  EXPECT_EQ(GetPixel(dc, list.right + 2, 20 + field / 2 + 2), black) << "beside the field";
  EXPECT_EQ(GetPixel(dc, list.right + 2, (list.top + list.bottom) / 2), white) << "beside the list";
  EXPECT_EQ(GetPixel(dc, (list.left + list.right) / 2, list.bottom + 2), white) << "below the list";
  EXPECT_NE(GetPixel(dc, 50, 92), black) << "the box's strip under the list";
  ReleaseDC(main, dc);
  SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
  UpdateWindow(main);
  dc = GetDC(main);
  EXPECT_EQ(GetPixel(dc, 50, 92), black) << "the box's strip once the list is closed";
  ReleaseDC(main, dc);
  DestroyWindow(main);
}

// The main procedure's answer to the colour messages: the window's own
// brush, else the button face where the window left the colours alone.
enum class Colouring { kZero, kOwn, kZeroSettingTheColour, kDefault };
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
  const LRESULT standard = SendMessageA(main, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)text);
  KVC_SubClassMain3D(main);
  g_own_brush = CreateSolidBrush(RGB(9, 9, 9));
  const COLORREF face = GetSysColor(COLOR_BTNFACE), untouched = RGB(250, 250, 250);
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

// On the new shell a sunken or raised list box keeps the height asked for.
TEST_F(Subclass3D, NewShellListBoxesKeepTheHeightAskedFor) {
  int item = 0;
  const int height = list_height_after_resize(&item);
  ASSERT_GT(item, 0);
  EXPECT_EQ(height, 5 * item + item / 2);
}

// A combo box's frame round its selection field: the raised edge of kind
// 6, a window-frame line round the background colour for kinds 1 and 2.
TEST_F(Subclass3D, ComboBoxesFrameTheirSelectionField) {
  const looktest::ComboFrameCase cases[] = {
      {CBS_DROPDOWNLIST, 6, true},
      {CBS_DROPDOWN, 6, true},
      {CBS_DROPDOWNLIST, 2, false},
  };
  for (const auto& c : cases) check_combo_frame(c);
}

// A disabled button's text is embossed on the new shell: the highlight a
// pixel down and right, then the shadow colour.
TEST_F(Subclass3D, DisabledTextIsEmbossedOnTheNewShell) {
  const auto seen = disabled_text_colours(6);
  EXPECT_EQ(seen.text, 0);
  EXPECT_GT(seen.shadow, 0);
  EXPECT_GT(seen.high, 0) << "the highlight a pixel down and right";
}

// A group box of kind 6: two frame lines, highlight outside and shadow
// inside, with a gap for its caption.
TEST_F(Subclass3D, GroupBoxesDrawTwoFrameLinesWithACaptionGap) {
  check_group_box({6, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW)});
}

// On the new shell the look's frame takes none of the client area.
TEST_F(Subclass3D, TheNewShellsFrameLeavesTheClientArea) {
  RECT before, after;
  client_before_and_after(&before, &after);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
}

// A new border kind keeps the class kind; a button keeps its styles.
TEST_F(Subclass3D, SetBorderKeepsTheClassKind) {
  HWND list = child("listbox", 0);
  KVC_SubClass3D(list, 1, 5);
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
  EXPECT_EQ(GetPropA(main, "MAINPROC3D"), (HANDLE)own) << "once";
  SetWindowTextA(main, "still works");
  char text[20] = "";
  GetWindowTextA(main, text, sizeof text);
  EXPECT_STREQ(text, "still works");
  DestroyWindow(main);
}

}  // namespace
