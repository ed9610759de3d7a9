// Printer DCs: what GetDeviceCaps answers for each page setting, the
// mapping modes at the printer's resolution, information contexts and
// ResetDCA.
#include "print_fixture.h"

namespace {

using kvprinttest::Choice;
using kvprinttest::printer_dc;
using kvprinttest::PrintRoot;

// Drives printer DCs through the public GDI calls and compares their answers with figures worked
// out from paper size and resolution. Each test first makes a PrintRoot, so that printers,
// settings and spool files live in a directory of its own, and then creates DCs from a Choice
// whose fields are merged over the printer's defaults. The later tests change a DC's state in
// steps, with resets, mapping modes, selected fonts and an open page, so the order of their calls
// is part of what they check.
TEST(PrinterDc, AnswersTheSheetOfItsSettings) {
  PrintRoot root;
  struct Case {
    const char* what;
    Choice choice;
    int dpi, width, height, border, horzsize, vertsize;
  } cases[] = {
      // A4 is 210 x 297 mm; the border is a sixth of an inch.
      {"A4 portrait", {}, 300, 2480, 3508, 50, 202, 289},
      {"A4 landscape", {DM_ORIENTATION, DMORIENT_LANDSCAPE}, 300, 3508, 2480, 50, 289, 202},
      {"high quality", {DM_PRINTQUALITY, 0, 0, DMRES_HIGH}, 600, 4961, 7016, 100, 202, 289},
      {"draft quality", {DM_PRINTQUALITY, 0, 0, DMRES_DRAFT}, 150, 1240, 1754, 25, 202, 289},
      // Letter is 8.5 x 11 inches.
      {"Letter", {DM_PAPERSIZE, 0, DMPAPER_LETTER}, 300, 2550, 3300, 50, 207, 271},
  };
  for (const Case& c : cases) {
    // The output kind must not affect the geometry, so both printers face the same figures. In the
    // draft row 210 mm at 150 dpi is 1240 pixels; less two borders of 25 that leaves 1190, or 202
    // mm.
    for (const char* printer : {"KV PDF", "KV PNG"}) {
      HDC dc = printer_dc(printer, c.choice);
      ASSERT_NE(dc, nullptr) << c.what;
      const struct {
        int index, want;
      } caps[] = {{TECHNOLOGY, DT_RASPRINTER},
                  {LOGPIXELSX, c.dpi},
                  {LOGPIXELSY, c.dpi},
                  {PHYSICALWIDTH, c.width},
                  {PHYSICALHEIGHT, c.height},
                  {PHYSICALOFFSETX, c.border},
                  {PHYSICALOFFSETY, c.border},
                  {HORZRES, c.width - 2 * c.border},
                  {VERTRES, c.height - 2 * c.border},
                  {HORZSIZE, c.horzsize},
                  {VERTSIZE, c.vertsize},
                  {BITSPIXEL, 24},
                  {NUMCOLORS, -1}};
      for (const auto& cap : caps) EXPECT_EQ(GetDeviceCaps(dc, cap.index), cap.want) << c.what << " " << cap.index;
      EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHDIB) << c.what;
      DeleteDC(dc);
    }
  }
  // Other DCs still answer for the screen.
  HDC mem = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(mem, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(GetDeviceCaps(mem, LOGPIXELSY), 96);
  DeleteDC(mem);
}

TEST(PrinterDc, IsMadeForInstalledPrintersOnly) {
  PrintRoot root;
  // A device name that matches no printer fails outright, even though a driver is given too.
  EXPECT_EQ(CreateDCA("WINSPOOL", "Elsewhere", "FILE:", nullptr), nullptr);
  EXPECT_EQ(CreateICA("WINSPOOL", "Elsewhere", "FILE:", nullptr), nullptr);
  // The device name decides; without one the driver argument names it.
  for (auto [driver, device] : {std::pair<const char*, const char*>{"WINSPOOL", "KV PNG"}, {"KV PDF", nullptr},
                                {nullptr, "kv pdf"}}) {
    // The null port and settings are part of the check: the DC then takes the printer's defaults.
    // The lower-case name shows that case does not matter.
    HDC dc = CreateDCA(driver, device, nullptr, nullptr);
    EXPECT_NE(dc, nullptr) << (device ? device : driver);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    DeleteDC(dc);
  }
  // DISPLAY is no printer; CreateICA hands back a screen DC for it before any printer is looked
  // up.
  HDC display = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(display, TECHNOLOGY), DT_RASDISPLAY);
  DeleteDC(display);
}

