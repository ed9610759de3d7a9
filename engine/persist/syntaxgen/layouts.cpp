// The layouts of an object made from a column description: tabular (and
// grid and query), form, label, graph, OLE and rich text.
#include <string.h>

#include <vector>

#include "core/api/rzlibrary.h"
#include "kvrzrte.h"
#include "syntaxgen_local.h"

namespace {

// Null or empty text still counts as one line; "Unit\nPrice" gives 2.
int lineCount(const char* text) { return rzSynCountChar(text, '\n') + 1; }

// The 3 extra pixels are added before the conversion, so they scale with the resolution. It reads
// a measured height, so callers run rzSynMeasureFonts first.
int32_t lineHeight(const RZ_SYNTAXGEN* ctx) { return rzSynPixelsToUnitsY(ctx, ctx->columnLineHeight + 3); }

// Null means there is no existing control to copy band heights from, and the caller works them out
// from text heights and margins.
const RZ_INSTANCE* sourceControl(const RZ_SYNTAXGEN* ctx) {
  return ctx->desc->source ? ctx->desc->source->control : nullptr;
}

int32_t bandHeight(const RZ_BAND* band) { return band ? band->height : 0; }

// The name, heading and measured heading of one column.
struct Heading {
  char name[41];
  // Not owned here: it points at the entry's own heading, at a pool copy, or at a literal "".
  const char* text;
  int32_t h, w;
};

// Every column's heading measured once: the measures do not change from
// one detail row or run to the next.
std::vector<Heading> measureHeadings(RZ_SYNTAXGEN* ctx, int inColumnFont) {
  // A negative count is clamped to 0; cast straight to size_t it would ask for an enormous vector.
  std::vector<Heading> all(static_cast<size_t>(ctx->desc->count > 0 ? ctx->desc->count : 0));
  for (size_t i = 0; i < all.size(); ++i) {
    Heading& m = all[i];
    const RZ_COLDESC_ENTRY& e = rzSynColumn(ctx, static_cast<int>(i));
    rzSynColumnName(e, m.name);
    // Asking once per column also matters for memory: for a column without a heading each call
    // makes a new copy in the pool.
    m.text = rzSynHeading(ctx, e);
    rzSynTextWidth(ctx, m.text, inColumnFont, &m.h, &m.w);
  }
  return all;
}

}  // namespace

int rzSynCountChar(const char* text, char c) {
  int n = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
    // The second byte of a double-byte character can equal an ASCII character, so the pair is
    // skipped whole. In code page 932 the bytes 0x83 0x5C form one character and do not count as a
    // backslash. The test of p[1] keeps a lone lead byte at the end from carrying the scan past
    // the terminator.
    if (IsDBCSLeadByte(*p) && p[1]) {
      ++p;
      continue;
    }
    if (*p == static_cast<unsigned char>(c)) ++n;
  }
  return n;
}

// A given heading is returned as it is. Otherwise the column name is copied into the pool, because
// the local buffer ends with this call and the capitalizing works on the copy. If the copy fails
// the result is "", so callers need no null check.
const char* rzSynHeading(RZ_SYNTAXGEN* ctx, const RZ_COLDESC_ENTRY& e) {
  if (e.heading) return e.heading;
  char name[41];
  char* copy = kvstg_strdup(ctx->pool, rzSynColumnName(e, name), ctx->subpool);
  return copy ? kvstg_str_wordcap(copy) : "";
}

int32_t rzSynDescWidth(const RZ_SYNTAXGEN* ctx, const RZ_COLDESC_ENTRY& e) {
  // A width of 0 means unset: the average character width times the length is used, with 8
  // characters when the length is 0 too. At 7 pixels a character that is 56 pixels, converted to
  // units. The page width caps either result.
  int32_t w = e.width ? e.width
                      : rzSynPixelsToUnitsX(ctx, ctx->columnAveWidth * static_cast<int32_t>(e.length ? e.length : 8));
  return w > ctx->pageWidth ? ctx->pageWidth : w;
}

int rzSynIsNumeric(uint8_t type) { return type == 2 || type == 10 || type == 11 || type == 12 || type == 13; }

