// The private messages that answer from the control's own state: counts,
// the clicked row, the pressed button, the pending system key,
// the notification callback, the base-unit font and the drop-down child's
// name queries.
#include <string.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzobjects.h"
#include "kvcrt.h"
#include "present/api/rzinput.h"
#include "present/api/rznotify.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzshare.h"
#include "rzmsg_framing.h"
#include "shwinui.h"

namespace {

// The engine's hand picture and the palette entry that takes the
// background colour.
constexpr int kHandBitmap = 10;
constexpr int kHandBackgroundIndex = 13;

}  // namespace

extern "C" LRESULT rzPmRowCount(RZ_INSTANCE* in, HWND, WPARAM, LPARAM) {
  return in->row_store ? in->row_store->primaryCount : 0;
}

extern "C" LRESULT rzPmDeletedCount(RZ_INSTANCE* in, HWND, WPARAM, LPARAM) {
  return in->row_store ? in->row_store->deleted.count : 0;
}

extern "C" LRESULT rzPmFilteredCount(RZ_INSTANCE* in, HWND, WPARAM, LPARAM) {
  return in->row_store ? in->row_store->filtered.count : 0;
}

extern "C" LRESULT rzPmGetClickedColumn(RZ_INSTANCE* in, HWND, WPARAM, LPARAM) {
  return in->drag_object && in->drag_object->kind == RZ_OBJ_COLUMN ? rzObjectColumn(in->drag_object) : 0;
}

extern "C" LRESULT rzPmGetClickedRow(RZ_INSTANCE* in, HWND, WPARAM, LPARAM) { return in->drag_row; }

extern "C" LRESULT rzAcceptTextChecked(RZ_INSTANCE* in, LPARAM, WPARAM) {
  const int answer = rzAcceptText(in, 0);
  return answer ? answer : -1;
}

extern "C" LRESULT rzPmAcceptText(RZ_INSTANCE* in, HWND, WPARAM wparam, LPARAM lparam) {
  return rzAcceptTextChecked(in, lparam, wparam);
}

extern "C" LRESULT rzNotSupported(void) { return -1; }

extern "C" LRESULT rzPmNotSupported(RZ_INSTANCE*, HWND, WPARAM, LPARAM) { return rzNotSupported(); }

extern "C" LRESULT rzPmDropdownHide(RZ_INSTANCE* in, HWND, WPARAM, LPARAM) {
  rzDropdownHide(in);
  return 0;
}

extern "C" LRESULT rzPmPendingSysKey(RZ_INSTANCE* in, HWND, WPARAM, LPARAM) { return in->pending_syskey; }

extern "C" LRESULT rzNameQuery(RZ_INSTANCE* in, const char* name) {
  if (!name || !(in->style & RZ_WS_DROPDOWN_CHILD) || !in->own_name) return 0;
  if (_mbsicmp(reinterpret_cast<const unsigned char*>(name), reinterpret_cast<const unsigned char*>(in->own_name)) == 0) return 1;
  return rzSendMessage(GetParent(in->window), RZ_PM_NAMEQUERY, 0, reinterpret_cast<LPARAM>(name));
}

extern "C" LRESULT rzPmNameQuery(RZ_INSTANCE* in, HWND, WPARAM, LPARAM lparam) {
  return rzNameQuery(in, reinterpret_cast<const char*>(lparam));
}

extern "C" LRESULT rzPmTabColumnCount(RZ_INSTANCE* in, HWND, WPARAM, LPARAM) {
  return in->row_store ? in->row_store->tabOrderCount : 0;
}

// The average character width and height of the font, plus 1 each, on the
// screen.
extern "C" LRESULT rzPmBaseFont(RZ_INSTANCE* in, HWND, WPARAM, LPARAM lparam) {
  HDC dc = GetDC(nullptr);
  if (!dc) return 0;
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(lparam));
  TEXTMETRICA tm{};
  if (GetTextMetricsA(dc, &tm)) {
    in->char_width = static_cast<int16_t>(tm.tmAveCharWidth + 1);
    in->char_height = static_cast<int16_t>(tm.tmHeight + 1);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return 0;
}

extern "C" LRESULT rzPmSetNotify(RZ_INSTANCE* in, HWND, WPARAM, LPARAM lparam) {
  rzSetNotifyCallback(in, reinterpret_cast<WNDPROC>(lparam));
  return 0;
}

