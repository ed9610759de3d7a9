// The print and page set-up dialogs over the virtual printers: the handles
// they hand back, the printer's DC, the range, copies and margins.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comdlg_fixture.h"
#include "winspool.h"

namespace {

using kvtest::click;
using kvtest::look;
using kvtest::Script;
using kvtest::type;

// Stands in for the user at message boxes: ctx points at a counter, which shows how many times a
// dialog refused an entry.
int CALLBACK count_box(LPCSTR, LPCSTR, UINT, void* ctx) {
  ++*(int*)ctx;
  return 0;
}

std::string default_printer() {
  char name[64] = {};
  DWORD size = sizeof name;
  EXPECT_TRUE(GetDefaultPrinterA(name, &size));
  return name;
}

// The device a DEVNAMES block names, and whether it says it is the default.
std::pair<std::string, bool> named(HGLOBAL devnames) {
  // wDeviceOffset counts characters from the start of the block, which for the A form are bytes.
  // The name is copied into the string before the unlock, after which the pointer may no longer
  // hold.
  auto* dn = (const DEVNAMES*)GlobalLock(devnames);
  std::pair<std::string, bool> out((const char*)dn + dn->wDeviceOffset, dn->wDefault == DN_DEFAULTPRN);
  GlobalUnlock(devnames);
  return out;
}

DEVMODEA settings_of(HGLOBAL devmode) {
  DEVMODEA dm;
  // Takes only the public part; the block itself can be longer, as a driver's private data may
  // follow it.
  memcpy(&dm, GlobalLock(devmode), sizeof dm);
  GlobalUnlock(devmode);
  return dm;
}

// A dialog step that chooses another printer in the list.
kvtest::Step choose_printer(int index) {
  // CB_SETCURSEL alone sends no notification, so the CBN_SELCHANGE a user's choice would cause is
  // sent by hand.
  return look([index](HWND dlg) {
    SendDlgItemMessageA(dlg, cmb4, CB_SETCURSEL, index, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(cmb4, CBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, cmb4));
  });
}

// A printer dialog's test: its message boxes counted, its handles freed.
class PrinterRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes_ = 0;
    // The counter is a member, so the responder must be taken away before the fixture dies;
    // free_handles() does that.
    kvplat_set_responder(count_box, &boxes_);
  }
  void free_handles(HGLOBAL devmode, HGLOBAL devnames) {
    kvplat_set_responder(nullptr, nullptr);
    if (devmode) GlobalFree(devmode);
    if (devnames) GlobalFree(devnames);
  }
  int boxes_ = 0;
};

class PrintDialog : public PrinterRecord {
 protected:
  void SetUp() override {
    PrinterRecord::SetUp();
    pd_ = {};
    pd_.lStructSize = sizeof pd_;
    // The bounds the range cases count on: pages 1 to 10.
    pd_.nMinPage = 1;
    pd_.nMaxPage = 10;
    pd_.nFromPage = 1;
    pd_.nToPage = 1;
  }
  void TearDown() override {
    if (pd_.hDC) DeleteDC(pd_.hDC);
    free_handles(pd_.hDevMode, pd_.hDevNames);
  }
  BOOL print(std::vector<kvtest::Step> steps) {
    Script script(std::move(steps));
    return PrintDlgA(&pd_);
  }
  PRINTDLGA pd_;
};

