// The field readers of progress bars, scroll bars and track bars: no
// enabled field, no border, their range in the class data.
#include "core/api/obfield.h"
#include "rd_local.h"

namespace {
constexpr uint32_t kChild = 0x44000000;
}  // namespace

// Returns 1 once the record is filled and 0 when the common part or the class data cannot be
// allocated. Horizontal and vertical bars share the FNF_HPROGRESSBAR indexes, so both classes must
// keep their fields in the same order.
int32_t rd_progressbar(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  const bool vertical = rec->class_id == KV_SYSCLASS_VPROGRESSBAR;
  if (!fn_rd_control(C, o, rec, kChild | (vertical ? 4u : 0u), 0)) return 0;
  fn_rd_pointer(C, o, FNF_HPROGRESSBAR_POINTER, rec);
  // The smooth flag goes both into the window style here and into the class data below; the two
  // must agree.
  if (fn_rd_flag(C, o, FNF_HPROGRESSBAR_SMOOTHSCROLL)) rec->style |= 1;
  auto* data = (FN_PROGRESSDATA*)fn_rd_class_data(C, rec, sizeof(FN_PROGRESSDATA));
  if (!data) return 0;
  data->min = fn_rd_int(C, o, FNF_HPROGRESSBAR_MINPOSITION);
  data->max = fn_rd_int(C, o, FNF_HPROGRESSBAR_MAXPOSITION);
  data->position = fn_rd_int(C, o, FNF_HPROGRESSBAR_POSITION);
  data->step = fn_rd_int(C, o, FNF_HPROGRESSBAR_SETSTEP);
  data->smooth = fn_rd_flag(C, o, FNF_HPROGRESSBAR_SMOOTHSCROLL);
  return 1;
}

int32_t rd_scrollbar(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  const bool vertical = rec->class_id == KV_SYSCLASS_VSCROLLBAR;
  // fn_rd_control assigns rec->style, so it has to run before anything is ORed into it.
  if (!fn_rd_control(C, o, rec, kChild | (vertical ? SBS_VERT : SBS_HORZ), 0)) return 0;
  fn_rd_pointer(C, o, FNF_HSCROLLBAR_POINTER, rec);
  auto* data = (FN_SCROLLDATA*)fn_rd_class_data(C, rec, sizeof(FN_SCROLLDATA));
  if (!data) return 0;
  data->std_size = fn_rd_flag(C, o, FNF_HSCROLLBAR_STDHEIGHT);
  data->min = fn_rd_int(C, o, FNF_HSCROLLBAR_MINPOSITION);
  data->max = fn_rd_int(C, o, FNF_HSCROLLBAR_MAXPOSITION);
  data->position = fn_rd_int(C, o, FNF_HSCROLLBAR_POSITION);
  return 1;
}

int32_t rd_trackbar(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  const bool vertical = rec->class_id == KV_SYSCLASS_VTRACKBAR;
  if (!fn_rd_control(C, o, rec, vertical ? 0x44000023u : 0x44000021u, 0)) return 0;
  fn_rd_pointer(C, o, FNF_HTRACKBAR_POINTER, rec);
  if (fn_rd_int(C, o, FNF_HTRACKBAR_SLIDERSIZE)) rec->style |= 0x40;  // fixed thumb length
  if (!fn_rd_flag(C, o, FNF_HTRACKBAR_SLIDER)) rec->style |= 0x80;    // no thumb
  // Tick marks: 1 top (left), 2 both, 3 none; other values are written back as 0.
  static const uint32_t kTicks[] = {0, 4, 8, 0x10};
  // The limit of 3 keeps ticks inside kTicks: code 2 gives style bit 8, while a stored 9 comes
  // back as 0 and adds no bit.
  const uint32_t ticks = fn_rd_code(C, o, FNF_HTRACKBAR_TICKMARKS, 3);
  rec->style |= kTicks[ticks];
  auto* data = (FN_TRACKDATA*)fn_rd_class_data(C, rec, sizeof(FN_TRACKDATA));
  if (!data) return 0;
  int32_t* word = &data->min;
  // Seven consecutive fields go into seven consecutive integers starting at data->min. Field order
  // and structure order must match; inserting a member in either shifts the values after it.
  for (uint32_t k = 0; k < 7; ++k) word[k] = fn_rd_int(C, o, FNF_HTRACKBAR_MINPOSITION + k);
  data->slider = fn_rd_flag(C, o, FNF_HTRACKBAR_SLIDER);
  data->tick_marks = ticks;
  return 1;
}
