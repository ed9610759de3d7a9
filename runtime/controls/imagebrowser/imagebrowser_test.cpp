// The image browser over a stand-in of the window layer's picture table
// (three stock pictures, 24 x 22 buttons, a yellow and a cyan face, the
// image 4 right and 3 down in a button), driven by injected mouse input
// and read back from screenshots of the window.
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/api/fnpictable.h"
#include "controls/imagelist/imagelist_fixture.h"
#include "controls/shr/kveclasses.h"
#include "kvplat_input.h"
#include "kvplat_screenshot.h"
#include "kvstg.h"
#include "shell/api/libhooks.h"
#include "controls/api/shimagebrowser.h"

namespace {

const COLORREF kNormal = ilt::kYellow, kPressed = ilt::kCyan;
const char* const kNames[] = {"Open!", "Save!", "Print!"};
const COLORREF kPictures[] = {ilt::kRed, ilt::kGreen, ilt::kBlue};
constexpr int kItemW = 24, kItemH = 22, kPitch = 26, kMargin = 4, kPicW = 16, kPicH = 15;

// A bitmap of one colour of the image list tests' legend.
HBITMAP filled(int w, int h, char colour) {
  std::string art;
  for (int y = 0; y < h; ++y) art += (y ? "|" : "") + std::string((size_t)w, colour);
  return ilt::colour_art(art);
}

// The picture cache: a new bitmap a request, counted, and every release.
struct Cache {
  int made = 0, released = 0;
};
HBITMAP g_faces[2];

const char* KVAPI name_of(int32_t n) { return n >= 0 && n < 3 ? kNames[n] : nullptr; }
HBITMAP KVAPI picture_of(void* cache, HWND, const char* name) {
  for (int i = 0; i < 3; ++i)
    if (name && strcmp(name, kNames[i]) == 0) {
      ++static_cast<Cache*>(cache)->made;
      return filled(kPicW, kPicH, "rgb"[i]);
    }
  return nullptr;
}
void KVAPI release(void* cache, HBITMAP b) {
  ++static_cast<Cache*>(cache)->released;
  DeleteObject(b);
}
uint32_t KVAPI extents(FN_TOOLBAR*) { return kItemH << 16 | kItemW; }
// The toolbar's painter: the face, and the picture 4 right and 3 down in
// it, one further when pressed.
void blit(HDC dc, int x, int y, HBITMAP from) {
  BITMAP bm{};
  GetObjectA(from, sizeof bm, &bm);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, from);
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}
void KVAPI draw_button(FN_TOOLBAR*, HDC dc, int32_t x, int32_t y, HBITMAP picture, int32_t pressed) {
  blit(dc, x, y, g_faces[pressed ? 1 : 0]);
  if (picture) blit(dc, x + 4 + pressed, y + 3 + pressed, picture);
}
// The picture entries the browser uses; the toolbar drop-downs' stay null.
const FN_PICTURE_TABLE kStandIn = [] {
  FN_PICTURE_TABLE t{};
  t.bitmap_name = name_of;
  t.create_bitmap = picture_of;
  t.destroy_bitmap = release;
  t.item_extents = extents;
  t.draw_button = draw_button;
  return t;
}();

std::vector<MSG> g_commands;
LRESULT CALLBACK parent_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND) g_commands.push_back(MSG{w, m, wp, lp, 0, {}});
  return DefWindowProcA(w, m, wp, lp);
}

void pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    g_faces[0] = filled(kItemW, kItemH, 'l');
    g_faces[1] = filled(kItemW, kItemH, 'c');
    FN_PictureTableSet(&kStandIn);
    shImageBrowserRegister(GetModuleHandleA(nullptr));
    WNDCLASSA c{};
    c.lpfnWndProc = parent_proc;
    c.lpszClassName = "BrowserTestParent";
    RegisterClassA(&c);
    parent_ = CreateWindowExA(0, "BrowserTestParent", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 300, nullptr,
                              nullptr, nullptr, nullptr);
    pool_ = kvstg_begin(0);
    g_commands.clear();
  }
  void TearDown() override {
    DestroyWindow(parent_);
    EXPECT_EQ(cache_.made, cache_.released) << "every picture released";
    kvstg_end(pool_);
    shImageBrowserUnregister(GetModuleHandleA(nullptr));
    UnregisterClassA("BrowserTestParent", nullptr);
    FN_PictureTableSet(nullptr);
    DeleteObject(g_faces[0]);
    DeleteObject(g_faces[1]);
  }
  // A browser of the client size (the scroll bar outside it), laid out.
  HWND open(int client_w, int client_h, const char* selected = nullptr, DWORD style = WS_VSCROLL) {
    const int bar = style & WS_VSCROLL ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    browser_ = CreateWindowExA(0, SH_IMAGEBROWSER_CLASS, "", WS_CHILD | WS_VISIBLE | style, 0, 0, client_w + bar,
                               client_h, parent_, (HMENU)77, nullptr, nullptr);
    EXPECT_NE(nullptr, browser_);
    EXPECT_EQ(1, shImageBrowserInit(pool_, nullptr, &cache_, browser_, selected));
    InvalidateRect(browser_, nullptr, TRUE);
    UpdateWindow(browser_);
    pump();
    return browser_;
  }
  // The pixel at a client point: y normal face, c pressed face, r g b the
  // pictures, s the class background, ? anything else.
  char at(const DibCanvas& shot, int x, int y) {
    const COLORREF c = shot.colour_at(x, y);
    if (c == kNormal) return 'y';
    if (c == kPressed) return 'c';
    for (int i = 0; i < 3; ++i)
      if (c == kPictures[i]) return "rgb"[i];
    return c == GetSysColor(COLOR_BTNFACE) ? 's' : '?';
  }
  DibCanvas* shot() {
    HBITMAP b = kvplat_screen_bitmap(browser_);
    BITMAP bm{};
    GetObjectA(b, sizeof bm, &bm);
    auto* c = new DibCanvas(bm.bmWidth, bm.bmHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    BitBlt(c->dc, 0, 0, bm.bmWidth, bm.bmHeight, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
    return c;
  }
  // A button at column and row of the view: its face, the picture's first
  // pixel as drawn normal and the pixel just past a pressed picture's end:
  // "yry" normal with picture r, "ccr" pressed, "sss" no button.
  std::string button(int column, int row) {
    std::unique_ptr<DibCanvas> s(shot());
    const int x = kMargin + column * kItemW, y = row * kPitch + (kPitch - kItemH) / 2;
    return std::string{at(*s, x + 1, y + 1), at(*s, x + 4, y + 3), at(*s, x + 4 + kPicW, y + 3 + kPicH)};
  }
  POINT centre(int column, int row) {
    POINT p{kMargin + column * kItemW + kItemW / 2, row * kPitch + kPitch / 2};
    ClientToScreen(browser_, &p);
    return p;
  }
  void press(POINT p) {
    kvplat_input_mouse_move(p.x, p.y);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
    pump();
  }
  void release_at(POINT p) {
    kvplat_input_mouse_move(p.x, p.y);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
    pump();
  }
  std::string selected_text() {
    char text[32];
    shImageBrowserGetSelectedText(browser_, text, sizeof text);
    return text;
  }

  HWND parent_ = nullptr, browser_ = nullptr;
  KVSTG_POOL* pool_ = nullptr;
  Cache cache_;
};

TEST_F(Browser, ButtonsFillRowsAsWideAsTheWindow) {
  // A row holds the buttons that end within the client width less the
  // margin, itself beginning at the margin.
  const struct {
    const char* what;
    int client_w;
    DWORD style;
    const char* grid[3];  // rows of buttons: a picture letter each, '-' none
  } kCases[] = {
      {"all in one row", 2 * kMargin + 3 * kItemW, WS_VSCROLL, {"rgb", "---", "---"}},
      {"two in a row", 2 * kMargin + 3 * kItemW - 1, WS_VSCROLL, {"rg-", "b--", "---"}},
      {"one in a row", 2 * kMargin + 2 * kItemW - 1, WS_VSCROLL, {"r--", "g--", "b--"}},
      {"wide enough for one only", 2 * kMargin + kItemW, WS_VSCROLL, {"r--", "g--", "b--"}},
      // Without the scroll bar's style its width is kept free all the same.
      {"no scroll bar style", 2 * kMargin + 3 * kItemW, 0, {"rg-", "b--", "---"}},
  };
  for (const auto& c : kCases) {
    open(c.client_w + (c.style ? 0 : GetSystemMetrics(SM_CXVSCROLL) - 1), 3 * kPitch, nullptr, c.style);
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column) {
        const char p = c.grid[row][column];
        if (kMargin + (column + 1) * kItemW > c.client_w) continue;  // outside the window
        EXPECT_EQ((p == '-' ? std::string("sss") : std::string{'y', p, 'y'}), button(column, row))
            << c.what << ": " << column << ", " << row;
      }
    EXPECT_EQ("", selected_text()) << c.what;
    DestroyWindow(browser_);
  }
}

