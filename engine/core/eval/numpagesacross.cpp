// PAGEACROSS and PAGECOUNTACROSS: the horizontal page of the position shown
// and the number of pages across the object's width, while printing or in
// print preview; every other mode has one page across. A nested report's
// values are those of its outer control.
#include "core/api/rzunits.h"
#include "eval_local.h"
#include "numfamilies.h"
#include "pagemode.h"

namespace {

// The width of one page across in pixels: the preview's client width or
// the printable page width, less the print margins.
int32_t page_width(const RZ_INSTANCE* in, bool printing) {
  const int32_t left = rzUnitsToPixelsX(in, in->print.margin_left);
  if (printing) return in->page_width - left;
  return in->client_width - left - rzUnitsToPixelsX(in, in->print.margin_right);
}

// ceil(the object's width / the page width); 1 for a page width that is
// not positive.
int32_t pages_across(const RZ_INSTANCE* in, int32_t width) {
  if (width <= 0) return 1;
  const int32_t full = rzUnitsToPixelsX(in, in->widest_right_edge);
  const int32_t pages = (full + width - 1) / width;
  return pages < 1 ? 1 : pages;
}

bool single_across(const RZ_INSTANCE* in) { return in->rows_per_detail >= 2 || in->presentation_style == RZ_STYLE_LABEL; }

double page_count_across(RZ_INSTANCE* instance) {
  RZ_INSTANCE* in = rzOuterInstance(instance);
  const RZ_PAGE_MODE mode = rzPageMode(in);
  if (mode != RZ_PAGES_PRINTING && mode != RZ_PAGES_PREVIEW) return 1;
  if (single_across(in)) return 1;
  return pages_across(in, page_width(in, mode == RZ_PAGES_PRINTING));
}

double page_across(RZ_INSTANCE* instance) {
  RZ_INSTANCE* in = rzOuterInstance(instance);
  switch (rzPageMode(in)) {
    case RZ_PAGES_PRINTING:
      return in->print_page_across + 1;
    case RZ_PAGES_PREVIEW: {
      const int32_t width = page_width(in, false);
      if (single_across(in) || pages_across(in, width) <= 1) return 1;
      return in->hscroll[0] / width + 1;
    }
    default:
      return 1;
  }
}

}  // namespace

double rzNumPagesAcross(const void* node, const RZ_EVAL_CONTEXT* context) {
  // Text and HTML output have one page across whatever the outer control
  // shows.
  if (context->instance->output_flags & (RZ_OUT_SAVING_TEXT | RZ_OUT_HTML)) return 1;
  switch (rzOpcodeOf(node)) {
    case RZX_PAGEACROSS:
      return page_across(context->instance);
    case RZX_PAGECOUNTACROSS:
      return page_count_across(context->instance);
  }
  return RZ_NULL_NUMBER;
}
