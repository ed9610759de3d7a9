// The crosstab layout of the description generator: the tabular layout,
// then one group level per row expression but the last with its
// subtotals, and a summary with the grand totals.
#include <string.h>

#include <initializer_list>
#include <vector>

#include "kvrzinfo.h"
#include "syntaxgen_local.h"

namespace {

// The v-th string of the NUL-separated computations, or null past the end.
const char* computation(const RZ_SYNTAXGEN* ctx, int v) {
  const char* p = ctx->computations;
  const char* end = p + ctx->computationsSize;
  for (int i = 0; p && p < end && *p; ++i) {
    if (i == v) return p;
    p += strlen(p) + 1;
  }
  return nullptr;
}

bool isAggregate(const char* word) {
  for (const char* a : {"sum", "max", "min", "count", "avg"})
    if (word && !strcmp(word, a)) return true;
  return false;
}

// The font and colours of a value field of column c.
void valueAttrs(RZ_SYNTAXGEN* ctx, const RZ_COLDESC_ENTRY& e, bool withBorder) {
  const void* cell = e.cellInfo ? *e.cellInfo : nullptr;
  if (cell && e.expression) {
    const auto* d = static_cast<const RZ_CELLDESC*>(cell);
    rzSynWriteFontDesc(ctx, &d->font, 1);
    rzSynWriteBackgroundDesc(ctx, &d->background);
    rzSynWriteFormat(ctx, d->format);
    rzSynWriteAlignmentDesc(ctx, d->alignment);
    rzSynWriteColorDesc(ctx, d->color);
    rzSynWriteBorderDesc(ctx, d->border);
    return;
  }
  if (cell) {
    const auto* r = static_cast<const rzInfoColumnRecord*>(cell);
    rzSynWriteFontDesc(ctx, rzSynRecordFont(*r), 1);
    rzSynWriteBackgroundDesc(ctx, rzSynRecordBackground(*r));
    rzSynWriteFormat(ctx, r->format);
    rzSynWriteAlignmentDesc(ctx, r->alignment);
    rzSynWriteColorDesc(ctx, r->color);
    rzSynWriteBorderDesc(ctx, r->border);
    return;
  }
  if (ctx->columnFontDesc) rzSynWriteFontDesc(ctx, ctx->columnFontDesc, 1);
  else rzSynWriteBoldFont(ctx);
  if (ctx->columnBackground) rzSynWriteBackgroundDesc(ctx, ctx->columnBackground);
  if (ctx->columnColorText) rzSynWriteColorDesc(ctx, ctx->columnColorText);
  if (withBorder && ctx->columnBorderText) rzSynWriteBorderDesc(ctx, ctx->columnBorderText);
}

// The font of the " Total" and "Grand Total" fields.
void totalFont(RZ_SYNTAXGEN* ctx, const RZ_COLDESC_ENTRY& e) {
  if (ctx->headingFont) rzSynWriteFontDesc(ctx, ctx->headingFont, 1);
  else if (ctx->columnFontDesc) rzSynWriteFontDesc(ctx, ctx->columnFontDesc, 1);
  else rzSynWriteBoldFont(ctx);
  (void)e;
}

}  // namespace

