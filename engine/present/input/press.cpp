// The left button's press: the lbuttonclk notification, a pressed button,
// the row change a click on a row asks for, and the drag it starts.
#include "core/api/rzattrs.h"
#include "core/api/rzhittest.h"
#include "core/api/rzwindow.h"
#include "input_local.h"
#include "present/api/rzpreview.h"
#include "present/api/rzedit.h"
#include "present/api/rzgrid.h"
#include "present/api/rzlayout.h"
#include "present/api/rzlookup.h"
#include "present/api/rzpresent.h"
#include "present/api/rznotify.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr uint32_t kRealColumnLimit = 0x7FFE;  // column ids from here are no table column's
constexpr UINT kDragTimerPeriod = 100;

// Asks the host whether the current row may become the row (0-based) and,
// unless it refuses, makes it current. False when the control is gone.
bool change_row(RZ_INSTANCE* in, int32_t row) {
  HWND window = in->window;
  const int32_t old = input_current_row(in);
  const int32_t refused = rzNotifyRowChanging(in, old, row);
  if (rzInstanceFromWindow(window) != in) return false;
  if (!refused) rzCurrentRowChange(in, row, old);
  return rzInstanceFromWindow(window) == in;
}

// A press on a cell that takes the in-place edit: unless it is the current
// cell of the active pane, the pending text is accepted and the cell made
// current (a cell whose visible attribute is 0 stays as it is); then the
// focus goes to the edit. False when the control went meanwhile.
bool press_edit_cell(RZ_INSTANCE* in, int32_t x, int32_t y, int32_t row, int32_t column) {
  HWND window = in->window;
  RZ_ROW_STORE* s = in->row_store;
  const bool right = in->split_position > 0 && x > in->split_position;
  const bool active_right = (in->state1 & RZ_SF1_RIGHT_PANE) != 0;
  if (row != s->currentRow || column != s->currentColumn || right != active_right) {
    auto* target = reinterpret_cast<RZ_COLUMN_OBJ*>(s->tabOrder[column]);
    in->eval_row = row + target->row_in_detail;
    const bool hidden = target->header.visible && rzEvalAttrLong(in, target->header.visible) == 0;
    if (!hidden) {
      const int accepted = rzAcceptText(in, nullptr);
      if (rzInstanceFromWindow(window) != in) return false;
      if (accepted) {
        if (right != active_right) {
          RECT old;
          if (rzCellEditRect(in, &old, s->currentRow, s->currentColumn)) {
            InflateRect(&old, 1, 1);
            InvalidateRect(window, &old, TRUE);
          }
          in->state1 ^= RZ_SF1_RIGHT_PANE;
        }
        rzCurrentCellRedraw(in, row, column);
        if (rzInstanceFromWindow(window) != in) return false;
      }
    }
  }
  SetFocus(in->edit_window ? in->edit_window : window);
  if (rzInstanceFromWindow(window) != in) return false;
  input_activate_edit_style(in, x, y);
  return rzInstanceFromWindow(window) == in;
}

// A click elsewhere than on the current drop-down cell closes its
// drop-down.
void close_dropdown(RZ_INSTANCE* in) {
  const RZ_EDITCTL* record = rzEditRecord(in, in->edit_current);
  const uint32_t kind = record ? record->edit_style & RZ_STYLE_CODE_MASK : 0;
  if (kind == RZ_STYLE_DDLB || kind == RZ_STYLE_DDRZ) rzDropdownButtonClick(in, -1, -1);
}

// A drag that starts: the mouse captured and, unless its placement is
// pending already, the in-place edit hidden until the next paint.
void start_drag(RZ_INSTANCE* in) {
  input_capture(in);
  input_edit_hide(in);
}

}  // namespace

