// Buttons for design tools from a toolbar manager of a plain frame: the
// bitmaps of palette buttons (pressed, palette and text looks), stock
// pictures and picture files drawn on a button face, the stock names told
// to a window, and the image browser drawing its buttons as they do;
// compared with reference PNGs and read back pixel by pixel.
#include <memory>
#include <string>
#include <vector>

#include "controls/views/views_golden.h"
#include "bitmap_pixels.h"
#include "bmp_file_fixture.h"
#include "fnpicture.h"
#include "shell/api/fntoolbar.h"
#include "controls/api/kvshr.h"
#include "controls/api/shimagebrowser.h"
#include "shell/windows/window_layer_fixture.h"

namespace {

constexpr COLORREF kPaper = RGB(255, 0, 255);  // what no button covers

// A visible frame with a client window and its toolbar manager, as a
// design tool has one (no runtime context).
class StockButtons : public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    if (HasFatalFailure()) return;
    KVSHR_Initialize(GetModuleHandleA(nullptr));
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "stockframe";
    RegisterClassA(&wc);
    frame_ = CreateWindowExA(0, "stockframe", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                             nullptr, wc.hInstance, nullptr);
    client_ = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, frame_, nullptr, nullptr, nullptr);
    tb_ = FN_ToolBarInit(C, client_, 0);
    ASSERT_NE(nullptr, tb_);
    ASSERT_EQ(nullptr, tb_->runtime);
  }
  void TearDown() override {
    if (tb_) FN_ToolBarUninit(tb_);
    DestroyWindow(frame_);
    WindowLayerTest::TearDown();
  }
  // The pixels of a palette button's bitmap, which the caller owns.
  std::unique_ptr<DibCanvas> palette_button(uint16_t command, const char* text = nullptr) {
    HBITMAP b = FN_ToolItemGetBitmap(tb_, command, text);
    EXPECT_NE(nullptr, b) << command;
    if (!b) return nullptr;
    BITMAP bm{};
    GetObjectA(b, sizeof bm, &bm);
    auto c = std::make_unique<DibCanvas>(bm.bmWidth, bm.bmHeight);
    HDC mem = CreateCompatibleDC(c->dc);
    HGDIOBJ old = SelectObject(mem, b);
    BitBlt(c->dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    EXPECT_EQ((DWORD)OBJ_BITMAP, GetObjectType(b));
    DeleteObject(b);
    return c;
  }
  // The twelve id bits a placeholder picture shows across its row 7 ('k'
  // black, 'w' white), read from a picture drawn with its corner at (x, y).
  static std::string id_bits(const DibCanvas& c, int x, int y) {
    std::string row;
    for (int i = 2; i < 14; ++i) {
      const uint32_t p = c.at(x + i, y + 7);
      row += p == 0 ? 'k' : p == 0xFFFFFF ? 'w' : '?';
    }
    return row;
  }
  HWND frame_ = nullptr, client_ = nullptr;
  FN_TOOLBAR* tb_ = nullptr;
};

// Canvases laid side by side on the paper, 4 pixels apart and around, one
// row each.
std::unique_ptr<DibCanvas> sheet(const std::vector<std::vector<const DibCanvas*>>& rows) {
  int w = 0, h = 4;
  for (const auto& row : rows) {
    int rw = 4, rh = 0;
    for (const DibCanvas* c : row) rw += c->w + 4, rh = std::max(rh, c->h);
    w = std::max(w, rw);
    h += rh + 4;
  }
  auto out = std::make_unique<DibCanvas>(w, h, kPaper);
  int y = 4;
  for (const auto& row : rows) {
    int x = 4, rh = 0;
    for (const DibCanvas* c : row) {
      BitBlt(out->dc, x, y, c->w, c->h, c->dc, 0, 0, SRCCOPY);
      x += c->w + 4;
      rh = std::max(rh, c->h);
    }
    y += rh + 4;
  }
  return out;
}

}  // namespace