int rzSynCheckObjectCount(RZ_SYNTAXGEN* ctx) {
  // The product is taken in 64 bits, since 70000 * 70000 would not fit in 32. Computed fields
  // count as well. The "1000" in the message is a separate literal, so a change of the limit has
  // to touch both.
  if (static_cast<int64_t>(ctx->rowsPerDetail) * ctx->desc->count <= kSynMaxColumns) return 1;
  rzSynFail(ctx, kSynMsgTooManyColumns, "1000");
  return 0;
}

// Writes the bands first, then walks the columns from left to right, once for each row in the
// detail. Every entry is followed by its heading, and both share one x, which grows through all
// repetitions.
int rzSynLayoutTabularDesc(RZ_SYNTAXGEN* ctx) {
  if (!rzSynWriteTableDesc(ctx) || !rzSynCheckObjectCount(ctx)) return 0;
  rzSynMeasureFonts(ctx, 0);
  const int32_t lineH = lineHeight(ctx);
  const int n = ctx->desc->count;
  int L = 1;
  for (int i = 0; i < n; ++i) {
    const int lines = lineCount(rzSynHeading(ctx, rzSynColumn(ctx, i)));
    if (lines > L) L = lines;
  }
  const RZ_INSTANCE* source = sourceControl(ctx);
  // Two or more headers give numbered bands, header[1] upward; otherwise there is one plain header
  // band. The heading texts go into the last numbered band.
  const bool bands = ctx->headers >= 2;
  if (bands) {
    // UNFINISHED: the heights of a crosstab source's group headers per band
    // wait on the crosstab definition record (its qualifying fields).
    for (int k = 1; k <= ctx->headers; ++k)
      rzSynAppendf(ctx, "\r\nheader[%d](height=%ld)", k,
                   static_cast<long>(source ? bandHeight(source->header_bands)
                                            : rzSynPixelsToUnitsY(ctx, ctx->textLineHeight) + ctx->headerTopMargin +
                                                  ctx->headerBottomMargin));
  } else {
    rzSynAppendf(ctx, "\r\nheader(height=%ld)",
                 static_cast<long>(source ? bandHeight(source->header_bands)
                                          : rzSynPixelsToUnitsY(ctx, ctx->textLineHeight * L) + ctx->headerTopMargin +
                                                ctx->headerBottomMargin));
  }
  // With a source control its detail height is taken over, and a missing band counts as 0;
  // otherwise margins and one line make up the height.
  rzSynAppendf(ctx, "\r\ndetail(height=%ld)",
               static_cast<long>(source ? bandHeight(source->detail_band)
                                        : ctx->detailTopMargin + ctx->detailBottomMargin + lineH));
  // With no rows to lay out the bands alone are a valid result, so this returns success.
  if (ctx->rowsPerDetail < 1) return 1;
  int32_t x = ctx->leftMargin, tab = 10;
  const int32_t detailY = ctx->detailTopMargin, headingY = ctx->headerTopMargin;
  const bool several = ctx->rowsPerDetail != 1;
  const std::vector<Heading> headings = measureHeadings(ctx, 0);
  for (int r = 0; r < ctx->rowsPerDetail; ++r) {
    // The id restarts with each repetition and counts only columns that are not computed: for
    // name, a computed total, and qty, the ids are 1 and 2. The repetitions reuse these ids and
    // differ by row_in_detail and by name.
    int id = 0;
    for (int i = 0; i < n; ++i) {
      const RZ_COLDESC_ENTRY& e = rzSynColumn(ctx, i);
      const bool computed = e.expression != nullptr;
      if (computed) {
        rzSynAppend(ctx, "\r\ncompute(band=detail expression = \"");
        rzSynAppend(ctx, e.expression);
        rzSynAppend(ctx, "\" ");
      } else {
        ++id;
        rzSynAppend(ctx, "\r\ncolumn(band=detail ");
      }
      const Heading& m = headings[static_cast<size_t>(i)];
      int32_t W = rzSynDescWidth(ctx, e);
      // For these two processing values the column itself grows to its heading's width. For others
      // only the heading text is widened, after the column has been written.
      if ((ctx->processing == 1 || ctx->processing == 4) && m.w > W) W = m.w;
      if (e.cellInfo && *e.cellInfo) {
        // Columns with cell information are written by the cell functions. The width they return
        // replaces W, so heading and next column follow it. The column variant takes the id
        // counted from zero.
        W = computed ? rzSynWriteCellCompute(ctx, i, x, W, 0) : rzSynWriteCellColumn(ctx, i, id - 1, x);
      } else {
        const int32_t height = ctx->columnHeight ? ctx->columnHeight : lineH;
        if (computed)
          rzSynAppendf(ctx, "x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", static_cast<long>(x),
                       static_cast<long>(detailY), static_cast<long>(height), static_cast<long>(W));
        else
          rzSynAppendf(ctx, "id=%d x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", id, static_cast<long>(x),
                       static_cast<long>(detailY), static_cast<long>(height), static_cast<long>(W));
        if (!computed) {
          if (several) rzSynAppendf(ctx, "row_in_detail=%d ", r + 1);
          // Reports and crosstabs get no tab order. Elsewhere it runs 10, 20, 30 and carries on
          // through the repeated rows.
          if (!ctx->report && ctx->style != RZ_SYN_CROSSTAB) {
            rzSynAppendf(ctx, "tabsequence=%ld ", static_cast<long>(tab));
            tab += 10;
          }
        }
        rzSynAppendf(ctx, "alignment=\"%d\" ", rzSynIsNumeric(e.type) ? 1 : 0);
        if (computed) {
          // A computed field takes the column font if one is given and bold otherwise; background,
          // color and border are written only when set.
          if (ctx->columnFontDesc) rzSynWriteFontDesc(ctx, ctx->columnFontDesc, 1);
          else rzSynWriteBoldFont(ctx);
          if (ctx->columnBackground) rzSynWriteBackgroundDesc(ctx, ctx->columnBackground);
          if (ctx->columnColorText) rzSynWriteColorDesc(ctx, ctx->columnColorText);
          if (ctx->columnBorderText) rzSynWriteBorderDesc(ctx, ctx->columnBorderText);
          rzSynAppendf(ctx, " name=%s )", m.name);
        } else {
          rzSynWriteColumnAttrs(ctx);
          if (several) rzSynAppendf(ctx, "name=%s_%d )", m.name, r + 1);
          else rzSynAppendf(ctx, "name=%s )", m.name);
        }
      }
      // From here W is the width of the heading text and of the step. A column of 200 with a
      // heading of 260 and a spread of 15 moves x by 275.
      if (m.w > W) W = m.w;
      if (bands) rzSynAppendf(ctx, "\r\ntext(band=header[%d] text=\"", static_cast<int>(ctx->headers));
      else rzSynAppend(ctx, "\r\ntext(band=header text=\"");
      rzSynAppendEscaped(ctx, m.text);
      rzSynAppendf(ctx, "\" x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", static_cast<long>(x),
                   static_cast<long>(headingY), static_cast<long>(ctx->headingHeight ? ctx->headingHeight : m.h),
                   static_cast<long>(W));
      rzSynWriteTextAttrs(ctx);
      if (ctx->style == RZ_SYN_CROSSTAB) rzSynAppend(ctx, " alignment=\"0\" ");
      // The row suffix keeps names distinct between repetitions: qty in the second row becomes
      // qty_2 and its heading qty_t_2.
      if (several) rzSynAppendf(ctx, " name=%s_t_%d)", m.name, r + 1);
      else rzSynAppendf(ctx, " name=%s_t)", m.name);
      x += W + ctx->horizontalSpread;
    }
    // Sets the next repetition off by one more left margin.
    x += ctx->leftMargin;
  }
  return 1;
}

