// Each design-time page as the second page of a real modal property sheet,
// run headless through the sheet's responder: the page marks itself
// unchanged when it is made and after Apply, a changed control enables
// Apply through the sheet's change filter, and Apply hands the values to the
// record's callback.
#include <cstring>

#include "kvdtpages.h"
#include "kvstg.h"
#include "controls/propsheet/propsheet_fixture.h"

namespace {

// The sheet messages a page sent, as seen by a spy in front of the sheet's
// own procedure.
std::vector<UINT>& sheet_heard() {
  static std::vector<UINT> heard;
  return heard;
}
WNDPROC& sheet_proc() {
  static WNDPROC proc = nullptr;
  return proc;
}
LRESULT CALLBACK sheet_spy(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == PSM_CHANGED || m == PSM_UNCHANGED) sheet_heard().push_back(m);
  return CallWindowProcA(sheet_proc(), w, m, wp, lp);
}

int& applied() {
  static int n = 0;
  return n;
}
int KVAPI count_font(FontSheetData*) { return ++applied(); }
int KVAPI count_pointer(PointerSheetData*) { return ++applied(); }
int KVAPI count_dragdrop(DragDropSheetData*) { return ++applied(); }

class DesignPageInSheet : public PropSheetTest {
 protected:
  void SetUp() override {
    PropSheetTest::SetUp();
    sheet_heard().clear();
    applied() = 0;
    pool_ = kvstg_begin(0);
  }
  void TearDown() override {
    PropSheetTest::TearDown();
    kvstg_end(pool_);
  }
  KVSTG_POOL* pool_ = nullptr;
};

TEST_F(DesignPageInSheet, EachPageMarksItselfUnchangedAndReportsChangesToTheSheet) {
  LOGFONTA font = {};
  font.lfHeight = -10;
  strcpy(font.lfFaceName, "Arial");
  FontSheetData font_data = {};
  font_data.font = &font;
  font_data.pool = pool_;
  font_data.flags = KV_FONTSHEET_SCREEN;
  font_data.apply = count_font;
  PointerSheetData pointer_data = {};
  strcpy(pointer_data.name, "Arrow!");
  pointer_data.apply = count_pointer;
  DragDropSheetData drag_data = {};
  strcpy(drag_data.name, "Error!");
  drag_data.flags = KV_DDSHEET_AUTOMATIC;
  drag_data.apply = count_dragdrop;
  DragDropSheetData icon_data = drag_data;
  icon_data.flags = KV_DDSHEET_ICONS;

  struct Case {
    int dialog;
    DLGPROC proc;
    void* record;
    int control;      // the control the user changes
    bool click;       // a click on it, else new text in it
    const char* name; // the record's name after apply; null: a font page
  };
  const Case cases[] = {{165, KV_FontSheetProc, &font_data, 407, true, nullptr},
                        {166, KV_PointerSheetProc, &pointer_data, 415, false, pointer_data.name},
                        {167, KV_DragDropSheetProc, &drag_data, 419, false, drag_data.name},
                        {168, KV_DragDropSheetProc, &icon_data, 419, false, icon_data.name}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dialog " << c.dialog);
    sheet_heard().clear();
    applied() = 0;
    std::vector<PROPSHEETPAGEA> pages = {page(0, "General")};
    PROPSHEETPAGEA design = {};
    design.dwSize = sizeof design;
    design.hInstance = KVSHR_Instance;
    design.pszTemplate = MAKEINTRESOURCEA(c.dialog);
    design.pfnDlgProc = c.proc;
    design.lParam = (LPARAM)c.record;
    pages.push_back(design);
    PROPSHEETHEADERA h = header(pages);

    std::vector<UINT> after_init, after_change, after_apply;
    int apply_enabled[3] = {-1, -1, -1};
    int applied_by_apply = -1;
    HWND made = nullptr;
    steps_ = {act([&](HWND sheet) {
                sheet_proc() = (WNDPROC)SetWindowLongA(sheet, GWL_WNDPROC, (LONG)sheet_spy);
                SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
                made = current_page(sheet);
                after_init = sheet_heard();
                apply_enabled[0] = KVPropSheet_IsApplyEnabled(made);
                sheet_heard().clear();
                if (c.click)
                  SendDlgItemMessageA(made, c.control, BM_CLICK, 0, 0);
                else
                  SetDlgItemTextA(made, c.control, "C:\\pics\\hand.ico");
                after_change = sheet_heard();
                apply_enabled[1] = KVPropSheet_IsApplyEnabled(made);
                sheet_heard().clear();
              }),
              press(KVPS_ID_APPLY),
              act([&](HWND sheet) {
                after_apply = sheet_heard();
                apply_enabled[2] = KVPropSheet_IsApplyEnabled(current_page(sheet));
                applied_by_apply = applied();
              }),
              press(IDCANCEL)};
    next_ = 0;
    EXPECT_EQ(0, KVPropertySheet(&h)) << "cancelled";
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(std::vector<UINT>{PSM_UNCHANGED}, after_init);
    EXPECT_EQ(0, apply_enabled[0]);
    ASSERT_FALSE(after_change.empty());
    EXPECT_EQ(PSM_CHANGED, after_change.back());
    EXPECT_EQ(1, apply_enabled[1]);
    EXPECT_EQ(std::vector<UINT>{PSM_UNCHANGED}, after_apply);
    EXPECT_EQ(0, apply_enabled[2]);
    EXPECT_EQ(1, applied_by_apply);
    if (c.name != nullptr)
      EXPECT_STREQ("C:\\pics\\hand.ico", c.name);
    else
      EXPECT_EQ(1, font.lfUnderline);
  }
}

}  // namespace
