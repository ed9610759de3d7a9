// The colour well and the command palette: the well's geometry from the
// measured font, the swatch the item's colour selects, the none query and
// the custom colours of the profile, the choice told to the group window;
// the palette's entries from the registry values and its choice.
#include "dropdown_fixture.h"
#include "winreg.h"

namespace ddtest {
namespace {

using WellTest = DropDownTest;

// Works out the cell side anew with the same font and compares rectangles and window size with it,
// so a change to the margins or gaps in lay_out must be repeated here.
TEST_F(WellTest, SwatchesAreSizedByTheLargestLetterOfTheSmallFont) {
  HDC screen = GetDC(nullptr);
  LOGFONTA lf = {};
  lf.lfHeight = -(6 * GetDeviceCaps(screen, LOGPIXELSY) / 72);
  strcpy(lf.lfFaceName, "Small Fonts");
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(screen, font);
  int side = 0;
  // Stands for the loaded labels: 20 blanks, four system letters, three custom letters and the
  // none letter, 28 in all.
  for (char c : std::string(20, ' ') + "WTABCCCN") {
    SIZE e;
    GetTextExtentPoint32A(screen, &c, 1, &e);
    side = std::max({side, (int)e.cx, (int)e.cy});
  }
  SelectObject(screen, old);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  side += 6;
  WellCreateInfo r = well_record();
  ASSERT_NE(nullptr, open(KV_WELL_CLASS, &r));
  // Covers the first cell, the end of the first row, a cell inside the second row (5 is column 1,
  // row 1) and the last cell (27 is column 3, row 6).
  for (int i : {0, 3, 5, 27}) {
    const int x = 4 + i % 4 * (side + 4), y = 4 + i / 4 * (side + 4);
    const RECT want = {x, y, x + side, y + side};
    EXPECT_TRUE(EqualRect(&want, &state()->rects[i])) << "swatch " << i;
  }
  RECT win;
  GetWindowRect(popup(), &win);
  EXPECT_EQ(4 * side + 20, win.right - win.left);
  EXPECT_EQ(7 * side + 32, win.bottom - win.top);
  EXPECT_EQ(124, win.top);  // below the item
}

// Only the flag byte of a value above the RGB values is compared.
TEST_F(WellTest, TheItemsColourSelectsTheFirstSwatchOfItsValue) {
  // colour is what the item reports, written is what create puts back into the record, and
  // selected is the swatch index expected from it.
  struct Case {
    int32_t colour;
    uint32_t written;
    int selected;
  };
  // 0x40FFFFFF loses its RGB part and matches swatch 20. 0x123456 is a plain colour that no swatch
  // has, so it stays whole and selects 0. -1 reads as 0xFFFFFFFF, shrinks to 0xFF000000 and also
  // falls back to 0.
  const Case cases[] = {{0x0000FF, 0x0000FF, 5},          {0xA4A0A0, 0xA4A0A0, 19},
                        {0x01123456, 0x01000000, 24},     {0x40FFFFFF, 0x40000000, 20},
                        {0x20000000, 0x20000000, 27},     {0x123456, 0x123456, 0},
                        {-1, 0xFF000000u, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.colour);
    tb().colour = c.colour;
    WellCreateInfo r = well_record();
    ASSERT_NE(nullptr, open(KV_WELL_CLASS, &r));
    EXPECT_EQ(c.written, r.colour);
    EXPECT_EQ(c.selected, state()->selected);
    DestroyWindow(holder_);
  }
}

// The group window is asked first; a chosen swatch sets the item's colour,
// tells the group window the resolved value and closes the well.
TEST_F(WellTest, AChoiceResolvesTheSwatchAndTellsTheGroupWindow) {
  // color1 and color4 are set, while color2 is left out so that swatch 25 shows the default. 65280
  // is 0xFF00, which swatch 27 returns as 0x0100FF00 when none is withdrawn.
  ASSERT_TRUE(OS_UtilPutProfStr("colors", "color1", "255"));
  ASSERT_TRUE(OS_UtilPutProfStr("colors", "color4", "65280"));
  struct Case {
    int swatch;
    // The group window's answer to the none query; a nonzero one withdraws the none swatch.
    LRESULT none_answer;
    uint32_t value;
  };
  const Case cases[] = {
      {5, 0, 0x0000FF},
      {20, 0, 0x40000000u | GetSysColor(COLOR_WINDOW)},
      {23, 0, 0x04000000u | GetSysColor(COLOR_BTNFACE)},
      {24, 0, 0x010000FF},
      {25, 0, 0x01FFFFFF},  // the default of a missing key
      {27, 0, 0x20FFFFFF},
      {27, 1, 0x0100FF00},  // none withdrawn: the fourth custom colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "swatch " << c.swatch << " none answer " << c.none_answer);
    group() = Group{};
    group().none_answer = c.none_answer;
    tb().calls.clear();
    WellCreateInfo r = well_record();
    ASSERT_NE(nullptr, open(KV_WELL_CLASS, &r));
    // Opening sends just the query. The count of two after the release shows that neither the move
    // nor the press told the group window anything.
    ASSERT_EQ(1u, group().notes.size());
    EXPECT_EQ(KV_WELLN_NONEQUERY, group().notes[0].first);
    EXPECT_EQ(c.none_answer == 0, state()->none_offered != 0);
    move_to(centre(c.swatch));
    button(true);
    EXPECT_EQ(c.swatch, state()->selected);
    button(false);
    char call[48];
    // The item call carries the item id 42 and the resolved value with its flag byte, the same
    // value the notification brings.
    snprintf(call, sizeof call, "colour 42 %08X", c.value);
    EXPECT_EQ(std::vector<std::string>{call}, tb().calls);
    ASSERT_EQ(2u, group().notes.size());
    EXPECT_EQ(KV_WELLN_CHOSEN, group().notes[1].first);
    EXPECT_EQ(c.value, group().notes[1].second);
    EXPECT_FALSE(IsWindow(holder_));
  }
}

// The press on swatch 1 ends the hot state, and dragging to 6 moves the selection. A point 300
// pixels further right hits no swatch, so 6 stays selected, yet the release there sets no colour.
// The single note is the none query from opening, and the well closes all the same.
TEST_F(WellTest, APressMovesTheSelectionAndAReleaseOutsideChoosesNothing) {
  WellCreateInfo r = well_record();
  ASSERT_NE(nullptr, open(KV_WELL_CLASS, &r));
  move_to(centre(1));
  EXPECT_TRUE(state()->hot_on);
  button(true);
  EXPECT_FALSE(state()->hot_on);
  move_to(centre(6));
  EXPECT_EQ(6, state()->selected);
  POINT away = centre(6);
  away.x += 300;
  move_to(away);
  EXPECT_EQ(6, state()->selected);
  button(false);
  EXPECT_TRUE(tb().calls.empty());
  EXPECT_EQ(1u, group().notes.size());
  EXPECT_FALSE(IsWindow(holder_));
}

// The palette over the platform registry below a key of the test.
class PaletteTest : public DropDownTest {
 protected:
  // clear spells out the deeper paths in full, so they must change together with this one.
  static constexpr const char* kRoot = "Software\\KVDropDownTest";
  void SetUp() override {
    DropDownTest::SetUp();
    // Removes what an interrupted run may have left before the root key is made anew.
    clear();
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kRoot, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &context_.root, nullptr));
  }
  void TearDown() override {
    // The handle is closed before clear deletes the key it refers to.
    RegCloseKey(context_.root);
    clear();
    DropDownTest::TearDown();
  }
  // RegDeleteKeyA refuses a key that still has subkeys, so the deepest key goes first. Results are
  // ignored, which lets this run when the keys do not exist.
  static void clear() {
    HKEY k;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\KVDropDownTest\\Palettes\\Palette1", 0, KEY_ALL_ACCESS, &k) ==
        ERROR_SUCCESS) {
      char name[16];
      DWORD size = sizeof name;
      // Index 0 is asked each time because a deletion moves the remaining values down.
      // RegEnumValueA overwrites size with the name's length, so it is reset to the full buffer
      // before the next call.
      while (RegEnumValueA(k, 0, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        RegDeleteValueA(k, name);
        size = sizeof name;
      }
      RegCloseKey(k);
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\KVDropDownTest\\Palettes\\Palette1");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\KVDropDownTest\\Palettes");
    RegDeleteKeyA(HKEY_CURRENT_USER, kRoot);
  }
  void values(const std::vector<std::string>& texts) {
    HKEY k;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(context_.root, "Palettes\\Palette1", 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &k, nullptr));
    for (size_t i = 0; i < texts.size(); ++i) {
      char name[8];
      // Three digits keep the names in the same order as text and as numbers: "002" sorts before
      // "010".
      snprintf(name, sizeof name, "%03d", (int)i);
      // The extra byte is the terminating zero, which the size of a REG_SZ value includes.
      RegSetValueExA(k, name, 0, REG_SZ, (const BYTE*)texts[i].c_str(), (DWORD)texts[i].size() + 1);
    }
    RegCloseKey(k);
  }
  PaletteCreateInfo record() {
    PaletteCreateInfo r = {};
    strcpy(r.text, "palette");
    r.toolbar = manager();
    r.group = group_;
    r.item_id = 42;
    const RECT item = {100, 100, 130, 124};
    memcpy(&r.item, &item, sizeof item);
    // Points into the fixture, so the context outlives the palette opened with this record.
    r.context = &context_.face;
    return r;
  }
  Context context_ = {{&kContextTable}, nullptr, 0};
};

