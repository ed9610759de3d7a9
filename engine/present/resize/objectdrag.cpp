// An object moved or sized by one of its grips: an inverted frame follows
// the mouse, and the release writes the new position and size into the
// object's attribute slots as constants, in pixels and in its units.
#include <stdio.h>
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzhittest.h"
#include "core/api/rzservices.h"
#include "core/api/rzstatement.h"
#include "core/api/rzunits.h"
#include "present/api/rzinput.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"

namespace {

// The edges a grip moves: left, top, right, bottom.
struct GripEdges {
  bool left, top, right, bottom;
};

GripEdges grip_edges(uint16_t mode) {
  switch (mode) {
    case RZ_MOUSE_TOP: return {false, true, false, false};
    case RZ_MOUSE_TOP_LEFT: return {true, true, false, false};
    case RZ_MOUSE_TOP_RIGHT: return {false, true, true, false};
    case RZ_MOUSE_LEFT: return {true, false, false, false};
    case RZ_MOUSE_RIGHT: return {false, false, true, false};
    case RZ_MOUSE_BOTTOM: return {false, false, false, true};
    case RZ_MOUSE_BOTTOM_LEFT: return {true, false, false, true};
    case RZ_MOUSE_BOTTOM_RIGHT: return {false, false, true, true};
    case RZ_MOUSE_MOVE: return {true, true, true, true};
    default: return {false, false, false, false};
  }
}

// Writes a position slot as a constant of its own: pixels, units and the
// units as its source text. A slot that held an expression, or one the
// compiler shares with other attributes, is replaced by a copy first.
void set_slot(RZ_INSTANCE* in, RZ_STATEMENT** slot, int32_t pixels, bool horizontal) {
  if (!slot) return;
  rzCopySlotXY(in, slot, horizontal ? 1 : 0);
  auto* n = reinterpret_cast<RZ_STMT_INT_T*>(*slot);
  if (!n || n->h.kind != RZX_STMT_INT) return;
  const int32_t units = horizontal ? rzPixelsToUnitsX(in, pixels) : rzPixelsToUnitsY(in, pixels);
  n->cached = pixels;
  n->constant = units;
  n->dynamic = 0;
  char text[16];
  snprintf(text, sizeof text, "%ld", static_cast<long>(units));
  if (!n->h.source || strlen(n->h.source) < strlen(text)) {
    if (char* grown = kvstg_strdup(in->pool, text, in->sub)) {
      kvstg_fee(in->pool, n->h.source);
      n->h.source = grown;
    }
  } else {
    strcpy(n->h.source, text);
  }
}

int32_t slot_value(RZ_INSTANCE* in, RZ_STATEMENT* slot) { return slot ? rzEvalAttrLong(in, slot) : 0; }

void apply(RZ_INSTANCE* in, RZ_OBJECT* object, const RZ_DRAG_RECORD* drag) {
  in->state1 |= RZ_SF1_CHANGED;
  if (object->kind == RZ_OBJ_CROSSTAB) return;
  // UNFINISHED: a bitmap's or button's picture is not dropped for
  // rebuilding at the new size until the painters keep their pictures.
  RZ_OBJECT_SLOTS slots;
  if (!rzObjectSlots(object, &slots)) return;
  in->eval_row = drag->row;
  const int32_t x = slot_value(in, *slots.position[0]);
  const int32_t y = slot_value(in, *slots.position[1]);
  const int32_t w = slot_value(in, *slots.position[2]);
  const int32_t h = slot_value(in, *slots.position[3]);
  const int32_t new_x = x - drag->left_offset;
  const int32_t new_y = y - drag->top_offset;
  if (object->kind == RZ_OBJ_LINE) {
    // A line's second end point takes the place of the width and height.
    set_slot(in, slots.position[2], w - drag->right_offset, true);
    set_slot(in, slots.position[3], h - drag->bottom_offset, false);
  } else {
    set_slot(in, slots.position[2], x + w - drag->right_offset - new_x, true);
    set_slot(in, slots.position[3], y + h - drag->bottom_offset - new_y, false);
  }
  set_slot(in, slots.position[0], new_x, true);
  set_slot(in, slots.position[1], new_y, false);
  if (object->kind == RZ_OBJ_REPORT) {
    // UNFINISHED: the report's cached automatic row height is not reset
    // until nested reports are built; the layout is made again.
    rzLayout(in, 0);
  }
}

}  // namespace