// The current row's indicator: none, the focus rectangle, the engine's
// hand (its picture recoloured to the control's background) or a bitmap
// of the caller's, drawn at the offsets of the position (-1: 0); the row
// is repainted where the old and the new indicator lie. A handle that is
// not a bitmap answers -1 and keeps the indicator as it was.
extern "C" LRESULT rzSetRowFocusIndicator(RZ_INSTANCE* in, LPARAM position, uint32_t kind) {
  if (in->state2 & RZ_SF2_NESTED) return -5;
  RZ_ROW_INDICATOR indicator{};
  indicator.kind = kind;
  const uint32_t at = position == -1 ? 0 : static_cast<uint32_t>(position);
  indicator.x = LOWORD(at);
  indicator.y = HIWORD(at);
  const bool hand = kind == RZ_ROW_INDICATOR_HAND;
  if (hand) {
    indicator.bitmap = LoadBitmapA(rzLibrary()->module, MAKEINTRESOURCEA(kHandBitmap));
    if (indicator.bitmap)
      shBitmapColorSet(in->pool, in->sub, indicator.bitmap, kHandBackgroundIndex, rzResolveColor(in->background_color));
  } else if (kind != RZ_ROW_INDICATOR_NONE && kind != RZ_ROW_INDICATOR_FOCUS) {
    indicator.bitmap = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(kind));
  }
  if (indicator.bitmap) {
    BITMAP bm{};
    if (!GetObjectA(indicator.bitmap, sizeof bm, &bm)) {
      if (hand) DeleteObject(indicator.bitmap);
      return -1;
    }
    indicator.width = static_cast<uint16_t>(bm.bmWidth);
    indicator.height = static_cast<uint16_t>(bm.bmHeight);
  }
  const int32_t row = in->row_store ? in->row_store->currentRow : -1;
  if (row >= 0) rzInvalidateRowIndicator(in, row);
  rzRowIndicatorRelease(in);
  in->row_indicator = indicator;
  if (in->window) InvalidateRect(in->window, nullptr, TRUE);
  return 1;
}

extern "C" void rzRowIndicatorRelease(RZ_INSTANCE* in) {
  if (in->row_indicator.kind == RZ_ROW_INDICATOR_HAND && in->row_indicator.bitmap)
    DeleteObject(in->row_indicator.bitmap);
  in->row_indicator.bitmap = nullptr;
}

extern "C" LRESULT rzPmRowFocusIndicator(RZ_INSTANCE* in, HWND, WPARAM kind, LPARAM position) {
  return rzSetRowFocusIndicator(in, position, static_cast<uint32_t>(kind));
}

extern "C" LRESULT rzPmTestRequest(RZ_INSTANCE* in, HWND, WPARAM wparam, LPARAM) {
  return rzTestRequest(in, static_cast<int32_t>(wparam));
}

// Rows from typed values load only for a caller allowed to: an array value
// whose flags carry all of RZ_VALUE_ROWS_PERMIT, since the instance keeps
// no runtime context whose permission it could ask.
// UNFINISHED: the runtime context's own permission for rows from values is
// asked once the instance keeps the context it was compiled or loaded in.
extern "C" LRESULT rzPmRowsFromValues(RZ_INSTANCE* in, HWND window, WPARAM, LPARAM lparam) {
  const auto* values = reinterpret_cast<const RZ_VALUE_ROWS*>(lparam);
  if (!values || (values->flags & RZ_VALUE_ROWS_PERMIT) != RZ_VALUE_ROWS_PERMIT) return 0;
  const int16_t answer = rzRowsFromValues(values, in);
  if (rzInstanceFromWindow(window) == in) rzShareRefreshAll(in, 0);
  return answer;
}

// The pressed button's name, at most length - 1 bytes, into the buffer;
// the answer is the pressed row + 1 in any case.
extern "C" LRESULT rzPmPressedButton(RZ_INSTANCE* in, HWND, WPARAM wparam, LPARAM lparam) {
  char* buffer = reinterpret_cast<char*>(lparam);
  const uint32_t length = static_cast<uint32_t>(wparam);
  const RZ_INPUT_STATE* input = rzInputState(in);
  const char* name = input && input->pressed_button ? input->pressed_button->name : nullptr;
  if (length > 0 && buffer && name) {
    const size_t n = strnlen(name, length - 1);
    memcpy(buffer, name, n);
    buffer[n] = '\0';
  }
  return (input ? input->pressed_row : -1) + 1;
}

extern "C" LRESULT rzPmIsDropdownChild(RZ_INSTANCE* in, HWND, WPARAM, LPARAM) {
  return (in->style & RZ_WS_DROPDOWN_CHILD) ? 1 : 0;
}
