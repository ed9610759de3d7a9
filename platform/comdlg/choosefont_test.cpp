/*
 * Runs the font chooser with scripted field entries and checks what comes back in the caller's
 * records. The tests go through choose(), which fills a CHOOSEFONTA, installs a message-box
 * counter and a Script, and gathers the outcome in a Chosen; the last test also calls ChooseFontA
 * directly with records it must refuse. A script that runs out lets the dialog take OK, so a test
 * needs no closing click unless it cancels. Expected faces and most heights are worked out from
 * Screen, because they depend on the machine.
 */
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "comdlg_fixture.h"

namespace {

using kvtest::click;
using kvtest::look;
using kvtest::Script;
using kvtest::type;

int CALLBACK first_face(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM param) {
  *(std::string*)param = lf->lfFaceName;
  // Zero ends the enumeration; going on would overwrite the string until it held the last face
  // instead of the first.
  return 0;
}

struct Screen {
  // Stays empty when the screen offers no face at all.
  std::string face;
  int dpi = 0;
  Screen() {
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesA(dc, nullptr, first_face, (LPARAM)&face);
    dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
  }
};

// Message boxes the chooser shows, counted through the message-box responder.
int CALLBACK count_box(LPCSTR, LPCSTR, UINT, void* ctx) {
  ++*(int*)ctx;
  return 0;
}

struct Chosen {
  BOOL ok;
  LOGFONTA lf;
  CHOOSEFONTA cf;
  int boxes;
};

Chosen choose(DWORD flags, const LOGFONTA& init, std::vector<kvtest::Step> steps, int min = 0, int max = 0) {
  Chosen r = {};
  r.lf = init;
  // A marker that shows whether the chooser wrote the style: with CF_USESTYLE it must survive a
  // dialog that was not accepted.
  char style[LF_FACESIZE] = "untouched";
  r.cf.lStructSize = sizeof r.cf;
  r.cf.lpLogFont = &r.lf;
  r.cf.Flags = flags;
  // A start colour no test picks, so an untouched rgbColors can be told from a chosen one.
  r.cf.rgbColors = RGB(1, 2, 3);
  r.cf.lpszStyle = style;
  r.cf.nSizeMin = min;
  r.cf.nSizeMax = max;
  // The responder keeps a pointer into r, so it has to be removed before this function returns.
  kvplat_set_responder(count_box, &r.boxes);
  {
    // The inner block ends the script's life right after the dialog, which removes the modal
    // responder while its steps still exist.
    Script script(std::move(steps));
    r.ok = ChooseFontA(&r.cf);
  }
  kvplat_set_responder(nullptr, nullptr);
  // The buffer is local, so its address must not leave with the returned record.
  r.cf.lpszStyle = nullptr;
  if (flags & CF_USESTYLE) {
    // Only the bold bit is looked at: a bold italic choice would be expected as "Bold", so
    // CF_USESTYLE suits upright fonts here.
    EXPECT_STREQ(style, r.ok ? (r.cf.nFontType & BOLD_FONTTYPE ? "Bold" : "Regular") : "untouched");
  }
  return r;
}

TEST(ChooseFont, HeightStyleAndTypeFromTheFields) {
  Screen screen;
  ASSERT_FALSE(screen.face.empty());
  const struct {
    const char* size;
    const char* style;
    int tenths;
    LONG weight;
    BYTE italic;
    WORD type;
  } cases[] = {
      {"12", "Regular", 120, FW_NORMAL, 0, REGULAR_FONTTYPE},
      {"9", "bold", 90, FW_BOLD, 0, BOLD_FONTTYPE},
      {"10.5", "Italic", 105, FW_NORMAL, 1, ITALIC_FONTTYPE},
      {"36", "Bold Italic", 360, FW_BOLD, 1, BOLD_FONTTYPE | ITALIC_FONTTYPE},
  };
  for (const auto& c : cases) {
    Chosen r = choose(CF_SCREENFONTS, LOGFONTA{}, {type(cmb3, c.size), type(cmb2, c.style)});
    ASSERT_TRUE(r.ok) << c.size;
    EXPECT_EQ(r.cf.iPointSize, c.tenths) << c.size;
    // Tenths of a point times dpi over 720 gives pixels, and adding 360 rounds to the nearest. At
    // 96 dpi, 10.5 points is (105 * 96 + 360) / 720 = 14, so lfHeight is -14; the minus sign asks
    // for character height rather than cell height.
    EXPECT_EQ(r.lf.lfHeight, -((c.tenths * screen.dpi + 360) / 720)) << c.size;
    EXPECT_EQ(r.lf.lfWeight, c.weight) << c.size;
    EXPECT_EQ(r.lf.lfItalic, c.italic) << c.size;
    EXPECT_EQ(r.cf.nFontType, c.type | SCREEN_FONTTYPE) << c.size;
    EXPECT_STREQ(r.lf.lfFaceName, screen.face.c_str()) << "the first face without a font to start from";
  }
}

TEST(ChooseFont, StartsFromTheCallersFont) {
  Screen screen;
  LOGFONTA init = {};
  // The same rounding in whole points: at 96 dpi, (14 * 96 + 36) / 72 = 19. Those 19 pixels are
  // 14.25 points, yet the dialog must show 14 and report 140.
  init.lfHeight = -((14 * screen.dpi + 36) / 72);
  init.lfWeight = FW_BOLD;
  init.lfUnderline = 1;
  snprintf(init.lfFaceName, sizeof init.lfFaceName, "%s", screen.face.c_str());
  std::string face, style, size;
  bool underline = false;
  // The step runs inside choose(), while the dialog is open, so the captured locals are filled by
  // the time it returns.
  auto seen = look([&](HWND dlg) {
    char buf[64];
    GetDlgItemTextA(dlg, cmb1, buf, sizeof buf), face = buf;
    GetDlgItemTextA(dlg, cmb2, buf, sizeof buf), style = buf;
    GetDlgItemTextA(dlg, cmb3, buf, sizeof buf), size = buf;
    underline = IsDlgButtonChecked(dlg, chx2) == BST_CHECKED;
  });
  Chosen r = choose(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_USESTYLE, init, {seen});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(face, screen.face);
  EXPECT_EQ(style, "Bold");
  EXPECT_EQ(size, "14");
  EXPECT_TRUE(underline);
  EXPECT_EQ(r.lf.lfHeight, init.lfHeight);
  EXPECT_EQ(r.lf.lfUnderline, 1);
  EXPECT_EQ(r.cf.iPointSize, 140);
}

TEST(ChooseFont, EffectsOnlyWithCfEffects) {
  Screen screen;
  LOGFONTA init = {};
  init.lfHeight = -20;
  init.lfStrikeOut = 1;
  snprintf(init.lfFaceName, sizeof init.lfFaceName, "%s", screen.face.c_str());
  Chosen with = choose(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS, init, {click(chx2), click(chx1), type(cmb4, "Red")});
  ASSERT_TRUE(with.ok);
  EXPECT_EQ(with.lf.lfUnderline, 1);
  EXPECT_EQ(with.lf.lfStrikeOut, 0);
  EXPECT_EQ(with.cf.rgbColors, RGB(255, 0, 0));
  Chosen without = choose(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, init, {click(chx2), type(cmb4, "Red")});
  ASSERT_TRUE(without.ok);
  EXPECT_EQ(without.lf.lfUnderline, 0);
  // The strikeout set in init is expected to come back cleared, not passed through.
  EXPECT_EQ(without.lf.lfStrikeOut, 0);
  EXPECT_EQ(without.cf.rgbColors, RGB(1, 2, 3));
}

TEST(ChooseFont, RefusedFieldsKeepTheDialog) {
  const struct {
    const char* what;
    DWORD flags;
    std::vector<kvtest::Step> steps;
    int boxes;
    int tenths;
    const char* face;  // nullptr: the first screen face
  } cases[] = {
      {"size below the limit", CF_LIMITSIZE, {type(cmb3, "6"), click(IDOK), type(cmb3, "11")}, 1, 110, nullptr},
      {"size above the limit", CF_LIMITSIZE, {type(cmb3, "20"), click(IDOK), type(cmb3, "12")}, 1, 120, nullptr},
      {"no number", 0, {type(cmb3, "big"), click(IDOK), type(cmb3, "10")}, 1, 100, nullptr},
      {"unknown face refused", CF_FORCEFONTEXIST, {type(cmb3, "10"), type(cmb1, "No Such Face"), click(IDOK), type(cmb1, "")}, 1, 100, nullptr},
      {"unknown face taken", 0, {type(cmb3, "10"), type(cmb1, "No Such Face")}, 0, 100, "No Such Face"},
  };
  Screen screen;
  for (const auto& c : cases) {
    // Fills an emptied face box with the first screen face, which the table of cases cannot name.
    // A box that holds any text, such as "No Such Face", is left alone.
    kvtest::Step restore_face = look([&](HWND dlg) {
      char buf[LF_FACESIZE];
      GetDlgItemTextA(dlg, cmb1, buf, sizeof buf);
      if (!*buf) SetDlgItemTextA(dlg, cmb1, screen.face.c_str());
    });
    std::vector<kvtest::Step> steps = c.steps;
    steps.push_back(restore_face);
    // The limits 8 and 12 go into every case but count only with CF_LIMITSIZE; the rows without
    // that flag end on 10, which lies inside them anyway.
    Chosen r = choose(CF_SCREENFONTS | c.flags, LOGFONTA{}, steps, 8, 12);
    EXPECT_TRUE(r.ok) << c.what;
    EXPECT_EQ(r.boxes, c.boxes) << c.what;
    EXPECT_EQ(r.cf.iPointSize, c.tenths) << c.what;
    EXPECT_STREQ(r.lf.lfFaceName, c.face ? c.face : screen.face.c_str()) << c.what;
  }
}

TEST(ChooseFont, CancelAndBadRecords) {
  Chosen cancelled = choose(CF_SCREENFONTS, LOGFONTA{}, {type(cmb3, "20"), kvtest::cancel()});
  EXPECT_FALSE(cancelled.ok);
  // A zero error is what tells a cancel from a failure, as both return FALSE.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(cancelled.lf.lfHeight, 0);

  // No script is installed for these records: each must be refused with its own error, before any
  // field matters.
  LOGFONTA lf = {};
  const struct {
    DWORD size;
    LOGFONTA* font;
    DWORD flags;
    int min, max;
    DWORD error;
  } cases[] = {
      {sizeof(CHOOSEFONTA) - 4, &lf, CF_SCREENFONTS, 0, 0, CDERR_STRUCTSIZE},
      {sizeof(CHOOSEFONTA), nullptr, CF_SCREENFONTS, 0, 0, CDERR_INITIALIZATION},
      {sizeof(CHOOSEFONTA), &lf, CF_SCREENFONTS | CF_LIMITSIZE, 12, 8, CFERR_MAXLESSTHANMIN},
      {sizeof(CHOOSEFONTA), &lf, 0, 0, 0, CFERR_NOFONTS},
      {sizeof(CHOOSEFONTA), &lf, CF_PRINTERFONTS, 0, 0, CFERR_NOFONTS},  // no printer DC
  };
  for (const auto& c : cases) {
    CHOOSEFONTA cf = {};
    cf.lStructSize = c.size;
    cf.lpLogFont = c.font;
    cf.Flags = c.flags;
    cf.nSizeMin = c.min;
    cf.nSizeMax = c.max;
    EXPECT_FALSE(ChooseFontA(&cf)) << c.error;
    EXPECT_EQ(CommDlgExtendedError(), c.error);
  }
}

}  // namespace