TEST(PrinterDc, MapsTheMetricAndEnglishModesAtItsResolution) {
  PrintRoot root;
  struct Case {
    int mode;
    POINT inch;  // one inch right and down in logical units
  } cases[] = {{MM_HIENGLISH, {1000, -1000}}, {MM_LOENGLISH, {100, -100}}, {MM_LOMETRIC, {254, -254}},
               {MM_HIMETRIC, {2540, -2540}}, {MM_TWIPS, {1440, -1440}}};
  // DMRES_HIGH stands for 600 dpi here, so each mode is tried at two resolutions.
  for (short quality : {(short)300, (short)DMRES_HIGH}) {
    HDC dc = printer_dc("KV PDF", {DM_PRINTQUALITY, 0, 0, quality});
    int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    for (const Case& c : cases) {
      SetMapMode(dc, c.mode);
      POINT p = c.inch;
      // The logical y is negative because these modes count upwards, while device y grows
      // downwards. In MM_LOMETRIC an inch is 254 tenths of a millimetre, so (254, -254) must land
      // on (300, 300) at 300 dpi.
      LPtoDP(dc, &p, 1);
      EXPECT_EQ(p.x, dpi) << c.mode;
      EXPECT_EQ(p.y, dpi) << c.mode;
    }
    DeleteDC(dc);
  }
}

TEST(PrinterDc, AnInformationContextAnswersButPrintsNothing) {
  PrintRoot root;
  DEVMODEA dm = kvprinttest::settings("KV PDF", {DM_ORIENTATION, DMORIENT_LANDSCAPE});
  HDC ic = CreateICA(nullptr, "KV PDF", "FILE:", &dm);
  ASSERT_NE(ic, nullptr);
  EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASPRINTER);
  // The landscape sheet is 3508 pixels wide, less two borders of 50.
  EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 3408);
  DOCINFOA di{sizeof di, "x", nullptr, nullptr, 0};
  // An information context has no page surface, so no document can start on it, and the refused
  // start must leave no spool file either.
  EXPECT_EQ(StartDocA(ic, &di), SP_ERROR);
  EXPECT_TRUE(kvprinttest::files_in(root.spool()).empty());
  DeleteDC(ic);
}

TEST(PrinterDc, ResetTakesNewSettingsBetweenPagesOnly) {
  PrintRoot root;
  HDC dc = printer_dc("KV PNG");
  DEVMODEA landscape = kvprinttest::settings("KV PNG", {DM_ORIENTATION, DMORIENT_LANDSCAPE});
  EXPECT_EQ(ResetDCA(dc, &landscape), dc);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3408);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 2380);
  DOCINFOA di{sizeof di, "reset", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  DEVMODEA draft = kvprinttest::settings("KV PNG", {DM_PRINTQUALITY, 0, 0, DMRES_DRAFT});
  // The DC is inside a page here, so the reset is refused and the resolution stays at 300 in the
  // next line.
  EXPECT_EQ(ResetDCA(dc, &draft), nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  ASSERT_GT(EndPage(dc), 0);
  // The page has ended but the document is still open, which is enough for the reset to be
  // accepted.
  EXPECT_EQ(ResetDCA(dc, &draft), dc);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 150);
  // The draft record names only the quality, so the orientation of the earlier reset survives:
  // 1754 pixels across at 150 dpi, less two borders of 25.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1754 - 50) << "still landscape";
  SetMapMode(dc, MM_HIENGLISH);
  POINT p{1000, 0};
  LPtoDP(dc, &p, 1);
  // The mapping must follow the reset as well: 1000 thousandths of an inch are now 150 pixels.
  EXPECT_EQ(p.x, 150);
  AbortDoc(dc);
  DeleteDC(dc);
}

// The height of the font a DC draws with, in its logical units.
int text_height(HDC dc) {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  return tm.tmHeight;
}

