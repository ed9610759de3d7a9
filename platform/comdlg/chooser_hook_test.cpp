// The colour and font choosers with the caller's hooks and templates, the
// font chooser's Apply button and its printer faces.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comdlg_fixture.h"
#include "winmuldiv.h"
#include "winspool.h"

namespace {

using kvtest::click;
using kvtest::look;
using kvtest::Script;
using kvtest::type;

// Integer resource ids, looked up with a null hInstance. The tests need the colour fields but no
// basic cell 0 in the first, and the face and size boxes in the second.
constexpr WORD kMixTemplate = 2010, kFaceTemplate = 2011;

// What a hook saw; it takes the commands of the id it is told to.
struct Seen {
  LPARAM init_param = 0;
  // Not a tally: it stays -1 if the hook never started, then becomes 1 or 0 for whether cell 0
  // exists.
  int init_cells = -1;  // basic cells there when the hook started
  int taken_id = 0;
  std::vector<int> commands;
  LOGFONTA applied = {};
  int applies = 0;
};

// Links the hooks, which get no context argument, to the running test. WM_INITDIALOG sets it from
// lCustData, so it must arrive before any command, and only one hooked dialog can be followed at a
// time.
Seen* g_seen = nullptr;

UINT_PTR CALLBACK colour_hook(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_INITDIALOG) {
    g_seen = (Seen*)((LPCHOOSECOLORA)lparam)->lCustData;
    g_seen->init_param = lparam;
    g_seen->init_cells = GetDlgItem(hdlg, KVCC_BASIC_CELL(0)) != nullptr;
    return TRUE;
  }
  if (msg != WM_COMMAND) return 0;
  // The fields' own notes as the colour changes are not the clicks looked for.
  if (HIWORD(wparam) != EN_CHANGE && HIWORD(wparam) != EN_UPDATE) g_seen->commands.push_back(LOWORD(wparam));
  // A nonzero answer keeps the command from the dialog. The command is recorded first, so a taken
  // click still shows up in the list.
  return LOWORD(wparam) == g_seen->taken_id;
}

struct Colour {
  BOOL ok;
  COLORREF result;
  DWORD error;
};

// The hook pointer is filled in every time and the flags decide whether it runs. With a null seen,
// leave out CC_ENABLEHOOK, because the hook writes through lCustData unchecked.
Colour choose_colour(DWORD flags, Seen* seen, std::vector<kvtest::Step> steps, LPCSTR tpl = nullptr) {
  COLORREF custom[16] = {};
  CHOOSECOLORA cc = {};
  cc.lStructSize = sizeof cc;
  cc.lpCustColors = custom;
  cc.Flags = flags;
  cc.lCustData = (LPARAM)seen;
  cc.lpfnHook = colour_hook;
  cc.lpTemplateName = tpl;
  Script script(std::move(steps));
  BOOL ok = ChooseColorA(&cc);
  if (seen) {
    // The hook must be handed the caller's own record, not a copy; a hook that never ran leaves 0
    // and fails here too.
    EXPECT_EQ(seen->init_param, (LPARAM)&cc);
  }
  return {ok, cc.rgbResult, CommDlgExtendedError()};
}

TEST(ChooserHook, TheColourHookSeesCommandsFirst) {
  Seen seen;
  seen.taken_id = KVCC_BASIC_CELL(16);  // red, taken by the hook
  // Cell 19 selects green and reaches the dialog. The click on cell 16 is taken by the hook, so
  // red never replaces it and OK returns RGB(0, 255, 0).
  Colour r = choose_colour(CC_ENABLEHOOK, &seen, {click(KVCC_BASIC_CELL(19)), click(KVCC_BASIC_CELL(16)), click(IDOK)});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.result, RGB(0, 255, 0));
  EXPECT_EQ(seen.init_cells, 1);
  EXPECT_EQ(seen.commands, (std::vector<int>{KVCC_BASIC_CELL(19), KVCC_BASIC_CELL(16), IDOK}));
}

TEST(ChooserHook, TheColourChooserInTheCallersTemplate) {
  Seen seen;
  Colour r = choose_colour(CC_ENABLEHOOK | CC_ENABLETEMPLATE | CC_FULLOPEN, &seen,
                           {type(COLOR_RED, "1"), type(COLOR_GREEN, "2"), type(COLOR_BLUE, "3"), click(IDOK)},
                           MAKEINTRESOURCEA(kMixTemplate));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.result, RGB(1, 2, 3));
  // Without the basic cells, the dialog is shown to come from the caller's template and not from
  // the built-in layout.
  EXPECT_EQ(seen.init_cells, 0);

  const struct {
    DWORD flags;
    LPCSTR tpl;
    DWORD error;
  } refused[] = {{CC_ENABLETEMPLATE, MAKEINTRESOURCEA(4321), CDERR_FINDRESFAILURE},
                 {CC_ENABLETEMPLATE, nullptr, CDERR_NOTEMPLATE},
                 {CC_ENABLETEMPLATEHANDLE, nullptr, CDERR_NOHINSTANCE}};
  // These run without a hook or steps, as each is refused for its template: an id with no
  // resource, no name, and no handle.
  for (const auto& c : refused) {
    r = choose_colour(c.flags, nullptr, {}, c.tpl);
    EXPECT_FALSE(r.ok) << c.flags;
    EXPECT_EQ(r.error, c.error) << c.flags;
  }
}