extern "C" int32_t rzOnLButtonDown(RZ_INSTANCE* in, int16_t x16, int16_t y16) {
  RZ_INPUT_STATE* state = rzInputState(in);
  if (!state) return 0;
  HWND window = in->window;
  int32_t x = x16, y = y16;
  state->press_time = static_cast<uint32_t>(GetMessageTime());
  int32_t clicked = input_row_col(in, x, y);
  RZ_OBJECT* clicked_object = in->drag_object;
  y += input_scroll_into_view(in, clicked, x, false);
  if (rzInstanceFromWindow(window) != in) return 0;
  const int32_t count = input_row_count(in);
  const bool wanted = (in->event_flags[0] & RZ_EVENT_A_LBUTTONCLK) != 0;
  int32_t* words = in->notify_args.words;
  if (wanted) {
    words[0] = x;
    words[1] = y;
    words[2] = clicked <= count ? clicked : 0;
  }
  void* object = nullptr;
  bool hit_button = false;
  if (!clicked_object) {
    RZ_OBJECT* hit = nullptr;
    int32_t hit_row = -1;
    RZ_BAND* band = nullptr;
    rzHitTest(in, x, y, &hit, &hit_row, &band, nullptr);
    if (hit && hit->kind == RZ_OBJ_BUTTON) {
      hit_button = true;
      state->pressed_button = hit;
      state->pressed_row = hit_row;
      in->state3 |= RZ_SF3_BUTTON_PRESSED;
      input_repaint(in);
    }
    if (wanted) {
      words[2] = band == in->detail_band && hit_row >= 0 ? hit_row + 1 : 0;
      object = input_script_object(in, hit);
    }
  } else if (wanted) {
    object = input_script_object(in, clicked_object);
  }
  if (wanted && clicked > count) {
    if (object) rzReleaseObjectInstance(in->runtime_context, object);
    object = input_script_object(in, nullptr);
  }
  int32_t answer = 0;
  if (wanted) {
    words[3] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(object));
    if (!rzNotifyRaise(in, 0x501, object, &answer)) return 0;
  }
  auto* grid = static_cast<RZ_GRID_COLUMNS*>(in->grid_columns);
  if (!answer) {
    if (grid && clicked >= 0 && !clicked_object && !hit_button) {
      // A click in a grid row lands on the column whose cell is under it.
      clicked_object = rzGridColumnAt(in, clicked - 1, x, y);
      in->drag_object = clicked_object;
      if (!clicked_object && clicked >= 1 && in->mouse_mode != RZ_MOUSE_ROW_HEIGHT) return 1;
    }
    const RZ_COLUMN_OBJ* current_column = input_current_column(in);
    const bool dropdown_child = (in->style & RZ_WS_DROPDOWN_CHILD) != 0;
    const int32_t row = clicked - 1;
    const bool on_column = clicked_object && clicked_object->kind == RZ_OBJ_COLUMN &&
                           rzObjectColumn(clicked_object) < kRealColumnLimit && clicked >= 0 &&
                           !(in->state1 & RZ_SF1_PRINT_PREVIEW);
    int32_t cell_row = -1, cell_column = -1;
    if (on_column) {
      input_clicked_reset(in);
      if (rzPointInEditCell(in, x, y, &cell_row, &cell_column)) {
        if (!press_edit_cell(in, x, y, cell_row, cell_column)) return 0;
      } else if ((row != input_current_row(in) && !current_column) || dropdown_child) {
        if (!change_row(in, row)) return 0;
      } else if (current_column) {
        close_dropdown(in);
      }
    } else {
      if (!current_column && clicked >= 1 && clicked <= count &&
          (row != input_current_row(in) || dropdown_child)) {
        if (!change_row(in, row)) return 0;
      } else if (current_column) {
        close_dropdown(in);
      }
      input_clicked_reset(in);
      rzSetMouseCursor(in, x, y);
      if (!hit_button && grid && grid->hit_column >= 0 && rzGridLinesShown(in)) {
        start_drag(in);
        grid->dragging = 1;
        grid->feedback_x = -1;
        rzGridDragFeedback(in, x, 0);
      } else if (rzHSplitHitTest(in, x, y)) {
        start_drag(in);
        in->state1 |= RZ_SF1_SPLIT_DRAG;
        in->split_track_x = -1;
        rzSplitBarTrack(in, x, 0);
      } else if (!hit_button && (in->state1 & RZ_SF1_SELECTED_MOUSE) && !in->mouse_mode &&
                 rzGridSelectStart(in, x, y)) {
        start_drag(in);
        in->state1 |= RZ_SF1_RUBBER_BAND;
      }
    }
  }
  const bool header_selected = grid && grid->hit_column >= 0 && grid->move_mode && !hit_button;
  if (!(in->state1 & RZ_SF1_RUBBER_BAND) && !header_selected) rzGridSelectionClear(in);
  if ((in->style & RZ_WS_ROW_SELECT) && !(in->state1 & RZ_SF1_DRAGGING)) {
    input_capture(in);
    state->drag_timer = SetTimer(window, RZ_TIMER_DRAG, kDragTimerPeriod, nullptr) ? RZ_TIMER_DRAG : 0;
    return 0;
  }
  if (!(in->state1 & RZ_SF1_DRAGGING)) {
    const uint16_t mode = in->mouse_mode;
    if (mode == RZ_MOUSE_ROW_HEIGHT) {
      input_capture(in);
      input_edit_hide(in);
      rzRowResizeBegin(in, x, y, clicked - 1);
    } else if (mode >= RZ_MOUSE_MARGIN_LEFT && mode <= RZ_MOUSE_MARGIN_BOTTOM) {
      input_capture(in);
      in->state2 |= RZ_SF2_MARGIN_DRAG;
      rzMarginDragStart(in, x, y);
    } else if (mode && in->mouse_object) {
      input_capture(in);
      input_edit_hide(in);
      rzObjectDragBegin(in, x, y, clicked - 1);
    }
  }
  return 0;
}