int rzSynLayoutFormDesc(RZ_SYNTAXGEN* ctx) {
  // No limit is expressed as the largest int32_t, so the run test below needs no special case. The
  // change stays in ctx.
  if (ctx->verticalSize < 1) ctx->verticalSize = 0x7FFFFFFF;
  if (!rzSynWriteTableDesc(ctx)) return 0;
  rzSynMeasureFonts(ctx, 1);
  // A nested style needs the table section and the measured fonts but no fields of its own.
  if (ctx->style == RZ_SYN_NESTED) return 1;
  if (!rzSynCheckObjectCount(ctx)) return 0;
  int32_t colonH = 0, colonW = 0;
  rzSynTextWidth(ctx, ": ", 1, &colonH, &colonW);
  const int32_t lineH = lineHeight(ctx);
  const int n = ctx->desc->count;
  const bool several = ctx->rowsPerDetail != 1;
  int32_t x = ctx->leftMargin, tab = 10, maxY = 0;
  const std::vector<Heading> labels = measureHeadings(ctx, 1);
  for (int r = 0; r < ctx->rowsPerDetail; ++r) {
    // Index of the next column to place. It carries over from one vertical run to the next and
    // restarts for each repeated row.
    int next = 0;
    // Computed fields have no column in the table: a form shows columns.
    auto skip = [&] {
      while (next < n && rzSynColumn(ctx, next).expression) ++next;
    };
    // Called before the loop and after every step, so next is either a real column or n; the loops
    // below rely on that.
    skip();
    while (next < n) {
      int32_t CW = 0, LW = 0;
      // The widths are taken over all columns still to be placed, not just this run's, because
      // where the run ends is not known yet. Later runs may come out narrower.
      for (int i = next; i < n; ++i) {
        const RZ_COLDESC_ENTRY& e = rzSynColumn(ctx, i);
        if (e.expression) continue;
        const Heading& m = labels[static_cast<size_t>(i)];
        const int32_t W = rzSynDescWidth(ctx, e);
        if (W > CW) CW = W;
        if (m.w > LW) LW = m.w;
      }
      LW += colonW;
      int32_t y = ctx->detailTopMargin;
      bool first = true;
      // The first entry is placed whatever the limit; otherwise a top margin at or beyond
      // verticalSize would leave next unchanged and loop forever. With a margin of 10, a step of
      // 70 and a limit of 150, entries go at 10 and 80, and 150 ends the run.
      while (next < n && (first || y < ctx->verticalSize)) {
        first = false;
        const RZ_COLDESC_ENTRY& e = rzSynColumn(ctx, next);
        const Heading& m = labels[static_cast<size_t>(next)];
        rzSynAppend(ctx, "\r\ntext(band=detail text=\"");
        // A heading from the description is used as it stands; only a label made from the column
        // name gets a colon.
        if (e.heading) {
          rzSynAppendEscaped(ctx, e.heading);
        } else {
          rzSynAppendEscaped(ctx, m.text);
          rzSynAppend(ctx, ":");
        }
        rzSynAppendf(ctx, "\" x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", static_cast<long>(x),
                     static_cast<long>(y), static_cast<long>(m.h), static_cast<long>(LW));
        rzSynWriteTextAttrs(ctx);
        if (several) rzSynAppendf(ctx, " name=%s_t_%d)", m.name, r + 1);
        else rzSynAppendf(ctx, " name=%s_t)", m.name);
        rzSynAppendf(ctx, "\r\ncolumn(band=detail id=%d x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", next + 1,
                     static_cast<long>(x + LW + ctx->horizontalSpread), static_cast<long>(y), static_cast<long>(lineH),
                     static_cast<long>(rzSynDescWidth(ctx, e)));
        if (!ctx->report) {
          rzSynAppendf(ctx, "tabsequence=%ld ", static_cast<long>(tab));
          tab += 10;
        }
        rzSynAppendf(ctx, "alignment=\"%d\" ", e.type == 2 ? 1 : 0);
        rzSynWriteColumnAttrs(ctx);
        if (several) rzSynAppendf(ctx, " name=%s_%d row_in_detail=%d", m.name, r + 1, r + 1);
        else rzSynAppendf(ctx, " name=%s", m.name);
        rzSynAppend(ctx, ")");
        y += lineH + ctx->verticalSpread;
        // Keeps the deepest point of all runs, including the spread after the last entry.
        if (y > maxY) maxY = y;
        ++next;
        skip();
      }
      x += ctx->horizontalSpread + CW + LW;
    }
    x += ctx->leftMargin;
  }
  // The detail band comes last here because its height is known only once every run has been
  // placed.
  rzSynAppendf(ctx, "\r\ndetail(height=%ld)", static_cast<long>(ctx->detailBottomMargin + maxY));
  return 1;
}

