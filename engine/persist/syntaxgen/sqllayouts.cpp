// The layouts of an object made from a select statement that lay out one
// object per described column: tabular (grid, query and crosstab too),
// free form, and the plain column list; and the column object they and the
// group report share.
#include <limits.h>
#include <string.h>

#include <string>
#include <vector>

#include "kvdbi.h"
#include "syntaxgen_local.h"

namespace {

bool isCharType(uint32_t t) { return t == 1 || t == 2 || t == 14; }

int alignmentNumber(const DBI_COLUMN* c) { return c->alignment == 25 ? 2 : c->alignment == 24 ? 1 : 0; }

// The heading of each column and its line count: the catalogue's (unless
// the catalogue is not used) or the plain one.
struct Heading {
  std::string text;
  int lines;
};

std::vector<Heading> headings(RZ_SYNTAXGEN* ctx, bool catalogue) {
  std::vector<Heading> out;
  for (int i = 0; i < ctx->columnCount; ++i) {
    const DBI_COLUMN* c = ctx->described[i];
    char* h = catalogue ? rzSynCatalogueHeading(ctx, c) : nullptr;
    if (h) {
      out.push_back({h, 1 + rzSynCountChar(h, '\n')});
      kvstg_fee(ctx->pool, h);
    } else {
      out.push_back({rzSynPlainHeading(ctx, c), ctx->tableCount > 1 ? 2 : 1});
    }
  }
  return out;
}

int largestLines(const std::vector<Heading>& all) {
  int l = 1;
  for (const Heading& h : all)
    if (h.lines > l) l = h.lines;
  return l;
}

// A text object of a heading or label, with the text's own name.
void writeText(RZ_SYNTAXGEN* ctx, const char* band, const std::string& text, const DBI_COLUMN* c, int32_t x,
               int32_t y, int32_t h, int32_t w, int32_t repetition, int16_t n) {
  rzSynAppendf(ctx, "\r\ntext(band=%s text=\"", band);
  rzSynAppendEscaped(ctx, text.c_str());
  rzSynAppendf(ctx, "\" x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", static_cast<long>(x), static_cast<long>(y),
               static_cast<long>(h), static_cast<long>(w));
  rzSynWriteTextAttrs(ctx);
  rzSynWriteName(ctx, c, 1, repetition, n, 1);
  rzSynAppend(ctx, ")");
}

int32_t verticalLimit(const RZ_SYNTAXGEN* ctx) { return ctx->verticalSize > 0 ? ctx->verticalSize : INT_MAX; }

}  // namespace

// The heading of a column without a catalogue heading: the table's name
// and a line break before the name when the select has several tables,
// capitalised word by word as a whole.
std::string rzSynPlainHeading(RZ_SYNTAXGEN* ctx, const DBI_COLUMN* c) {
  std::string text;
  if (ctx->tableCount > 1 && *rzSynTableName(c)) text = std::string(rzSynTableName(c)) + "\r\n";
  const char* dot = strrchr(c->name ? c->name : "", '.');
  text += (c->colflags & DBI_COLFLAG_EXPRESSION) || !dot ? (c->name ? c->name : "") : dot + 1;
  char* copy = kvstg_strdup(ctx->pool, text.c_str(), ctx->subpool);
  if (!copy) return text;
  text = kvstg_str_wordcap(copy);
  kvstg_fee(ctx->pool, copy);
  return text;
}

// UNFINISHED: the described column record carries no catalogue height,
// label position, heading alignment, case code, picture flag or identity
// flag (the catalogue tables keep none of them); until the database
// interface describes them, every column takes the default height, labels
// stand left of their columns, headings take the style's alignment, and no
// column is a picture or identity column.
int32_t rzSynColumnHeight(const RZ_SYNTAXGEN* ctx) { return rzSynPixelsToUnitsY(ctx, ctx->columnLineHeight + 3); }

int rzSynCheckSqlObjectCount(RZ_SYNTAXGEN* ctx) {
  if (static_cast<int64_t>(ctx->rowsPerDetail) * ctx->columnCount <= kSynMaxColumns) return 1;
  rzSynFail(ctx, kSynMsgTooManyColumns, "1000");
  return 0;
}

