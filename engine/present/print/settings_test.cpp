// The print settings: Modify's ranges and Describe's answers, the page
// range text, the margins in printer pixels and the device mode the
// settings ask the printer for.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include "core/api/rzdrawing.h"
#include "print_fixture.h"

namespace {

using printtest::PrintTest;

// Adds nothing to PrintTest but a suite name. The tests set values through Modify or straight in
// the instance, then check them in Describe's text, the parsed page ranges, the preview margins or
// the DEVMODE built from them.
class Settings : public PrintTest {};

// Out of its range a setting either refuses the command or, for the
// settings that ignore such a value, keeps its value and the command
// succeeds.
TEST_F(Settings, ModifySetsWithinTheRangesAndDescribeReadsBack) {
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(1)));
  enum Outcome { kSet, kIgnored, kRefused };
  const struct {
    const char* path;
    const char* value;
    Outcome outcome;
    // The text Describe gives back, which can differ from the value set: "true" reads back as
    // "yes", and each quote inside the document name comes back with a ~ before it. It is null for
    // the other outcomes, which expect the earlier answer again.
    const char* answer;  // when set
  } cases[] = {
      {"print.orientation", "3", kSet, "3"},          {"print.orientation", "4", kRefused, nullptr},
      {"print.orientation", "'x'", kRefused, nullptr}, {"print.paper.size", "32000", kSet, "32000"},
      {"print.paper.size", "32001", kIgnored, nullptr}, {"print.paper.size", "'x'", kIgnored, nullptr},
      {"print.paper.source", "7", kSet, "7"},          {"print.paper.source", "-1", kIgnored, nullptr},
      {"print.copies", "2", kSet, "2"},                {"print.copies", "-1", kIgnored, nullptr},
      {"print.copies", "65536", kIgnored, nullptr},    {"print.quality", "4", kSet, "4"},
      {"print.quality", "5", kIgnored, nullptr},       {"print.color", "2", kSet, "2"},
      {"print.color", "3", kIgnored, nullptr},         {"print.duplex", "3", kSet, "3"},
      {"print.duplex", "4", kIgnored, nullptr},        {"print.scale", "75", kSet, "75"},
      {"print.scale", "-2", kIgnored, nullptr},        {"print.columns", "0", kIgnored, nullptr},
      {"print.columns", "2", kSet, "2"},               {"print.columns", "32001", kIgnored, nullptr},
      {"print.columns.width", "-1", kIgnored, nullptr}, {"print.columns.width", "250", kSet, "250"},
      {"print.page.rangeinclude", "2", kSet, "2"},     {"print.page.rangeinclude", "3", kRefused, nullptr},
      {"print.margin.right", "-5000", kSet, "-5000"},  {"print.margin.left", "'12'", kSet, "12"},
      {"print.margin.top", "'1x'", kRefused, nullptr}, {"print.collate", "yes", kSet, "yes"},
      {"print.prompt", "true", kSet, "yes"},           {"print.cliptext", "yes", kSet, "yes"},
      {"print.buttons", "no", kSet, "no"},             {"print.preview.buttons", "yes", kSet, "yes"},
      {"nouserprompt", "yes", kSet, "yes"},            {"print.collate", "maybe", kRefused, nullptr},
      {"print.documentname", "'Monthly \"A\"'", kSet, "Monthly ~\"A~\""},
      {"print.documentname", "5", kRefused, nullptr},  {"print.page.range", "'2,5,8-10'", kSet, "2,5,8-10"},
  };
  // The cases share one control and run in order, so an accepted value is what the next rejected
  // one must leave in place: quality 4 is set, then 5 is ignored and Describe still answers 4.
  // Moving a case can change what the checks after the loop find.
  for (const auto& c : cases) {
    const std::string before = describe(std::string("rowscriber.") + c.path);
    const std::string command = std::string("rowscriber.") + c.path + "=" + c.value;
    char* error = rzModify(window(), command.c_str());
    EXPECT_EQ(error != nullptr, c.outcome == kRefused) << command;
    if (error) rzStgFree(window(), error);
    EXPECT_EQ(describe(std::string("rowscriber.") + c.path), c.outcome == kSet ? c.answer : before) << command;
  }
  // The 2 set in the table has outlived the ignored -1 and 65536.
  EXPECT_EQ(in()->print.copies, 2);
  EXPECT_TRUE(in()->print_no_user_prompt);
  EXPECT_TRUE(in()->state2 & RZ_SF2_PRINT_COLLATE);
  // An ignored value goes on to the next command.
  char* error = rzModify(window(), "rowscriber.print.quality=9 rowscriber.print.copies=4");
  EXPECT_EQ(error, nullptr);
  if (error) rzStgFree(window(), error);
  // Quality 9 is out of range, so the table's 4 stays, while copies goes from 2 to 4 by the second
  // setting of the same command.
  EXPECT_EQ(in()->print.quality, 4);
  EXPECT_EQ(in()->print.copies, 4);
}

