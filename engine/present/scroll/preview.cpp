// Vertical scrolling in print preview: the position runs down a column of
// pages; inside a page the pixels move, and leaving a page moves to the
// next or prior page record (messages 1318 and 1319 to the control
// itself). While the thumb is dragged a tip tells the page passed.
#include <stdio.h>

#include "core/api/rzunits.h"
#include "present/api/rzlayout.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "scroll_local.h"

using namespace rzscroll;

namespace {

constexpr UINT kScrollNextPage = 1318;
constexpr UINT kScrollPriorPage = 1319;
constexpr UINT kScrollFirstRow = 1324;
constexpr UINT kScrollLastRow = 1326;

// The number is the sub page plus the record's page_base, both counted from 0, divided by the
// newspaper columns: sub page 1, page_base 4 and 2 columns give (1 + 4) / 2 + 1, page 3. A record
// outside the table counts with a base of 0.
void tip_text(RZ_INSTANCE* in) {
  if (!in->page_tip) return;
  int32_t base = 0;
  if (in->pages && in->preview_record >= 0 && in->preview_record <= in->page_last)
    base = in->pages[in->preview_record].page_base;
  char text[32];
  snprintf(text, sizeof text, "Page: %ld", static_cast<long>((in->preview_sub_page + base) / columns(in) + 1));
  SetWindowTextA(in->page_tip, text);
}

void tip_show(RZ_INSTANCE* in) {
  if (in->page_tip) return;
  in->page_tip = CreateWindowExA(0, "edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY,
                                 in->usable_width - 100, in->client_height / 2, 80, 25, in->window, nullptr, nullptr,
                                 nullptr);
  tip_text(in);
}

void tip_destroy(RZ_INSTANCE* in) {
  // The tip is a child window and may have gone with its parent, hence the test; clearing the
  // handle lets tip_show create a new one.
  if (in->page_tip && IsWindow(in->page_tip)) DestroyWindow(in->page_tip);
  in->page_tip = nullptr;
}

void notify_vscroll(RZ_INSTANCE* in) {
  if (!rzNotifyWanted(in, 0x90E)) return;
  in->notify_args.words[0] = rzVScrollPosInUnits(in);
  rzNotifyHost(in, 0x90E);
}

void set_thumb_of(RZ_INSTANCE* in, int32_t position) {
  const int32_t shown = in->client_height < in->page_height ? in->client_height : in->page_height;
  set_thumb(vertical_bar(in), rzScrollThumb(rzScrollPage(shown, in->vscroll_max), position, in->vscroll_max));
}

// The end of a drag: the rows shown are the current record's.
void finish_drag(RZ_INSTANCE* in) {
  // With the flag cleared, the next SB_THUMBTRACK counts as the start of a new drag and shows a
  // tip again.
  in->state3 &= ~RZ_SF3_THUMB_TRACKING;
  tip_destroy(in);
  if (!in->pages || in->preview_record < 0 || in->preview_record > in->page_last) return;
  const RZ_PAGE_RECORD& rec = in->pages[in->preview_record];
  if (RZ_ROW_STORE* store = in->row_store) {
    store->firstVisible = rec.first_row;
    store->lastVisible = rec.last_row;
  }
  in->preview_sheet_base = rec.absolute_base;
}

}  // namespace

