// The standard controls in their kinds and states, drawn by the window
// manager into a window and compared pixel for pixel with reference
// pictures (testdata/controls/*.png).
#include <string.h>

#include <vector>

#include "commctrl.h"
#include "gdi_fixture.h"
#include "winbtn.h"
#include "winctl.h"
#include "winuser.h"
// After winuser.h, which declares the types it uses.
#include "gdi_window.h"

namespace {

// One message that brings a control into the state to be drawn. Where lparam carries a string it
// points to a literal, which lives as long as the program, so the table can hold it.
struct Msg {
  UINT msg;
  WPARAM wparam;
  LPARAM lparam;
};

// One control of a picture. Its setup messages are sent in the order listed, after the control
// exists.
struct Child {
  LPCSTR cls;
  LPCSTR text;
  DWORD style;
  // Holds edges, not a size: {8, 8, 92, 32} makes a control 84 wide and 24 high.
  RECT box;  // client coordinates of the window
  std::vector<Msg> setup;
  // Set on at most one child of a picture, since only one window can have the focus.
  bool focus = false;
};

// One window full of controls, giving one test and one reference picture. The name serves as both
// the picture's file name and the end of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct Picture {
  const char* name;
  SIZE size;
  std::vector<Child> children;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Picture. Without it a failing test would print the parameter as raw bytes.
void PrintTo(const Picture& p, std::ostream* os) { *os << p.name; }

// Lets a string stand in the lparam column of the table, as LB_ADDSTRING, CB_ADDSTRING and
// WM_SETTEXT expect.
LPARAM text(const char* s) { return (LPARAM)s; }

// A new entry becomes a test by itself and needs a reference picture of the same name and size.
// The order of setup messages matters: items must be added before LB_SETCURSEL or CB_SETCURSEL can
// choose one, and indexes count from 0, so 1 picks Banana. EM_SETSEL with 0 and 8 marks just the
// word "Selected" of "Selected part". For the drop-down combo boxes the box height also covers the
// dropped list, which is why some boxes overlap the controls below them.
const Picture kPictures[] = {
    {"buttons",
     {200, 150},
     {
         {"button", "Push", BS_PUSHBUTTON, {8, 8, 92, 32}, {}},
         {"button", "Default", BS_DEFPUSHBUTTON, {104, 8, 188, 32}, {}},
         {"button", "Pushed", BS_PUSHBUTTON, {8, 40, 92, 64}, {{BM_SETSTATE, TRUE, 0}}},
         {"button", "Focused", BS_PUSHBUTTON, {104, 40, 188, 64}, {}, true},
         {"button", "Disabled", BS_PUSHBUTTON | WS_DISABLED, {8, 72, 92, 96}, {}},
         {"button", "Group", BS_GROUPBOX, {104, 72, 188, 140}, {}},
         {"button", "Both", BS_DEFPUSHBUTTON, {8, 104, 92, 128}, {{BM_SETSTATE, TRUE, 0}}},
     }},
    {"checks",
     {220, 130},
     {
         {"button", "Unchecked", BS_AUTOCHECKBOX, {8, 8, 108, 26}, {}},
         {"button", "Checked", BS_AUTOCHECKBOX, {8, 30, 108, 48}, {{BM_SETCHECK, BST_CHECKED, 0}}},
         {"button", "Mixed", BS_AUTO3STATE, {8, 52, 108, 70}, {{BM_SETCHECK, BST_INDETERMINATE, 0}}},
         {"button", "Off", BS_AUTOCHECKBOX | WS_DISABLED, {8, 74, 108, 92}, {{BM_SETCHECK, BST_CHECKED, 0}}},
         {"button", "Pushed", BS_AUTOCHECKBOX, {8, 96, 108, 114}, {{BM_SETSTATE, TRUE, 0}}},
         {"button", "Radio", BS_RADIOBUTTON, {112, 8, 212, 26}, {}},
         {"button", "Chosen", BS_RADIOBUTTON, {112, 30, 212, 48}, {{BM_SETCHECK, BST_CHECKED, 0}}},
         {"button", "Off", BS_RADIOBUTTON | WS_DISABLED, {112, 52, 212, 70}, {{BM_SETCHECK, BST_CHECKED, 0}}},
         {"button", "Left text", BS_AUTOCHECKBOX | BS_LEFTTEXT, {112, 74, 212, 92}, {}},
     }},
    {"edit",
     {200, 110},
     {
         {"edit", "Sample text", WS_BORDER | ES_AUTOHSCROLL, {8, 8, 192, 28}, {}},
         {"edit", "Selected part", WS_BORDER | ES_AUTOHSCROLL | ES_NOHIDESEL, {8, 34, 192, 54}, {{EM_SETSEL, 0, 8}}},
         {"edit", "Disabled", WS_BORDER | WS_DISABLED, {8, 60, 100, 80}, {}},
         {"edit", "Read only", WS_BORDER | ES_READONLY, {104, 60, 192, 80}, {}},
         {"edit", "Right", WS_BORDER | ES_RIGHT, {8, 84, 100, 104}, {}},
         {"edit", "Centre", WS_BORDER | ES_CENTER, {104, 84, 192, 104}, {}},
     }},
    {"listbox",
     {200, 100},
     {
         {"listbox", "", WS_BORDER | WS_VSCROLL,
          {8, 8, 96, 92},
          {{LB_ADDSTRING, 0, text("Apple")},
           {LB_ADDSTRING, 0, text("Banana")},
           {LB_ADDSTRING, 0, text("Cherry")},
           {LB_ADDSTRING, 0, text("Damson")},
           {LB_ADDSTRING, 0, text("Elder")},
           {LB_ADDSTRING, 0, text("Fig")},
           {LB_ADDSTRING, 0, text("Grape")},
           {LB_SETCURSEL, 1, 0}}},
         {"listbox", "", WS_BORDER | LBS_MULTIPLESEL,
          {104, 8, 192, 60},
          {{LB_ADDSTRING, 0, text("One")},
           {LB_ADDSTRING, 0, text("Two")},
           {LB_ADDSTRING, 0, text("Three")},
           {LB_SETSEL, TRUE, 0},
           {LB_SETSEL, TRUE, 2}}},
     }},
    {"combobox",
     {220, 150},
     {
         {"combobox", "", CBS_SIMPLE,
          {8, 8, 100, 80},
          {{CB_ADDSTRING, 0, text("Apple")}, {CB_ADDSTRING, 0, text("Banana")}, {CB_SETCURSEL, 1, 0}}},
         {"combobox", "", CBS_DROPDOWN, {112, 8, 212, 100}, {{WM_SETTEXT, 0, text("Typed")}}},
         {"combobox", "", CBS_DROPDOWNLIST,
          {112, 36, 212, 100},
          {{CB_ADDSTRING, 0, text("Chosen")}, {CB_SETCURSEL, 0, 0}},
          true},
         {"combobox", "", CBS_DROPDOWNLIST | WS_DISABLED,
          {112, 64, 212, 100},
          {{CB_ADDSTRING, 0, text("Disabled")}, {CB_SETCURSEL, 0, 0}}},
         {"combobox", "", CBS_DROPDOWN | WS_DISABLED, {112, 92, 212, 140}, {{WM_SETTEXT, 0, text("Off")}}},
         // A sibling the dropped list lies over.
         {"static", "Under the list", SS_LEFT, {8, 110, 100, 140}, {}},
         {"combobox", "", CBS_DROPDOWNLIST,
          {8, 88, 100, 146},
          {{CB_ADDSTRING, 0, text("One")},
           {CB_ADDSTRING, 0, text("Two")},
           {CB_SETCURSEL, 1, 0},
           {CB_SHOWDROPDOWN, TRUE, 0}}},
     }},
    {"static",
     {200, 100},
     {
         {"static", "Left", SS_LEFT, {8, 8, 92, 24}, {}},
         {"static", "Centre", SS_CENTER, {104, 8, 192, 24}, {}},
         {"static", "Right", SS_RIGHT, {8, 28, 92, 44}, {}},
         {"static", "Wrapped words in a box", SS_LEFT, {104, 28, 192, 60}, {}},
         {"static", "", SS_BLACKFRAME, {8, 50, 40, 70}, {}},
         {"static", "", SS_GRAYRECT, {48, 50, 80, 70}, {}},
         {"static", "", SS_ETCHEDHORZ, {8, 80, 192, 82}, {}},
         {"static", "Sunken", SS_SUNKEN, {104, 62, 192, 78}, {}},
     }},
    {"scrollbar",
     {200, 110},
     {
         {"scrollbar", "", SBS_HORZ, {8, 8, 160, 24}, {{SBM_SETRANGE, 0, 100}, {SBM_SETPOS, 40, TRUE}}},
         {"scrollbar", "", SBS_HORZ, {8, 32, 160, 48}, {}},  // the default range, 0 to 100
         {"scrollbar", "", SBS_VERT, {176, 8, 192, 100}, {{SBM_SETRANGE, 0, 10}, {SBM_SETPOS, 10, TRUE}}},
     }},
    {"progress",
     {200, 80},
     {
         {PROGRESS_CLASSA, "", 0, {8, 8, 192, 26}, {{PBM_SETPOS, 60, 0}}},
         {PROGRESS_CLASSA, "", PBS_SMOOTH, {8, 32, 192, 50}, {{PBM_SETPOS, 35, 0}}},
         {PROGRESS_CLASSA, "", PBS_VERTICAL, {8, 56, 192, 74}, {{PBM_SETPOS, 50, 0}}},
     }},
    {"trackbar",
     {220, 110},
     {
         {TRACKBAR_CLASSA, "", TBS_AUTOTICKS, {8, 8, 208, 38}, {{TBM_SETTICFREQ, 10, 0}, {TBM_SETPOS, TRUE, 30}}},
         {TRACKBAR_CLASSA, "", TBS_AUTOTICKS, {8, 44, 208, 74}, {{TBM_SETPOS, TRUE, 100}}},
         {TRACKBAR_CLASSA, "", TBS_NOTICKS, {8, 80, 208, 104}, {{TBM_SETPOS, TRUE, 0}}},
     }},
    {"flat",
     {200, 80},
     {
         {"button", "Flat", BS_PUSHBUTTON | BS_FLAT, {8, 8, 92, 32}, {}},
         {"button", "Pushed", BS_PUSHBUTTON | BS_FLAT, {104, 8, 188, 32}, {{BM_SETSTATE, TRUE, 0}}},
         {"button", "Check", BS_AUTOCHECKBOX | BS_FLAT, {8, 44, 92, 62}, {{BM_SETCHECK, BST_CHECKED, 0}}},
         {"button", "Radio", BS_AUTORADIOBUTTON | BS_FLAT, {104, 44, 188, 62}, {{BM_SETCHECK, BST_CHECKED, 0}}},
     }},
    {"trackbar_sides",
     {220, 110},
     {
         {TRACKBAR_CLASSA, "", TBS_AUTOTICKS | TBS_TOP, {8, 8, 160, 38}, {{TBM_SETTICFREQ, 20, 0}, {TBM_SETPOS, TRUE, 40}}},
         {TRACKBAR_CLASSA, "", TBS_AUTOTICKS | TBS_BOTH, {8, 48, 160, 78}, {{TBM_SETTICFREQ, 20, 0}, {TBM_SETPOS, TRUE, 60}}},
         {TRACKBAR_CLASSA, "", TBS_AUTOTICKS | TBS_VERT | TBS_LEFT, {176, 8, 206, 102}, {{TBM_SETTICFREQ, 25, 0}}},
     }},
    {"scrollbar_disabled",
     {200, 60},
     {
         {"scrollbar", "", SBS_HORZ | WS_DISABLED, {8, 8, 160, 24}, {{SBM_SETRANGE, 0, 100}, {SBM_SETPOS, 40, TRUE}}},
         {"scrollbar", "", SBS_VERT | WS_DISABLED, {176, 8, 192, 52}, {}},
     }},
};

// Leaves all to the default procedure, so the controls get the default colours when they ask their
// parent with WM_CTLCOLOR messages, and what they notify has no effect on the picture.
LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// Runs its test once for each entry of kPictures; the window class is registered once for them
// all.
class ControlsGolden : public ::testing::TestWithParam<Picture> {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = parent_proc;
    wc.lpszClassName = "KvGoldenParent";
    // A system colour given as a class brush is its index plus one. It fills the space between the
    // controls, which is compared as well.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    RegisterClassA(&wc);
  }
  // A class can't be unregistered while a window of it exists, so each test has to destroy its
  // window first.
  static void TearDownTestSuite() { UnregisterClassA("KvGoldenParent", nullptr); }
};

