// The head of generated syntax (the release line and the object's own
// attributes), its closing HTML-table entry, and the one-object bodies of
// the graph and OLE styles.
#include <string.h>

#include "core/api/rzlibrary.h"
#include "syntaxgen_local.h"

namespace {

// Any non-zero value counts as yes, not just 1.
const char* yesNo(uint32_t v) { return v ? "yes" : "no"; }

// The engine's string resource; "" when missing.
void resourceText(uint16_t id, char* out, int room) {
  // Clearing the buffer first is what makes a failed load read as an empty string. It needs room
  // for at least one character.
  out[0] = 0;
  LoadStringA(rzLibrary()->module, id, out, room);
}

// One display-attribute group of the graph.
void dispattr(RZ_SYNTAXGEN* ctx, const char* prefix, const char* back, int alignment, int escapement, int weight,
              const char* format) {
  // The prefix is repeated before every attribute, so "legend.dispattr" yields
  // legend.dispattr.backcolor, legend.dispattr.alignment and so on. The arguments must stay in
  // step with the placeholders: a new attribute needs its prefix, and its value if it varies, at
  // the same place in the list. The leading space separates the group from whatever was written
  // before it.
  rzSynAppendf(ctx,
               " %s.backcolor='%s' %s.alignment='%d' %s.autosize='1' %s.font.charset='128' %s.font.escapement='%d' "
               "%s.font.face='%s' %s.font.family='2' %s.font.height='1' "
               "%s.font.italic='0' %s.font.orientation='0' %s.font.pitch='2' %s.font.strikethrough='0' "
               "%s.font.underline='0' %s.font.weight='%d' %s.format='%s' %s.textcolor='0'",
               prefix, back, prefix, alignment, prefix, prefix, prefix, escapement, prefix, kSynGothicFace, prefix, prefix, prefix,
               prefix, prefix, prefix, prefix, prefix, weight, prefix, format, prefix);
}

// One axis: its attributes, then its two display-attribute groups.
void axis(RZ_SYNTAXGEN* ctx, const char* name, const char* label, const char* maximum, const char* minimum,
          int origin, int shade) {
  // Here too the axis name is passed once for each attribute, with the label as the one other
  // value, between the fourth and fifth name.
  rzSynAppendf(ctx,
               " %s.autoscale='1' %s.droplines='0' %s.frame='1' %s.label='%s' %s.majordivisions='0' "
               "%s.majorgridline='0' %s.majortic='3'",
               name, name, name, name, label, name, name, name);
  // The maximum decides for both limits: when it is null neither is written and the minimum is not
  // looked at. A caller that gives a maximum must therefore also give a minimum.
  if (maximum) rzSynAppendf(ctx, " %s.maximumvalue='%s' %s.minimumvalue='%s'", name, maximum, name, minimum);
  rzSynAppendf(ctx,
               " %s.minordivisions='0' %s.minorgridline='0' %s.minortic='1' %s.originline='%d' %s.primaryline='1' "
               "%s.roundto='0' %s.scaletype='1' %s.scalevalue='1' %s.secondaryline='0' %s.shadebackedge='%d'",
               name, name, name, name, origin, name, name, name, name, name, name, shade);
}

}  // namespace