TEST(PrinterDc, ItsDefaultFontIsTwelvePointsWhateverTheMapping) {
  PrintRoot root;
  HDC dc = printer_dc("KV PDF");
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  // The stock font's face at 12 points in the printer's pixels.
  LOGFONTA lf{};
  GetObjectA(GetStockObject(DEVICE_DEFAULT_FONT), sizeof lf, &lf);
  // At 300 dpi this is -50; the negative sign asks for the character height without the internal
  // leading.
  lf.lfHeight = -MulDiv(12, dpi, 72);
  HFONT twelve = CreateFontIndirectA(&lf);
  SelectObject(dc, twelve);
  int pixels = text_height(dc);
  ASSERT_GT(pixels, 0);
  SelectObject(dc, GetStockObject(DEVICE_DEFAULT_FONT));
  EXPECT_EQ(text_height(dc), pixels);
  SetMapMode(dc, MM_HIENGLISH);
  // The font keeps its size on paper, so its height in thousandths of an inch is the pixel height
  // scaled by 1000 / dpi: 60 pixels at 300 dpi would read 200.
  EXPECT_EQ(text_height(dc), MulDiv(pixels, 1000, dpi));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  // MM_HIENGLISH is still set, so a height kept in logical units means thousandths of an inch and
  // comes out far smaller than the device font.
  EXPECT_LT(text_height(dc), pixels) << "other stock fonts keep their logical height";
  DeleteDC(dc);
  DeleteObject(twelve);
  // On the screen the device's default font is the stock font as it is.
  HDC mem = CreateCompatibleDC(nullptr);
  SelectObject(mem, GetStockObject(SYSTEM_FONT));
  int system = text_height(mem);
  SelectObject(mem, GetStockObject(DEVICE_DEFAULT_FONT));
  EXPECT_EQ(text_height(mem), system);
  DeleteDC(mem);
}

}  // namespace

namespace {

// The answers of setters and queries on a printer DC, the same whether a
// page is being recorded or not.
std::vector<long> answers(HDC dc) {
  std::vector<long> a;
  a.push_back(GetDeviceCaps(dc, TECHNOLOGY));
  // The setters come in pairs: the first returns what was there before, the second returns the
  // value just set and puts the usual default back. A second run therefore starts from the same
  // state and can be compared entry by entry.
  a.push_back(SetBkMode(dc, TRANSPARENT));
  a.push_back(SetBkMode(dc, OPAQUE));
  a.push_back((long)SetTextColor(dc, RGB(1, 2, 3)));
  a.push_back((long)SetTextColor(dc, 0));
  a.push_back(SetMapMode(dc, MM_LOMETRIC));
  a.push_back(SetMapMode(dc, MM_TEXT));
  a.push_back((long)SetTextAlign(dc, TA_BASELINE));
  a.push_back((long)SetTextAlign(dc, TA_TOP));
  a.push_back(SetROP2(dc, R2_NOT));
  a.push_back(SetROP2(dc, R2_COPYPEN));
  // The start value shows up in the answers if a call fails to fill the point; the two reads
  // should give (7, 8) and (5, 6).
  POINT p{-1, -1};
  SetViewportOrgEx(dc, 7, 8, nullptr);
  SetViewportOrgEx(dc, 0, 0, &p);
  a.insert(a.end(), {p.x, p.y});
  MoveToEx(dc, 5, 6, nullptr);
  MoveToEx(dc, 0, 0, &p);
  a.insert(a.end(), {p.x, p.y});
  TEXTMETRICA tm{};
  a.push_back(GetTextMetricsA(dc, &tm) ? tm.tmHeight : -1);
  RECT box{};
  a.push_back(GetClipBox(dc, &box));
  a.insert(a.end(), {box.right, box.bottom});
  return a;
}

}  // namespace

TEST(PrinterDc, AnswersInAPageAsOutsideIt) {
  PrintRoot root;
  for (const char* printer : {"KV PDF", "KV PNG"}) {
    HDC dc = printer_dc(printer);
    ASSERT_TRUE(dc);
    // Taken before the document starts, as the reference for the run inside the page. The checks
    // below make sure that it holds real answers, since two equally wrong runs would also match.
    std::vector<long> outside = answers(dc);
    EXPECT_EQ(outside[0], DT_RASPRINTER);
    EXPECT_EQ(outside[2], TRANSPARENT) << "the mode set before";
    EXPECT_EQ(outside[4], (long)RGB(1, 2, 3));
    EXPECT_EQ(outside[6], MM_LOMETRIC);
    std::string out = root.path() + "/answers";
    DOCINFOA di{sizeof di, "answers", out.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    // The page is being recorded now, and setters must still return the previous values and
    // queries still describe the printer.
    EXPECT_EQ(answers(dc), outside) << printer;
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
  }
}