// Buttons of a command's picture: the mapped bitmap (1280 shows 1000), the
// pressed look of the odd id above it, palette ids with their arrow part,
// a library icon where there is no bitmap and a blank face where there is
// neither; then the same with texts under the pictures.
TEST_F(StockButtons, PaletteButtonsPressedPaletteAndTextLooks) {
  const uint16_t plain[] = {1280, 1281, 720, 721, 1008, 1009, 4320, 4321};
  std::vector<std::unique_ptr<DibCanvas>> kept;
  std::vector<std::vector<const DibCanvas*>> rows(2);
  for (uint16_t id : plain) {
    kept.push_back(palette_button(id));
    ASSERT_NE(nullptr, kept.back());
    rows[0].push_back(kept.back().get());
  }
  FN_ToolBarShowText(tb_, 1);
  const struct {
    uint16_t id;
    const char* text;
  } texts[] = {{1280, "Open,Opens a file"}, {1281, "Open,Opens a file"}, {720, "Pick"}, {721, "Pick"},
               {4320, "Text"},              {4321, "Text"}};
  for (const auto& t : texts) {
    kept.push_back(palette_button(t.id, t.text));
    ASSERT_NE(nullptr, kept.back());
    rows[1].push_back(kept.back().get());
  }
  EXPECT_TRUE(matches(*sheet(rows), "toolstock_buttons"));
}

TEST_F(StockButtons, APaletteButtonsSizeFaceAndPicture) {
  const uint32_t face = DibCanvas::rgb(GetSysColor(COLOR_BTNFACE));
  const uint32_t shadow = DibCanvas::rgb(GetSysColor(COLOR_BTNSHADOW));
  const uint32_t light = DibCanvas::rgb(GetSysColor(COLOR_BTNHIGHLIGHT));
  const uint32_t ink = DibCanvas::rgb(GetSysColor(COLOR_BTNTEXT));
  const struct {
    uint16_t id;
    int width;
    bool pressed;
    const char* bits;  // the placeholder's id bits at the picture, "" none
  } kCases[] = {
      {1280, 23, false, "wwkkkkkwkwww"},  // mapped to 1000
      {1281, 23, true, "wwkkkkkwkwww"},
      {1000, 23, false, "wwkkkkkwkwww"},  // its own id
      {720, 35, false, "wkwkkwkwkwkw"},   // a palette button of 1450
      {721, 35, true, "wkwkkwkwkwkw"},
      {819, 35, true, ""},                // the last palette id: 818 pressed, no picture
      {699, 23, true, ""},
      {820, 23, false, ""},
      {1008, 23, false, "wwkkkkkkwwww"},  // the library's icon, no bitmap
      {1009, 23, true, "wwkkkkkkwwww"},
      {0xFFFF, 23, false, ""},            // odd, but no pressed look of 0xFFFE
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.id);
    std::unique_ptr<DibCanvas> b = palette_button(k.id);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(k.width, b->w);
    EXPECT_EQ(22, b->h);
    // The down face is sunken: shadow above and left, highlight below and
    // right; the up face is flat.
    EXPECT_EQ(k.pressed ? shadow : face, b->at(0, 0));
    EXPECT_EQ(k.pressed ? light : face, b->at(22, 21));
    const int in = k.pressed ? 4 : 3;
    if (*k.bits) {
      EXPECT_EQ(k.bits, id_bits(*b, in, in));
      EXPECT_EQ(0u, b->at(in, in)) << "the picture's frame at the picture offset";
      EXPECT_EQ(face, b->at(in - 1, in - 1));
    } else {
      EXPECT_EQ(k.pressed ? 2 * 23 + 2 * 22 - 4 : 0, 23 * 22 - b->count(RECT{0, 0, 23, 22}, GetSysColor(COLOR_BTNFACE)))
          << "a blank face";
    }
    if (k.width == 35) {
      // The arrow part: a flat face with the arrow's dark row under its light one.
      EXPECT_EQ(face, b->at(23, 0));
      EXPECT_EQ(face, b->at(34, 21));
      EXPECT_EQ(ink, b->at(26, 12));
      EXPECT_EQ(face, b->at(25, 11));
    }
  }
  // Pressed is the up look moved one pixel right and down on the down face.
  std::unique_ptr<DibCanvas> up = palette_button(720), down = palette_button(721);
  for (int y = 3; y < 19; ++y)
    for (int x = 3; x < 19; ++x) ASSERT_EQ(up->at(x, y), down->at(x + 1, y + 1)) << x << ", " << y;
}