// Opens the object's attribute list and closes it again. The parenthesis opened after rowscriber
// stays open through the optional attributes, and each branch of the final chain writes exactly
// one closing parenthesis. A new branch must do the same, or everything appended afterwards would
// land inside the list.
int rzSynWriteHeader(RZ_SYNTAXGEN* ctx) {
  rzSynAppend(ctx, "release 7;\r\n");
  // Colors pass through int32_t, so a value with the top bit set is written as negative:
  // 0xFFFFFFFF becomes -1.
  rzSynAppendf(ctx,
               "rowscriber(units=%d timer_interval=%ld color=%ld processing=%d print.margin.bottom=%ld "
               "print.margin.left=%ld print.margin.right=%ld print.margin.top=%ld print.preview.buttons=%s ",
               static_cast<int>(ctx->units), static_cast<long>(ctx->timerInterval),
               static_cast<long>(static_cast<int32_t>(ctx->color)), static_cast<int>(ctx->processing),
               static_cast<long>(ctx->printMarginBottom), static_cast<long>(ctx->printMarginLeft),
               static_cast<long>(ctx->printMarginRight), static_cast<long>(ctx->printMarginTop),
               yesNo(ctx->printPreviewButtons));
  if (ctx->messageTitle) {
    rzSynAppend(ctx, " message.title=\"");
    rzSynAppendEscaped(ctx, ctx->messageTitle);
    rzSynAppend(ctx, "\"");
  }
  // Zero and negative values leave the attribute out.
  if (ctx->rowResize > 0) rzSynAppendf(ctx, " row.resize=%d ", static_cast<int>(ctx->rowResize));
  if (ctx->style == RZ_SYN_GRAPH || ctx->style == RZ_SYN_OLE) rzSynAppend(ctx, " print.orientation=1 ");
  // The first matching branch wins, so the order matters: with processing 2 the label attributes
  // are written and rows_per_detail is not, even when rowsPerDetail is 3.
  if (ctx->processing == 2) {
    // Unset values get defaults here: 0 columns or 0 rows become 1, and an empty shape becomes
    // roundrectangle. The other sizes are written as they stand.
    rzSynAppendf(ctx,
                 " label.columns=%d label.columns.spacing=%d label.ellipse_height=%d label.ellipse_width=%d "
                 "label.height=%d label.rows=%d label.rows.spacing=%d label.shape=%s label.sheet=%s "
                 "label.topdown=%s label.width=%d",
                 ctx->labelColumns ? ctx->labelColumns : 1, ctx->labelColumnsSpacing, ctx->labelEllipseHeight,
                 ctx->labelEllipseWidth, ctx->labelHeight, ctx->labelRows ? ctx->labelRows : 1, ctx->labelRowsSpacing,
                 ctx->labelShape[0] ? ctx->labelShape : "roundrectangle", yesNo(ctx->labelSheet),
                 yesNo(ctx->labelTopDown), ctx->labelWidth);
    // The name is appended separately because it has to be escaped. Without one a single blank is
    // written. Both paths close the list.
    if (ctx->labelName) {
      rzSynAppend(ctx, " label.name=\"");
      rzSynAppendEscaped(ctx, ctx->labelName);
      rzSynAppend(ctx, "\")");
    } else {
      rzSynAppend(ctx, " label.name=\" \")");
    }
  } else if (ctx->crosstabDynamic) {
    // The dynamic flag adds its attribute only when processing is 4; otherwise this branch just
    // closes the list.
    rzSynAppend(ctx, ctx->processing == 4 ? " crosstab.dynamic= yes)" : ")");
  } else if (ctx->rowsPerDetail != 1) {
    rzSynAppendf(ctx, " rows_per_detail=%d)", static_cast<int>(ctx->rowsPerDetail));
  } else if (ctx->processing == 7) {
    // The format stops inside the open quote of richtext.initialfile, so that the file name can
    // follow in escaped form before the quote and the list are closed.
    rzSynAppendf(ctx,
                 " richtext.headerfooter=%s richtext.wordwrap=%s richtext.popmenu=%s richtext.displayonly=%s "
                 "richtext.rulerbar=%s richtext.tabbar=%s richtext.toolbar=%s richtext.pictureframe=%s "
                 "richtext.inputfieldnamesvisible=%s richtext.inputfieldsvisible=%s richtext.tabsvisible=%s "
                 "richtext.returnsvisible=%s richtext.spacesvisible=%s richtext.inputfieldbackcolor=%ld "
                 "richtext.backcolor=%ld richtext.initialfile=\"",
                 yesNo(ctx->richHeaderFooter), yesNo(ctx->richWordWrap), yesNo(ctx->richPopMenu),
                 yesNo(ctx->richReadOnly), yesNo(ctx->richRulerBar), yesNo(ctx->richTabBar), yesNo(ctx->richToolbar),
                 yesNo(ctx->richPictureFrame), yesNo(ctx->richInputFieldNamesVisible),
                 yesNo(ctx->richInputFieldsVisible), yesNo(ctx->richTabsVisible), yesNo(ctx->richReturnsVisible),
                 yesNo(ctx->richSpacesVisible), static_cast<long>(static_cast<int32_t>(ctx->richInputFieldBackColor)),
                 static_cast<long>(static_cast<int32_t>(ctx->richBackColor)));
    rzSynAppendEscaped(ctx, ctx->richInitialFile);
    rzSynAppend(ctx, "\")");
  } else {
    rzSynAppend(ctx, ")");
  }
  return 1;
}