TEST_F(Browser, APreselectedNameInAnotherCaseIsSelectedAndScrolledIntoView) {
  // One button a row and one row in view: "print!" is row 2.
  open(2 * kMargin + kItemW, kPitch + 4, "print!");
  EXPECT_EQ(2, GetScrollPos(browser_, SB_VERT));
  EXPECT_EQ("ccb", button(0, 0)) << "drawn selected, at the top";
  EXPECT_EQ("Print!", selected_text()) << "the table's name";
  int low = -1, high = -1;
  GetScrollRange(browser_, SB_VERT, &low, &high);
  EXPECT_EQ(0, low);
  EXPECT_EQ(2, high);
}

TEST_F(Browser, ScrollingMovesByRowsWithinTheRange) {
  open(2 * kMargin + kItemW, kPitch + 4);
  const struct {
    WORD request;
    int16_t thumb;
    int position;
    char top;  // the picture of the row at the top
  } kSteps[] = {
      {SB_LINEDOWN, 0, 1, 'g'}, {SB_PAGEDOWN, 0, 2, 'b'}, {SB_LINEDOWN, 0, 2, 'b'}, {SB_PAGEUP, 0, 1, 'g'},
      {SB_LINEUP, 0, 0, 'r'},   {SB_LINEUP, 0, 0, 'r'},   {SB_THUMBTRACK, 2, 2, 'b'}, {SB_THUMBTRACK, 9, 2, 'b'},
      {SB_THUMBTRACK, 0, 0, 'r'},
  };
  for (const auto& s : kSteps) {
    SendMessageA(browser_, WM_VSCROLL, MAKEWPARAM(s.request, (WORD)s.thumb), 0);
    pump();
    EXPECT_EQ(s.position, GetScrollPos(browser_, SB_VERT)) << s.request << " " << s.thumb;
    EXPECT_EQ((std::string{'y', s.top, 'y'}), button(0, 0)) << s.request << " " << s.thumb;
  }
}