extern "C" void rzObjectDragBegin(RZ_INSTANCE* in, int32_t x, int32_t y, int32_t row) {
  RZ_INPUT_STATE* state = rzInputState(in);
  RZ_OBJECT* object = in->mouse_object;
  if (!state || !object) return;
  in->eval_row = row;
  auto* drag = static_cast<RZ_DRAG_RECORD*>(kvstg_alc(in->pool, sizeof(RZ_DRAG_RECORD), in->sub));
  if (!drag) return;
  memset(drag, 0, sizeof *drag);
  drag->press_x = x;
  drag->press_y = y;
  drag->row = row;
  const int pane = in->split_position > 0 && x > in->split_position ? 1 : 0;
  RECT r;
  rzObjectRect(in, object, &r, 0);
  drag->left = rzToClientX(in, pane, r.left, 1);
  drag->right = rzToClientX(in, pane, r.right, 1);
  drag->top = rzToClientY(in, object->band, r.top, 1);
  drag->bottom = rzToClientY(in, object->band, r.bottom, 1);
  state->drag = drag;
}

extern "C" void rzObjectDragTrack(RZ_INSTANCE* in, int32_t x, int32_t y) {
  RZ_INPUT_STATE* state = rzInputState(in);
  RZ_DRAG_RECORD* drag = state ? state->drag : nullptr;
  if (!drag) return;
  const GripEdges edges = grip_edges(in->mouse_mode);
  const int32_t dx = drag->press_x - x, dy = drag->press_y - y;
  const int32_t left_offset = edges.left ? dx : 0, top_offset = edges.top ? dy : 0;
  const int32_t right_offset = edges.right ? dx : 0, bottom_offset = edges.bottom ? dy : 0;
  const int32_t left = drag->left - left_offset, top = drag->top - top_offset;
  const int32_t right = drag->right - right_offset, bottom = drag->bottom - bottom_offset;
  if (right <= left || bottom <= top) return;
  // An edge may not be taken further out of the window than it was.
  if (left < 0 && left < drag->left) return;
  if (top < 0 && top < drag->top) return;
  drag->left_offset = static_cast<int16_t>(left_offset);
  drag->top_offset = static_cast<int16_t>(top_offset);
  drag->right_offset = static_cast<int16_t>(right_offset);
  drag->bottom_offset = static_cast<int16_t>(bottom_offset);
  HDC dc = GetDC(in->window);
  const int old_mix = SetROP2(dc, R2_NOTXORPEN);
  if (drag->frame_drawn)
    rzDragFrameDraw(in, dc, drag->frame_left, drag->frame_top, drag->frame_right, drag->frame_bottom);
  rzDragFrameDraw(in, dc, left, top, right, bottom);
  SetROP2(dc, old_mix);
  ReleaseDC(in->window, dc);
  drag->frame_drawn = 1;
  drag->frame_left = left;
  drag->frame_top = top;
  drag->frame_right = right;
  drag->frame_bottom = bottom;
}

extern "C" void rzDragFrameDraw(RZ_INSTANCE*, HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int frame_x = GetSystemMetrics(SM_CXFRAME), frame_y = GetSystemMetrics(SM_CYFRAME);
  HPEN pen = CreatePen(PS_INSIDEFRAME, frame_x - GetSystemMetrics(SM_CXBORDER), RGB(193, 193, 193));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  Rectangle(dc, left - frame_x, top - frame_y, right + frame_x, bottom + frame_y);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
}

extern "C" void rzObjectDragEnd(RZ_INSTANCE* in, int32_t, int32_t) {
  RZ_INPUT_STATE* state = rzInputState(in);
  RZ_DRAG_RECORD* drag = state ? state->drag : nullptr;
  if (!drag) return;
  RZ_OBJECT* object = in->mouse_object;
  if (object && (drag->left_offset || drag->top_offset || drag->right_offset || drag->bottom_offset))
    apply(in, object, drag);
  kvstg_fee(in->pool, drag);
  state->drag = nullptr;
  in->mouse_object = nullptr;
  in->mouse_mode = 0;
  InvalidateRect(in->window, nullptr, FALSE);
  UpdateWindow(in->window);
  rzNotifyHost(in, 0x935);
}
