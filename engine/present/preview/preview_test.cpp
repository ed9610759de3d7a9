// Print preview: the sheet set up from the printer, drawn with its rulers
// and blue margin frame (against reference pictures), fitted into the
// window, its margins dragged with the mouse, and the page moves of the
// preview over the sheet it sets up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "command_output.h"
#include "core/api/rzwindow.h"
#include "kvplat_input.h"
#include "kvrzentries.h"
#include "png_golden.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzpreview.h"
#include "prprint.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"

namespace {

constexpr uint32_t kBlue = 0x0000FF, kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr uint16_t kPrintMarginChange = 0x919;
constexpr UINT kScrollNextPage = 1318;

std::vector<uint16_t>& notices() {
  static std::vector<uint16_t> codes;
  return codes;
}

LRESULT CALLBACK host_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND) notices().push_back(HIWORD(wp));
  return DefWindowProcA(w, m, wp, lp);
}

// 60 rows of 20 pixels under a 20-pixel header, in pixel units.
std::string source(int rows = 60) {
  std::string data;
  for (int r = 0; r < rows; ++r) data += (r ? ", \"" : "\"") + std::to_string(r) + "\"";
  return "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=20)\r\nsummary(height=0)\r\n"
         "footer(height=0)\r\ndetail(height=20)\r\ntable(column=(type=char(10) name=t dbname=\"t\"))\r\n"
         "column(band=detail id=1 name=t x=\"10\" y=\"2\" width=\"200\" height=\"16\" color=\"0\" font.face=\"Arial\" "
         "font.height=\"-10\" font.weight=\"400\" background.mode=\"1\")\r\ndata(" +
         data + ")\r\n";
}

// The printer's page as its own device context tells it, in screen
// pixels at 96 dpi.
struct Sheet {
  int dpi, horzres, vertres, offset_x, offset_y, physical_w, physical_h;
  Sheet() {
    HDC ic = CreateICA("WINSPOOL", "KV PDF", nullptr, nullptr);
    dpi = GetDeviceCaps(ic, LOGPIXELSX);
    horzres = GetDeviceCaps(ic, HORZRES);
    vertres = GetDeviceCaps(ic, VERTRES);
    offset_x = GetDeviceCaps(ic, PHYSICALOFFSETX);
    offset_y = GetDeviceCaps(ic, PHYSICALOFFSETY);
    physical_w = GetDeviceCaps(ic, PHYSICALWIDTH);
    physical_h = GetDeviceCaps(ic, PHYSICALHEIGHT);
    DeleteDC(ic);
  }
  int screen(int printer_pixels) const { return printer_pixels * 96 / dpi; }
};

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    // The PDF printer installed and the default, as a fresh machine has
    // none.
    ASSERT_TRUE(WriteProfileStringA("devices", "KV PDF", "kvpdf,FILE:"));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", "KV PDF,kvpdf,FILE:"));
    ASSERT_EQ(1, PRP_SetPrinter(const_cast<char*>("KV PDF")));
  }
  void make(int width, int height, DWORD style = 0, int rows = 60, const std::string& text = "") {
    static const bool registered = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = host_proc;
      wc.lpszClassName = "preview_test_host";
      RegisterClassA(&wc);
      return true;
    }();
    (void)registered;
    char error[RZ_COMPILE_ERROR_SIZE] = {};
    in_ = static_cast<RZ_INSTANCE*>(rzCompile((text.empty() ? source(rows) : text).c_str(), error, nullptr, 0));
    ASSERT_NE(in_, nullptr) << error;
    host_ = CreateWindowExA(0, "preview_test_host", "host", WS_POPUP | WS_VISIBLE, 0, 0, width + 40, height + 40,
                            nullptr, nullptr, nullptr, nullptr);
    window_ = rzCreateWindow(nullptr, "control", WS_CHILD | WS_VISIBLE | style, 0, 0, width, height, host_,
                             reinterpret_cast<HMENU>(5), nullptr, in_);
    ASSERT_TRUE(window_);
    rzSetEventFlags(window_, 0xFFFFFFFFu, 0xFFFFFFFFu);
    RECT client{};
    GetClientRect(window_, &client);
    SendMessageA(window_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    notices().clear();
  }
  void TearDown() override {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    if (host_) DestroyWindow(host_);
  }
  std::string modify(const std::string& text) {
    char* error = rzModify(window_, text.c_str());
    std::string out = error ? error : "";
    rzStgFree(window_, error);
    return out;
  }
  std::string describe(const std::string& text) {
    char* answer = rzDescribe(window_, text.c_str());
    std::string out = answer ? answer : "(null)";
    rzStgFree(window_, answer);
    return out;
  }
  // The window painted whole into the canvas.
  void paint(DibCanvas& canvas) {
    InvalidateRect(window_, nullptr, TRUE);
    SendMessageA(window_, WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc), 0);
  }
  std::string golden(const char* name) const { return std::string(KV_SOURCE_DIR) + "/testdata/" + name; }
  std::string out(const char* name) const {
    return std::string(::testing::TempDir()) + name;
  }

  RZ_INSTANCE* in_ = nullptr;
  HWND host_ = nullptr, window_ = nullptr;
};

