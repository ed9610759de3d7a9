// The page frame that both generators' group reports share: the page
// number in the footer, and the two rules, the title and the date in the
// page header.
#include <stdio.h>

#include "core/api/rzlibrary.h"
#include "syntaxgen_local.h"

namespace {

void position(RZ_SYNTAXGEN* ctx, int32_t x, int32_t y, int32_t h, int32_t w) {
  rzSynAppendf(ctx, "x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", static_cast<long>(x), static_cast<long>(y),
               static_cast<long>(h), static_cast<long>(w));
}

}  // namespace

// Takes a column number counted from 1, not an index. With no group columns the loop does not run
// and the answer is 0.
int rzSynIsGroupColumn(const RZ_SYNTAXGEN* ctx, int number) {
  for (int g = 0; g < ctx->groupCount; ++g)
    if (ctx->groupColumns[g] == number) return 1;
  return 0;
}

void rzSynWritePageNumber(RZ_SYNTAXGEN* ctx) {
  // Both texts start empty, so a string that cannot be loaded leaves just the numbers in the
  // footer.
  char page[64] = "", of[16] = "";
  LoadStringA(rzLibrary()->module, kSynPageText, page, sizeof page);
  LoadStringA(rzLibrary()->module, kSynPageOfText, of, sizeof of);
  char sample[128];
  // The sample is only measured: five digits for each number reserve the width. At most 63 + 15
  // characters of text plus 13 fixed ones fit easily in 128.
  snprintf(sample, sizeof sample, "%s 99999 %s 99999", page, of);
  int32_t h = 0, w = 0;
  rzSynTextWidth(ctx, sample, 0, &h, &w);
  rzSynAppend(ctx, "\r\ncompute(band=footer ");
  position(ctx, rzSynPixelsToUnitsX(ctx, 1), rzSynPixelsToUnitsY(ctx, 1), h, w);
  rzSynAppend(ctx, "alignment=\"0\" ");
  // The single quotes make the texts literals inside the expression. With "Page" and "of" it reads
  // 'Page ' + page() + ' of ' + pagecount().
  rzSynAppendf(ctx, "expression=\"'%s ' + page() + ' %s ' + pagecount()\" ", page, of);
  rzSynWriteBoldFont(ctx);
  rzSynAppend(ctx, ")");
}

void rzSynWriteGroupPageHeader(RZ_SYNTAXGEN* ctx, int32_t titleLines, int32_t headerHeight, int32_t width) {
  const int32_t rule = rzSynPixelsToUnitsY(ctx, ctx->dpiY * 5 / 100);
  // The first rule lies just under the title and date lines, the second near the bottom of the
  // header. At 96 dpi a rule is 4 pixels thick and the second starts 5 pixels above the bottom,
  // leaving 1 pixel below it.
  const int32_t ruleYs[] = {rzSynPixelsToUnitsY(ctx, titleLines * ctx->textLineHeight) + rzSynPixelsToUnitsX(ctx, 1),
                            headerHeight - rzSynPixelsToUnitsY(ctx, ctx->dpiY * 5 / 100 + 1)};
  for (int32_t y : ruleYs)
    rzSynAppendf(ctx,
                 "\r\nrectangle(band=header x='%ld' y='%ld' height='%ld' width='%ld' brush.hatch='6' brush.color='0' "
                 "pen.style='5' pen.width='10' pen.color='553648127' background.mode='1' "
                 "background.color='553648127')",
                 static_cast<long>(rzSynPixelsToUnitsX(ctx, 0)), static_cast<long>(y), static_cast<long>(rule),
                 static_cast<long>(width));
  int32_t h = 0, w = 0;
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
  // This date is measured and not printed; today() supplies the real one. The trailing blanks
  // widen the field.
  rzSynTextWidth(ctx, "January 16, 1992         ", 0, &h, &w);
  rzSynAppend(ctx, "\r\ncompute(band=header ");
  // The date takes the last title line: with titleLines 3 it starts two line heights plus 1 pixel
  // down, and without a title 1 pixel from the top.
  position(ctx, rzSynPixelsToUnitsX(ctx, 0), rzSynPixelsToUnitsY(ctx, (titleLines - 1) * ctx->textLineHeight + 1), h,
           w);
  rzSynAppend(ctx, "alignment=\"0\" format='[shortdate]'expression=\"today()\" ");
  rzSynWriteBoldFont(ctx);
  rzSynAppend(ctx, ")");
}