TEST_F(StockButtons, InTextModeTheTextPartIsDrawnUnderThePicture) {
  FN_ToolBarShowText(tb_, 1);
  const int bw = tb_->button_width, bh = tb_->button_height;
  ASSERT_GT(bw, 23);
  const RECT below{0, tb_->picture_y + tb_->picture_height, bw, bh};
  const COLORREF face = GetSysColor(COLOR_BTNFACE), ink = GetSysColor(COLOR_BTNTEXT);
  std::unique_ptr<DibCanvas> both = palette_button(1280, "Open,Opens a file");
  std::unique_ptr<DibCanvas> word = palette_button(1280, "Open");
  std::unique_ptr<DibCanvas> tip = palette_button(1280, "Opens a file");
  std::unique_ptr<DibCanvas> bare = palette_button(1280);
  std::unique_ptr<DibCanvas> text_only = palette_button(4320, "Open");
  std::unique_ptr<DibCanvas> pressed = palette_button(4321, "Open");
  ASSERT_TRUE(both && word && tip && bare && text_only && pressed);
  EXPECT_EQ(bw, both->w);
  EXPECT_EQ(bh, both->h);
  EXPECT_GT(both->count(below, ink), 0) << "the word under the picture";
  EXPECT_EQ(bitmap_pixels(both->bm), bitmap_pixels(word->bm)) << "only the part before the comma";
  EXPECT_NE(bitmap_pixels(both->bm), bitmap_pixels(tip->bm));
  EXPECT_EQ(0, bare->count(below, face, false)) << "no text given, none drawn";
  EXPECT_EQ("wwkkkkkwkwww", id_bits(*both, tb_->picture_x, tb_->picture_y));
  // Without a picture the text is drawn all the same, pressed one pixel
  // further right and down.
  std::vector<POINT> up_ink, down_ink;
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x) {
      if (text_only->colour_at(x, y) == ink) up_ink.push_back({x + 1, y + 1});
      if (pressed->colour_at(x, y) == ink) down_ink.push_back({x, y});
    }
  ASSERT_FALSE(up_ink.empty());
  ASSERT_EQ(up_ink.size(), down_ink.size());
  for (size_t i = 0; i < up_ink.size(); ++i) {
    EXPECT_EQ(up_ink[i].x, down_ink[i].x);
    EXPECT_EQ(up_ink[i].y, down_ink[i].y);
  }
  EXPECT_TRUE(FN_ToolBarTextMode(tb_)) << "the mode stays";
}

