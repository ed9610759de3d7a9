// PAGE and PAGECOUNT: the page of the evaluated row and the number of pages,
// in the mode the control is in (saving as text, HTML generation, the
// rich-text presentation, printing or preview, the screen). The values they
// combine are kept by the layout, the print job and the generators.
#include "present/api/rzpresent.h"
#include "eval_local.h"
#include "numfamilies.h"
#include "pagemode.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"

namespace {

// The rich-text control's answers: 3010 its page count, 3055 its current
// page.
constexpr UINT kRichTextPageCount = 3010;
constexpr UINT kRichTextCurrentPage = 3055;

// The rich-text control's answer to the message; 1 while the instance has
// no rich-text window.
double rich_text_answer(const RZ_INSTANCE* in, UINT message) {
  if (!in->window) return 1;
  return static_cast<double>(static_cast<int32_t>(SendMessageA(in->window, message, 0, 0)));
}

int32_t html_rows_per_page(const RZ_INSTANCE* in) {
  const auto* gen = static_cast<const RZ_HTMLGEN*>(in->html_gen);
  return gen ? gen->rows_per_page : 0;
}

const RZ_ROW_LEVEL* level_of(const RZ_ROW_STORE* store, int32_t row) {
  RZ_ROW_LEVEL** levels = rzRowTrailer(store->primaryRows[row])->levels;
  return levels ? levels[store->levelIndex] : nullptr;
}

// Whether the row's group break closes a group that resets the page count:
// the trailer group it names or any group after it.
bool closes_page_count_group(const RZ_ROW_LEVEL* level) {
  const RZ_GROUP_BREAK* brk = level ? level->groupBreak : nullptr;
  for (const RZ_GROUP* g = brk ? brk->trailer : nullptr; g; g = g->next)
    if (g->reset_page_count) return true;
  return false;
}

// The row whose section the page count is read for, or -1: only when the
// first group resets the page count and the page height is known, the
// first row from the evaluated one on that closes such a group, else the
// last row.
int32_t page_count_row(const RZ_INSTANCE* in, const RZ_ROW_STORE* store, int32_t row) {
  if (!in->groups || !in->groups->reset_page_count || in->page_height <= 0 || store->primaryCount <= 0) return -1;
  for (int32_t r = row < 0 ? 0 : row; r < store->primaryCount; ++r)
    if (closes_page_count_group(level_of(store, r))) return r;
  return store->primaryCount - 1;
}

// ceil(pages / n) for n-up printing, at least 1.
double per_nup(const RZ_INSTANCE* in, double pages) {
  const int32_t n = in->rows_per_detail;
  if (n < 2) return pages;
  const int32_t whole = static_cast<int32_t>(pages);
  const int32_t out = (whole + n - 1) / n;
  return out < 1 ? 1 : out;
}

// The page of a position on the screen's layout.
double page_at(const RZ_INSTANCE* in, int32_t top, int32_t add) {
  return static_cast<double>(top / in->page_height + add);
}

// The page record that holds a row: a binary search of the page table,
// whose records follow the rows in order; null when none does.
const RZ_PAGE_RECORD* record_holding(const RZ_INSTANCE* in, int32_t row) {
  if (!in->pages) return nullptr;
  int32_t low = 0, high = in->page_last;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    const RZ_PAGE_RECORD* record = &in->pages[mid];
    if (row < record->first_row)
      high = mid - 1;
    else if (row > record->last_row)
      low = mid + 1;
    else
      return record;
  }
  return nullptr;
}

double printed_page_count(RZ_INSTANCE* in, const RZ_ROW_STORE* store, int32_t row) {
  const int32_t section = page_count_row(in, store, row);
  const RZ_PAGE_RECORD* record = section >= 0 ? record_holding(in, section) : nullptr;
  // A section row the page table does not hold counts the whole table.
  const double pages = record ? record->page_base + record->page_count : in->page_last + 1;
  return per_nup(in, pages);
}

double screen_page_count(const RZ_INSTANCE* in, const RZ_ROW_STORE* store, int32_t row) {
  const int32_t section = page_count_row(in, store, row);
  if (section >= 0) {
    const RZ_ROW_LEVEL* level = level_of(store, section);
    if (!level) return 1;
    const uint32_t stored = rzLevelPageCount(level);
    return stored ? stored : page_at(in, level->top, 1);
  }
  if (store->primaryCount <= 0 || in->page_height <= 0) return 1;
  const RZ_ROW_LEVEL* last = level_of(store, store->primaryCount - 1);
  if (!last) return 1;
  if (const uint32_t stored = rzLevelPageCount(last)) return stored;
  const RZ_BAND* summary = in->summary_band;
  if (summary && summary->first_object) return page_at(in, in->document_height, 1);
  return page_at(in, last->top, 1);
}

double page_count(const RZ_EVAL_CONTEXT* context) {
  RZ_INSTANCE* in = context->instance;
  const RZ_ROW_STORE* store = context->store;
  if (!store) return 1;
  switch (rzPageMode(in)) {
    case RZ_PAGES_SAVING_TEXT:
      return 1;
    case RZ_PAGES_HTML: {
      const int32_t per_page = html_rows_per_page(in);
      // Whole pages only: the rows of a last partial page are not counted.
      if (store->primaryCount > 0 && per_page != 0 && per_page != -1) return store->primaryCount / per_page;
      return 1;
    }
    case RZ_PAGES_RICHTEXT:
      return rich_text_answer(in, kRichTextPageCount);
    case RZ_PAGES_PRINTING:
    case RZ_PAGES_PREVIEW:
      return printed_page_count(in, store, context->row);
    case RZ_PAGES_SCREEN:
      return screen_page_count(in, store, context->row);
  }
  return 1;
}

double screen_page(const RZ_INSTANCE* in, const RZ_ROW_STORE* store, int32_t row) {
  if (row < 0 || row >= store->primaryCount || in->page_height <= 0) return 1;
  const RZ_ROW_LEVEL* level = level_of(store, row);
  if (!level) return 1;
  if (level->page) return level->page;
  const bool summary_after_last = row == store->primaryCount - 1 && (in->output_flags & RZ_OUT_SUMMARY);
  return page_at(in, level->top, summary_after_last ? 2 : 1);
}

double page(const RZ_EVAL_CONTEXT* context) {
  const RZ_INSTANCE* in = context->instance;
  const RZ_ROW_STORE* store = context->store;
  if (!store) return 1;
  const int32_t row = context->row;
  double out = 1;
  switch (rzPageMode(in)) {
    case RZ_PAGES_SAVING_TEXT:
      return 1;
    case RZ_PAGES_HTML: {
      const int32_t per_page = html_rows_per_page(in);
      if (row >= 0 && row < store->primaryCount && per_page != 0 && per_page != -1) out = row / per_page + 1;
      break;
    }
    case RZ_PAGES_RICHTEXT:
      out = rich_text_answer(in, kRichTextCurrentPage);
      break;
    case RZ_PAGES_PRINTING:
    case RZ_PAGES_PREVIEW:
      out = per_nup(in, in->page_value);
      break;
    case RZ_PAGES_SCREEN:
      out = screen_page(in, store, row);
      break;
  }
  const double count = page_count(context);
  if (out > count) out = count;
  return out < 1 ? 1 : out;
}

}  // namespace

double rzNumPages(const void* node, const RZ_EVAL_CONTEXT* context) {
  switch (rzOpcodeOf(node)) {
    case RZX_PAGE:
      return page(context);
    case RZX_PAGECOUNT:
      return page_count(context);
  }
  return RZ_NULL_NUMBER;
}