TEST_F(Settings, PageRangesByTheirText) {
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(1)));
  const struct {
    const char* text;
    int valid;
    // The pairs expected also when the text is invalid: those completed before the error. "4-" has
    // none, because its second number is missing before the pair is stored.
    std::vector<std::pair<int, int>> pairs;
  } cases[] = {
      {"", 1, {}},
      {"2,5,8-10", 1, {{2, 2}, {5, 5}, {8, 10}}},
      {"7", 1, {{7, 7}}},
      {"10-8", 1, {{10, 8}}},  // no check of the order
      {" 3 , 4 - 6 ", 1, {{3, 3}, {4, 6}}},
      {"2,5x", 0, {{2, 2}, {5, 5}}},
      {"1,,2", 0, {{1, 1}}},
      {"4-", 0, {}},
      {"x", 0, {}},
      {"1-2-3", 0, {{1, 2}}},
  };
  for (const auto& c : cases) {
    // Modify must accept malformed text such as "x" too, since modify() expects no error; it is
    // the parser that reports it as invalid.
    modify(std::string("rowscriber.print.page.range='") + c.text + "'");
    RZ_PAGE_RANGES r{};
    EXPECT_EQ(rzPageRangeParse(in(), &r), c.valid) << c.text;
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < r.count; ++i) got.emplace_back(r.pairs[i].first, r.pairs[i].last);
    EXPECT_EQ(got, c.pairs) << c.text;
    // An invalid text can leave an allocated array as well, so it is the pointer that decides the
    // release, not the result. Empty text leaves it null.
    if (r.pairs) kvstg_fee(in()->pool, r.pairs);
  }
}

// The printer's A4 sheet at 300 dpi keeps a 1/6-inch (50-pixel) border.
TEST_F(Settings, MarginsInPrinterPixelsLoseTheUnprintableBorder) {
  HDC dc = CreateDCA("kvpdf", "KV PDF", nullptr, nullptr);
  ASSERT_TRUE(dc);
  const int horz = GetDeviceCaps(dc, HORZRES), vert = GetDeviceCaps(dc, VERTRES);
  // The expected margins below are worked out with this border, so a different one would make them
  // meaningless.
  ASSERT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 50);
  const struct {
    int left, right, top, bottom;    // thousandths of an inch
    // Thousandths times 300 dpi, less the border: 1000 is 300 pixels and leaves 250, 500 is 150
    // and leaves 100. A margin of 100 is 30 pixels, less than the border, and becomes 0. With 5000
    // on both sides, 1450 pixels each would exceed the printable width, so both become 0.
    int want_l, want_r, want_t, want_b;  // printer pixels
  } cases[] = {
      {1000, 1000, 500, 500, 250, 250, 100, 100},
      {100, 100, 0, 0, 0, 0, 0, 0},  // inside the border
      // A negative right margin: a 5-inch area from the left margin.
      {1000, -5000, 1000, -2000, 250, horz - 250 - 1500, 250, vert - 250 - 600},
      {5000, 5000, 0, 0, 0, 0, 0, 0},  // nothing left across: dropped
  };
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(1), "margins"));
  // With this unit the margins count as thousandths of an inch. Together with the printer's
  // resolution and the printer flag set below, the instance converts as it does while printing.
  in()->units = 2;
  in()->device_dpi_x = in()->device_dpi_y = 300;
  in()->state1 |= RZ_SF1_PRINTER_DC;
  in()->zoom = 50;  // the display zoom does not count
  for (const auto& c : cases) {
    in()->print.margin_left = c.left;
    in()->print.margin_right = c.right;
    in()->print.margin_top = c.top;
    in()->print.margin_bottom = c.bottom;
    // The vertical extent comes before the horizontal one in this call.
    rzPrintMargins(in(), dc, vert, horz);
    EXPECT_EQ(in()->preview_margin_left, c.want_l) << c.left << " " << c.right;
    EXPECT_EQ(in()->preview_margin_right, c.want_r) << c.left << " " << c.right;
    EXPECT_EQ(in()->preview_margin_top, c.want_t) << c.top << " " << c.bottom;
    EXPECT_EQ(in()->preview_margin_bottom, c.want_b) << c.top << " " << c.bottom;
  }
  // The calls must leave the display zoom as it was, besides not using it for the margins.
  EXPECT_EQ(in()->zoom, 50);
  in()->state1 &= ~RZ_SF1_PRINTER_DC;
  in()->device_dpi_x = in()->device_dpi_y = 96;
  in()->style |= 0x100;
  rzPrintMargins(in(), dc, vert, horz);
  EXPECT_EQ(in()->preview_margin_left + in()->preview_margin_top, 0) << "the no-margins style";
  DeleteDC(dc);
}