TEST_F(PrintDialog, TheDefaultWithoutADialog) {
  bool shown = false;
  pd_.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  ASSERT_TRUE(print({look([&](HWND) { shown = true; })}));
  EXPECT_FALSE(shown);
  EXPECT_EQ(named(pd_.hDevNames), std::make_pair(default_printer(), true));
  DEVMODEA dm = settings_of(pd_.hDevMode);
  EXPECT_EQ(std::string((const char*)dm.dmDeviceName), default_printer());
  // With mode 0 DocumentPropertiesA returns the size of the full DEVMODE, private data included,
  // so the handle must hold all of it.
  EXPECT_EQ(GlobalSize(pd_.hDevMode),
            (SIZE_T)DocumentPropertiesA(nullptr, nullptr, (LPSTR)default_printer().c_str(), nullptr, nullptr, 0));
  ASSERT_NE(pd_.hDC, nullptr);
  EXPECT_EQ(GetDeviceCaps(pd_.hDC, TECHNOLOGY), DT_RASPRINTER);

  // Handles given with PD_RETURNDEFAULT are refused, and kept.
  HGLOBAL kept = pd_.hDevMode;
  DeleteDC(pd_.hDC);
  // Set to null so that TearDown() does not delete it a second time.
  pd_.hDC = nullptr;
  EXPECT_FALSE(PrintDlgA(&pd_));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)PDERR_RETDEFFAILURE);
  EXPECT_EQ(pd_.hDevMode, kept);
}

TEST_F(PrintDialog, TheRangeAndCopiesChosen) {
  // A refused case presses OK in the middle of its steps, corrects the field and counts one box;
  // the final OK is added by the loop. In the last case the typed 3 is above the record's nToPage
  // of 1, so the first OK is refused until edt2 becomes 3 too.
  const struct {
    const char* what;
    DWORD flags;
    std::vector<kvtest::Step> steps;
    DWORD flags_after;
    WORD from, to, copies;
    int boxes;
  } cases[] = {
      {"all pages as they are", 0, {}, 0, 1, 1, 1, 0},
      {"pages", 0, {click(rad3), type(edt1, "2"), type(edt2, "5")}, PD_PAGENUMS, 2, 5, 1, 0},
      {"a page beyond the last refused",
       0,
       {click(rad3), type(edt1, "2"), type(edt2, "20"), click(IDOK), type(edt2, "10")},
       PD_PAGENUMS,
       2,
       10,
       1,
       1},
      {"a range backwards refused",
       0,
       {click(rad3), type(edt1, "4"), type(edt2, "3"), click(IDOK), type(edt2, "4")},
       PD_PAGENUMS,
       4,
       4,
       1,
       1},
      {"copies collated, to a file",
       0,
       {type(edt3, "3"), click(chx2), click(chx1)},
       PD_COLLATE | PD_PRINTTOFILE,
       1,
       1,
       3,
       0},
      {"no copies refused", 0, {type(edt3, "0"), click(IDOK), type(edt3, "2")}, 0, 1, 1, 2, 1},
      {"the selection", 0, {click(rad2)}, PD_SELECTION, 1, 1, 1, 0},
      {"the caller's range and collation kept",
       PD_PAGENUMS | PD_COLLATE,
       {type(edt1, "3"), click(IDOK), type(edt2, "3")},
       PD_PAGENUMS | PD_COLLATE,
       3,
       3,
       1,
       1},
  };
  for (const auto& c : cases) {
    SetUp();
    pd_.Flags = c.flags;
    std::vector<kvtest::Step> steps = c.steps;
    steps.push_back(click(IDOK));
    EXPECT_TRUE(print(steps)) << c.what;
    EXPECT_EQ(pd_.Flags, c.flags_after) << c.what;
    if (c.flags_after & PD_PAGENUMS) {
      EXPECT_EQ(pd_.nFromPage, c.from) << c.what;
      EXPECT_EQ(pd_.nToPage, c.to) << c.what;
    }
    EXPECT_EQ(pd_.nCopies, c.copies) << c.what;
    EXPECT_EQ(boxes_, c.boxes) << c.what;
    DEVMODEA dm = settings_of(pd_.hDevMode);
    EXPECT_EQ(dm.dmCopies, (short)c.copies) << c.what;
    EXPECT_EQ(dm.dmCollate, (c.flags_after & PD_COLLATE) ? DMCOLLATE_TRUE : DMCOLLATE_FALSE) << c.what;
    TearDown();
  }
}

