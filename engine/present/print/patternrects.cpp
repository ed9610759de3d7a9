// Whether the printer draws the grid lines as its own pattern rectangles,
// asked once a job.
#include "print_local.h"
#include "winspool.h"

namespace rzprint {

bool pattern_rects(const RZ_INSTANCE* in, HDC printer) {
  if (in->foreground_band && in->foreground_band->first_object) return false;
  const int escape = DRAWPATTERNRECT;
  return Escape(printer, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr) > 0;
}

}  // namespace rzprint