TEST_F(Settings, TheDeviceModeCarriesTheSettings) {
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(1), "devmode"));
  const struct {
    const char* command;
    DWORD field;
    // The engine's numbers are not the DEVMODE's: orientation 1 asks for DMORIENT_LANDSCAPE, which
    // is 2, and duplex 2 for DMDUP_HORIZONTAL, which is 3. Passing a setting through unchanged
    // would fail here.
    short want;
    // A pointer to the member under test, so that one loop can check different fields of the mode.
    short DEVMODEA::*slot;
  } cases[] = {
      {"rowscriber.print.orientation=1", DM_ORIENTATION, DMORIENT_LANDSCAPE, &DEVMODEA::dmOrientation},
      {"rowscriber.print.orientation=2", DM_ORIENTATION, DMORIENT_PORTRAIT, &DEVMODEA::dmOrientation},
      {"rowscriber.print.duplex=1", DM_DUPLEX, DMDUP_SIMPLEX, &DEVMODEA::dmDuplex},
      {"rowscriber.print.duplex=2", DM_DUPLEX, DMDUP_HORIZONTAL, &DEVMODEA::dmDuplex},
      {"rowscriber.print.duplex=3", DM_DUPLEX, DMDUP_VERTICAL, &DEVMODEA::dmDuplex},
      {"rowscriber.print.paper.size=11", DM_PAPERSIZE, DMPAPER_A5, &DEVMODEA::dmPaperSize},
      {"rowscriber.print.color=2", DM_COLOR, DMCOLOR_MONOCHROME, &DEVMODEA::dmColor},
      // The driver answers the resolution of the quality asked for.
      {"rowscriber.print.quality=4", DM_PRINTQUALITY, 150, &DEVMODEA::dmPrintQuality},
      {"rowscriber.print.quality=1", DM_PRINTQUALITY, 600, &DEVMODEA::dmPrintQuality},
      {"rowscriber.print.scale=50", DM_SCALE, 50, &DEVMODEA::dmScale},
      {"rowscriber.print.copies=3 rowscriber.print.collate=no", DM_COPIES, 3, &DEVMODEA::dmCopies},
  };
  // Puts each setting the cases touch back to its neutral value, 0 or one copy, so that a mode
  // built afterwards comes from the case's own command alone.
  const std::string plain = "rowscriber.print.orientation=0 rowscriber.print.duplex=0 rowscriber.print.paper.size=0 "
                            "rowscriber.print.color=0 rowscriber.print.quality=0 rowscriber.print.scale=0 "
                            "rowscriber.print.copies=1";
  modify(plain);
  EXPECT_EQ(rzPrinterDevMode(in(), "KV PDF", 0), nullptr) << "no setting, no device mode";
  for (const auto& c : cases) {
    modify(plain);
    modify(c.command);
    DEVMODEA* dm = rzPrinterDevMode(in(), "KV PDF", 0);
    ASSERT_TRUE(dm) << c.command;
    // A DEVMODE member counts only when its bit in dmFields is set, so the value alone would not
    // be enough.
    EXPECT_TRUE(dm->dmFields & c.field) << c.command;
    EXPECT_EQ(dm->*c.slot, c.want) << c.command;
    EXPECT_STREQ(reinterpret_cast<const char*>(dm->dmDeviceName), "KV PDF");
    // The mode is allocated with malloc and belongs to the caller.
    free(dm);
  }
  // Labels without a label sheet: the paper is as long as the label rows
  // with their spacing and the top and bottom margins.
  modify(plain + " rowscriber.print.margin.top=10 rowscriber.print.margin.bottom=10");
  in()->presentation_style = RZ_STYLE_LABEL;
  in()->label.height = 100;
  in()->label.rows_spacing = 10;
  in()->label.rows = 3;
  in()->label.sheet = 0;
  DEVMODEA* labels = rzPrinterDevMode(in(), "KV PDF", 0);
  ASSERT_TRUE(labels);
  // Three rows of 100 + 10 pixels and two margins of 10 make 350 pixels; at 96 dpi that is 350 *
  // 254 / 96 = 926 tenths of a millimetre.
  EXPECT_EQ(labels->dmPaperLength, (110 * 3 + 20) * 254 / 96) << "tenths of a millimetre";
  free(labels);
  in()->label.sheet = 1;
  EXPECT_EQ(rzPrinterDevMode(in(), "KV PDF", 0), nullptr) << "a label sheet keeps its paper";
  // Leaves the label style, so that the following checks depend on the print settings alone.
  in()->presentation_style = 0;
  modify(plain + " rowscriber.print.copies=3 rowscriber.print.collate=yes");
  EXPECT_EQ(rzPrinterDevMode(in(), "KV PDF", 0), nullptr) << "collated copies are printed by the job";
  EXPECT_EQ(rzPrinterDevMode(in(), "KV Nowhere", 0), nullptr) << "no such printer";

  // The printer context follows: landscape swaps the printable extents.
  modify(plain);
  // The caller owns the returned context and deletes it. The call also fills in the instance's
  // printer names, which are checked below.
  HDC portrait = rzPrinterInfo(in(), 0);
  modify("rowscriber.print.orientation=1");
  HDC landscape = rzPrinterInfo(in(), 0);
  ASSERT_TRUE(portrait && landscape);
  EXPECT_EQ(GetDeviceCaps(portrait, HORZRES), GetDeviceCaps(landscape, VERTRES));
  EXPECT_GT(GetDeviceCaps(landscape, HORZRES), GetDeviceCaps(landscape, VERTRES));
  EXPECT_STREQ(in()->printer_device, "KV PDF");
  EXPECT_EQ(std::string(in()->printer_port), path_) << "the print file replaces the port";
  DeleteDC(portrait);
  DeleteDC(landscape);
}