namespace rzscroll {

// Two positions are in play: p runs down the whole column of pages, vscroll[2] is the pixel offset
// inside the current page. A code becomes a delta, which is cut so that p + delta stays within 0
// to vscroll_max and is then added to the offset. An offset still inside the page moves pixels;
// for one outside it the switch at the end decides.
int32_t preview_vscroll(RZ_INSTANCE* in, int32_t position, int32_t code) {
  if (!in->pages || in->page_last < 0) {
    if (row_count(in) <= 0) return 0;
    set_thumb(vertical_bar(in), 0);
    in->vscroll[0] = in->vscroll[2] = 0;
    in->preview_record = in->preview_sheet_base = in->page_counter = 0;
    rzVisibleRowsCompute(in);
    return 0;
  }
  const int32_t page_h = in->page_height, client_h = in->client_height;
  const int32_t step = in->vline_step > 0 ? in->vline_step : 1;
  const int32_t shown = client_h < page_h ? client_h : page_h;
  // The offset at which the page's end meets the window's: a page of 500 in a window of 200 gives
  // 300, a page that fits whole gives 0.
  const int32_t last_fill = page_h - client_h > 0 ? page_h - client_h : 0;
  const int32_t p = rzPreviewPosition(in);
  int32_t delta = 0;
  switch (code) {
    case SB_LINEUP:
      delta = -step;
      break;
    case SB_LINEDOWN:
      delta = step;
      break;
    case SB_PAGEUP:
      delta = -(client_h > step ? client_h : step);
      break;
    case SB_PAGEDOWN:
      delta = client_h > step ? client_h : step;
      break;
    case SB_THUMBTRACK:
      if (!(in->state3 & RZ_SF3_THUMB_TRACKING)) {
        in->state3 |= RZ_SF3_THUMB_TRACKING;
        tip_show(in);
      }
      delta = rzScrollFromThumb(rzScrollPage(shown, in->vscroll_max), position, in->vscroll_max) - p;
      break;
    case SB_THUMBPOSITION:
      tip_destroy(in);
      break;
    case SB_TOP:
    case SB_BOTTOM:
      delta = code == SB_TOP ? -p : in->vscroll_max;
      in->preview_sub_page_offset = 0;
      in->preview_across_offset = 0;
      in->preview_across_index = 0;
      in->vscroll[0] = 0;
      break;
    case RZ_SB_ABSOLUTE:
      delta = position - in->vscroll[2];
      break;
    default:
      return 0;
  }
  if (delta < -p) delta = -p;
  if (delta > in->vscroll_max - p) delta = in->vscroll_max - p;
  // A released thumb has a delta of 0 but must still reach finish_drag.
  if (delta == 0 && code != SB_THUMBPOSITION) return 0;
  // Pending paint comes first, so that the pixels moved below are current ones.
  if (code != SB_THUMBPOSITION) UpdateWindow(in->window);
  const int32_t old = in->vscroll[2];
  // An upward move stops at the page's top first: from offset 30, a page up is cut to -30. From
  // offset 0 it is not cut, the offset turns negative and the prior page follows.
  if ((code == SB_LINEUP || code == SB_PAGEUP) && old > 0 && delta < -old) delta = -old;
  int32_t offset = old + delta;
  // A downward move stops once at last_fill. From there a line or page down adds client_h, which
  // leaves the page: 300 + 200 is 500, outside 0 to 499. Other codes stay where they are.
  if (offset >= 0 && offset < page_h && delta > 0) {
    if (old < last_fill && offset >= last_fill)
      offset = last_fill;
    else if (old >= last_fill)
      offset = (code == SB_LINEDOWN || code == SB_PAGEDOWN) ? old + client_h : old;
  }
  if (code == SB_THUMBPOSITION)
    set_thumb(vertical_bar(in), position);
  else if (code != SB_THUMBTRACK)
    set_thumb_of(in, p + delta);
  if (code == SB_THUMBPOSITION) {
    finish_drag(in);
    return 0;
  }
  if (offset >= 0 && offset < page_h) {
    if (offset != old) {
      in->vscroll[2] = offset;
      const RZ_ROW_STORE* store = in->row_store;
      rzScrollContent(in, in->hscroll[0], in->vscroll[0], 0, old - offset, 0, store ? store->firstVisible : -1,
                      store ? store->lastVisible : -1);
    }
    return 0;
  }
  // Held in a local because a message sent below may end the control; rzInstanceFromWindow then
  // tells whether the instance can still be used.
  HWND window = in->window;
  switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
      in->vscroll[2] = page_h - shown;
      SendMessageA(window, kScrollPriorPage, 0, 0);
      break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
      in->vscroll[2] = 0;
      SendMessageA(window, kScrollNextPage, 0, 0);
      break;
    case SB_THUMBTRACK: {
      // Page by page until the offset lies inside a page again.
      while (offset >= page_h || offset < 0) {
        const bool down = offset >= page_h;
        SendMessageA(window, down ? kScrollNextPage : kScrollPriorPage, 0, 0);
        if (rzInstanceFromWindow(window) != in) return 0;
        tip_text(in);
        notify_vscroll(in);
        // A page passed takes one page height off the rest: 1200 over pages of 500 becomes 700,
        // then 200, and the loop ends.
        offset += down ? -page_h : page_h;
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
      }
      // UNFINISHED: the vertical position is not corrected by the distance
      // the pages passed moved it.
      if (offset > last_fill) offset = last_fill;
      in->vscroll[2] = offset;
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    }
    case SB_TOP:
      in->vscroll[2] = 0;
      SendMessageA(window, kScrollFirstRow, 0, 0);
      break;
    case SB_BOTTOM:
      in->vscroll[2] = 0;
      SendMessageA(window, kScrollLastRow, 0, 0);
      break;
    default:
      // RZ_SB_ABSOLUTE is the one code left here: it sends no page message, and the offset is held
      // at the nearer end of this page.
      in->vscroll[2] = offset < 0 ? 0 : last_fill;
      InvalidateRect(window, nullptr, FALSE);
      break;
  }
  if (rzInstanceFromWindow(window) != in) return 0;
  notify_vscroll(in);
  return 0;
}

}  // namespace rzscroll