TEST_F(PrintDialog, CancelLeavesTheRecord) {
  pd_.Flags = PD_RETURNDC;
  // PD_RETURNDC is set to show that a cancelled dialog creates no DC either.
  EXPECT_FALSE(print({type(edt3, "5"), kvtest::cancel()}));
  // Zero here is how a caller tells Cancel from a failure, since both return FALSE.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(pd_.hDevMode, nullptr);
  EXPECT_EQ(pd_.hDevNames, nullptr);
  EXPECT_EQ(pd_.hDC, nullptr);
  pd_.lStructSize = 60;
  EXPECT_FALSE(print({}));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE);
}

TEST_F(PrintDialog, AnotherPrinterAndTheSettingsHandedIn) {
  // The second printer chosen: its names, not the default's, and its DC.
  pd_.Flags = PD_RETURNDC;
  // Index 1 is the second entry of the list, so the test needs two virtual printers, with the
  // default not in second place.
  ASSERT_TRUE(print({choose_printer(1), click(IDOK)}));
  auto [device, is_default] = named(pd_.hDevNames);
  EXPECT_NE(device, default_printer());
  EXPECT_FALSE(is_default);
  EXPECT_EQ(std::string((const char*)settings_of(pd_.hDevMode).dmDeviceName), device);
  EXPECT_EQ(GetDeviceCaps(pd_.hDC, TECHNOLOGY), DT_RASPRINTER);
  DeleteDC(pd_.hDC);
  pd_.hDC = nullptr;

  // Settings handed back in are kept: landscape, and the printer set-up
  // shows and changes it.
  auto* dm = (DEVMODEA*)GlobalLock(pd_.hDevMode);
  // Written into the returned block, as a program would do between two dialogs; dmFields now names
  // the orientation alone.
  dm->dmOrientation = DMORIENT_LANDSCAPE;
  dm->dmFields = DM_ORIENTATION;
  GlobalUnlock(pd_.hDevMode);
  pd_.Flags = PD_PRINTSETUP;
  bool landscape_shown = false;
  // The look step comes before the click, so it sees what the dialog showed at first: landscape
  // from the settings. The click then turns it to portrait.
  ASSERT_TRUE(print({look([&](HWND dlg) { landscape_shown = IsDlgButtonChecked(dlg, rad2) == BST_CHECKED; }),
                     click(rad1), click(IDOK)}));
  EXPECT_TRUE(landscape_shown);
  EXPECT_EQ(named(pd_.hDevNames).first, device);
  EXPECT_EQ(settings_of(pd_.hDevMode).dmOrientation, DMORIENT_PORTRAIT);

  // Names of a printer that is not there.
  HGLOBAL gone = GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVNAMES) + 8);
  // The 8 extra bytes hold "Nowhere" and its NUL right behind the struct, and the driver, device
  // and port offsets all point there.
  auto* dn = (DEVNAMES*)GlobalLock(gone);
  *dn = {sizeof(DEVNAMES), sizeof(DEVNAMES), sizeof(DEVNAMES), 0};
  strcpy((char*)(dn + 1), "Nowhere");
  GlobalUnlock(gone);
  // The old block is freed here, because the record then holds only the new one, which TearDown()
  // frees.
  GlobalFree(pd_.hDevNames);
  pd_.hDevNames = gone;
  EXPECT_FALSE(print({}));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)PDERR_PRINTERNOTFOUND);
}

class PageSetupDialog : public PrinterRecord {
 protected:
  void SetUp() override {
    PrinterRecord::SetUp();
    psd_ = {};
    psd_.lStructSize = sizeof psd_;
  }
  void TearDown() override { free_handles(psd_.hDevMode, psd_.hDevNames); }
  BOOL setup(std::vector<kvtest::Step> steps) {
    Script script(std::move(steps));
    return PageSetupDlgA(&psd_);
  }
  PAGESETUPDLGA psd_;
};