TEST_F(PaletteTest, EntriesAreTheRegistryValuesUpToTheEndEntry) {
  struct Case {
    const char* what;
    std::vector<std::string> values;
    std::vector<uint16_t> commands;
    std::vector<std::string> captions;
  };
  // An entry reads kind, a second field, command, caption. Only the first three commas separate,
  // so "Paste, twice" keeps its own. Kind "2" ends the list but still counts as an entry, with
  // command 0 and caption "0"; "02" is different text and does not end it. Missing fields give 0
  // or an empty caption.
  const Case cases[] = {
      {"end entry third", {"1,a,100,Cut", "1,b,200,Paste, twice", "2,rest,of it", "1,c,300,After"},
       {100, 200, 0}, {"Cut", "Paste, twice", "0"}},
      {"end entry first", {"2", "1,a,100,Cut"}, {0}, {"0"}},
      {"kind compared as text", {"1,a,100,Cut", "02,b,7,Two"}, {100, 7}, {"Cut", "Two"}},
      {"no end entry", {"1,a,100,Cut", "1,b,101"}, {100, 101}, {"Cut", ""}},
      {"missing commas", {"1", "1,x"}, {0, 0}, {"", ""}},
      {"no values", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Values of the case before would otherwise remain: the first case writes four, the second
    // replaces only two of them.
    clear();
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kRoot, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &context_.root, nullptr));
    if (!c.values.empty()) values(c.values);
    PaletteCreateInfo r = record();
    ASSERT_NE(nullptr, open(KV_CPALETTE_CLASS, &r));
    ASSERT_EQ((int)c.commands.size(), state()->count);
    EXPECT_EQ(4, state()->columns);
    for (int i = 0; i < state()->count; ++i) {
      EXPECT_EQ(c.commands[i], state()->commands[i]) << i;
      EXPECT_EQ(c.captions[i], kvdd::entry_caption(state(), i)) << i;
    }
    RECT win;
    GetWindowRect(popup(), &win);
    // Rounds up to whole rows of four: three entries need (3 + 3) / 4 = 1 row, and none need 0,
    // leaving a window 4 pixels high.
    const int rows = ((int)c.commands.size() + 3) / 4;
    EXPECT_EQ(4 * tb().item_w + 4, win.right - win.left);
    EXPECT_EQ(rows * tb().item_h + 4, win.bottom - win.top);
    DestroyWindow(holder_);
  }
}

