/*
 * Runs the modal colour chooser against scripted clicks and typing, and checks the colour, the
 * custom cells and the error code that come back. Most tests go through choose, which fills a
 * record, sets up the script and then makes the blocking call. A script without a cancel step ends
 * in OK. Steps that look at the open dialog write into locals of the test, which are compared once
 * the call has returned.
 */
#include <gtest/gtest.h>

#include "comdlg_fixture.h"

namespace {

using kvtest::click;
using kvtest::look;
using kvtest::Script;
using kvtest::type;

// Equal to none of the basic or custom cells, so finding it in the result shows that the initial
// value survived.
constexpr COLORREF kUnset = 0x00ABCDEF;

struct Picked {
  BOOL ok;
  COLORREF result;
  COLORREF custom[16];
};

// Custom cell i starts as the grey RGB(i, i, i), so that each cell can be told from the others.
// The script has to exist before ChooseColorA is called, because that call does not return until
// the dialog is closed.
Picked choose(DWORD flags, COLORREF initial, std::vector<kvtest::Step> steps) {
  Picked r = {};
  for (int i = 0; i < 16; ++i) r.custom[i] = RGB(i, i, i);
  CHOOSECOLORA cc = {};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = initial;
  cc.lpCustColors = r.custom;
  cc.Flags = flags;
  Script script(std::move(steps));
  r.ok = ChooseColorA(&cc);
  r.result = cc.rgbResult;
  return r;
}

TEST(ChooseColor, TheColourTheResponderPicks) {
  const struct {
    const char* what;
    DWORD flags;
    std::vector<kvtest::Step> steps;
    BOOL ok;
    COLORREF result;
  } cases[] = {
      {"initial colour kept", CC_RGBINIT, {}, TRUE, kUnset},
      {"black without CC_RGBINIT", 0, {}, TRUE, 0},
      {"a basic cell", 0, {click(KVCC_BASIC_CELL(16))}, TRUE, RGB(255, 0, 0)},
      {"the last click counts", CC_RGBINIT, {click(KVCC_BASIC_CELL(16)), click(KVCC_BASIC_CELL(47))}, TRUE, RGB(255, 255, 255)},
      {"a custom cell", 0, {click(KVCC_CUSTOM_CELL(5))}, TRUE, RGB(5, 5, 5)},
      {"cancel keeps the record", CC_RGBINIT, {click(KVCC_BASIC_CELL(16)), kvtest::cancel()}, FALSE, kUnset},
      {"typed fields, kept to 255",
       CC_FULLOPEN,
       {type(COLOR_RED, "10"), type(COLOR_GREEN, "300"), type(COLOR_BLUE, "7")},
       TRUE,
       RGB(10, 255, 7)},
      {"a cell after typing", CC_FULLOPEN, {type(COLOR_RED, "10"), click(KVCC_BASIC_CELL(19))}, TRUE, RGB(0, 255, 0)},
  };
  for (const auto& c : cases) {
    // Each case starts from kUnset, so the row without CC_RGBINIT shows that the value is ignored
    // and black comes back.
    Picked r = choose(c.flags, kUnset, c.steps);
    EXPECT_EQ(r.ok, c.ok) << c.what;
    EXPECT_EQ(r.result, c.result) << c.what;
    EXPECT_EQ(CommDlgExtendedError(), 0u) << c.what;
  }
}

TEST(ChooseColor, AddWritesTheCustomCellChosen) {
  Picked r = choose(CC_FULLOPEN, 0,
                 {click(KVCC_CUSTOM_CELL(3)), type(COLOR_RED, "200"), type(COLOR_GREEN, "100"), type(COLOR_BLUE, "50"),
                  click(COLOR_ADD), click(KVCC_BASIC_CELL(0)), click(COLOR_ADD)});
  ASSERT_TRUE(r.ok);
  for (int i = 0; i < 16; ++i) {
    // The first "Add" fills cell 3 and moves the target on, so the second lands in cell 4 without
    // a click there. Basic cell 0 is 0xB2B2FF, which is red 0xFF, green 0xB2 and blue 0xB2.
    COLORREF want = i == 3 ? RGB(200, 100, 50) : i == 4 ? RGB(0xFF, 0xB2, 0xB2) : RGB(i, i, i);
    EXPECT_EQ(r.custom[i], want) << i;
  }
  // Cancel leaves the caller's colours as they were.
  Picked cancelled = choose(CC_FULLOPEN, 0, {click(KVCC_CUSTOM_CELL(3)), click(COLOR_ADD), kvtest::cancel()});
  EXPECT_FALSE(cancelled.ok);
  EXPECT_EQ(cancelled.custom[3], RGB(3, 3, 3));
}

TEST(ChooseColor, TheMixingPartOpensOnDemand) {
  const struct {
    DWORD flags;
    bool shown_at_start, shown_after_define;
  } cases[] = {
      {0, false, true},
      {CC_FULLOPEN, true, true},
      {CC_PREVENTFULLOPEN, false, false},
  };
  for (const auto& c : cases) {
    bool at_start = false, after = false;
    LONG narrow = 0, wide = 0;
    // The lambda copies the two pointers, not the values; the step writes through them while the
    // dialog is open, so the locals above must outlive the call.
    auto see = [](bool* shown, LONG* width) {
      return look([=](HWND dlg) {
        *shown = IsWindowVisible(GetDlgItem(dlg, COLOR_RED)) && IsWindowVisible(GetDlgItem(dlg, COLOR_ADD));
        RECT r;
        GetWindowRect(dlg, &r);
        *width = r.right - r.left;
      });
    };
    Picked r = choose(c.flags, 0, {see(&at_start, &narrow), click(COLOR_MIX), see(&after, &wide)});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(at_start, c.shown_at_start) << c.flags;
    EXPECT_EQ(after, c.shown_after_define) << c.flags;
    // The window grows only where Define really opens the part, which is the case with flags 0.
    EXPECT_EQ(wide > narrow, c.shown_after_define && !c.shown_at_start) << c.flags;
  }
}

TEST(ChooseColor, CellsShowTheirColours) {
  COLORREF basic = 0, custom = 0;
  auto pixel = [](HWND dlg, int id) {
    HWND cell = GetDlgItem(dlg, id);
    // Forces any pending paint now; otherwise GetPixel could read the cell before its colour is
    // drawn.
    UpdateWindow(cell);
    RECT r;
    GetClientRect(cell, &r);
    HDC dc = GetDC(cell);
    COLORREF c = GetPixel(dc, r.right / 2, r.bottom / 2);
    ReleaseDC(cell, dc);
    return c;
  };
  Picked r = choose(0, 0, {look([&](HWND dlg) {
                   basic = pixel(dlg, KVCC_BASIC_CELL(21));
                   custom = pixel(dlg, KVCC_CUSTOM_CELL(9));
                 })});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(basic, RGB(0, 0, 255));
  EXPECT_EQ(custom, RGB(9, 9, 9));
}

TEST(ChooseColor, AWrongRecordSizeFails) {
  CHOOSECOLORA cc = {};
  // The size is checked before a dialog is made, so this test needs no script.
  cc.lStructSize = sizeof cc - 4;
  EXPECT_FALSE(ChooseColorA(&cc));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE);
}

}  // namespace
