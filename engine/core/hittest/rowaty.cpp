// The row under a client y: the rows shown and the bands stacked between
// them, the first row shown above them and in the header area, the last
// row shown below them and in the footer; in preview, on the page shown.
#include "core/api/rzgeometry.h"
#include "core/api/rzhittest.h"
#include "hittest_local.h"

extern "C" int32_t rzRowAtY(RZ_INSTANCE* in, int32_t y) {
  if (!rz_hit_row_count(in)) return -1;
  RzShownPage shown(in);
  const int32_t first = rz_hit_first_shown(in), last = rz_hit_last_shown(in);
  if (y < 0) return first;
  if (y > in->client_height) return last;
  if (y <= rzBandListHeight(in, in->header_bands)) return first;
  if (y > in->client_height - rz_hit_band_height(in, in->footer_band)) return last;
  const RzRowHit hit = rz_hit_rows(in, y);
  switch (hit.place) {
    case RzRowPlace::kRow:
    case RzRowPlace::kTrailer:
      return hit.row;
    case RzRowPlace::kHeader:
      return hit.row + 1;
    case RzRowPlace::kSummary:
      return rz_hit_row_count(in) - 1;
    case RzRowPlace::kBelow:
      return last;
    case RzRowPlace::kAbove:
      break;
  }
  return in->groups ? first : last;
}
