// Showing the drop-down window of the current cell under (or over) its
// edit after asking the host, and hiding it.
#include "checkbox_local.h"
#include "core/api/rzattrs.h"
#include "present/api/rzinput.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"

namespace {

// The mode that shows.
constexpr int kShow = 64;
// The dropdown notification, and the message that tells the static edit
// whether its list is open.
constexpr int16_t kDropdownNotification = 0x917;
constexpr UINT kStaticListShown = 0x402;
constexpr char kStaticClass[] = "kvrzst70";

bool is_static(HWND window) {
  char name[16] = {};
  return window && GetClassNameA(window, name, sizeof name) && lstrcmpiA(name, kStaticClass) == 0;
}

}  // namespace

extern "C" int32_t rzDropdownShow(RZ_INSTANCE* in, HWND dropdown, HWND edit, int mode) {
  if (!dropdown) return 0;
  if (mode == kShow) {
    if (!(in->state1 & RZ_SF1_HAS_FOCUS) && !in->has_focus) return 0;
    if (rzNotifyWanted(in, kDropdownNotification)) {
      const int32_t answer = rzNotifyHost(in, kDropdownNotification);
      if (answer) return answer;
    }
    RECT e = {}, d = {};
    if (edit) GetWindowRect(edit, &e);
    GetWindowRect(dropdown, &d);
    const POINT at = checkbox::dropdown_origin(e, d.right - d.left, d.bottom - d.top, GetSystemMetrics(SM_CXSCREEN),
                                               GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(dropdown, nullptr, at.x - 2, at.y + 1, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
    ShowWindow(dropdown, SW_SHOWNA);
    if (is_static(edit)) SendMessageA(edit, kStaticListShown, 1, 0);
    return 0;
  }
  checkbox::Cell cell;
  if (checkbox::current_cell(in, &cell)) rzInvalidateObject(in, &cell.column->header, cell.row, 0);
  ShowWindow(dropdown, SW_HIDE);
  if (is_static(edit)) SendMessageA(edit, kStaticListShown, 0, 0);
  return 0;
}

