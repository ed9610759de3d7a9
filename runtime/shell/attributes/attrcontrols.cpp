// Appliers of single control classes' own attributes: words of the class
// data, the record read again, read-only edits, and the ranges, positions
// and looks of scroll bars, track bars and progress bars.
#include "commctrl.h"
#include "shell/api/fnactive.h"
#include "fnattr.h"
#include "fnrecreate.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/ownerdraw/fnowner.h"
#include "controls/api/kvshr.h"
#include "core/api/obfield.h"
#include "rd_local.h"

namespace {

void repaint(HWND window, bool erase) {
  InvalidateRect(window, nullptr, erase);
  UpdateWindow(window);
}

uint32_t* words_of(FN_CTLDATA* rec) { return static_cast<uint32_t*>(rec->class_data); }

bool is_scrollbar(uint32_t id) { return id == KV_SYSCLASS_HSCROLLBAR || id == KV_SYSCLASS_VSCROLLBAR; }
bool is_trackbar(uint32_t id) { return id == KV_SYSCLASS_HTRACKBAR || id == KV_SYSCLASS_VTRACKBAR; }

}  // namespace

void fn_attr_class_word(obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t word, uint32_t look,
                        uint32_t runtime_word) {
  uint32_t* words = words_of(rec);
  if (!words || !word) return;
  const uint32_t value = look & FN_ATTR_LOOK_CODE ? fn_rd_code(C, rec->object, field, 2)
                         : look & FN_ATTR_LOOK_TEXT ? (uint32_t)(uintptr_t)fn_rd_text(C, rec->object, field)
                                                    : fn_rd_word(C, rec->object, field);
  const bool changed = words[word - 1] != value;
  words[word - 1] = value;
  if (runtime_word && rec->runtime_data) static_cast<uint32_t*>(rec->runtime_data)[runtime_word - 1] = value;
  if ((look & FN_ATTR_LOOK_CHANGED) && !changed) return;
  if (look & (FN_ATTR_LOOK_PAINT | FN_ATTR_LOOK_ERASE)) repaint(rec->window, look & FN_ATTR_LOOK_ERASE);
}

void fn_attr_refresh(obThis* C, FN_CTLDATA* rec, uint32_t steps) {
  // The control paints from its record, which is read again whole.
  FN_CtlRefresh(C, rec);
  if (steps) fn_ctl_res_steps(C, rec, steps);
  repaint(rec->window, true);
}

void fn_attr_list_hscroll(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  if (fn_rd_flag(C, rec->object, field)) FN_ListBoxExtent(C, rec);
  FN_UpdStyleRefresh(C, rec);
}

void fn_attr_read_only(obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t word) {
  fn_attr_class_word(C, rec, field, word, 0, 0);
  SendMessageA(rec->window, EM_SETREADONLY, fn_rd_flag(C, rec->object, field), 0);
}

void fn_attr_scroll_units(obThis* C, FN_CTLDATA* rec) {
  FN_CtlRefresh(C, rec);
  FN_WndScrollSetup(rec->window);
}

void fn_attr_bar_range(obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t first) {
  // Minimum, maximum and position are read again together; a scroll bar
  // keeps them from its class data's second word.
  int32_t* words = reinterpret_cast<int32_t*>(words_of(rec));
  if (!words) return;
  if (is_scrollbar(rec->class_id)) ++words;
  for (uint32_t k = 0; k < 3; ++k) words[k] = fn_rd_int(C, rec->object, first + k);
  const bool position = field == first + 2;
  const int32_t min = words[0], max = words[1], pos = words[2];
  const LPARAM range = (LPARAM)(((uint32_t)max << 16) | ((uint32_t)min & 0xFFFF));
  if (is_scrollbar(rec->class_id)) {
    if (position)
      SetScrollPos(rec->window, SB_CTL, pos, TRUE);
    else
      SetScrollRange(rec->window, SB_CTL, min, max, TRUE);
  } else if (is_trackbar(rec->class_id)) {
    if (position)
      SendMessageA(rec->window, TBM_SETPOS, TRUE, pos);
    else
      SendMessageA(rec->window, TBM_SETRANGE, TRUE, range);
  } else {
    SendMessageA(rec->window, position ? PBM_SETPOS : PBM_SETRANGE, position ? (WPARAM)pos : 0,
                 position ? 0 : range);
  }
}

void fn_attr_bar_message(obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t message, uint32_t in_lparam) {
  const int32_t value = fn_rd_int(C, rec->object, field);
  SendMessageA(rec->window, message, in_lparam ? 0 : (WPARAM)value, in_lparam ? (LPARAM)value : 0);
}

void fn_attr_track_look(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  // The thumb and tick styles are the reader's; the styles are read again
  // when the window's differ from what the field asks.
  OB_OBJECT* o = rec->object;
  const uint32_t style = (uint32_t)GetWindowLongA(rec->window, GWL_STYLE);
  if (field == FNF_HTRACKBAR_SLIDERSIZE) {
    if (!(style & TBS_FIXEDLENGTH)) FN_UpdStyleRefresh(C, rec);
    SendMessageA(rec->window, TBM_SETTHUMBLENGTH, (WPARAM)fn_rd_int(C, o, field), 0);
  } else if (field == FNF_HTRACKBAR_SLIDER) {
    if (fn_rd_flag(C, o, field) == !!(style & TBS_NOTHUMB)) FN_UpdStyleRefresh(C, rec);
  } else {
    static const uint32_t kTicks[] = {0, TBS_TOP, TBS_BOTH, TBS_NOTICKS};
    const uint32_t code = fn_rd_word(C, o, field) & 0xFFFF;
    const uint32_t bit = code < 4 ? kTicks[code] : 0;
    if (!bit || !(style & bit)) FN_UpdStyleRefresh(C, rec);
  }
}

void fn_attr_text_look(obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t frame) {
  // The frame kinds that draw around the text are drawn again with it.
  FN_UpdText(C, rec, field);
  if (frame == FN_ATTR_FRAME_CHECK && (rec->border == 6 || (rec->border == 5 && !KVSHR_NewShell)))
    repaint(rec->window, false);
  else if (frame == FN_ATTR_FRAME_GROUP && (rec->border == 5 || rec->border == 6))
    repaint(rec->window, true);
}
