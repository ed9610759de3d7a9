// The rows of an instance as the hit tests and the row layout see them:
// each row's level record at this control's level, its group breaks, the
// heights of bands and of the group bands that break at a row, and where a
// client y falls among the rows shown and the bands stacked between them.
#ifndef KV_HITTEST_LOCAL_H
#define KV_HITTEST_LOCAL_H

#include <stdint.h>

#include "core/api/rzhittest.h"
#include "core/api/rzinstance.h"
#include "rows/api/rzrow.h"

// The rows of the primary buffer; 0 without a row store.
int32_t rz_hit_row_count(const RZ_INSTANCE* in);
// The first and the last row shown, kept within the rows; -1 without rows.
int32_t rz_hit_first_shown(const RZ_INSTANCE* in);
int32_t rz_hit_last_shown(const RZ_INSTANCE* in);
// The level record of a row of the primary buffer at the store's level.
RZ_ROW_LEVEL* rz_hit_level(const RZ_INSTANCE* in, int32_t row);
// The row's group-break record; null for a row without one.
RZ_GROUP_BREAK* rz_hit_break(const RZ_INSTANCE* in, int32_t row);
// Whether rows have heights of their own: the detail band autosizes or
// per-row heights are in use.
bool rz_hit_own_heights(const RZ_INSTANCE* in);
// The row's height: its own when rows have their own, else the detail's.
int32_t rz_hit_row_height(const RZ_INSTANCE* in, const RZ_ROW_LEVEL* level);
// A band's height in pixels; 0 for none.
int32_t rz_hit_band_height(const RZ_INSTANCE* in, const RZ_BAND* band);
// The pixel heights of the header (or trailer) bands of the group and of
// every group after it.
int32_t rz_hit_groups_height(const RZ_INSTANCE* in, const RZ_GROUP* first, bool headers);
// The pane of a client x: 1 right of the split bar of a split view, else 0.
int rz_hit_pane(const RZ_INSTANCE* in, int32_t x);
// Whether the client point lies inside the client area, edges included.
bool rz_hit_in_client(const RZ_INSTANCE* in, int32_t x, int32_t y);

// For its lifetime the instance's vertical position is that of the
// preview page shown: a point on a later page of a record whose rows run
// over several pages is read against that page's part of the rows, as it
// was painted.
class RzShownPage {
 public:
  explicit RzShownPage(RZ_INSTANCE* in) : in_(in), saved_(in->vscroll[0]) { in->vscroll[0] = rzPreviewShownPosition(in); }
  ~RzShownPage() { in_->vscroll[0] = saved_; }
  RzShownPage(const RzShownPage&) = delete;
  RzShownPage& operator=(const RzShownPage&) = delete;

 private:
  RZ_INSTANCE* in_;
  int32_t saved_;
};

// Where a client y falls below the first row shown.
enum class RzRowPlace {
  kAbove,    // above the first row shown, or no rows
  kRow,      // inside row r
  kTrailer,  // in a trailer band of row r
  kHeader,   // in a header band of row r + 1
  kSummary,  // in the summary below the last row
  kBelow     // below all that
};

struct RzRowHit {
  RzRowPlace place;
  int32_t row;              // r, the last row shown whose top is not below y
  int32_t top, bottom;      // r's client top and bottom
  RZ_BAND* band;            // the trailer, header or summary band
  int32_t band_top;         // its client top
};

// Scans the rows shown from the last to the first for the one at or above
// y, then the bands stacked below it: its group trailers innermost first,
// the next row's group headers outermost first, the summary below the
// last row.
RzRowHit rz_hit_rows(RZ_INSTANCE* in, int32_t y);

#endif