// An A4 sheet (210 x 297 mm) and the printers' 1/6-inch border, in each unit,
// to within a printer dot.
TEST_F(PageSetupDialog, TheDefaultPaperInEitherUnit) {
  const struct {
    DWORD flags;
    DWORD unit;
    double per_mm;  // units of a millimetre
    LONG margin;    // the default: an inch, or 25 mm
  } cases[] = {
      {PSD_INTHOUSANDTHSOFINCHES, PSD_INTHOUSANDTHSOFINCHES, 1000 / 25.4, 1000},
      {PSD_INHUNDREDTHSOFMILLIMETERS, PSD_INHUNDREDTHSOFMILLIMETERS, 100, 2500},
      {0, PSD_INHUNDREDTHSOFMILLIMETERS, 100, 2500},
  };
  for (const auto& c : cases) {
    SetUp();
    psd_.Flags = PSD_RETURNDEFAULT | c.flags;
    ASSERT_TRUE(setup({})) << c.flags;
    // One dot at 300 per inch is about 0.085 mm, or 8.5 in hundredths: what rounding to whole dots
    // may cost.
    const double dot = 25.4 / 300 * c.per_mm;
    EXPECT_EQ(psd_.Flags & (PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS), c.unit);
    EXPECT_NEAR(psd_.ptPaperSize.x, 210 * c.per_mm, dot) << c.flags;
    EXPECT_NEAR(psd_.ptPaperSize.y, 297 * c.per_mm, dot) << c.flags;
    // A sixth of an inch is 4.233 mm, so about 423 in hundredths of a millimetre and 167 in
    // thousandths of an inch.
    for (LONG side : {psd_.rtMinMargin.left, psd_.rtMinMargin.top, psd_.rtMinMargin.right, psd_.rtMinMargin.bottom})
      EXPECT_NEAR(side, 25.4 / 6 * c.per_mm, dot) << c.flags;
    EXPECT_EQ(psd_.rtMargin.left, c.margin);
    EXPECT_EQ(psd_.rtMargin.bottom, c.margin);
    EXPECT_EQ(named(psd_.hDevNames), std::make_pair(default_printer(), true));
    TearDown();
  }
}

TEST_F(PageSetupDialog, MarginsAndOrientationChosen) {
  std::string shown;
  psd_.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
  // Left gets a fraction of a millimetre, to see that the field shows 12.5 and not 12.
  psd_.rtMargin = {1250, 1000, 1000, 1000};
  ASSERT_TRUE(setup({look([&](HWND dlg) {
                       char buf[32] = {};
                       GetDlgItemTextA(dlg, edt4, buf, sizeof buf);
                       shown = buf;
                     }),
                     type(edt4, "1"), click(IDOK),                       // inside the border
                     type(edt4, "150"), type(edt6, "70"), click(IDOK),  // no paper left
                     type(edt4, "20"), type(edt6, "20.5"), type(edt7, "abc"), click(IDOK),  // not a number
                     type(edt7, "30"), click(rad2), click(IDOK)}));
  EXPECT_EQ(shown, "12.5");
  // One box for each bad OK: 1 mm is inside the border of about 4.2 mm, 150 + 70 mm exceed the 210
  // mm sheet, and abc is no number. The dialog stays open in between, so later steps build on the
  // fields as typed.
  EXPECT_EQ(boxes_, 3);
  EXPECT_EQ(psd_.rtMargin.left, 2000);
  // Not typed: 1000 was shown as 10 and read back unchanged.
  EXPECT_EQ(psd_.rtMargin.top, 1000);
  EXPECT_EQ(psd_.rtMargin.right, 2050);
  EXPECT_EQ(psd_.rtMargin.bottom, 3000);
  // Landscape: the sheet turned, and the settings say so.
  EXPECT_GT(psd_.ptPaperSize.x, psd_.ptPaperSize.y);
  // The long side of A4 is now the width, to within about one printer dot.
  EXPECT_NEAR(psd_.ptPaperSize.x, 29700, 9);
  EXPECT_EQ(settings_of(psd_.hDevMode).dmOrientation, DMORIENT_LANDSCAPE);

  // Cancel keeps the record as it was.
  RECT before = psd_.rtMargin;
  // The second call gets the handles and margins the first one returned.
  EXPECT_FALSE(setup({type(edt4, "40"), kvtest::cancel()}));
  EXPECT_EQ(psd_.rtMargin.left, before.left);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

}  // namespace
