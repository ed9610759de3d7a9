// The head entry: the settings of the whole object on one line.
#include "core/api/rzwriter.h"

namespace {

void number(RZ_SYNTAX_WRITER* w, const char* piece, int32_t value) {
  rzWriterAppend(w, piece);
  rzWriterAppendNumber(w, value);
}

void yesNo(RZ_SYNTAX_WRITER* w, const char* piece, bool yes) {
  rzWriterAppend(w, piece);
  rzWriterAppend(w, yes ? "yes" : "no");
}

void labelBlock(RZ_SYNTAX_WRITER* w, const RZ_LABEL_SETTINGS& l) {
  rzWriterAppend(w, " label.name=\"");
  rzWriterAppendQuoted(w, l.name);
  number(w, "\" label.width=", l.width);
  number(w, " label.height=", l.height);
  number(w, " label.rows=", l.rows);
  number(w, " label.rows.spacing=", l.rows_spacing);
  number(w, " label.columns=", l.columns);
  number(w, " label.columns.spacing=", l.columns_spacing);
  yesNo(w, " label.topdown=", l.topdown != 0);
  yesNo(w, " label.sheet=", l.sheet != 0);
  rzWriterAppend(w, " label.shape=");
  rzWriterAppend(w, l.shape == RZ_OBJ_ELLIPSE     ? "oval"
                    : l.shape == RZ_OBJ_RECTANGLE ? "rectangle"
                                                  : "roundrectangle");
  number(w, " label.ellipse_height=", l.ellipse_height);
  number(w, " label.ellipse_width=", l.ellipse_width);
}

// The rich-text settings that differ from their defaults, in the order the
// attributes are written.
struct RichTextFlag {
  uint32_t bit;
  bool written_when_set;
  const char* text;
};
const RichTextFlag kRichTextFlags[] = {
    {RZ_RTF_HEADERFOOTER, false, " richtext.headerfooter=no"},
    {RZ_RTF_POPMENU, false, " richtext.popmenu=no"},
    {RZ_RTF_WORDWRAP, false, " richtext.wordwrap=no"},
    {RZ_RTF_INPUTFIELDNAMESVISIBLE, true, " richtext.inputfieldnamesvisible=yes"},
    {RZ_RTF_INPUTFIELDSVISIBLE, true, " richtext.inputfieldsvisible=yes"},
    {RZ_RTF_PICTUREFRAME, true, " richtext.pictureframe=yes"},
    {RZ_RTF_TABSVISIBLE, true, " richtext.tabsvisible=yes"},
    {RZ_RTF_RETURNSVISIBLE, true, " richtext.returnsvisible=yes"},
    {RZ_RTF_SPACESVISIBLE, true, " richtext.spacesvisible=yes"},
    {RZ_RTF_TABBAR, true, " richtext.tabbar=yes"},
    {RZ_RTF_RULERBAR, true, " richtext.rulerbar=yes"},
    {RZ_RTF_TOOLBAR, true, " richtext.toolbar=yes"},
    {RZ_RTF_DISPLAYONLY, true, " richtext.displayonly=yes"},
};

void richTextBlock(RZ_SYNTAX_WRITER* w, const RZ_RICHTEXT_SETTINGS* rt) {
  if (rt == nullptr) return;
  number(w, " richtext.inputfieldbackcolor=", rt->input_field_back_color);
  number(w, " richtext.backcolor=", rt->back_color);
  rzWriterAppendChar(w, ' ');
  for (const RichTextFlag& f : kRichTextFlags)
    if (((rt->flags & f.bit) != 0) == f.written_when_set) rzWriterAppend(w, f.text);
}

}  // namespace

extern "C" void rzWriteHead(RZ_SYNTAX_WRITER* w) {
  const RZ_INSTANCE* in = w->instance;
  const RZ_PRINT_SETTINGS& p = in->print;
  const uint16_t style = in->presentation_style;
  // Sixteen-bit fields are written as their signed values.
  number(w, "rowscriber(units=", (int16_t)in->units);
  number(w, " timer_interval=", in->timer_interval);
  number(w, " color=", in->background_color);
  number(w, " processing=", (int16_t)style);
  if (in->pointer) {
    rzWriterAppendChar(w, ' ');
    rzWriteAttr(w, (const RZ_STATEMENT*)in->pointer, "pointer");
  }
  if (p.document_name) {
    rzWriterAppendValue(w, " print.documentname", p.document_name);
    rzWriterAppendChar(w, ' ');
  }
  number(w, " print.orientation=", (int16_t)p.orientation);
  number(w, " print.margin.left=", p.margin_left);
  number(w, " print.margin.right=", p.margin_right);
  number(w, " print.margin.top=", p.margin_top);
  number(w, " print.margin.bottom=", p.margin_bottom);
  number(w, " print.paper.size=", (int16_t)p.paper_size);
  number(w, " print.paper.source=", (int16_t)p.paper_source);
  if (in->state2 & RZ_SF2_PRINT_PROMPT) rzWriterAppend(w, " print.prompt=yes");
  if (in->state3 & RZ_SF3_PRINT_BUTTONS) rzWriterAppend(w, " print.buttons=yes");
  if (in->state3 & RZ_SF3_PRINT_PREVIEW_BUTTONS) rzWriterAppend(w, " print.preview.buttons=yes");
  if (p.columns > 1) {
    number(w, " print.columns=", (int16_t)p.columns);
    // A width not given stays 0, which the head entry does not accept:
    // it is left out, so that the text reads back.
    if (p.columns_width > 0) number(w, " print.columns.width=", p.columns_width);
  }
  if (style == RZ_STYLE_GRID || style == RZ_STYLE_CROSSTAB) {
    number(w, " grid.lines=", in->grid_lines);
    if (!(in->state2 & RZ_SF2_GRID_COLUMNMOVE)) rzWriterAppend(w, " grid.columnmove=no");
  }
  yesNo(w, " selected.mouse=", (in->state1 & RZ_SF1_SELECTED_MOUSE) != 0);
  if (in->row_resize != 0) number(w, " row.resize=", in->row_resize);
  if (rzWriterDynamicCrosstab(in)) rzWriterAppend(w, " crosstab.dynamic=yes");
  if (style == RZ_STYLE_LABEL)
    labelBlock(w, in->label);
  else if (in->rows_per_detail != 1)
    number(w, " rows_per_detail=", in->rows_per_detail);
  if (style == RZ_STYLE_RICHTEXT) richTextBlock(w, in->richtext);
  rzWriterAppend(w, ")\r\n");
}