// Asks the font chosen so far on each Apply press.
UINT_PTR CALLBACK font_hook(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_INITDIALOG) {
    g_seen = (Seen*)((LPCHOOSEFONTA)lparam)->lCustData;
    g_seen->init_param = lparam;
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wparam) == psh3) {
    ++g_seen->applies;
    // Sent while the dialog is still open, so it reads the current fields and not the caller's
    // LOGFONTA. The hook then returns 0 and leaves the press to the dialog as well.
    SendMessageA(hdlg, WM_CHOOSEFONT_GETLOGFONT, 0, (LPARAM)&g_seen->applied);
  }
  return 0;
}

struct Font {
  BOOL ok;
  LOGFONTA lf;
  WORD type;
  DWORD error;
};

// As with the colour helper, a null seen requires flags without CF_ENABLEHOOK. The LOGFONTA starts
// zeroed, so what it holds afterwards comes from the dialog.
Font choose_font(DWORD flags, Seen* seen, std::vector<kvtest::Step> steps, HDC printer = nullptr,
                 LPCSTR tpl = nullptr) {
  Font r = {};
  CHOOSEFONTA cf = {};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &r.lf;
  cf.Flags = flags;
  cf.hDC = printer;
  cf.lCustData = (LPARAM)seen;
  cf.lpfnHook = font_hook;
  cf.lpTemplateName = tpl;
  Script script(std::move(steps));
  r.ok = ChooseFontA(&cf);
  r.type = cf.nFontType;
  r.error = CommDlgExtendedError();
  if (seen) {
    EXPECT_EQ(seen->init_param, (LPARAM)&cf);
  }
  return r;
}

int CALLBACK keep_face(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM param) {
  *(std::string*)param = lf->lfFaceName;
  // Stops after one face, so the string keeps the first.
  return 0;
}

// The first face the screen offers.
std::string some_face() {
  std::string face;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesA(dc, nullptr, keep_face, (LPARAM)&face);
  ReleaseDC(nullptr, dc);
  return face;
}

TEST(ChooserHook, ApplyShowsTheHookTheFontSoFar) {
  const std::string face = some_face();
  ASSERT_FALSE(face.empty());
  const struct {
    DWORD flags;
    bool has_apply;
  } cases[] = {{CF_SCREENFONTS | CF_ENABLEHOOK | CF_APPLY, true}, {CF_SCREENFONTS | CF_ENABLEHOOK, false}};
  for (const auto& c : cases) {
    Seen seen;
    bool has_apply = false;
    std::vector<kvtest::Step> steps = {look([&](HWND dlg) { has_apply = GetDlgItem(dlg, psh3) != nullptr; }),
                                       type(cmb1, face), type(cmb2, "Bold"), type(cmb3, "12")};
    // Clicked only where the button is expected, since the second case checks that it is absent.
    if (c.has_apply) steps.push_back(click(psh3));
    // Cancelling shows that the applied font reached the hook through the message, without the
    // dialog being accepted.
    steps.push_back(kvtest::cancel());
    Font r = choose_font(c.flags, &seen, steps);
    EXPECT_FALSE(r.ok) << c.flags;
    EXPECT_EQ(has_apply, c.has_apply) << c.flags;
    if (c.has_apply) {
      EXPECT_EQ(seen.applies, 1);
      EXPECT_EQ(std::string(seen.applied.lfFaceName), face);
      EXPECT_EQ(seen.applied.lfWeight, FW_BOLD);
      // 12 points at 96 dpi is 12 * 96 / 72 = 16, so -16 is expected. The literal 96 ties this
      // test to a screen of that resolution.
      EXPECT_EQ(seen.applied.lfHeight, -MulDiv(12, 96, 72));
    }
  }
}

TEST(ChooserHook, TheFontChooserInTheCallersTemplate) {
  const std::string face = some_face();
  Seen seen;
  Font r = choose_font(CF_SCREENFONTS | CF_ENABLEHOOK | CF_ENABLETEMPLATE, &seen,
                       {type(cmb1, face), type(cmb3, "9"), click(IDOK)}, nullptr, MAKEINTRESOURCEA(kFaceTemplate));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(std::string(r.lf.lfFaceName), face);
  // 9 * 96 / 72 = 12, so the height is -12.
  EXPECT_EQ(r.lf.lfHeight, -MulDiv(9, 96, 72));
  r = choose_font(CF_SCREENFONTS | CF_ENABLETEMPLATE, nullptr, {}, nullptr, "NOSUCH");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, (DWORD)CDERR_FINDRESFAILURE);
}

TEST(ChooserHook, PrinterFacesAreSizedForThePrinter) {
  char name[64];
  DWORD size = sizeof name;
  ASSERT_TRUE(GetDefaultPrinterA(name, &size));
  HDC printer = CreateDCA("WINSPOOL", name, nullptr, nullptr);
  ASSERT_NE(printer, nullptr);
  int dpi = GetDeviceCaps(printer, LOGPIXELSY);
  // A printer finer than the screen's 96 dpi keeps the height check meaningful: at 600 dpi, 12
  // points would be 100 pixels against 16 on the screen.
  ASSERT_GT(dpi, 96);
  const std::string face = some_face();
  Font r = choose_font(CF_PRINTERFONTS, nullptr, {type(cmb1, face), type(cmb3, "12"), click(IDOK)}, printer);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.lf.lfHeight, -MulDiv(12, dpi, 72));
  EXPECT_TRUE(r.type & PRINTER_FONTTYPE);
  // With only CF_PRINTERFONTS asked for, the type must name the printer and not the screen.
  EXPECT_FALSE(r.type & SCREEN_FONTTYPE);
  DeleteDC(printer);
}

}  // namespace
