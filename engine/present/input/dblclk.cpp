// The left double click: the lbuttondblclk notification with the point as
// received.
#include "core/api/rzhittest.h"
#include "input_local.h"
#include "core/api/rzentries.h"
#include "present/api/rzblob.h"
#include "present/api/rznotify.h"
#include "present/api/rzedit.h"

extern "C" int32_t rzOnLButtonDblClk(RZ_INSTANCE* in, int16_t x16, int16_t y16) {
  HWND window = in->window;
  const int32_t x = x16;
  int32_t y = y16;
  // UNFINISHED: OLE objects under the point are not looked for, opened or
  // activated until OLE objects are built.
  const int32_t clicked = input_row_col(in, x, y);
  RZ_OBJECT* clicked_object = in->drag_object;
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
  // A double click on a blob cell opens its object; on the current
  // column's cell it acts on the edit style as a press does.
  RZ_COLUMN_OBJ* current = input_current_column(in);
  const bool acts = !answer && !(in->state1 & RZ_SF1_PRINT_PREVIEW) && clicked >= 1;
  if (acts && clicked_object && clicked_object->kind == RZ_OBJ_TABLEBLOB)
    rzOleActivateCell(in, clicked_object, clicked - 1,
                      static_cast<int16_t>(reinterpret_cast<RZ_TABLEBLOB_OBJ*>(clicked_object)->column), 0);
  else if (acts && current && clicked_object == &current->header && rzEditRecord(in, in->edit_current))
    input_activate_edit_style(in, x, y);
  if (rzInstanceFromWindow(window) != in) return 0;
  input_clicked_reset(in);
  return 0;
}
