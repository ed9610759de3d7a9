// A mouse notification: the point, the row and the object under it.
#include "core/api/rzwindow.h"
#include "input_local.h"
#include "present/api/rznotify.h"
#include "present/api/rzscroll.h"

// Returns -1 when the raise fails, leaving in untouched from there on; otherwise the clicked row
// and object are reset after the host has answered.
extern "C" int32_t rzNotifyMouse(RZ_INSTANCE* in, int16_t code, int16_t x, int16_t y) {
  rzRowColFromPoint(in, x, y);
  // One-based: index 1 gives 2, while -1 gives 0.
  int32_t row = in->drag_row + 1;
  if (row > input_row_count(in)) row = 0;
  void* object = input_script_object(in, in->drag_object);
  int32_t* words = in->notify_args.words;
  words[0] = x;
  words[1] = y;
  words[2] = row;
  words[3] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(object));
  int32_t answer = -1;
  if (!rzNotifyRaise(in, code, object, &answer)) return -1;
  input_clicked_reset(in);
  return answer;
}
