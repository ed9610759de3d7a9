// The group report of the description generator: a page header with the
// title, the date and two rules, a page footer with the page number, one
// group level by the style's group columns with sums, and a summary.
#include <stdio.h>
#include <string.h>

#include "core/api/rzlibrary.h"
#include "syntaxgen_local.h"

namespace {

bool isGroupColumn(const RZ_SYNTAXGEN* ctx, int number) {
  for (int g = 0; g < ctx->groupCount; ++g)
    if (ctx->groupColumns[g] == number) return true;
  return false;
}

void position(RZ_SYNTAXGEN* ctx, int32_t x, int32_t y, int32_t h, int32_t w) {
  rzSynAppendf(ctx, "x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", static_cast<long>(x), static_cast<long>(y),
               static_cast<long>(h), static_cast<long>(w));
}

}  // namespace

int rzSynLayoutGroupDesc(RZ_SYNTAXGEN* ctx) {
  if (!rzSynWriteTableDesc(ctx)) return 0;
  rzSynMeasureFonts(ctx, 0);
  const int n = ctx->desc->count;
  const int32_t textH = rzSynPixelsToUnitsY(ctx, ctx->textLineHeight);
  const int32_t lineH = rzSynPixelsToUnitsY(ctx, ctx->columnLineHeight + 3);
  const int titleLines = ctx->title ? rzSynCountChar(ctx->title, '\n') + 2 : 1;
  int headLines = 1;
  bool sums = false;
  for (int i = 0; i < n; ++i) {
    const RZ_COLDESC_ENTRY& e = rzSynColumn(ctx, i);
    const int lines = rzSynCountChar(rzSynHeading(ctx, e), '\n') + 1;
    if (lines > headLines) headLines = lines;
    if (rzSynIsNumeric(e.type) && !isGroupColumn(ctx, i + 1)) sums = true;
  }
  if (sums) rzSynAppendf(ctx, "\r\nsummary(height=%ld)", static_cast<long>(textH * 3 / 2));
  rzSynAppendf(ctx, "\r\nfooter(height=%ld)", static_cast<long>(textH * 3 / 2));
  char page[64] = "", of[16] = "";
  LoadStringA(rzLibrary()->module, kSynPageText, page, sizeof page);
  LoadStringA(rzLibrary()->module, kSynPageOfText, of, sizeof of);
  char sample[128];
  snprintf(sample, sizeof sample, "%s 99999 %s 99999", page, of);
  int32_t h = 0, w = 0;
  rzSynTextWidth(ctx, sample, 0, &h, &w);
  rzSynAppend(ctx, "\r\ncompute(band=footer ");
  position(ctx, rzSynPixelsToUnitsX(ctx, 1), rzSynPixelsToUnitsY(ctx, 1), h, w);
  rzSynAppend(ctx, "alignment=\"0\" ");
  rzSynAppendf(ctx, "expression=\"'%s ' + page() + ' %s ' + pagecount()\" ", page, of);
  rzSynWriteBoldFont(ctx);
  rzSynAppend(ctx, ")");
  const int32_t rule = rzSynPixelsToUnitsY(ctx, ctx->dpiY * 5 / 100);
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
    if (number >= 1 && number <= n) rzSynAppend(ctx, rzSynColumnName(rzSynColumn(ctx, number - 1), name));
    rzSynAppend(ctx, "\"");
  }
  rzSynAppend(ctx, "))");
  rzSynAppendf(ctx, "\r\ndetail(height=%ld)",
               static_cast<long>(ctx->detailTopMargin + ctx->detailBottomMargin + lineH));
  int32_t x = ctx->leftMargin;
  const int32_t headingY = rzSynPixelsToUnitsY(ctx, titleLines * ctx->textLineHeight) +
                           rzSynPixelsToUnitsY(ctx, ctx->dpiY / 16) + ctx->headerTopMargin;
  for (int m = 1; m <= n; ++m) {
    const RZ_COLDESC_ENTRY& e = rzSynColumn(ctx, m - 1);
    // A computed field has no column of the table to show.
    if (e.expression) continue;
    char name[41];
    rzSynColumnName(e, name);
    const bool group = isGroupColumn(ctx, m);
    const int32_t W = rzSynDescWidth(ctx, e);
    rzSynAppend(ctx, group ? "\r\ncolumn(band=header.1 " : "column(band=detail ");
    rzSynAppendf(ctx, "id=%d ", m);
    position(ctx, x, ctx->detailTopMargin, lineH, W);
    rzSynAppendf(ctx, "alignment=\"%d\" ", rzSynIsNumeric(e.type) ? 1 : 0);
    rzSynWriteColumnAttrs(ctx);
    rzSynAppendf(ctx, "name=%s)", name);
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
  const int32_t ruleYs[] = {rzSynPixelsToUnitsY(ctx, titleLines * ctx->textLineHeight) + rzSynPixelsToUnitsX(ctx, 1),
                            headerH - rzSynPixelsToUnitsY(ctx, ctx->dpiY * 5 / 100 + 1)};
  for (int32_t y : ruleYs)
    rzSynAppendf(ctx,
                 "\r\nrectangle(band=header x='%ld' y='%ld' height='%ld' width='%ld' brush.hatch='6' brush.color='0' "
                 "pen.style='5' pen.width='10' pen.color='553648127' background.mode='1' "
                 "background.color='553648127')",
                 static_cast<long>(rzSynPixelsToUnitsX(ctx, 0)), static_cast<long>(y), static_cast<long>(rule),
                 static_cast<long>(x));
  if (ctx->title) {
    rzSynTextWidth(ctx, ctx->title, 0, &h, &w);
    rzSynAppend(ctx, "\r\ntext(band=header text=\"");
    rzSynAppendEscaped(ctx, ctx->title);
    rzSynAppend(ctx, "\" ");
    position(ctx, rzSynPixelsToUnitsX(ctx, 0), rzSynPixelsToUnitsY(ctx, 1), h, 2 * w);
    rzSynAppend(ctx, "alignment=\"0\" ");
    rzSynWriteBoldFont(ctx);
    rzSynAppend(ctx, ")");
  }
  rzSynTextWidth(ctx, "January 16, 1992         ", 0, &h, &w);
  rzSynAppend(ctx, "\r\ncompute(band=header ");
  position(ctx, rzSynPixelsToUnitsX(ctx, 0), rzSynPixelsToUnitsY(ctx, (titleLines - 1) * ctx->textLineHeight + 1), h,
           w);
  rzSynAppend(ctx, "alignment=\"0\" format='[shortdate]'expression=\"today()\" ");
  rzSynWriteBoldFont(ctx);
  rzSynAppend(ctx, ")");
  return 1;
}