// Stock pictures and a picture file on the up face at a point of a device
// context, at the size of the bars without texts whatever the manager's
// mode; a name that loads nothing shows a blank face, and in the runtime
// the picture cache's "NotFound!" picture, which goes back to the cache.
TEST_F(StockButtons, StockPicturesAndFilesDrawnOnAButtonFace) {
  const TestFile file = test_file("toolstock_file.bmp");
  // 20 x 20: a red frame round a grey (the face grey, mapped) middle with a
  // blue diagonal; the picture area shows its upper left 16 x 16.
  write_bmp(file, 20, 20, [](int x, int y) {
    if (x == 0 || y == 0 || x == 19 || y == 19) return RGB(255, 0, 0);
    return x == y ? RGB(0, 0, 255) : RGB(0xC0, 0xC0, 0xC0);
  });
  FN_ToolBarShowText(tb_, 1);
  const int text_width = tb_->button_width;
  const struct {
    const char* name;
    bool runtime;
  } kNames[] = {{"Exit!", false}, {"help!", false}, {file.c_str(), false}, {"Nosuch!", false},
                {"nosuch.bmp", false}, {"Nosuch!", true}};
  DibCanvas c(4 + 27 * 6, 30, kPaper);
  int x = 4;
  for (const auto& k : kNames) {
    if (k.runtime) tb_->runtime = C;
    FN_ToolItemDrawStock(tb_, c.dc, x, 4, k.name);
    tb_->runtime = nullptr;
    x += 27;
  }
  EXPECT_TRUE(matches(c, "toolstock_drawn"));
  EXPECT_TRUE(FN_ToolBarTextMode(tb_)) << "text mode back on";
  EXPECT_EQ(text_width, tb_->button_width) << "its metrics back";
  EXPECT_EQ(nullptr, FN_ResCacheFind(C, FN_RES_BITMAP3D, "NotFound!")) << "the cache's picture let go";

  const uint32_t face = DibCanvas::rgb(GetSysColor(COLOR_BTNFACE));
  const struct {
    int at;
    const char* bits;  // the placeholder's id bits
  } kLooks[] = {{0, "wwkkkkkkwkkw"}, {1, "wwkkkkkkwkww"}, {5, "wwwww??wwwww"}};  // 1014, 1012, NotFound! (a red cross)
  for (const auto& l : kLooks) {
    SCOPED_TRACE(kNames[l.at].name);
    const int left = 4 + 27 * l.at;
    EXPECT_EQ(face, c.at(left, 4));
    EXPECT_EQ(face, c.at(left + 22, 4 + 21));
    EXPECT_EQ(DibCanvas::rgb(kPaper), c.at(left + 23, 4)) << "the size without texts";
    EXPECT_EQ(l.bits, id_bits(c, left + 3, 4 + 3));
  }
  // The file: cut to the picture area.
  const int left = 4 + 27 * 2;
  EXPECT_EQ(0xFF0000u, c.at(left + 3, 4 + 3));
  EXPECT_EQ(0x0000FFu, c.at(left + 3 + 15, 4 + 3 + 15));
  EXPECT_EQ(face, c.at(left + 3 + 15, 4 + 3 + 14));
  EXPECT_EQ(face, c.at(left + 3 + 16, 4 + 3 + 16)) << "not past the picture area";
  // Names that load nothing outside the runtime: the face alone.
  for (int at : {3, 4}) {
    const RECT button{4 + 27 * at, 4, 4 + 27 * at + 23, 4 + 22};
    EXPECT_EQ(0, c.count(button, GetSysColor(COLOR_BTNFACE), false)) << kNames[at].name;
  }

  // A file's grey shades take the present 3D colours.
  ThreeDColoursKept kept;
  const COLORREF now[3] = {RGB(0, 0, 0x80), RGB(0xA0, 0xC0, 0xE0), RGB(0xF0, 0xF0, 0x80)};
  ASSERT_TRUE(ThreeDColoursKept::set(now));
  FN_ToolBarMakeFaces(tb_);
  DibCanvas recoloured(30, 30, kPaper);
  FN_ToolItemDrawStock(tb_, recoloured.dc, 0, 0, file.c_str());
  EXPECT_EQ(DibCanvas::rgb(now[1]), recoloured.at(3 + 5, 3 + 3)) << "the file's face grey";
  EXPECT_EQ(0xFF0000u, recoloured.at(3, 3)) << "its red as it is";
  EXPECT_EQ(DibCanvas::rgb(now[1]), recoloured.at(1, 1)) << "on the face of the colours now";
}

