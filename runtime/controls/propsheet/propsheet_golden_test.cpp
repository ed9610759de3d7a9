// The property sheet's pictures: a sheet of three pages and a wizard page,
// compared with reference PNGs.
#include "propsheet_fixture.h"
#include "controls/views/views_golden.h"

namespace {

class PropSheetPicture : public PropSheetTest {
 protected:
  // A modeless sheet of three titled pages, its page 1 selected.
  HWND open(DWORD flags) {
    pages_ = {page(0, "General"), page(1, "Colour"), page(2, "Font")};
    PROPSHEETHEADERA h = header(pages_, PSH_MODELESS | flags, "Options");
    HWND sheet = (HWND)KVPropertySheet(&h);
    if (sheet != nullptr) SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
    return sheet;
  }
  void expect_picture(HWND sheet, const char* name) {
    ASSERT_NE(nullptr, sheet);
    RECT r;
    GetWindowRect(sheet, &r);
    DibCanvas c(r.right - r.left, r.bottom - r.top);
    capture(sheet, c);
    EXPECT_TRUE(matches(c, name));
    DestroyWindow(sheet);
  }
  std::vector<PROPSHEETPAGEA> pages_;
};

TEST_F(PropSheetPicture, ASheetWithItsTabsPageAndButtons) {
  HWND sheet = open(PSH_HASHELP);
  SendMessageA(sheet, PSM_CHANGED, (WPARAM)current_page(sheet), 0);
  expect_picture(sheet, "propsheet_sheet");
}

TEST_F(PropSheetPicture, AWizardPage) { expect_picture(open(PSH_WIZARD), "propsheet_wizard"); }

}  // namespace
