// The sheets of print preview: C consecutive page records make one sheet
// with C newspaper columns; the sheet that holds a row, and the sheet a
// page count comes to.
#include "core/api/rzhittest.h"
#include "core/api/rzunits.h"
#include "scroll_local.h"

using namespace rzscroll;

extern "C" RZ_PAGE_RECORD* rzPageListFind(RZ_INSTANCE* in, int32_t row) {
  if (!in->pages || in->page_last < 0) return nullptr;
  const int32_t c = columns(in);
  int32_t sheet = 0;
  for (; sheet <= in->page_last; sheet += c) {
    const int32_t end = sheet + c - 1 < in->page_last ? sheet + c - 1 : in->page_last;
    for (int32_t i = sheet; i <= end; ++i)
      if (row >= in->pages[i].first_row && row <= in->pages[i].last_row) return &in->pages[sheet];
  }
  return &in->pages[sheet - c];
}

extern "C" int32_t rzPhysicalPageOf(RZ_INSTANCE* in, int32_t count) {
  const int32_t c = columns(in);
  const int32_t sheet = c < 2 ? count : (count + c - 1) / c;
  return sheet < 1 ? 1 : sheet;
}

namespace rzscroll {

int32_t pages_across(RZ_INSTANCE* in) {
  uint16_t pages = 1;
  rzPagesAcross(in, nullptr, nullptr, &pages);
  return pages > 0 ? pages : 1;
}

int32_t printable_width(RZ_INSTANCE* in) {
  int32_t available = 0;
  rzPagesAcross(in, nullptr, &available, nullptr);
  return available > 0 ? available : 1;
}

}  // namespace rzscroll

extern "C" int32_t rzPreviewPosition(RZ_INSTANCE* in) {
  const int32_t across_pages = pages_across(in);
  const int32_t page_h = in->page_height;
  return in->preview_sheet_base * across_pages * page_h / columns(in) + in->vscroll[2] +
         in->preview_sub_page * across_pages * page_h + in->preview_across_offset / printable_width(in) * page_h;
}
