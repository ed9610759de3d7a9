// Rows and document positions: the top of a row (with the group headers or
// page top shown above it), the row at a document y, and the first and last
// rows shown for the vertical scroll position.
#include "core/api/rzhittest.h"
#include "core/api/rzunits.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"

namespace {

int32_t row_count(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->primaryCount : 0; }

const RZ_ROW_LEVEL* level(const RZ_INSTANCE* in, int32_t row) {
  const RZ_ROW_STORE* store = in->row_store;
  return rzRowTrailer(store->primaryRows[row])->levels[store->levelIndex];
}

bool own_heights(const RZ_INSTANCE* in) {
  return (in->detail_band && in->detail_band->height_autosize) || (in->state2 & RZ_SF2_ROW_HEIGHTS);
}

int32_t band_pixels(const RZ_INSTANCE* in, const RZ_BAND* band) {
  return band ? rzUnitsToPixelsY(in, band->height) : 0;
}

// The height of the header bands of the group and every group after it.
int32_t headers_height(const RZ_INSTANCE* in, const RZ_GROUP* first) {
  int32_t h = 0;
  for (const RZ_GROUP* g = first; g; g = g->next) h += band_pixels(in, g->header);
  return h;
}

}  // namespace

extern "C" int32_t rzRowTop(RZ_INSTANCE* in, int32_t row, RZ_LINE_INFO* info) {
  const int32_t count = row_count(in);
  if (row < 0 || row >= count) return -1;
  const int32_t top = level(in, row)->top;
  if (!info && !in->groups) return top;
  // The rows sharing the row's line (rows laid across share one top), and
  // the first and last of them with a height.
  int32_t first = row, last = row;
  while (first > 0 && level(in, first - 1)->top == top) --first;
  while (last < count - 1 && level(in, last + 1)->top == top) ++last;
  int32_t firstHigh = -1, lastHigh = -1;
  for (int32_t r = first; r <= last; ++r) {
    if (level(in, r)->height <= 0) continue;
    if (firstHigh < 0) firstHigh = r;
    lastHigh = r;
  }
  const uint32_t page = level(in, first)->page;
  const bool pageBreak = page != level(in, first > 0 ? first - 1 : 0)->page;
  if (info) {
    *info = RZ_LINE_INFO{row, top, first, last, firstHigh, lastHigh, pageBreak ? 1 : 0, 0, 0, top};
  }
  if (!in->groups) return top;
  int32_t y = top;
  const RZ_GROUP_BREAK* b = level(in, first)->groupBreak;
  if (b && b->header) {
    y = top - headers_height(in, b->header);
    if (info) info->group_header = 1;
  } else if (pageBreak) {
    // UNFINISHED: the page top's height comes off the y when the paged
    // layout keeps it.
    y = top;
  }
  if (info) {
    info->adjusted_y = y;
    info->moved_up = y < top ? 1 : 0;
  }
  return y;
}

extern "C" int32_t rzRowFromY(RZ_INSTANCE* in, int32_t y) {
  const int32_t count = row_count(in);
  if (count < 1) return -1;
  if (y < 0) y = 0;
  int32_t low = 0, high = count - 1, found = 0;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    const int32_t top = rzRowTop(in, mid, nullptr);
    if (top == y) {
      found = mid;
      break;
    }
    if (top < y) {
      found = mid;
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  if (found > count - 1) found = count - 1;
  RZ_LINE_INFO info;
  rzRowTop(in, found, &info);
  return info.first_row > info.first_high ? info.first_row : info.first_high;
}

extern "C" void rzVisibleRowsCompute(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store) return;
  const int32_t count = store->primaryCount;
  const int32_t oldFirst = store->firstVisible, oldLast = store->lastVisible;
  if (count == 0 || (in->state1 & RZ_SF1_MINIMIZED)) {
    store->firstVisible = store->lastVisible = -1;
  } else if (in->state2 & RZ_SF2_NESTED) {
    // A nested report's rows shown are its outer control's to set.
    return;
  } else if (in->state1 & (RZ_SF1_PRINT_PREVIEW | RZ_SF1_PRINTER_DC)) {
    if (store->firstVisible == -1) {
      store->firstVisible = store->lastVisible = 0;
      in->vscroll[0] = 0;
      in->preview_offset_x = in->preview_offset_y = 0;
    }
    rzCurrentPageNumber(in);
  } else {
    const int32_t scroll = in->vscroll[0];
    const int32_t area = in->detail_area_height;
    int32_t first = rzRowFromY(in, scroll), last;
    if (first >= count) {
      first = last = count - 1;
    } else {
      const bool own = own_heights(in);
      const int32_t h = band_pixels(in, in->detail_band);
      const int32_t across = in->rows_per_detail > 1 ? in->rows_per_detail : 1;
      last = h > 0 && !own ? area / h * across + first + 1 : count - 1;
      if (last > count - 1) last = count - 1;
      while (last > first) {
        const RZ_ROW_LEVEL* l = level(in, last);
        if (l->top + (own ? l->height : h) <= scroll + area) break;
        --last;
      }
    }
    store->firstVisible = first;
    store->lastVisible = last;
  }
  if (store->firstVisible != oldFirst || store->lastVisible != oldLast) rzAggrRecalcPage(in);
}
