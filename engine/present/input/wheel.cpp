// The mouse wheel: with Control it zooms the control by 10 per notch,
// otherwise each whole notch scrolls a page or the system's wheel lines;
// a partial turn is kept for the next wheel message.
#include <stdio.h>
#include <stdlib.h>

#include "input_local.h"
#include "kvrzentries.h"
#include "rows/api/rzrowstore.h"
#include "shwinos.h"

namespace {

constexpr int32_t kNotch = WHEEL_DELTA;
constexpr UINT kMsgScrollToRow = 1315;
constexpr int kZoomStep = 10;

void zoom(RZ_INSTANCE* in, bool up) {
  HWND window = in->window;
  const int32_t first = in->row_store ? in->row_store->firstVisible + 1 : 0;
  const bool preview = (in->state1 & RZ_SF1_PRINT_PREVIEW) != 0;
  char* answer = rzDescribe(window, preview ? "rowscriber.print.preview.zoom" : "rowscriber.zoom");
  int value = answer ? atoi(answer) : 100;
  if (answer) rzStgFree(window, answer);
  value += up ? kZoomStep : -kZoomStep;
  char command[64];
  snprintf(command, sizeof command, preview ? "rowscriber.print.preview.zoom=%d" : "rowscriber.zoom=%d", value);
  if (char* error = rzModify(window, command)) rzStgFree(window, error);
  SendMessageA(window, kMsgScrollToRow, 0, first);
}

}  // namespace

extern "C" int32_t rzOnMouseWheel(RZ_INSTANCE* in, HWND window, LPARAM, WPARAM wparam, int32_t rows_per_page,
                                  int32_t continuing) {
  const int lines = shMouseWheelScrollLines();
  const int32_t delta = static_cast<int16_t>(HIWORD(wparam));
  RZ_INPUT_STATE* state = continuing || !in ? nullptr : rzInputState(in);
  // A continuing caller scrolls one notch a message and keeps no remainder.
  int32_t total = continuing ? kNotch : (state ? state->wheel_remainder : 0) + delta;
  const bool up = delta > 0;
  if (total < 0) total = -total;
  if (!continuing && in && GetKeyState(VK_CONTROL) < 0) {
    zoom(in, up);
    return 0;
  }
  const bool pages = lines < 0 || lines > rows_per_page;
  for (; total >= kNotch; total -= kNotch) {
    if (pages) {
      SendMessageA(window, WM_VSCROLL, up ? SB_PAGEUP : SB_PAGEDOWN, 0);
      continue;
    }
    SendMessageA(window, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < lines; ++i) SendMessageA(window, WM_VSCROLL, up ? SB_LINEUP : SB_LINEDOWN, 0);
    SendMessageA(window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
  }
  if (state) state->wheel_remainder = static_cast<int16_t>(up ? total : -total);
  return 0;
}