TEST_F(Browser, AClickSelectsAndTellsTheParentAndOneReleasedOutsideChangesNothing) {
  open(2 * kMargin + 3 * kItemW, 2 * kPitch, "open!");
  ASSERT_EQ("ccr", button(0, 0));
  // Pressed on Save!: it shows pressed and Open! normal; moved out, Save!
  // shows normal; back in, pressed again; released inside, it is selected.
  press(centre(1, 0));
  EXPECT_EQ("ccg", button(1, 0));
  EXPECT_EQ("yry", button(0, 0));
  kvplat_input_mouse_move(centre(1, 1).x, centre(1, 1).y);
  pump();
  EXPECT_EQ("ygy", button(1, 0)) << "moved out";
  kvplat_input_mouse_move(centre(1, 0).x, centre(1, 0).y);
  pump();
  EXPECT_EQ("ccg", button(1, 0)) << "moved back in";
  release_at(centre(1, 0));
  EXPECT_EQ(nullptr, GetCapture());
  EXPECT_EQ("ccg", button(1, 0));
  EXPECT_EQ("yry", button(0, 0));
  EXPECT_EQ("Save!", selected_text());
  ASSERT_EQ(1u, g_commands.size());
  EXPECT_EQ(77, LOWORD(g_commands[0].wParam));
  EXPECT_EQ(1, HIWORD(g_commands[0].wParam));
  EXPECT_EQ((LPARAM)browser_, g_commands[0].lParam);
  // Pressed on Print! and released outside: Save! stays selected.
  press(centre(2, 0));
  EXPECT_EQ("ccb", button(2, 0));
  EXPECT_EQ("ygy", button(1, 0)) << "the selection drawn normal while pressed";
  release_at(centre(2, 1));
  EXPECT_EQ("yby", button(2, 0));
  EXPECT_EQ("ccg", button(1, 0)) << "drawn selected again";
  EXPECT_EQ("Save!", selected_text());
  EXPECT_EQ(1u, g_commands.size());
  // A press beside the buttons does nothing.
  press(centre(1, 1));
  release_at(centre(1, 1));
  EXPECT_EQ("Save!", selected_text());
  EXPECT_EQ(1u, g_commands.size());
}

TEST_F(Browser, TheSelectedNameIsCutToTheBufferAndTheRestZeroed) {
  open(2 * kMargin + 3 * kItemW, kPitch, "PRINT!");
  char text[8];
  memset(text, 'x', sizeof text);
  EXPECT_EQ(3, shImageBrowserGetSelectedText(browser_, text, 4));
  EXPECT_EQ(0, memcmp(text, "Pri\0xxxx", 8)) << "3 characters, then zero, the buffer's end untouched";
  memset(text, 'x', sizeof text);
  EXPECT_EQ(6, shImageBrowserGetSelectedText(browser_, text, 8));
  EXPECT_EQ(0, memcmp(text, "Print!\0\0", 8));
}

// As the controls library starts in a session, before the window layer
// installs its table: the class is there, the browser shows nothing.
TEST(BrowserEmpty, WithoutTheWindowLayersTableTheBrowserIsEmpty) {
  ASSERT_EQ(nullptr, FN_PictureTable()->bitmap_name(0));
  kveUnregisterClasses(0);  // registered once by the field tests of this program
  ASSERT_EQ(1, KVSHR_Initialize(GetModuleHandleA(nullptr)));
  const FN_PICTURE_TABLE* t = FN_PictureTable();
  EXPECT_EQ(nullptr, t->bitmap_name(0));
  EXPECT_EQ(nullptr, t->create_bitmap(nullptr, nullptr, "Open!"));
  EXPECT_EQ(0u, t->item_extents(nullptr));
  t->draw_button(nullptr, nullptr, 0, 0, nullptr, 1);  // draws nothing, reaches nothing
  HWND w = CreateWindowExA(0, SH_IMAGEBROWSER_CLASS, "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 100, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, w);
  KVSTG_POOL* pool = kvstg_begin(0);
  EXPECT_EQ(1, shImageBrowserInit(pool, nullptr, nullptr, w, "Open!"));
  UpdateWindow(w);
  char text[4] = "abc";
  EXPECT_EQ(0, shImageBrowserGetSelectedText(w, text, sizeof text));
  EXPECT_EQ(0, memcmp(text, "\0\0\0", 4));
  SendMessageA(w, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(0, GetScrollPos(w, SB_VERT));
  DestroyWindow(w);
  kvstg_end(pool);
  KVSHR_Terminate(0);
  WNDCLASSA wc;
  EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), SH_IMAGEBROWSER_CLASS, &wc)) << "unregistered at teardown";
}

}  // namespace