TEST_P(ControlsGolden, DrawsAsTheReferencePicture) {
  const Picture& p = GetParam();
  // A popup without border or caption has a client area as large as the window, so the children's
  // boxes are also positions in the picture.
  HWND w = CreateWindowExA(0, "KvGoldenParent", "", WS_POPUP | WS_VISIBLE, 0, 0, p.size.cx, p.size.cy, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  HWND focus = nullptr;
  for (const Child& c : p.children) {
    HWND h = CreateWindowExA(0, c.cls, c.text, WS_CHILD | WS_VISIBLE | c.style, c.box.left, c.box.top,
                             c.box.right - c.box.left, c.box.bottom - c.box.top, w, nullptr, nullptr, nullptr);
    ASSERT_TRUE(h) << c.cls << " " << c.text;
    // The answers are not checked: a message that fails shows up only as a difference in the
    // picture.
    for (const Msg& m : c.setup) SendMessageA(h, m.msg, m.wparam, m.lparam);
    if (c.focus) focus = h;
  }
  // Waits until all children exist and are set up, so that no later setup message can disturb the
  // focus, and comes before the final painting so that the focus marks are in the picture.
  if (focus) SetFocus(focus);
  // Sends any pending WM_PAINT at once; the test runs no message loop that would deliver it later.
  UpdateWindow(w);

  int sw = 0, sh = 0;
  const unsigned int* px = gdi_surface_pixels(w, &sw, &sh);
  ASSERT_TRUE(px);
  // The sizes must match before anything is copied or compared: a surface of another size would
  // put the children's boxes elsewhere than in the reference.
  ASSERT_EQ(sw, p.size.cx);
  ASSERT_EQ(sh, p.size.cy);
  Canvas32 shot(sw, sh);
  // Copies the surface as one block, which relies on rows following each other without padding in
  // both buffers. The buttons picture, 200 by 150 at four bytes a pixel, takes 120000 bytes.
  memcpy(shot.bits, px, sizeof *px * sw * sh);
  // A mismatch is recorded without leaving the test, so the focus is still cleared and the window
  // destroyed below.
  EXPECT_TRUE(matches_golden(shot, std::string("controls/") + p.name));
  // The focus outlives a single test, so it is dropped here and the next picture starts with none.
  SetFocus(nullptr);
  DestroyWindow(w);
}

// Names each test after its picture instead of its index, as in
// Kinds/ControlsGolden.DrawsAsTheReferencePicture/buttons, so one picture can be run by a filter
// and entries can be reordered without renaming tests.
INSTANTIATE_TEST_SUITE_P(Kinds, ControlsGolden, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<Picture>& i) { return std::string(i.param.name); });

}  // namespace