// Stacks the columns in one vertical list at the left margin, without headings or tab order.
int rzSynLayoutLabelDesc(RZ_SYNTAXGEN* ctx) {
  if (ctx->verticalSize < 1) ctx->verticalSize = 0x7FFFFFFF;
  if (!rzSynWriteTableDesc(ctx)) return 0;
  rzSynMeasureFonts(ctx, 1);
  const int32_t lineH = lineHeight(ctx);
  int32_t y = 0;
  for (int k = 0; k < ctx->desc->count; ++k) {
    const RZ_COLDESC_ENTRY& e = rzSynColumn(ctx, k);
    // A computed field has no column of the table to show.
    if (e.expression) continue;
    char name[41];
    rzSynAppendf(ctx, "\r\ncolumn(band=detail id=%d x=\"%ld\" y=\"%ld\" height=\"%ld\" width=\"%ld\" ", k + 1,
                 static_cast<long>(ctx->leftMargin), static_cast<long>(ctx->detailTopMargin + y),
                 static_cast<long>(lineH), static_cast<long>(rzSynDescWidth(ctx, e)));
    rzSynAppendf(ctx, "alignment=\"%d\" ", e.type == 2 ? 1 : 0);
    rzSynWriteColumnAttrs(ctx);
    rzSynAppendf(ctx, "name=%s )", rzSynColumnName(e, name));
    // y is an offset from the top margin and grows only for columns actually written, so computed
    // fields leave no gap.
    y += lineH + ctx->verticalSpread;
  }
  rzSynAppendf(ctx, "\r\ndetail(height=%ld)", static_cast<long>(y));
  return 1;
}

