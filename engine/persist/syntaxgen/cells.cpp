// The column objects and computed fields of a regenerated crosstab, written
// from the cell records of the crosstab they were made from.
#include <stddef.h>
#include <string.h>

#include "kvrzinfo.h"
#include "syntaxgen_local.h"

namespace {

const char* text(const char* t) { return t ? t : ""; }

// The extent of the text in the heading font, in units; 0 without one.
int32_t headingExtent(RZ_SYNTAXGEN* ctx, const char* t) {
  return ctx->headingFontHandle ? rzSynPixelsToUnitsX(ctx, rzSynFontExtent(ctx->headingFontHandle, t)) : 0;
}

// The font, border, alignment and colours of a cell, and its name; every
// text of the record escaped.
void fontAndColours(RZ_SYNTAXGEN* ctx, const RZ_FONTDESC& f, const char* weight, const char* border,
                    const char* alignment, const char* color, const RZ_BACKDESC& back, const char* name) {
  const RZ_FONTDESC written = {f.height, f.width, weight, f.italic, f.underline, f.strikethrough, f.charset, f.pitch,
                               f.family, f.face};
  rzSynWriteFontDesc(ctx, &written, 0);
  const struct {
    const char* words;
    const char* text;
  } texts[] = {{"border=\"", border},
               {"alignment=\"", alignment},
               {"color=\"", color},
               {"background.mode=\"", back.mode},
               {"background.color=\"", back.color}};
  for (const auto& t : texts) rzSynWriteQuoted(ctx, t.words, text(t.text));
  rzSynAppendf(ctx, " name=%s )", name);
}

// The edit style attributes of the record's flag word.
void editStyle(RZ_SYNTAXGEN* ctx, const rzInfoColumnRecord& r) {
  const uint32_t f = r.edit_style;
  auto bit = [f](int b) { return (f >> b) & 1u; };
  auto flag = [&](int b, const char* yes) {
    if (bit(b)) rzSynAppend(ctx, yes);
  };
  if (bit(0)) {
    rzSynAppendf(ctx, "edit.limit=%d ", r.limit);
    rzSynAppend(ctx, bit(31) ? "edit.case=upper " : bit(30) ? "edit.case=lower " : "edit.case=any ");
    if (r.edit_format_or_mask) rzSynWriteQuoted(ctx, "edit.format=\"", r.edit_format_or_mask);
    rzSynAppend(ctx, "edit.focusrectangle=no edit.autoselect=no ");
    static const struct {
      int b;
      const char* t;
    } kEdit[] = {{28, "edit.password=yes "},    {19, "edit.required=yes "},   {20, "edit.nilisnull=yes "},
                 {27, "edit.autohscroll=yes "}, {26, "edit.autovscroll=yes "}, {25, "edit.hscrollbar=yes "},
                 {24, "edit.vscrollbar=yes "},  {21, "edit.displayonly=yes "}, {23, "edit.codetable=yes "},
                 {22, "edit.validatecode=yes "}};
    for (const auto& k : kEdit) flag(k.b, k.t);
  } else if (bit(1)) {
    rzSynAppendf(ctx, "ddlb.limit=%d ", r.limit);
    flag(31, "ddlb.sorted=yes ");
    rzSynAppend(ctx, bit(30) ? "ddlb.allowedit=yes " : "ddlb.allowedit=no ");
    rzSynAppend(ctx, bit(25) ? "ddlb.case=upper " : bit(24) ? "ddlb.case=lower " : "ddlb.case=any ");
    static const struct {
      int b;
      const char* t;
    } kDdlb[] = {{22, "ddlb.required=yes "}, {23, "ddlb.nilisnull=yes "}, {29, "ddlb.autohscroll=yes "},
                 {28, "ddlb.vscrollbar=yes "}, {27, "ddlb.showlist=yes "}, {26, "ddlb.useasborder=yes "}};
    for (const auto& k : kDdlb) flag(k.b, k.t);
  } else if (!bit(2) && bit(4)) {
    if (r.dd_name) rzSynAppendf(ctx, "ddrz.name=%s ", r.dd_name);
    if (r.dd_display_or_spin) rzSynAppendf(ctx, "ddrz.displaycolumn=%s ", r.dd_display_or_spin);
    if (r.dd_data_column) rzSynAppendf(ctx, "ddrz.datacolumn=%s ", r.dd_data_column);
    rzSynAppendf(ctx, "ddrz.percentwidth=%d ddrz.limit=%d ", static_cast<int16_t>(r.dd_percent_width),
                 static_cast<int16_t>(r.limit));
    rzSynAppend(ctx, bit(31) ? "ddrz.allowedit=yes " : "ddrz.allowedit=no ");
    rzSynAppend(ctx, bit(21) ? "ddrz.useasborder=yes " : "ddrz.useasborder=no ");
    rzSynAppend(ctx, bit(27) ? "ddrz.case=upper " : bit(26) ? "ddrz.case=lower " : "ddrz.case=any ");
    static const struct {
      int b;
      const char* t;
    } kDdrz[] = {{22, "ddrz.required=yes "},   {23, "ddrz.nilisnull=yes "}, {30, "ddrz.autohscroll=yes "},
                 {24, "ddrz.hsplitscroll=yes "}, {25, "ddrz.hscrollbar=yes "}, {29, "ddrz.vscrollbar=yes "},
                 {28, "ddrz.showlist=yes "}};
    for (const auto& k : kDdrz) flag(k.b, k.t);
  } else if (!bit(2) && bit(3)) {
    rzSynAppendf(ctx, "radiobuttons.columns=%d ", r.limit);
    flag(31, "radiobuttons.lefttext=yes ");
    rzSynAppend(ctx, bit(29) ? "radiobuttons.scale=yes " : "radiobuttons.scale=no ");
    rzSynAppend(ctx, bit(30) ? "radiobuttons.3d=yes " : "radiobuttons.3d=no ");
  } else if (!bit(2) && bit(5)) {
    static const struct {
      int b;
      const char* t;
    } kMask[] = {{31, "editmask.required=yes "}, {30, "editmask.autoskip=yes "}, {28, "editmask.readonly=yes "},
                 {27, "editmask.codetable=yes "}, {29, "editmask.spin=yes "},    {26, "editmask.useformat=yes "}};
    for (const auto& k : kMask) flag(k.b, k.t);
    if (r.edit_format_or_mask) rzSynWriteQuoted(ctx, "editmask.mask=\"", r.edit_format_or_mask);
    else rzSynAppend(ctx, "editmask.mask=\" \" ");
    if (r.dd_display_or_spin) rzSynWriteQuoted(ctx, "editmask.spinrange=\"", r.dd_display_or_spin);
    if (bit(29)) rzSynAppendf(ctx, "editmask.spinincr=%d ", r.limit);
    rzSynAppend(ctx, "editmask.focusrectangle=no ");
  }
}

}  // namespace

