// The font page in the test's host: the record's font shown, read back on
// apply, the flags' controls, the callback's say and the sample.
#include "dtpage_fixture.h"
#include "kvstg.h"

namespace kvdt_test {
namespace {

// Opens dialog 165 inside the fixture's host window and checks the font page from outside, through
// control ids, notifications and the caller's record. Each test starts from a bold italic Arial of
// height -12 in a new pool, with only the screen flag set. The usual path is to open the page,
// change a control or the record, send PSN_APPLY, and then look at the record and at what the host
// was told. Expected style names come from the string table and not from literals, so they follow
// the resource.
class FontPageTest : public PageHost {
 protected:
  void SetUp() override {
    PageHost::SetUp();
    pool_ = kvstg_begin(0);
    font_ = LOGFONTA{};
    font_.lfHeight = -12;
    font_.lfWeight = FW_BOLD;
    font_.lfItalic = 1;
    strcpy(font_.lfFaceName, "Arial");
    data_ = FontSheetData{};
    data_.font = &font_;
    data_.pool = pool_;
    data_.flags = KV_FONTSHEET_SCREEN;
  }
  void TearDown() override {
    // The host goes first and takes an open page with it; the page frees its state into the pool
    // on WM_NCDESTROY, so the pool must end last.
    PageHost::TearDown();
    kvstg_end(pool_);
  }
  static std::string style(UINT n) {
    char s[64] = "";
    LoadStringA(KVSHR_Instance, 500 + n, s, sizeof s);
    return s;
  }
  KVSTG_POOL* pool_ = nullptr;
  LOGFONTA font_;
  FontSheetData data_;
};

TEST_F(FontPageTest, ABoldItalicTwelvePointFontShowsAndAppliesAsItWas) {
  HWND page = open(165, KV_FontSheetProc, &data_);
  ASSERT_NE(nullptr, page);
  EXPECT_EQ("12", text(page, 404));
  EXPECT_EQ(style(3), text(page, 402));
  EXPECT_EQ(3, (int)SendDlgItemMessageA(page, 403, LB_GETCURSEL, 0, 0));
  EXPECT_EQ(4, (int)SendDlgItemMessageA(page, 403, LB_GETCOUNT, 0, 0));
  EXPECT_GT((int)SendDlgItemMessageA(page, 401, LB_GETCOUNT, 0, 0), 0);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, 410)));
  // Clearing the font proves that the values checked below come from the controls and were not
  // just left in the record.
  font_ = LOGFONTA{};
  EXPECT_EQ(0, notify(page, PSN_APPLY));
  EXPECT_EQ(-12, font_.lfHeight);
  EXPECT_EQ(FW_BOLD, font_.lfWeight);
  EXPECT_EQ(1, font_.lfItalic);
  // Compared with the field and not with "Arial", because the chooser may have settled on another
  // face name.
  EXPECT_EQ(text(page, 400), font_.lfFaceName);
  EXPECT_EQ("unchanged", sheet().said.back());
}

// The style text read back without regard to case; anything else is the
// normal weight, upright.
TEST_F(FontPageTest, TheStyleTextChoosesWeightAndSlant) {
  struct Case {
    std::string text;
    LONG weight;
    BYTE italic;
  };
  // The last two texts match no style name and so fall back to normal and upright.
  const Case cases[] = {{style(0), FW_NORMAL, 0}, {style(1), FW_NORMAL, 1}, {style(2), FW_BOLD, 0},
                        {style(3), FW_BOLD, 1},   {"Fett", FW_NORMAL, 0},   {"", FW_NORMAL, 0}};
  HWND page = open(165, KV_FontSheetProc, &data_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetDlgItemTextA(page, 402, c.text.c_str());
    // Typed without a sign, the size comes back as a height of -20.
    SetDlgItemTextA(page, 404, "20");
    EXPECT_EQ(0, notify(page, PSN_APPLY));
    EXPECT_EQ(c.weight, font_.lfWeight);
    EXPECT_EQ(c.italic, font_.lfItalic);
    EXPECT_EQ(-20, font_.lfHeight);
  }
}