// The registry holds an entry throughout the first half, so the empty palette there comes from the
// null context. In the second half asked shows that the context was consulted once and the palette
// still opened, with no entries.
TEST_F(PaletteTest, WithoutAContextOrItsServiceThePaletteIsEmpty) {
  values({"1,a,100,Cut"});
  PaletteCreateInfo r = record();
  r.context = nullptr;
  ASSERT_NE(nullptr, open(KV_CPALETTE_CLASS, &r));
  EXPECT_EQ(0, state()->count);
  DestroyWindow(holder_);
  RegCloseKey(context_.root);
  context_.root = nullptr;  // the service cannot be made
  r = record();
  ASSERT_NE(nullptr, open(KV_CPALETTE_CLASS, &r));
  EXPECT_EQ(1, context_.asked);
  EXPECT_EQ(0, state()->count);
}

TEST_F(PaletteTest, AChoiceGivesTheItemTheCommandAndCaptionAndTipsCopyTheCaption) {
  tb().tips = CreateWindowExA(0, "KVTooltips16_70", nullptr, WS_POPUP, 0, 0, 0, 0, group_, nullptr, self_, nullptr);
  values({"1,a,100,Cut", "1,b,200,Paste it"});
  PaletteCreateInfo r = record();
  ASSERT_NE(nullptr, open(KV_CPALETTE_CLASS, &r));
  char text[80] = "";
  TOOLINFOA ti = {};
  ti.cbSize = sizeof ti;
  ti.hwnd = popup();
  // A tip is found by its entry's command within the popup, so 200 asks for the second entry.
  ti.uId = 200;
  ti.lpszText = text;
  SendMessageA(tb().tips, TTM_GETTEXTA, 0, (LPARAM)&ti);
  EXPECT_STREQ("Paste it", text);
  // Drops what opening may have painted, so the count of two belongs to this repaint.
  tb().painted.clear();
  repaint();
  ASSERT_EQ(2u, tb().painted.size());
  EXPECT_EQ("Paste it", tb().painted[1].text);
  move_to(centre(1));
  button(true);
  button(false);
  // The comparison also fixes the order: the item first takes the command and caption, then its
  // state is set.
  const std::vector<std::string> calls = {"item 42 200 Paste it", "state 42 1"};
  EXPECT_EQ(calls, tb().calls);
  const std::vector<std::pair<WPARAM, bool>> posted = {{200, true}};
  EXPECT_EQ(posted, group().commands);
  EXPECT_FALSE(IsWindow(holder_));
  DestroyWindow(tb().tips);
}

}  // namespace
}  // namespace ddtest