TEST(PreviewRulers, TicksAreLongestAtWholeUnitsAndShortestBetween) {
  struct Case {
    int index, metric, length;
  } cases[] = {
      // An 18-pixel ruler: 15 at an inch or a centimetre, the base of 13
      // scaled by 15, 12, 9 or 6 sixteenths between.
      {0, 0, 15}, {16, 0, 15}, {8, 0, 12}, {4, 0, 9}, {12, 0, 9}, {2, 0, 7}, {1, 0, 4}, {15, 0, 4},
      {0, 1, 15}, {10, 1, 15}, {5, 1, 9},  {15, 1, 9}, {3, 1, 4},  {9, 1, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(c.length, rzRulerTickLength(18, c.index, c.metric)) << c.index << "/" << c.metric;
}

TEST_F(Preview, TheSheetIsThePrintersPageWithRulersAroundIt) {
  make(420, 320);
  const Sheet sheet;
  ASSERT_GT(sheet.dpi, 96);
  EXPECT_EQ("no", describe("rowscriber.print.preview"));
  EXPECT_EQ("", modify("rowscriber.print.margin.left=48 rowscriber.print.margin.top=24 "
                       "rowscriber.print.preview=yes"));
  EXPECT_EQ("yes", describe("rowscriber.print.preview"));
  EXPECT_EQ(sheet.dpi, in_->device_dpi_x);
  const int off_x = sheet.screen(sheet.offset_x), off_y = sheet.screen(sheet.offset_y);
  const int page_w = sheet.screen(sheet.horzres), page_h = sheet.screen(sheet.vertres);
  const int off_r = std::max(0, sheet.screen(sheet.physical_w) - off_x - page_w);
  const int off_b = std::max(0, sheet.screen(sheet.physical_h) - off_y - page_h);
  EXPECT_EQ(page_w + off_x + off_r, in_->page_width);
  EXPECT_EQ(page_h + off_y + off_b, in_->page_height);
  // The margins are measured from the sheet's edge; the printable height
  // (printer pixels) is the page's less the header and the margins.
  const int left = sheet.screen(std::max(0, 48 * sheet.dpi / 96 - sheet.offset_x)) + off_x;
  EXPECT_EQ(left, in_->preview_margin_left);
  const int top_printer = std::max(0, 24 * sheet.dpi / 96 - sheet.offset_y);
  // (A list of bands counts one pixel per band besides their heights.)
  EXPECT_EQ(sheet.vertres - top_printer - (20 * sheet.dpi / 96 + 1), in_->printable_page_height);

  // Rulers of 18 pixels at 96 dpi widen the sheet by two and move the
  // margins in by one.
  EXPECT_EQ("", modify("rowscriber.print.preview.rulers=yes"));
  EXPECT_EQ("yes", describe("rowscriber.print.preview.rulers"));
  EXPECT_EQ(18, rzRulerThickness(in_, 1));
  EXPECT_EQ(18, rzRulerThickness(in_, 0));
  EXPECT_EQ(page_w + off_x + off_r + 36, in_->page_width);
  EXPECT_EQ(left + 18, in_->preview_margin_left);

  // Preview off gives the screen back its resolution and no margins.
  EXPECT_EQ("", modify("rowscriber.print.preview=no"));
  EXPECT_EQ(96, in_->device_dpi_x);
  EXPECT_EQ(0, in_->preview_margin_left);
  EXPECT_EQ("!", describe("rowscriber.print.preview.ruler"));
}

TEST_F(Preview, ZoomMinusOneFitsTheSheetWithItsRulersIntoTheWindow) {
  make(420, 320);
  EXPECT_EQ("", modify("rowscriber.print.margin.left=48 rowscriber.print.margin.right=48 "
                       "rowscriber.print.margin.top=48 rowscriber.print.margin.bottom=48 "
                       "rowscriber.print.preview.rulers=yes rowscriber.print.preview.zoom=-1 "
                       "rowscriber.print.preview=yes"));
  EXPECT_GT(in_->preview_zoom, 0);
  EXPECT_LT(in_->preview_zoom, 100);
  EXPECT_EQ(std::to_string(in_->preview_zoom), describe("rowscriber.print.preview.zoom"));
  EXPECT_LE(in_->page_width, in_->usable_width);
  EXPECT_LE(in_->page_height, in_->client_height);
  DibCanvas canvas(420, 320);
  paint(canvas);
  // The sheet's black edge just inside the rulers, its margins framed in
  // blue.
  EXPECT_EQ(kBlack, canvas.bits[18 * 420 + 18] & 0xFFFFFF);
  const int frame_x = in_->preview_margin_left, frame_y = in_->preview_margin_top;
  EXPECT_EQ(kBlue, canvas.bits[(frame_y + 10) * 420 + frame_x] & 0xFFFFFF);
  EXPECT_EQ(kBlue, canvas.bits[frame_y * 420 + frame_x + 10] & 0xFFFFFF);
  EXPECT_TRUE(compare_png(canvas, golden("fit_rulers.png"), out("fit_rulers")));

  // Zoom 0 shows the sheet at its own size again.
  EXPECT_EQ("", modify("rowscriber.print.preview.zoom=0"));
  EXPECT_EQ(0, in_->preview_zoom);
  EXPECT_GT(in_->page_height, in_->client_height);
}

TEST_F(Preview, WithoutRulersTheSheetAndItsMarginFrameAreDrawnAtFullSize) {
  make(300, 200);
  EXPECT_EQ("", modify("rowscriber.print.margin.left=60 rowscriber.print.margin.top=40 rowscriber.print.preview=yes"));
  EXPECT_EQ(0, rzRulerThickness(in_, 1));
  DibCanvas canvas(300, 200);
  paint(canvas);
  EXPECT_EQ(kBlue, canvas.bits[(in_->preview_margin_top + 50) * 300 + in_->preview_margin_left] & 0xFFFFFF);
  EXPECT_TRUE(compare_png(canvas, golden("plain.png"), out("plain")));
}

TEST_F(Preview, TheNoMarginsStyleDrawsNoFrameAndNoRulers) {
  make(300, 200, 0x100);
  EXPECT_EQ("", modify("rowscriber.print.margin.left=60 rowscriber.print.preview.rulers=yes rowscriber.print.preview=yes"));
  EXPECT_EQ(0, rzRulerThickness(in_, 1));
  DibCanvas canvas(300, 200);
  paint(canvas);
  for (int i = 0; i < 300 * 200; ++i) ASSERT_NE(kBlue, canvas.bits[i] & 0xFFFFFF) << i % 300 << "," << i / 300;
}

TEST_F(Preview, DraggingAMarginMarkSetsTheMarginAndTellsTheHost) {
  make(420, 320);
  EXPECT_EQ("", modify("rowscriber.print.margin.left=48 rowscriber.print.margin.right=48 "
                       "rowscriber.print.margin.top=48 rowscriber.print.margin.bottom=48 "
                       "rowscriber.print.preview.rulers=yes rowscriber.print.preview.zoom=-1 "
                       "rowscriber.print.preview=yes"));
  const int32_t zoom = in_->preview_zoom;
  ASSERT_GT(zoom, 0);
  // Each mark is dragged 20 pixels into the sheet. The new margin is
  // measured from the sheet's edge inside the 18-pixel ruler, without the
  // zoom; the left and top ones count the guide line's pixel too.
  struct Case {
    const char* side;
    bool across;
    int32_t (*mark)(const RZ_INSTANCE*);
    int32_t (*margin)(const RZ_INSTANCE*, int32_t at);
  } cases[] = {
      {"left", true, [](const RZ_INSTANCE* in) { return int32_t{in->preview_margin_left}; },
       [](const RZ_INSTANCE*, int32_t x) { return x - 18 + 1; }},
      {"right", true, [](const RZ_INSTANCE* in) { return in->page_width - in->preview_margin_right; },
       [](const RZ_INSTANCE* in, int32_t x) { return in->page_width - x - 18; }},
      {"top", false, [](const RZ_INSTANCE* in) { return int32_t{in->preview_margin_top}; },
       [](const RZ_INSTANCE*, int32_t y) { return y - 18 + 1; }},
      {"bottom", false, [](const RZ_INSTANCE* in) { return in->page_height - in->preview_margin_bottom; },
       [](const RZ_INSTANCE* in, int32_t y) { return in->page_height - y - 18; }},
  };
  for (const Case& c : cases) {
    notices().clear();
    const int32_t at = c.mark(in_);
    const int32_t inward = c.side[0] == 'l' || c.side[0] == 't' ? 20 : -20;
    const int32_t end = at + inward;
    const int32_t want = c.margin(in_, end) * 100 / zoom;
    POINT from = c.across ? POINT{at, 5} : POINT{5, at};
    ClientToScreen(window_, &from);
    kvplat_input_mouse_move(from.x, from.y);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
    kvplat_input_mouse_move(from.x + (c.across ? inward / 2 : 0), from.y + (c.across ? 0 : inward / 2));
    kvplat_input_mouse_move(from.x + (c.across ? inward : 0), from.y + (c.across ? 0 : inward));
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    EXPECT_EQ(std::to_string(want), describe(std::string("rowscriber.print.margin.") + c.side)) << c.side;
    EXPECT_EQ(1, std::count(notices().begin(), notices().end(), kPrintMarginChange)) << c.side;
    EXPECT_FALSE(in_->state2 & 0x00200000u) << c.side << ": the drag ended";
    // The page was set up again: the mark moved with the margin.
    EXPECT_NEAR(end, c.mark(in_), 2) << c.side;
  }
}

TEST_F(Preview, ThePagesOfTheSheetPageOnAndTheTipNamesThem) {
  make(420, 320, WS_VSCROLL);
  EXPECT_EQ("", modify("rowscriber.print.margin.top=48 rowscriber.print.margin.bottom=48 rowscriber.print.preview=yes"));
  // 60 rows of 20 pixels (62.5 printer pixels) on a printable height of
  // the page less the header and the margins.
  ASSERT_GT(in_->page_last, 0) << "the layout made more than one page";
  const RZ_PAGE_RECORD& first = in_->pages[0];
  const int rows_per_page = (in_->printable_page_height) / (20 * in_->device_dpi_y / 96);
  EXPECT_EQ(rows_per_page - 1, first.last_row);
  SendMessageA(window_, kScrollNextPage, 0, 0);
  EXPECT_EQ(1, in_->preview_record);
  EXPECT_EQ(rows_per_page, in_->row_store->firstVisible);
  EXPECT_EQ(std::to_string(rows_per_page + 1), describe("rowscriber.firstrowonpage"));
  // An expression's value at a row (from 1); a request without its comma
  // is not answered.
  EXPECT_EQ("2", describe("evaluate('t', 3)"));
  EXPECT_EQ("41", describe("evaluate(\"t + '1'\", 5)"));
  EXPECT_EQ("!", describe("evaluate('t' 1)"));
  // The thumb dragged names the page it reaches.
  SendMessageA(window_, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
  ASSERT_TRUE(in_->page_tip);
  char tip[32] = "";
  GetWindowTextA(in_->page_tip, tip, sizeof tip);
  EXPECT_STREQ("Page: 1", tip);
  SendMessageA(window_, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

}  // namespace

namespace {

TEST_F(Preview, AChildControlIsAnsweredOnlyForAReportObject) {
  make(300, 200);
  constexpr UINT kGetChild = 1355;
  // The detail column is no report object; an unknown name is none.
  EXPECT_EQ(0, SendMessageA(window_, kGetChild, 0, reinterpret_cast<LPARAM>("T")));
  EXPECT_EQ(0, SendMessageA(window_, kGetChild, 0, reinterpret_cast<LPARAM>("nothing")));
  EXPECT_EQ(0, SendMessageA(window_, kGetChild, 0, 0));
  EXPECT_EQ(60, in_->row_store->primaryCount) << "no row is added for what is no report";
}

}  // namespace

namespace {

TEST_F(Preview, PrintingFromPreviewPrintsItsPagesAndShowsTheSameSheetAgain) {
  make(420, 320);
  const std::string path = ::testing::TempDir() + "preview_print.pdf";
  unlink(path.c_str());
  EXPECT_EQ("", modify("rowscriber.print.margin.left=48 rowscriber.print.margin.top=48 "
                       "rowscriber.print.margin.bottom=48 rowscriber.print.preview.rulers=yes "
                       "rowscriber.print.preview.zoom=50 rowscriber.print.preview=yes "
                       "rowscriber.print.filename=\"" + path + "\""));
  const int32_t pages = in_->page_last + 1;
  ASSERT_GT(pages, 1);
  const int16_t left = in_->preview_margin_left, zoom = in_->preview_zoom;
  const int32_t width = in_->page_width, printable = in_->printable_page_height;
  EXPECT_EQ(path, describe("rowscriber.print.filename"));
  EXPECT_EQ(0, SendMessageA(window_, 1303, 0, 0));
  // The printed document has the pages the preview showed.
  const std::string info = kvtest::CommandOutput("pdfinfo '" + path + "'");
  const size_t at = info.find("Pages:");
  ASSERT_NE(std::string::npos, at) << info;
  EXPECT_EQ(pages, atoi(info.c_str() + at + 6)) << info;
  EXPECT_TRUE(in_->state1 & RZ_SF1_PRINT_PREVIEW);
  EXPECT_EQ(left, in_->preview_margin_left);
  EXPECT_EQ(zoom, in_->preview_zoom);
  EXPECT_EQ(width, in_->page_width);
  EXPECT_EQ(printable, in_->printable_page_height);
  unlink(path.c_str());
}

}  // namespace

namespace {

TEST_F(Preview, NewspaperColumnsShowTheNextPageOneColumnWidthFurtherRight) {
  make(620, 320, 0, 150);
  constexpr UINT kScrollPriorPage = 1319;
  EXPECT_EQ("", modify("rowscriber.print.preview=yes"));
  ASSERT_GT(in_->page_last, 1);
  const int left = in_->preview_margin_left, top = in_->preview_margin_top;
  // The second page alone, in the sheet's only column.
  SendMessageA(window_, kScrollNextPage, 0, 0);
  ASSERT_EQ(1, in_->preview_record);
  DibCanvas second(620, 320);
  paint(second);
  SendMessageA(window_, kScrollPriorPage, 0, 0);
  ASSERT_EQ(0, in_->preview_record);
  // Two columns of 250 pixels: the first page, then the second beside it.
  EXPECT_EQ("", modify("rowscriber.print.columns=2 rowscriber.print.columns.width=250"));
  DibCanvas both(620, 320);
  paint(both);
  int inked = 0;
  for (int y = top + 1; y < 320; ++y)
    for (int x = 5; x < 200; ++x) {
      const uint32_t want = second.bits[y * 620 + left + x] & 0xFFFFFF;
      ASSERT_EQ(want, both.bits[y * 620 + left + 250 + x] & 0xFFFFFF) << x << "," << y;
      inked += want == kBlack;
    }
  EXPECT_GT(inked, 100) << "the second page's rows are there";
  EXPECT_EQ(0, in_->preview_record) << "the view is put back";
  EXPECT_EQ(0, in_->print_column);
}

}  // namespace

namespace {

TEST_F(Preview, MetricObjectsGetRulersInCentimetres) {
  // Thousandths of a centimetre: a 5 mm header over rows of 5 mm.
  make(420, 320, 0, 0,
       "release 7;\r\nrowscriber(units=3 processing=0)\r\nheader(height=500)\r\nsummary(height=0)\r\n"
       "footer(height=0)\r\ndetail(height=500)\r\ntable(column=(type=char(10) name=t dbname=\"t\"))\r\n"
       "column(band=detail id=1 name=t x=\"200\" y=\"50\" width=\"5000\" height=\"400\" color=\"0\" "
       "font.face=\"Arial\" font.height=\"-10\" font.weight=\"400\" background.mode=\"1\")\r\n"
       "data(\"a\", \"b\", \"c\")\r\n");
  EXPECT_EQ("", modify("rowscriber.print.margin.left=2000 rowscriber.print.margin.top=1500 "
                       "rowscriber.print.preview.rulers=yes rowscriber.print.preview.zoom=60 "
                       "rowscriber.print.preview=yes"));
  EXPECT_EQ(60, in_->preview_zoom);
  DibCanvas canvas(420, 320);
  paint(canvas);
  EXPECT_TRUE(compare_png(canvas, golden("metric.png"), out("metric")));
}

}  // namespace