void rzSynWriteColumnObject(RZ_SYNTAXGEN* ctx, const DBI_COLUMN* c, const RZ_SYN_COLUMN_ROLE& role, int16_t id,
                            int32_t x, int32_t y, int32_t height, int32_t width) {
  rzSynAppendf(ctx, "column(band=%s ", role.band);
  rzSynAppendf(ctx, "id=%d x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", id, static_cast<long>(x),
               static_cast<long>(y), static_cast<long>(height), static_cast<long>(width));
  if (role.rowInDetail) rzSynAppendf(ctx, "row_in_detail=%d ", static_cast<int>(role.rowInDetail));
  if (role.tabSequence && c->type != DBI_TYPE_TIMESTAMP) {
    rzSynAppendf(ctx, "tabsequence=%ld ", static_cast<long>(ctx->tabSequence));
    ctx->tabSequence += 10;
  }
  if (role.format && c->displayformat) rzSynWriteQuoted(ctx, "format=\"", c->displayformat);
  if (!rzSynWriteEditStyle(ctx, c->editstyle) && role.defaultEdit && isCharType(c->type))
    rzSynAppendf(ctx, "edit.limit=%ld ", ctx->query ? 0L : static_cast<long>(c->length) - 1);
  rzSynAppendf(ctx, "alignment=\"%d\" ", role.zeroAlignment ? 0 : alignmentNumber(c));
  rzSynWriteColumnAttrs(ctx, c);
  rzSynWriteName(ctx, c, 0, role.nameRepetition, id, 0);
  rzSynAppend(ctx, ")");
}

int rzSynLayoutTabular(RZ_SYNTAXGEN* ctx) {
  if (!rzSynWriteTable(ctx) || !rzSynCheckSqlObjectCount(ctx)) return 0;
  rzSynMeasureFonts(ctx, 0);
  const bool q = ctx->query != 0;
  const std::vector<Heading> all = headings(ctx, !q);
  const int32_t height = rzSynColumnHeight(ctx);
  rzSynAppendf(ctx, "\r\nheader(height=%ld)",
               static_cast<long>(rzSynPixelsToUnitsY(ctx, ctx->textLineHeight * largestLines(all)) +
                                 ctx->headerTopMargin + ctx->headerBottomMargin));
  rzSynAppendf(ctx, "\r\ndetail(height=%ld)", static_cast<long>(ctx->detailBottomMargin + height + ctx->detailTopMargin));
  // Each heading measured once: the measure is the same in every repetition.
  std::vector<int32_t> th(all.size()), tw(all.size());
  for (size_t i = 0; i < all.size(); ++i) rzSynTextWidth(ctx, all[i].text.c_str(), 0, &th[i], &tw[i]);
  const int32_t style = ctx->textAlignment;
  int32_t x = ctx->leftMargin;
  for (int32_t r = 0; r < ctx->rowsPerDetail; ++r) {
    for (int i = 0; i < ctx->columnCount; ++i) {
      const DBI_COLUMN* c = ctx->described[i];
      const int16_t n = static_cast<int16_t>(i + 1);
      int32_t w = rzSynColumnWidth(ctx, c);
      if ((ctx->processing == 1 || ctx->processing == 4) && tw[i] > w) w = tw[i];
      RZ_SYN_COLUMN_ROLE role = {"detail", ctx->rowsPerDetail != 1 ? r + 1 : 0, ctx->updatable || q, !q, 1, q, r};
      rzSynAppend(ctx, "\r\n");
      rzSynWriteColumnObject(ctx, c, role, n, x, ctx->detailTopMargin, height, w);
      int32_t slot = w;
      if (!all[i].text.empty()) {
        if (tw[i] > w) slot = tw[i];
        // No heading alignment (see rzSynColumnHeight): the style's own.
        ctx->textAlignment = style;
        writeText(ctx, "header", all[i].text, c, x, ctx->headerTopMargin, th[i], slot, r, n);
      }
      x += slot + ctx->horizontalSpread;
    }
    x += ctx->leftMargin;
  }
  return 1;
}

