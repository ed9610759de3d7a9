// The left double click: the lbuttondblclk notification with the point as
// received.
#include "core/api/rzhittest.h"
#include "input_local.h"
#include "present/api/rzblob.h"
#include "present/api/rznotify.h"
#include "present/api/rzedit.h"
#include "present/api/rzole.h"
#include "present/api/rzscroll.h"
#include "core/api/rzentries.h"

extern "C" int32_t rzOnLButtonDblClk(RZ_INSTANCE* in, int16_t x16, int16_t y16) {
  HWND window = in->window;
  const int32_t x = x16;
  int32_t y = y16;
  const int32_t clicked = input_row_col(in, x, y);
  RZ_OBJECT* clicked_object = in->drag_object;
  in->ole_hit = nullptr;
  if (!clicked_object && !(in->state1 & RZ_SF1_PRINT_PREVIEW) && (in->state2 & RZ_SF2_HAS_OLE))
    rzOleObjectAtPoint(in, x, y);
  y += input_scroll_into_view(in, clicked, x, true);
  if (rzInstanceFromWindow(window) != in) return 0;
  int32_t* words = in->notify_args.words;
  words[0] = x16;
  words[1] = y16;
  words[2] = clicked;
  RZ_OBJECT* target = clicked_object;
  if (!target) rzHitTest(in, x, y, &target, nullptr, nullptr, nullptr);
  int32_t answer = 0;
  if (in->event_flags[0] & RZ_EVENT_A_LBUTTONDBLCLK) {
    void* object = input_script_object(in, target);
    words[3] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(object));
    if (!rzNotifyRaise(in, 0x500, object, &answer)) return 0;
  }
  // A double click on an OLE object that opens so, or on a blob cell, opens
  // the object; on the current column's cell it acts on the edit style as
  // a press does.
  RZ_COLUMN_OBJ* current = input_current_column(in);
  const bool acts = !answer && !(in->state1 & RZ_SF1_PRINT_PREVIEW);
  auto* ole = reinterpret_cast<RZ_OLE_OBJ*>(in->ole_hit);
  if (acts && ole && ole->activation == 1) {
    rzOleActivate(in, ole);
  } else if (acts && clicked >= 1 && clicked_object && clicked_object->kind == RZ_OBJ_TABLEBLOB) {
    rzOleActivateCell(in, clicked_object, clicked - 1,
                      static_cast<int16_t>(reinterpret_cast<RZ_TABLEBLOB_OBJ*>(clicked_object)->column), 0);
  } else if (acts && clicked >= 1 && current && clicked_object == &current->header &&
             rzEditRecord(in, in->edit_current)) {
    input_activate_edit_style(in, x, y);
  }
  if (rzInstanceFromWindow(window) != in) return 0;
  in->ole_hit = nullptr;
  input_clicked_reset(in);
  return 0;
}
