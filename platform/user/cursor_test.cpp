// The system cursors: shared handles by IDC_* id, the cursors of the
// system classes, and the cursor the mouse sets over the parts of a window.
#include "errhandlingapi.h"
#include "icon_record.h"
#include "libloaderapi.h"
#include "winerror.h"
#include "wm_fixture.h"

namespace {

using CursorTest = WmTest;

// Each of the 16 ids is loaded twice to see the same handle, then compared with the handles seen
// before to see that no two ids share one. The failing loads and the exchange by SetCursor follow.
TEST_F(CursorTest, LoadCursorSharesOneHandleForEachSystemId) {
  LPCSTR ids[] = {IDC_ARROW,    IDC_IBEAM,    IDC_WAIT,   IDC_CROSS, IDC_UPARROW, IDC_SIZE,
                  IDC_ICON,     IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL,
                  IDC_NO,       IDC_HAND,     IDC_APPSTARTING, IDC_HELP};
  std::vector<HCURSOR> seen;
  for (LPCSTR id : ids) {
    HCURSOR c = LoadCursorA(nullptr, id);
    ASSERT_NE(nullptr, c) << (ULONG_PTR)id;
    EXPECT_EQ(c, LoadCursorA(nullptr, id)) << "shared";
    const IconRecord* record = icon_record(c);
    ASSERT_NE(nullptr, record) << (ULONG_PTR)id;
    EXPECT_FALSE(record->icon);
    EXPECT_TRUE(record->shared);
    for (HCURSOR other : seen) EXPECT_NE(other, c) << (ULONG_PTR)id;
    seen.push_back(c);
  }
  // A module's cursors are its own: it is asked, not the system.
  struct Bad {
    // The instance decides who is asked. With nullptr the system table is searched: 1 is no id in
    // it, and "arrow" is a string, not an integer id. Otherwise the module is asked: none is
    // loaded at 0x400000, and the test program has no cursor resource of that id.
    HINSTANCE instance;
    LPCSTR name;
    DWORD error;
  } bad[] = {{nullptr, MAKEINTRESOURCEA(1), ERROR_RESOURCE_NAME_NOT_FOUND},
             {nullptr, "arrow", ERROR_RESOURCE_NAME_NOT_FOUND},
             {(HINSTANCE)0x400000, IDC_ARROW, ERROR_MOD_NOT_FOUND},
             {GetModuleHandleA(nullptr), IDC_ARROW, ERROR_RESOURCE_NAME_NOT_FOUND}};
  for (const Bad& b : bad) {
    // Cleared for each row, since neighbouring rows expect the same error and one left over would
    // pass for a new one.
    SetLastError(0);
    EXPECT_EQ(nullptr, LoadCursorA(b.instance, b.name));
    EXPECT_EQ(b.error, GetLastError()) << (ULONG_PTR)b.instance;
  }
  HCURSOR before = GetCursor();
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  EXPECT_EQ(before, SetCursor(wait)) << "answers the cursor before";
  EXPECT_EQ(wait, GetCursor());
  SetCursor(before);
}

// Comparing handles is enough here, because LoadCursorA gives the same shared handle for an id on
// each call.
TEST_F(CursorTest, TheSystemClassesTakeTheirCursors) {
  struct Case {
    LPCSTR cls;
    LPCSTR cursor;
  } cases[] = {{"edit", IDC_IBEAM},     {"listbox", IDC_ARROW},   {"button", IDC_ARROW},
               {"static", IDC_ARROW},   {"scrollbar", IDC_ARROW}, {"combobox", IDC_ARROW},
               {"mdiclient", IDC_ARROW}, {"#32770", IDC_ARROW},   {"#32768", IDC_ARROW}};
  for (const Case& c : cases) {
    WNDCLASSA wc = {};
    ASSERT_TRUE(GetClassInfoA(nullptr, c.cls, &wc)) << c.cls;
    EXPECT_EQ(LoadCursorA(nullptr, c.cursor), wc.hCursor) << c.cls;
  }
}

// Each point is moved to with the wait cursor set, and the cursor found afterwards tells which
// part answered. The edit control covers x 114 to 213 and y 133 to 152 on the screen, so (150,
// 140) gives the I-beam; (300, 250) is bare client area. The window's last column is 399 and its
// last row 299, as the right and bottom edges are exclusive.
TEST_F(CursorTest, TheMouseSetsTheCursorOfThePartItIsOver) {
  // At (100, 100), 300 x 200: sizing frame 4, caption 19; the client area
  // starts at (104, 123). The recording class has no cursor of its own.
  HWND top = make_at(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 100, 100, 300, 200);
  HWND edit = CreateWindowExA(0, "edit", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, top, (HMENU)1, nullptr, nullptr);
  HWND button = CreateWindowExA(0, "button", "b", WS_CHILD | WS_VISIBLE, 10, 50, 100, 20, top, (HMENU)2, nullptr,
                                nullptr);
  ASSERT_TRUE(top && edit && button);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  struct Case {
    int x, y;
    LPCSTR cursor;  // nullptr: the cursor set before stays
  } cases[] = {
      {150, 140, IDC_IBEAM},     {150, 180, IDC_ARROW},    {300, 250, nullptr},      {100, 200, IDC_SIZEWE},
      {399, 200, IDC_SIZEWE},    {250, 100, IDC_SIZENS},   {250, 299, IDC_SIZENS},   {100, 100, IDC_SIZENWSE},
      {399, 299, IDC_SIZENWSE},  {399, 100, IDC_SIZENESW}, {100, 299, IDC_SIZENESW}, {200, 110, IDC_ARROW},
  };
  for (const Case& c : cases) {
    // No row expects the wait cursor by id, so finding it afterwards means that nothing set a
    // cursor.
    SetCursor(wait);
    kvplat_input_mouse_move(c.x, c.y);
    EXPECT_EQ(c.cursor ? LoadCursorA(nullptr, c.cursor) : wait, GetCursor()) << c.x << "," << c.y;
  }
  // Leaves no cursor set for the tests that follow.
  SetCursor(nullptr);
}

}  // namespace
