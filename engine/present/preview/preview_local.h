// What the preview's files share: the screen resolution with its usual
// fallback, the view's offsets of a pane, and the switch of the
// instance's conversions to plain printer pixels for a computation.
#pragma once
#include <stdint.h>

#include "core/api/rzinstance.h"
#include "present/api/rzedit.h"

namespace rzpreview {

constexpr uint32_t kNoMarginsOrRulers = 0x100;  // creation style

// The screen resolution across (x) or down; 96 for an instance never
// measured.
int32_t screen_dpi(const RZ_INSTANCE* in, bool x);

// The printer resolution the page setup took, or the screen's.
int32_t printer_dpi(const RZ_INSTANCE* in, bool x);

// The view's horizontal position of the pane and the in-page offset.
int32_t pane_offset_x(const RZ_INSTANCE* in, int pane);
int32_t page_offset_y(const RZ_INSTANCE* in);

// For its lifetime the instance converts as for a printer without zoom:
// preview and the display zoom off, printer pixels on (or, with screen
// set, screen pixels without any zoom).
class PlainPixels {
 public:
  PlainPixels(RZ_INSTANCE* in, bool screen);
  ~PlainPixels();
  PlainPixels(const PlainPixels&) = delete;
  PlainPixels& operator=(const PlainPixels&) = delete;

 private:
  RZ_INSTANCE* in_;
  uint32_t state1_;
  int16_t zoom_, preview_zoom_;
};

}  // namespace rzpreview
