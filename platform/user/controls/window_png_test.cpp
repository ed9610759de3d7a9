// A window with one control of each kind, drawn through the window manager
// and saved as a PNG file for a person to look at (kept in KV_GDI_PNG_DIR
// when set). Every control must have drawn inside its own box.
#include <stdlib.h>

#include "commctrl.h"
#include "gdi_png.h"
#include "test_env.h"
#include "winbtn.h"
#include "winctl.h"
#include "wingdi.h"
#include "winuser.h"
// After winuser.h, which declares the types it uses.
#include "gdi_window.h"

#include <gtest/gtest.h>

namespace {

// One row of the table below: the class, text, style and box a child window is made from. The box
// stays in use after creation, as the area whose pixels are counted. It holds edges, so width and
// height are differences: {10, 12, 60, 28} makes a control of 50 x 16.
struct Child {
  LPCSTR cls;
  LPCSTR text;
  DWORD style;
  RECT box;  // client coordinates of the window
};

TEST(WindowPng, AWindowWithControlsIsDrawnAndSaved) {
  HWND w = CreateWindowExA(0, "#32770", "Controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 360, 260, nullptr,
                           nullptr, nullptr, nullptr);
  // When the dialog class gives no window, a class made here stands in. Its background is the
  // button face as well, the colour the pixel count takes for "nothing drawn".
  if (!w) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "KvPngWindow";
    // A system colour serves as a class brush by its index plus one, so that index 0 differs from
    // a null brush.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    RegisterClassA(&wc);
    w = CreateWindowExA(0, "KvPngWindow", "Controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 360, 260, nullptr,
                        nullptr, nullptr, nullptr);
  }
  ASSERT_TRUE(w);
  // The order counts: the messages below pick controls by row, 5 the check box, 6 the first radio
  // button, 8 to 11 the list box, scroll bar, progress bar and trackbar. A row put in between
  // shifts these numbers.
  const Child children[] = {
      {"static", "Name:", SS_LEFT, {10, 12, 60, 28}},
      {"edit", "Sample text", WS_BORDER | ES_AUTOHSCROLL, {64, 10, 220, 30}},
      {"button", "OK", BS_DEFPUSHBUTTON, {240, 10, 340, 34}},
      {"button", "Cancel", BS_PUSHBUTTON, {240, 40, 340, 64}},
      {"button", "Options", BS_GROUPBOX, {10, 40, 220, 130}},
      {"button", "Checked", BS_AUTOCHECKBOX, {20, 58, 140, 76}},
      {"button", "First", BS_AUTORADIOBUTTON, {20, 80, 140, 98}},
      {"button", "Second", BS_AUTORADIOBUTTON, {20, 102, 140, 120}},
      {"listbox", "", WS_BORDER, {240, 72, 340, 150}},
      {"scrollbar", "", SBS_HORZ, {10, 140, 220, 156}},
      {PROGRESS_CLASSA, "", 0, {10, 166, 220, 184}},
      {TRACKBAR_CLASSA, "", TBS_AUTOTICKS, {10, 192, 220, 222}},
  };
  std::vector<HWND> made;
  for (const Child& c : children) {
    HWND h = CreateWindowExA(0, c.cls, c.text, WS_CHILD | WS_VISIBLE | c.style, c.box.left, c.box.top,
                             c.box.right - c.box.left, c.box.bottom - c.box.top, w, nullptr, nullptr, nullptr);
    // Stopping at the first failure keeps made[i] the window of children[i].
    ASSERT_TRUE(h) << c.cls;
    made.push_back(h);
  }
  SendMessageA(made[5], BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(made[6], BM_SETCHECK, BST_CHECKED, 0);
  for (const char* s : {"Apple", "Banana", "Cherry"}) SendMessageA(made[8], LB_ADDSTRING, 0, (LPARAM)s);
  // List indexes start at 0, so this selects "Banana".
  SendMessageA(made[8], LB_SETCURSEL, 1, 0);
  SendMessageA(made[9], SBM_SETRANGE, 0, 100);
  SendMessageA(made[9], SBM_SETPOS, 40, TRUE);
  SendMessageA(made[10], PBM_SETPOS, 60, 0);
  SendMessageA(made[11], TBM_SETTICFREQ, 10, 0);
  // The position is in the last parameter here and the redraw flag before it; PBM_SETPOS above
  // takes its position first.
  SendMessageA(made[11], TBM_SETPOS, TRUE, 30);
  SetFocus(made[1]);
  UpdateWindow(w);

  int sw = 0, sh = 0;
  const unsigned int* px = gdi_surface_pixels(w, &sw, &sh);
  ASSERT_TRUE(px);
  // The boxes are in client coordinates but the pixels are indexed from the screen origin, so the
  // client origin is added to each x and y.
  POINT o = {0, 0};
  ClientToScreen(w, &o);
  // A COLORREF has red in its low byte, while the pixels are compared with red in bits 16 to 23.
  // RGB(1, 2, 3) is 0x030201 as a COLORREF and 0x010203 here.
  unsigned int face = GetRValue(GetSysColor(COLOR_BTNFACE)) << 16 | GetGValue(GetSysColor(COLOR_BTNFACE)) << 8 |
                      GetBValue(GetSysColor(COLOR_BTNFACE));
  for (const Child& c : children) {
    int other = 0;
    for (int y = c.box.top; y < c.box.bottom; ++y)
      for (int x = c.box.left; x < c.box.right; ++x) other += px[(o.y + y) * sw + o.x + x] != face;
    EXPECT_GT(other, 10) << c.cls << " " << c.text << " drew nothing";
  }

  TempDir tmp;
  const char* keep = getenv("KV_GDI_PNG_DIR");
  std::string path = (keep ? std::string(keep) : tmp.path()) + "/window_controls.png";
  EXPECT_TRUE(save_png(path, px, sw, sh, sw)) << path;
  SetFocus(nullptr);
  DestroyWindow(w);
}

}  // namespace