TEST_F(Settings, TheHostsSetupRecordIsTakenForItsPrinterOnly) {
  ASSERT_NO_FATAL_FAILURE(open(printtest::report(1), "setup"));
  DEVMODEA setup{};
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterA(const_cast<LPSTR>("KV PDF"), &h, nullptr));
  // With mode 0 DocumentPropertiesA only returns the size needed, which may include the driver's
  // private data after the DEVMODEA. The buffer must therefore have that size rather than
  // sizeof(DEVMODEA).
  std::vector<char> defaults(DocumentPropertiesA(nullptr, h, const_cast<LPSTR>("KV PDF"), nullptr, nullptr, 0));
  DocumentPropertiesA(nullptr, h, const_cast<LPSTR>("KV PDF"), reinterpret_cast<DEVMODEA*>(defaults.data()), nullptr,
                      DM_OUT_BUFFER);
  ClosePrinter(h);
  memcpy(&setup, defaults.data(), sizeof setup);
  setup.dmOrientation = DMORIENT_LANDSCAPE;
  // The instance now points at a local variable, so the pointer is cleared at the end of the test,
  // before TearDown destroys the control.
  in()->printer_setup_mode = &setup;
  modify("rowscriber.print.scale=90");
  DEVMODEA* dm = rzPrinterDevMode(in(), "KV PDF", 0);
  ASSERT_TRUE(dm);
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE) << "the setup record's standard part";
  EXPECT_EQ(dm->dmScale, 90) << "the settings over it";
  free(dm);
  // Only the device name changes. The record still says landscape, so a portrait result shows that
  // it was left out, while the scale of 90 still causes a mode to be built.
  strcpy(reinterpret_cast<char*>(setup.dmDeviceName), "KV PNG");
  dm = rzPrinterDevMode(in(), "KV PDF", 0);
  ASSERT_TRUE(dm);
  EXPECT_EQ(dm->dmOrientation, DMORIENT_PORTRAIT) << "another printer's record is left out";
  free(dm);
  in()->printer_setup_mode = nullptr;
}

}  // namespace
