// The group report made from a select statement: the style's group
// columns in the group header, the others in the detail band, a sum per
// group and a grand total of each numeric detail column, the title, date
// and two rules in the page header and the page number in the footer.
#include <string.h>

#include <string>

#include "kvdbi.h"
#include "syntaxgen_local.h"

namespace {

// The heading of a column in the group report: the catalogue's, or the
// table name and a line break (several tables) and the capitalised name.
std::string groupHeading(RZ_SYNTAXGEN* ctx, const DBI_COLUMN* c) {
  if (char* h = rzSynCatalogueHeading(ctx, c)) {
    std::string text = h;
    kvstg_fee(ctx->pool, h);
    return text;
  }
  return rzSynPlainHeading(ctx, c);
}

// A sum compute of a numeric detail column in the band.
void writeSum(RZ_SYNTAXGEN* ctx, const char* band, const char* over, const char* name, const DBI_COLUMN* c,
              int32_t x, int32_t height, int32_t width) {
  rzSynAppendf(ctx, "\r\ncompute(band=%s ", band);
  rzSynAppendf(ctx, "x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" alignment=\"1\" ", static_cast<long>(x),
               static_cast<long>(ctx->detailTopMargin), static_cast<long>(height), static_cast<long>(width));
  rzSynAppendf(ctx, "expression=\"sum(%s for %s)\" ", name, over);
  rzSynWriteBoldFont(ctx);
  if (c->displayformat) rzSynWriteQuoted(ctx, "format=\"", c->displayformat);
  rzSynAppend(ctx, ")");
}

}  // namespace

int rzSynLayoutGroup(RZ_SYNTAXGEN* ctx) {
  if (!rzSynWriteTable(ctx)) return 0;
  rzSynMeasureFonts(ctx, 0);
  const int32_t line = rzSynPixelsToUnitsY(ctx, ctx->textLineHeight);
  const int32_t T = ctx->title ? rzSynCountChar(ctx->title, '\n') + 2 : 1;
  int L = 1;
  bool sums = false;
  for (int i = 0; i < ctx->columnCount; ++i) {
    const DBI_COLUMN* c = ctx->described[i];
    int lines = ctx->tableCount > 1 ? 2 : 1;
    if (char* h = rzSynCatalogueHeading(ctx, c)) {
      lines = 1 + rzSynCountChar(h, '\n');
      kvstg_fee(ctx->pool, h);
    }
    if (lines > L) L = lines;
    if (rzSynIsNumericType(c->type) && !rzSynIsGroupColumn(ctx, i + 1)) sums = true;
  }
  // No catalogue heights (see rzSynColumnHeight): every row a default one.
  const int32_t height = rzSynColumnHeight(ctx);
  const int32_t groupHeight = line > height ? line : height;
  if (sums) rzSynAppendf(ctx, "\r\nsummary(height=%ld)", static_cast<long>(line * 3 / 2));
  rzSynAppendf(ctx, "\r\nfooter(height=%ld)", static_cast<long>(line * 3 / 2));

  rzSynWritePageNumber(ctx);

  const int32_t header = rzSynPixelsToUnitsY(ctx, (T + L) * ctx->textLineHeight) +
                         rzSynPixelsToUnitsY(ctx, 8 * ctx->dpiY / 100) + ctx->headerTopMargin + ctx->headerBottomMargin;
  rzSynAppendf(ctx, "\r\nheader(height=%ld)", static_cast<long>(header));
  rzSynAppendf(ctx, "\r\ngroup(level=1 header.height=%ld trailer.height=%ld ",
               static_cast<long>(groupHeight + ctx->headerTopMargin + ctx->headerBottomMargin),
               static_cast<long>(sums ? line * 3 / 2 : rzSynPixelsToUnitsY(ctx, 0)));
  rzSynAppendf(ctx, "newpage=%s resetpagecount=%s by=(", ctx->groupNewPage ? "yes" : "no",
               ctx->groupResetPageCount ? "yes" : "no");
  for (int g = 0; g < ctx->groupCount; ++g) {
    const int number = ctx->groupColumns[g];
    rzSynAppend(ctx, " \"");
    if (number >= 1 && number <= ctx->columnCount)
      if (char* name = rzSynGenName(ctx, ctx->described[number - 1], 0, 0, 1, static_cast<int16_t>(ctx->tableCount), 0,
                                    static_cast<int16_t>(number))) {
        rzSynAppend(ctx, name);
        kvstg_fee(ctx->pool, name);
      }
    rzSynAppend(ctx, "\"");
  }
  rzSynAppend(ctx, "))");
  rzSynAppendf(ctx, "\r\ndetail(height=%ld)", static_cast<long>(ctx->detailBottomMargin + height + ctx->detailTopMargin));

  const int32_t headingY = rzSynPixelsToUnitsY(ctx, T * ctx->textLineHeight) + rzSynPixelsToUnitsY(ctx, ctx->dpiY / 16) +
                           ctx->headerTopMargin;
  const int32_t style = ctx->textAlignment;
  int32_t x = ctx->leftMargin;
  for (int i = 0; i < ctx->columnCount; ++i) {
    const DBI_COLUMN* c = ctx->described[i];
    const int16_t n = static_cast<int16_t>(i + 1);
    const bool grouped = rzSynIsGroupColumn(ctx, n);
    const int32_t cw = rzSynColumnWidth(ctx, c);
    RZ_SYN_COLUMN_ROLE role = {grouped ? "header.1" : "detail", 0, 0, 1, 1, 0, 1};
    rzSynAppend(ctx, "\r\n");
    rzSynWriteColumnObject(ctx, c, role, n, x, ctx->detailTopMargin, height, cw);
    if (rzSynIsNumericType(c->type) && !grouped) {
      if (char* name = rzSynGenName(ctx, c, 0, 1, 1, static_cast<int16_t>(ctx->tableCount), 0, n)) {
        writeSum(ctx, "trailer.1", "group 1", name, c, x, height, cw);
        writeSum(ctx, "summary", "all", name, c, x, height, cw);
        kvstg_fee(ctx->pool, name);
      }
    }
    int32_t slot = cw;
    const std::string text = groupHeading(ctx, c);
    if (!text.empty()) {
      int32_t t = 0, u = 0;
      rzSynTextWidth(ctx, text.c_str(), 0, &t, &u);
      if (u > cw) slot = u;
      ctx->textAlignment = style;
      rzSynAppend(ctx, "\r\ntext(band=header text=\"");
      rzSynAppendEscaped(ctx, text.c_str());
      rzSynAppendf(ctx, "\" x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", static_cast<long>(x),
                   static_cast<long>(headingY), static_cast<long>(t), static_cast<long>(slot));
      rzSynWriteTextAttrs(ctx);
      rzSynWriteName(ctx, c, 1, 1, n, 0);
      rzSynAppend(ctx, ")");
    }
    x += slot + ctx->horizontalSpread;
  }

  rzSynWriteGroupPageHeader(ctx, T, header, x);
  return 1;
}