// The values are written unconditionally and the result is 1 in every case.
int rzSynWriteHtmlTable(RZ_SYNTAXGEN* ctx) {
  rzSynAppendf(ctx, "\r\nhtmltable(border=\"%li\" cellpadding=\"%li\" cellspacing=\"%li\" generatecss=\"%s\" nowrap=\"%s\")",
               static_cast<long>(ctx->htmlBorder), static_cast<long>(ctx->htmlCellPadding),
               static_cast<long>(ctx->htmlCellSpacing), yesNo(ctx->htmlGenerateCss), yesNo(ctx->htmlNoWrap));
  return 1;
}

// Writes one complete graph object. The object's parenthesis is opened with the fixed attributes
// and closed by the last append, so everything between must be attributes, each piece starting
// with its own space.
void rzSynWriteGraph(RZ_SYNTAXGEN* ctx) {
  // The graph sits in the background band, so the detail band is given a height of zero pixels.
  rzSynAppendf(ctx, "\r\ndetail(height=%ld)", static_cast<long>(rzSynPixelsToUnitsY(ctx, 0)));
  rzSynAppend(ctx,
              "graph(band=background x='1' y='1' height='1' width='1' graphtype='7' perspective='2' rotation='-20' "
              "color='0' backcolor='16777215' shadecolor='8355711' range= 0 border='3' overlappercent='0' "
              "spacing='100' elevation='20' depth='100' name=gr_1  resizeable=0 moveable=0 sizetodisplay=1 ");
  // LoadStringA cuts a longer text to the buffer, here 63 characters and the terminator. The one
  // label serves all three axes.
  char title[64], label[64];
  resourceText(kSynGraphTitle, title, sizeof title);
  resourceText(kSynAxisLabel, label, sizeof label);
  rzSynAppendf(ctx, " category='' values='' title='%s'", title);
  dispattr(ctx, "title.dispattr", "553648127", 2, 0, 700, "[general]");
  rzSynAppend(ctx, " legend='4'");
  dispattr(ctx, "legend.dispattr", "536870912", 0, 0, 400, "[general]");
  axis(ctx, "series", label, "0", "0", 1, 0);
  dispattr(ctx, "series.dispattr", "536870912", 0, 0, 400, "[general]");
  dispattr(ctx, "series.labeldispattr", "553648127", 2, 0, 400, "[general]");
  axis(ctx, "category", label, "5", "0", 0, 1);
  dispattr(ctx, "category.dispattr", "556870912", 2, 0, 400, "[general]");
  dispattr(ctx, "category.labeldispattr", "556870912", 2, 0, 400, "[general]");
  // The values axis passes null for both limits, so its maximumvalue and minimumvalue are left
  // out, while series gets 0 to 0 and category 0 to 5.
  axis(ctx, "values", label, nullptr, nullptr, 1, 0);
  dispattr(ctx, "values.dispattr", "556870912", 1, 0, 400, "[General]");
  // This is the one display group with a non-zero escapement.
  dispattr(ctx, "values.labeldispattr", "553648127", 2, 900, 400, "[general]");
  rzSynAppend(ctx, " )");
}

// Like the graph, the OLE object lives in the background band and fills the display through
// sizetodisplay, so the detail band needs no height.
void rzSynWriteOle(RZ_SYNTAXGEN* ctx) {
  rzSynAppendf(ctx, "\r\ndetail(height=%ld)", static_cast<long>(rzSynPixelsToUnitsY(ctx, 0)));
  rzSynAppend(ctx, "ole(band=background x='1' y='1' height='1' width='1' sizetodisplay=1)");
}
