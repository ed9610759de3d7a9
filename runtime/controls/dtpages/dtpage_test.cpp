// The design-time pages in a small host window of the test that passes a
// page record on WM_INITDIALOG, as any sheet does, and records the sheet
// messages the pages send: the pointer and drag-and-drop pages.
#include "dtpage_fixture.h"

namespace kvdt_test {
namespace {

TEST_F(PageHost, ThePointerPageListsTheBuiltInNamesAndSelectsTheRecordsName) {
  PointerSheetData d = {};
  strcpy(d.name, "Cross!");
  HWND page = open(166, KV_PointerSheetProc, &d);
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(14, (int)SendDlgItemMessageA(page, 416, LB_GETCOUNT, 0, 0));
  EXPECT_EQ(3, (int)SendDlgItemMessageA(page, 416, LB_GETCURSEL, 0, 0));
  EXPECT_EQ("Cross!", text(page, 415));
  EXPECT_EQ(std::vector<std::string>{"unchanged"}, sheet().said);
}

// A built-in name (in any case) previews the system's pointer or icon.
TEST_F(PageHost, BuiltInNamesPreviewTheSystemsCursorsAndIconsInAnyCase) {
  struct Case {
    const char* name;
    bool icons;
    LPCSTR shown;  // null: nothing drawn
  };
  const Case cases[] = {{"Cross!", false, IDC_CROSS},        {"cross!", false, IDC_CROSS},
                        {"HourGlass!", false, IDC_WAIT},     {"Icon!", false, IDC_ARROW},
                        {"Size!", false, IDC_SIZEALL},       {"Unknown!", false, nullptr},
                        {"Error!", false, nullptr},          {"Error!", true, IDI_HAND},
                        {"warning!", true, IDI_EXCLAMATION}, {"Rectangle!", true, IDI_APPLICATION},
                        {"Information!", true, IDI_ASTERISK}, {"None!", true, nullptr},
                        {"Cross!", true, nullptr}};
  for (const Case& c : cases)
    EXPECT_EQ(c.shown, kvdt::builtin_preview(c.name, c.icons)) << c.name << (c.icons ? " icon" : " pointer");
}

TEST_F(PageHost, ApplyingCopiesTheNameCallsTheCallbackAndMarksThePageUnchanged) {
  PointerSheetData d = {};
  strcpy(d.name, "Arrow!");
  d.apply = [](PointerSheetData* r) KVAPI -> int {
    applied().push_back(r->name);
    return 1;
  };
  HWND page = open(166, KV_PointerSheetProc, &d);
  SendDlgItemMessageA(page, 416, LB_SETCURSEL, 5, 0);
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(416, LBN_SELCHANGE), (LPARAM)GetDlgItem(page, 416));
  EXPECT_EQ("Size!", text(page, 415));
  // The selection and the field's text it changes each report a change.
  const std::vector<std::string> said = {"unchanged", "changed", "changed"};
  EXPECT_EQ(said, sheet().said);
  EXPECT_EQ(0, notify(page, PSN_APPLY));
  EXPECT_STREQ("Size!", d.name);
  EXPECT_EQ(std::vector<std::string>{"Size!"}, applied());
  EXPECT_EQ("unchanged", sheet().said.back());
}

// The check box and the list follow the flags; the name is stored at its
// offset and the automatic flag only with its flag.
TEST_F(PageHost, TheDragDropPageFollowsItsFlags) {
  struct Case {
    DWORD flags;
    bool box_shown, list_enabled, list_shown;
    DWORD stored;
  };
  const Case cases[] = {{0, false, true, true, 7},
                        {KV_DDSHEET_AUTOMATIC, true, true, true, 1},
                        {KV_DDSHEET_LISTDISABLED, false, false, true, 7},
                        {KV_DDSHEET_LISTHIDDEN, false, true, false, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags);
    DragDropSheetData d = {};
    d.automatic = 7;
    d.flags = c.flags;
    strcpy(d.name, "Error!");
    HWND page = open(167, KV_DragDropSheetProc, &d);
    EXPECT_EQ(8, (int)SendDlgItemMessageA(page, 420, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(3, (int)SendDlgItemMessageA(page, 420, LB_GETCURSEL, 0, 0));
    EXPECT_EQ(c.box_shown, IsWindowVisible(GetDlgItem(page, 423)) != 0);
    EXPECT_EQ(c.list_enabled, IsWindowEnabled(GetDlgItem(page, 420)) != 0);
    EXPECT_EQ(c.list_shown, IsWindowVisible(GetDlgItem(page, 420)) != 0);
    EXPECT_EQ(c.list_shown, IsWindowVisible(GetDlgItem(page, 425)) != 0);
    SetDlgItemTextA(page, 419, "C:\\icons\\drag.ico");
    EXPECT_EQ(0, notify(page, PSN_APPLY));
    EXPECT_STREQ("C:\\icons\\drag.ico", d.name);
    EXPECT_EQ(c.stored, d.automatic);
    DestroyWindow(page);
  }
}

TEST_F(PageHost, HelpWithoutTheHelpLibraryDoesNothingAndWithItCallsIt) {
  PointerSheetData d = {};
  d.help_id = 77;
  d.help_owner = 5;
  HWND page = open(166, KV_PointerSheetProc, &d);
  notify(page, PSN_HELP);
  EXPECT_EQ("", helped());
  setenv("KVPATH", KV_HELP_LIBRARY_DIR, 1);
  notify(page, PSN_HELP);
  EXPECT_EQ("5 77\n", helped());
}

}  // namespace
}  // namespace kvdt_test