const RZ_FONTDESC* rzSynRecordFont(const rzInfoColumnRecord& r) {
  static_assert(offsetof(rzInfoFontBlock, face) == offsetof(RZ_FONTDESC, face) &&
                    offsetof(rzInfoFontBlock, strikethrough) == offsetof(RZ_FONTDESC, strikethrough),
                "a column record's font begins with the texts of a font description");
  return reinterpret_cast<const RZ_FONTDESC*>(&r.font);
}

const RZ_BACKDESC* rzSynRecordBackground(const rzInfoColumnRecord& r) {
  static_assert(sizeof(rzInfoBackgroundBlock) == sizeof(RZ_BACKDESC), "mode and colour texts");
  return reinterpret_cast<const RZ_BACKDESC*>(&r.background);
}

int32_t rzSynWriteCellColumn(RZ_SYNTAXGEN* ctx, int column, int id, int32_t x) {
  const RZ_COLDESC_ENTRY& e = rzSynColumn(ctx, column);
  const auto& r = *static_cast<const rzInfoColumnRecord*>(*e.cellInfo);
  char name[41];
  rzSynColumnName(e, name);
  int32_t width = rzSynDescNumber(r.width);
  const int32_t heading = headingExtent(ctx, rzSynHeading(ctx, e));
  if (heading > width) width = heading;
  if (column == 0) {
    const int32_t grand = headingExtent(ctx, "GrandWWWTotal");
    if (grand > width) width = grand;
  }
  rzSynAppendf(ctx, "id=%d x=\"%ld\" ", id + 1, static_cast<long>(x));
  rzSynWriteQuoted(ctx, "y=\"", text(r.y));
  rzSynWriteQuoted(ctx, "height=\"", text(r.height));
  rzSynAppendf(ctx, "width=\"%i\" ", static_cast<int>(width));
  rzSynWriteFormat(ctx, r.format);
  editStyle(ctx, r);
  fontAndColours(ctx, *rzSynRecordFont(r), r.font.weight, r.border, r.alignment, r.color, *rzSynRecordBackground(r),
                 name);
  return width;
}

int32_t rzSynWriteCellCompute(RZ_SYNTAXGEN* ctx, int column, int32_t x, int32_t given, int bold) {
  const RZ_COLDESC_ENTRY& e = rzSynColumn(ctx, column);
  const auto& d = *static_cast<const RZ_CELLDESC*>(*e.cellInfo);
  char name[41];
  rzSynColumnName(e, name);
  int32_t width = rzSynDescNumber(d.width);
  if (given > width) width = given;
  const int32_t heading = headingExtent(ctx, rzSynHeading(ctx, e));
  if (heading > width) width = heading;
  if (column == ctx->desc->count - 1) {
    const int32_t grand = headingExtent(ctx, "GrandWWWTotal");
    if (grand > width) width = grand;
  }
  rzSynAppendf(ctx, "x=\"%ld\" ", static_cast<long>(x));
  rzSynWriteQuoted(ctx, "y=\"", text(d.y));
  rzSynWriteQuoted(ctx, "height=\"", text(d.height));
  rzSynAppendf(ctx, " width= \"%i\" ", static_cast<int>(width));
  rzSynWriteFormat(ctx, d.format);
  fontAndColours(ctx, d.font, bold || d.bold ? "700" : d.font.weight, d.border, d.alignment, d.color, d.background,
                 name);
  return width;
}
