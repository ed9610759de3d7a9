// The child windows that edit the criteria rows.
#include "core/api/rzlibrary.h"
#include "present/api/rzchildwin.h"
#include "present/api/rzedit.h"
#include "rows/api/rzquery.h"
#include "windows.h"

namespace {

constexpr DWORD kCriteriaStyle = 0x40010084u;
constexpr DWORD kListStyle = 0x80800000u;
// The sort orders the list offers: ascending, descending, none.
constexpr UINT kOrderTexts[] = {266, 267, 268};
// LoadStringA cuts a longer text to fit, so 50 characters remain beside the terminator.
constexpr int kOrderTextRoom = 51;

// The window starts with no size. The instance goes along as the creation parameter, which the
// window procedure can read from WM_CREATE.
HWND make(RZ_INSTANCE* in, const char* windowClass, DWORD style, int id) {
  return CreateWindowExA(0, windowClass, "", style, 0, 0, 0, 0, in->window,
                         id ? reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)) : nullptr, nullptr, in);
}

HWND subclassed(HWND window) {
  if (window) SetWindowLongA(window, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<uintptr_t>(&rzWinProcEdit)));
  return window;
}

}  // namespace

// Can be called again: the edit and the static are kept if they exist, while the list is made anew
// each time. That is why the static is handed the list's handle on each call.
void rzQueryWindowsCreate(RZ_INSTANCE* in) {
  if (!in->window) return;
  if (!in->query_edit) in->query_edit = subclassed(make(in, "edit", kCriteriaStyle, RZ_EDIT_CRITERIA_ID));
  if (!in->query_static) in->query_static = subclassed(make(in, "kvrzst70", kCriteriaStyle, RZ_EDIT_SORT_ROW_ID));
  if (in->query_list) DestroyWindow(in->query_list);
  in->query_list = make(in, "kvrzlb70", kListStyle, 0);
  if (!in->query_list) return;
  if (in->query_static)
    SendMessageA(in->query_static, RZ_ST_SETDROPDOWN, reinterpret_cast<WPARAM>(in->query_list), 0);
  char text[kOrderTextRoom] = {};
  for (UINT id : kOrderTexts) {
    // A text that fails to load then cannot repeat the one before it.
    text[0] = 0;
    LoadStringA(rzLibrary()->module, id, text, sizeof text);
    SendMessageA(in->query_list, RZ_LB_ADD, 0, reinterpret_cast<LPARAM>(text));
  }
  // The buffer still holds the last text loaded, so the static starts out showing "none".
  if (in->query_static) SetWindowTextA(in->query_static, text);
}