int rzSynLayoutForm(RZ_SYNTAXGEN* ctx) {
  if (!rzSynWriteTable(ctx) || !rzSynCheckSqlObjectCount(ctx)) return 0;
  rzSynMeasureFonts(ctx, 1);
  const int32_t limit = verticalLimit(ctx);
  const int32_t height = rzSynColumnHeight(ctx);
  const size_t count = static_cast<size_t>(ctx->columnCount);
  std::vector<std::string> labels(count);
  std::vector<int32_t> lh(count), lw(count), cw(count), rows(count);
  for (size_t i = 0; i < count; ++i) {
    const DBI_COLUMN* c = ctx->described[i];
    if (c->label) {
      labels[i] = c->label;
    } else if (char* name = rzSynNameText(ctx, c)) {
      labels[i] = std::string(name) + ":";
      kvstg_fee(ctx->pool, name);
    }
    rzSynTextWidth(ctx, labels[i].c_str(), 0, &lh[i], &lw[i]);
    cw[i] = rzSynColumnWidth(ctx, c);
    rows[i] = lh[i] > height ? lh[i] : height;
  }
  int32_t x = ctx->leftMargin, bottom = 0;
  for (int32_t r = 0; r < ctx->rowsPerDetail; ++r) {
    for (size_t start = 0; start < count;) {
      size_t end = start;
      for (int32_t y = ctx->detailTopMargin; end < count && (end == start || y < limit); ++end)
        y += rows[end] + ctx->verticalSpread;
      // No label positions (see rzSynColumnHeight): every label is left of
      // its column.
      int32_t widest = 0, labelWidth = 0;
      for (size_t i = start; i < end; ++i) {
        if (cw[i] > widest) widest = cw[i];
        if (lw[i] > labelWidth) labelWidth = lw[i];
      }
      int32_t y = ctx->detailTopMargin;
      for (size_t i = start; i < end; ++i) {
        const DBI_COLUMN* c = ctx->described[i];
        const int16_t n = static_cast<int16_t>(i + 1);
        if (!labels[i].empty()) writeText(ctx, "detail", labels[i], c, x, y, lh[i], labelWidth, 0, n);
        RZ_SYN_COLUMN_ROLE role = {"detail", 0, static_cast<int>(ctx->updatable), 1, 1, 0, 0};
        rzSynAppend(ctx, "\r\n");
        rzSynWriteColumnObject(ctx, c, role, n, x + labelWidth + ctx->horizontalSpread / 2, y, height, cw[i]);
        y += rows[i] + ctx->verticalSpread;
      }
      if (y > bottom) bottom = y;
      x += ctx->horizontalSpread + widest + labelWidth;
      start = end;
    }
    x += ctx->leftMargin;
  }
  rzSynAppendf(ctx, "\r\ndetail(height=%ld)", static_cast<long>(ctx->detailBottomMargin + bottom));
  return 1;
}

int rzSynLayoutColumnList(RZ_SYNTAXGEN* ctx) {
  if (!rzSynWriteTable(ctx)) return 0;
  rzSynMeasureFonts(ctx, 1);
  const int32_t height = rzSynColumnHeight(ctx);
  int32_t y = 0;
  for (int i = 0; i < ctx->columnCount; ++i) {
    const DBI_COLUMN* c = ctx->described[i];
    RZ_SYN_COLUMN_ROLE role = {"detail", 0, 0, 1, 0, 0, -1};
    rzSynAppend(ctx, "\r\n");
    rzSynWriteColumnObject(ctx, c, role, static_cast<int16_t>(i + 1), ctx->leftMargin, ctx->detailTopMargin + y,
                           height, rzSynColumnWidth(ctx, c));
    y += height + ctx->verticalSpread;
  }
  rzSynAppendf(ctx, "\r\ndetail(height=%ld)", static_cast<long>(y));
  return 1;
}
