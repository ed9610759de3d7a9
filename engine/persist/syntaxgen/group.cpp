// The group report of the description generator: a page header with the
// title, the date and two rules, a page footer with the page number, one
// group level by the style's group columns with sums, and a summary.
#include <string.h>

#include "syntaxgen_local.h"

namespace {

// The trailing space lets a caller append the next attribute directly. The casts to long match
// %ld, as the arguments pass through a printf-style call.
void position(RZ_SYNTAXGEN* ctx, int32_t x, int32_t y, int32_t h, int32_t w) {
  rzSynAppendf(ctx, "x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", static_cast<long>(x), static_cast<long>(y),
               static_cast<long>(h), static_cast<long>(w));
}

}  // namespace

int rzSynLayoutGroupDesc(RZ_SYNTAXGEN* ctx) {
  if (!rzSynWriteTableDesc(ctx)) return 0;
  // Runs before the line heights below are read from ctx, so every band height rests on the same
  // measurement.
  rzSynMeasureFonts(ctx, 0);
  const int n = ctx->desc->count;
  const int32_t textH = rzSynPixelsToUnitsY(ctx, ctx->textLineHeight);
  const int32_t lineH = rzSynPixelsToUnitsY(ctx, ctx->columnLineHeight + 3);
  // One line is reserved for the date, which is placed on the last of these lines. A title
  // "Sales\nNorth" has one newline and gives 1 + 2 = 3: two lines of title and one of date.
  // Without a title only the date line remains.
  const int titleLines = ctx->title ? rzSynCountChar(ctx->title, '\n') + 2 : 1;
  int headLines = 1;
  bool sums = false;
  for (int i = 0; i < n; ++i) {
    const RZ_COLDESC_ENTRY& e = rzSynColumn(ctx, i);
    const int lines = rzSynCountChar(rzSynHeading(ctx, e), '\n') + 1;
    // The header is one band for all columns, so the heading with the most lines sets its height.
    if (lines > headLines) headLines = lines;
    // Group columns are numbered from 1, hence i + 1 for the zero-based index.
    if (rzSynIsNumeric(e.type) && !rzSynIsGroupColumn(ctx, i + 1)) sums = true;
  }
  if (sums) rzSynAppendf(ctx, "\r\nsummary(height=%ld)", static_cast<long>(textH * 3 / 2));
  rzSynAppendf(ctx, "\r\nfooter(height=%ld)", static_cast<long>(textH * 3 / 2));
  rzSynWritePageNumber(ctx);
  // dpiY * 8 / 100 multiplies first, since 8 / 100 alone would be 0 in integers. At 96 dpi it adds
  // 7 pixels for the rules and gaps.
  const int32_t headerH = rzSynPixelsToUnitsY(ctx, (titleLines + headLines) * ctx->textLineHeight) +
                          rzSynPixelsToUnitsY(ctx, ctx->dpiY * 8 / 100) + ctx->headerTopMargin +
                          ctx->headerBottomMargin;
  rzSynAppendf(ctx, "\r\nheader(height=%ld)", static_cast<long>(headerH));
  rzSynAppendf(ctx, "\r\ngroup(level=1 header.height=%ld trailer.height=%ld newpage=%s resetpagecount=%s by=(",
               static_cast<long>(textH + ctx->headerTopMargin + ctx->headerBottomMargin),
               static_cast<long>(sums ? textH * 3 / 2 : 0), ctx->groupNewPage ? "yes" : "no",
               ctx->groupResetPageCount ? "yes" : "no");
  for (int g = 0; g < ctx->groupCount; ++g) {
    rzSynAppend(ctx, " \"");
    const int number = ctx->groupColumns[g];
    char name[41];
    // A number outside 1..n is not looked up, which keeps the index within the description; the
    // pair of quotes is written regardless.
    if (number >= 1 && number <= n) rzSynAppend(ctx, rzSynColumnName(rzSynColumn(ctx, number - 1), name));
    rzSynAppend(ctx, "\"");
  }
  rzSynAppend(ctx, "))");
  rzSynAppendf(ctx, "\r\ndetail(height=%ld)",
               static_cast<long>(ctx->detailTopMargin + ctx->detailBottomMargin + lineH));
  int32_t x = ctx->leftMargin;
  // Headings start below the title and date lines. At 96 dpi the gap for the upper rule is 96 / 16
  // = 6 pixels, plus the top margin.
  const int32_t headingY = rzSynPixelsToUnitsY(ctx, titleLines * ctx->textLineHeight) +
                           rzSynPixelsToUnitsY(ctx, ctx->dpiY / 16) + ctx->headerTopMargin;
  for (int m = 1; m <= n; ++m) {
    const RZ_COLDESC_ENTRY& e = rzSynColumn(ctx, m - 1);
    // A computed field has no column of the table to show.
    if (e.expression) continue;
    char name[41];
    rzSynColumnName(e, name);
    const bool group = rzSynIsGroupColumn(ctx, m);
    const int32_t W = rzSynDescWidth(ctx, e);
    // A group column goes into the level's header band, so its value heads the group instead of
    // repeating in each detail row.
    rzSynAppend(ctx, group ? "\r\ncolumn(band=header.1 " : "column(band=detail ");
    rzSynAppendf(ctx, "id=%d ", m);
    position(ctx, x, ctx->detailTopMargin, lineH, W);
    rzSynAppendf(ctx, "alignment=\"%d\" ", rzSynIsNumeric(e.type) ? 1 : 0);
    rzSynWriteColumnAttrs(ctx);
    rzSynAppendf(ctx, "name=%s)", name);
    // A numeric column qty gets two totals: sum(qty for group 1) in the group trailer and sum(qty
    // for all) in the summary. Both reuse the column's x and width, so they line up beneath it.
    if (rzSynIsNumeric(e.type) && !group) {
      const struct {
        const char* band;
        const char* range;
      } sumsOf[] = {{"\r\ncompute(band=trailer.1 ", "group 1"}, {"\r\ncompute(band=summary ", "all"}};
      for (const auto& s : sumsOf) {
        rzSynAppend(ctx, s.band);
        position(ctx, x, ctx->detailTopMargin, lineH, W);
        rzSynAppendf(ctx, "alignment=\"1\" expression=\"sum(%s for %s)\" ", name, s.range);
        rzSynWriteBoldFont(ctx);
        rzSynAppend(ctx, ")");
      }
    }
    const char* heading = rzSynHeading(ctx, e);
    int32_t th = 0, tw = 0;
    rzSynTextWidth(ctx, heading, 0, &th, &tw);
    // The wider of heading and column sets the step to the next column. With a heading of 400, a
    // column of 250 and a spread of 20, x moves by 420 and the headings do not overlap.
    const int32_t width = tw > W ? tw : W;
    rzSynAppend(ctx, "\r\ntext(band=header text=\"");
    rzSynAppendEscaped(ctx, heading);
    rzSynAppend(ctx, "\" ");
    position(ctx, x, headingY, th, width);
    rzSynAppendf(ctx, "name=%s_t ", name);
    rzSynWriteTextAttrs(ctx);
    rzSynAppend(ctx, ")");
    x += ctx->horizontalSpread + width;
  }
  // After the loop x has passed the last column and its spread; it becomes the width of the two
  // header rules.
  rzSynWriteGroupPageHeader(ctx, titleLines, headerH, x);
  return 1;
}