// No columns are placed: the graph is written with empty category and values, after the table
// section.
int rzSynLayoutGraphDesc(RZ_SYNTAXGEN* ctx) {
  if (!rzSynWriteTableDesc(ctx)) return 0;
  rzSynWriteGraph(ctx);
  return 1;
}

int rzSynLayoutOleDesc(RZ_SYNTAXGEN* ctx) {
  if (!rzSynWriteTableDesc(ctx)) return 0;
  rzSynWriteOle(ctx);
  return 1;
}

namespace {

// The column entries of a rich-text report: each column that is not
// computed, in order.
void richTextColumnsDesc(RZ_SYNTAXGEN* ctx) {
  int id = 1;
  for (int k = 0; k < ctx->desc->count; ++k) {
    const RZ_COLDESC_ENTRY& e = rzSynColumn(ctx, k);
    if (e.expression) continue;
    char name[41];
    // The id advances only when an entry is written, so ids run without gaps past computed fields.
    // The tab sequence is 0 in a report and 1 otherwise.
    rzSynAppendf(ctx,
                 "\r\ncolumn(name=%s id=%d visible=\"%d\" lineremove=%s multiline=%s width.autosize=%s width=\"%d\" "
                 "alignment=\"%d\" tabsequence=%d format=\"%s\" )",
                 rzSynColumnName(e, name), id++, 1, "no", "no", "yes", 0, 0, ctx->report ? 0 : 1, "[general]");
  }
}

}  // namespace

int rzSynLayoutRichTextDesc(RZ_SYNTAXGEN* ctx) {
  // Only the three parts that depend on a column description are supplied here: the table section,
  // the document and the column entries. The shared runner drives them and its result is returned.
  return rzSynRunRichTextLayout(ctx, rzSynWriteTableDesc, rzSynRichTextDocument, richTextColumnsDesc);
}

// Builds the document in a rich-text window, one line per column: a label, then an input field
// named after the column. Returns null when no window could be opened.
char* rzSynRichTextDocument(RZ_SYNTAXGEN* ctx) {
  HWND window = rzSynRichTextOpen(ctx);
  if (!window) return nullptr;
  for (int k = 0; k < ctx->desc->count; ++k) {
    char name[41];
    rzSynColumnName(rzSynColumn(ctx, k), name);
    SendMessageA(window, RZRTE_MSG_SELECT, 0, k + 1);
    char label[48];
    // Two bytes of the buffer are held back for the ": " appended below.
    rzSynCopyCut(label, name, sizeof label - 2);
    kvstg_str_wordcap(label);
    strcat(label, ": ");
    rzSynRichTextPaste(window, label);
    SendMessageA(window, RZRTE_MSG_SELECT, strlen(name) + 14, k + 2);
    char upper[41];
    // CharUpperA changes its buffer in place, so it works on a copy. SendMessageA returns only
    // after the message is handled, so a local buffer lasts long enough.
    memcpy(upper, name, sizeof upper);
    CharUpperA(upper);
    SendMessageA(window, RZRTE_MSG_INSERT_FIELD, 32, reinterpret_cast<LPARAM>(upper));
    SendMessageA(window, RZRTE_MSG_SELECT, 256, k + 2);
    // The line break ends this column's line, so the next column starts on a fresh one.
    rzSynRichTextPaste(window, "\r\n");
  }
  // Once the window is open this is the only way out, so it is closed on every path.
  return rzSynRichTextClose(ctx, window);
}
