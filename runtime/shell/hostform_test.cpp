// A host's form opens as an MDI sheet in the host's MDI client exactly where
// its placeholder sheet stands (restored first when it was maximised), with
// its control record in window long 4.
#include "fnhost.h"
#include "wndcontrols_fixture.h"

namespace {

using wndtest::Control;
using wndtest::Plan;

class HostForm : public WindowControlsTest {};

TEST_F(HostForm, TheFormTakesThePlaceholdersPlace) {
  HWND frame = open(window_object(FN_WND_MDI, 600, 450),
                    Plan{{Control{KV_SYSCLASS_MDICLIENT, "mdiclient", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 580, 400, 0}}});
  ASSERT_NE(frame, nullptr);
  HWND client = GetDlgItem(frame, FN_MDI_CLIENT_ID);
  for (bool maximized : {false, true}) {
    OB_OBJECT* placeholder_object = window_object(FN_WND_MAIN, 240, 160);
    ASSERT_EQ(FN_WndOpenSheet(C, placeholder_object, frame, -1, FN_SHEET_ORIGINAL), 1);
    HWND placeholder = FN_CtlFromObj(C, placeholder_object)->window;
    RECT before;
    GetWindowRect(placeholder, &before);
    if (maximized) SendMessageA(client, WM_MDIMAXIMIZE, (WPARAM)placeholder, 0);
    const FN_RUNFORM form{frame, client, placeholder, OB_HNDL(C->system_group_id, KV_SYSCLASS_WINDOW), 0, {0, 0}};
    ASSERT_EQ(FN_RunForm(C, &form), 1) << maximized;
    EXPECT_FALSE(IsZoomed(placeholder)) << maximized;
    HWND sheet = (HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0);
    ASSERT_NE(sheet, placeholder) << maximized;
    ASSERT_NE(FN_CtlFromWnd(sheet), nullptr) << maximized;
    EXPECT_EQ((FN_CTLDATA*)(uintptr_t)GetWindowLongA(sheet, 4), FN_CtlFromWnd(sheet)) << maximized;
    RECT placed;
    GetWindowRect(sheet, &placed);
    EXPECT_EQ(placed.left, before.left) << maximized;
    EXPECT_EQ(placed.top, before.top) << maximized;
    EXPECT_EQ(placed.right - placed.left, before.right - before.left) << maximized;
    EXPECT_EQ(placed.bottom - placed.top, before.bottom - before.top) << maximized;
    EXPECT_EQ(fn_rt_context(C)->mdi_client, client);
    DestroyWindow(sheet);
    DestroyWindow(placeholder);
  }
  const FN_RUNFORM gone{frame, client, nullptr, OB_HNDL(C->system_group_id, KV_SYSCLASS_WINDOW), 0, {0, 0}};
  EXPECT_EQ(FN_RunForm(C, &gone), 0);
}

}  // namespace