namespace {

// What a window heard of the message WM_USER + 7: its first parameter and
// the text of its second.
struct Heard {
  WPARAM wparam;
  std::string name;
};
std::vector<Heard> g_heard;
LRESULT CALLBACK listener_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 7) g_heard.push_back({wp, (const char*)lp});
  return DefWindowProcA(w, m, wp, lp);
}

}  // namespace

TEST_F(StockButtons, TheStockNamesAreSentToAWindowInOrder) {
  std::vector<Heard>& heard = g_heard;
  heard.clear();
  WNDCLASSA wc{};
  wc.lpfnWndProc = listener_proc;
  wc.lpszClassName = "stocklistener";
  RegisterClassA(&wc);
  HWND listener = CreateWindowExA(0, "stocklistener", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  int32_t count = 0;
  const FN_RESTABLE_ENTRY* names = FN_ResGetBitmapTable(&count);
  ASSERT_GT(count, 100);
  EXPECT_EQ(count + 1, FN_ToolItemListStock(nullptr, listener, WM_USER + 7));
  ASSERT_EQ((size_t)count, heard.size());
  for (int32_t i = 0; i < count; ++i) {
    EXPECT_EQ(0u, heard[i].wparam);
    EXPECT_EQ(names[i].name, heard[i].name) << i;
  }
  EXPECT_EQ("NotFound!", heard[0].name);
  // A list box fills with them, as a design tool's does.
  HWND list = CreateWindowExA(0, "listbox", "", WS_CHILD, 0, 0, 100, 100, frame_, nullptr, nullptr, nullptr);
  EXPECT_EQ(count + 1, FN_ToolItemListStock(tb_, list, LB_ADDSTRING));
  EXPECT_EQ(count, (int32_t)SendMessageA(list, LB_GETCOUNT, 0, 0));
  char text[64] = "";
  SendMessageA(list, LB_GETTEXT, 7, (LPARAM)text);
  EXPECT_STREQ(names[7].name, text);
  DestroyWindow(list);
  DestroyWindow(listener);
  UnregisterClassA("stocklistener", nullptr);
}

// The image browser over the window layer's own table draws its buttons
// with the manager's painter: the normal "Exit!" button as the design
// tool's up button of its bitmap, the selected one as the pressed one.
TEST_F(StockButtons, TheImageBrowserDrawsItsButtonsAsTheToolbarDoes) {
  // Five buttons a row, three rows; "Exit!" is the eighth name.
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  HWND browser = CreateWindowExA(0, SH_IMAGEBROWSER_CLASS, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 10, 10,
                                 4 + 5 * 23 + 4 + bar, 3 * 26, frame_, (HMENU)5, nullptr, nullptr);
  ASSERT_NE(nullptr, browser);
  ASSERT_STREQ("Exit!", FN_ResGetBitmapName(7));
  ASSERT_EQ(1, shImageBrowserInit(C->pool, tb_, C, browser, "exit!"));
  InvalidateRect(browser, nullptr, TRUE);
  RECT r;
  GetWindowRect(browser, &r);
  DibCanvas shot(r.right - r.left, r.bottom - r.top);
  capture(browser, shot);
  EXPECT_TRUE(matches(shot, "toolstock_browser"));

  const int x = 4 + 2 * 23, y = 26 + 2;  // column 2, row 1
  std::unique_ptr<DibCanvas> pressed = palette_button(1015), up = palette_button(1012);
  ASSERT_TRUE(pressed && up);
  for (int j = 0; j < 22; ++j)
    for (int i = 0; i < 23; ++i) {
      ASSERT_EQ(pressed->at(i, j), shot.at(x + i, y + j)) << "selected Exit! " << i << ", " << j;
      ASSERT_EQ(up->at(i, j), shot.at(x - 23 + i, y + j)) << "Help! " << i << ", " << j;
    }
  DestroyWindow(browser);
  EXPECT_EQ(nullptr, FN_ResCacheFind(C, FN_RES_BITMAP, "Exit!")) << "the browser let its pictures go";
}