TEST_F(FontPageTest, TheFlagsEnableTheControlsTheyName) {
  struct Case {
    DWORD flags;
    bool strike, text_colour, back_colour, face;
  };
  // In the last case the read-only flag wins over the text colour flag.
  const Case cases[] = {{0, true, false, false, true},
                        {KV_FONTSHEET_NOSTRIKEOUT, false, false, false, true},
                        {KV_FONTSHEET_TEXTCOLOR | KV_FONTSHEET_BACKCOLOR, true, true, true, true},
                        {KV_FONTSHEET_READONLY | KV_FONTSHEET_TEXTCOLOR, false, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags);
    data_.flags = c.flags | KV_FONTSHEET_SCREEN;
    HWND page = open(165, KV_FontSheetProc, &data_);
    EXPECT_EQ(c.strike, IsWindowEnabled(GetDlgItem(page, 406)) != 0);
    EXPECT_EQ(c.text_colour, IsWindowEnabled(GetDlgItem(page, 408)) != 0);
    EXPECT_EQ(c.back_colour, IsWindowEnabled(GetDlgItem(page, 409)) != 0);
    EXPECT_EQ(c.face, IsWindowEnabled(GetDlgItem(page, 400)) != 0);
    // Each page is closed before the next opens, because the sample box's original procedure is
    // kept in one global.
    DestroyWindow(page);
  }
}

TEST_F(FontPageTest, EditableColoursAreReadBackAndACallbackMayRefuse) {
  data_.flags |= KV_FONTSHEET_TEXTCOLOR | KV_FONTSHEET_BACKCOLOR;
  data_.text = RGB(255, 0, 0);
  data_.background = RGB(0, 0, 255);
  // A lambda without captures converts to a plain function pointer, so what it saw is passed out
  // through applied().
  data_.apply = [](FontSheetData* r) KVAPI -> int {
    applied().push_back(std::to_string(r->text) + " " + std::to_string(r->background));
    return 0;
  };
  HWND page = open(165, KV_FontSheetProc, &data_);
  // Drops the "unchanged" that opening the page sent, so the final check sees only messages from
  // the apply.
  sheet().said.clear();
  // With the record zeroed, the callback can see red and blue only if apply() read them from the
  // combos.
  data_.text = data_.background = 0;
  EXPECT_EQ(1, notify(page, PSN_APPLY)) << "refused: the page keeps its changes";
  EXPECT_EQ(std::vector<std::string>{std::to_string(RGB(255, 0, 0)) + " " + std::to_string(RGB(0, 0, 255))},
            applied());
  EXPECT_TRUE(sheet().said.empty());
}

TEST_F(FontPageTest, ChangesAreReportedAndTheSampleIsDrawnInTheChosenFont) {
  HWND page = open(165, KV_FontSheetProc, &data_);
  sheet().said.clear();
  SendMessageA(GetDlgItem(page, 407), BM_CLICK, 0, 0);
  EXPECT_EQ(std::vector<std::string>{"changed"}, sheet().said);
  // The sample area is filled white before the text is drawn on it.
  UpdateWindow(page);
  HWND box = GetDlgItem(page, 411);
  InvalidateRect(box, nullptr, TRUE);
  // Forces the paint at once, so the pixels read below are already drawn.
  UpdateWindow(box);
  RECT r = kvdt::placeholder(page, 410);
  HDC dc = GetDC(page);
  // One pixel inside the corner lies in the white fill, clear of the centred text.
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, r.left + 1, r.top + 1));
  EXPECT_NE(RGB(255, 255, 255), GetPixel(dc, r.left - 4, r.top + 1)) << "outside the sample";
  ReleaseDC(page, dc);
}

}  // namespace
}  // namespace kvdt_test