int rzSynLayoutCrosstabDesc(RZ_SYNTAXGEN* ctx) {
  if (!rzSynLayoutTabularDesc(ctx)) return 0;
  if (!computation(ctx, 0)) return 1;
  int32_t H = ctx->columnHeight > ctx->headingHeight ? ctx->columnHeight : ctx->headingHeight;
  const int32_t textH = rzSynPixelsToUnitsY(ctx, ctx->textLineHeight);
  const int32_t lineH = rzSynPixelsToUnitsY(ctx, ctx->columnLineHeight + 3);
  const RZ_INSTANCE* source = ctx->desc->source ? ctx->desc->source->control : nullptr;
  const int32_t sourceSummary = source && source->summary_band ? source->summary_band->height : 0;
  rzSynAppendf(ctx, "\r\nsummary(height=%ld)",
               static_cast<long>(sourceSummary > 1 ? sourceSummary : H ? H * 3 / 2 : textH * 3 / 2));
  const int n = ctx->desc->count;
  const int32_t fieldH = H ? H : lineH;
  // Each column's width, the heading's measure included, once for every
  // level.
  std::vector<int32_t> widths(static_cast<size_t>(n > 0 ? n : 0));
  for (int c = 0; c < n; ++c) {
    const RZ_COLDESC_ENTRY& e = rzSynColumn(ctx, c);
    int32_t th = 0, tw = 0;
    rzSynTextWidth(ctx, rzSynHeading(ctx, e), 0, &th, &tw);
    widths[static_cast<size_t>(c)] = tw > rzSynDescWidth(ctx, e) ? tw : rzSynDescWidth(ctx, e);
  }
  // A row expression is a column: more row levels than columns name none.
  const int numRows = ctx->numRows < n ? ctx->numRows : n;
  for (int r = 0; r < numRows; ++r) {
    const bool level = r < numRows - 1;
    if (level) {
      char name[41] = "";
      if (r < n) rzSynColumnName(rzSynColumn(ctx, r), name);
      rzSynAppendf(ctx, "\r\ngroup(level=%ld header.height=1 trailer.height=%ld  by=( \"%s\"))",
                   static_cast<long>(r + 1), static_cast<long>((H ? H : textH) * 3 / 2), name);
    }
    int32_t x = ctx->leftMargin;
    const int32_t y = ctx->detailTopMargin;
    int v = 0;
    for (int c = 0; c < n; ++c) {
      const RZ_COLDESC_ENTRY& e = rzSynColumn(ctx, c);
      char name[41];
      rzSynColumnName(e, name);
      const int32_t W = widths[static_cast<size_t>(c)];
      auto place = [&](const char* band, long bandNumber) {
        if (bandNumber) rzSynAppendf(ctx, "\r\ncompute(band=%s.%ld ", band, bandNumber);
        else rzSynAppendf(ctx, "\r\ncompute(band=%s ", band);
        rzSynAppendf(ctx, "x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" alignment=\"1\" ", static_cast<long>(x),
                     static_cast<long>(y), static_cast<long>(fieldH), static_cast<long>(W));
      };
      if (c == r && level) {
        place("trailer", r + 1);
        rzSynAppendf(ctx, "expression=\"%s + ~\" Total~\"\" ", name);
        totalFont(ctx, e);
        if (ctx->columnBackground) rzSynWriteBackgroundDesc(ctx, ctx->columnBackground);
        if (ctx->columnColorText) rzSynWriteColorDesc(ctx, ctx->columnColorText);
        rzSynAppend(ctx, ")");
      }
      if (c == 0 && r == 0) {
        place("summary", 0);
        rzSynAppend(ctx, "expression=\"~\"Grand Total~\"\"");
        totalFont(ctx, e);
        const RZ_BACKDESC* back = ctx->headingBackground ? ctx->headingBackground : ctx->columnBackground;
        const char* color = ctx->headingColor ? ctx->headingColor : ctx->columnColorText;
        if (back) rzSynWriteBackgroundDesc(ctx, back);
        if (color) rzSynWriteColorDesc(ctx, color);
        rzSynAppend(ctx, ")");
      }
      if (c < numRows) {
        x += ctx->horizontalSpread + W;
        continue;
      }
      const char* word = computation(ctx, v);
      if (isAggregate(word)) {
        const bool count = !strcmp(word, "count");
        if (level) {
          place("trailer", r + 1);
          if (count) rzSynAppendf(ctx, "expression=\"sum(%s for group %ld )\" ", name, static_cast<long>(r + 1));
          else rzSynAppendf(ctx, "expression=\"%s(%s for group %ld)\" ", word, name, static_cast<long>(r + 1));
          valueAttrs(ctx, e, false);
          rzSynAppend(ctx, ")");
        }
        if (r == 0) {
          place("summary", 0);
          if (count) rzSynAppendf(ctx, "expression=\"sum(%s for all )\" ", name);
          else rzSynAppendf(ctx, "expression=\"%s(%s for all )\" ", word, name);
          valueAttrs(ctx, e, !(e.cellInfo && *e.cellInfo));
          rzSynAppend(ctx, ")");
        }
      }
      if (++v >= ctx->numValues) v = 0;
      x += ctx->horizontalSpread + W;
    }
  }
  return 1;
}
