// The plain tag writer: each element's tag text in a fixed attribute order.
// Attribute values are written as quoted HTML attribute text, so that no
// value can end its attribute or its tag; numbers, and texts that are
// identifiers, stand unquoted.
#include <string.h>

#include "shtemplate.h"
#include "writer_local.h"

namespace {

inline void raw(RZ_HTML_WRITER* w, const char* text) { rzHtmlPutText(&w->page, text); }

void number(RZ_HTML_WRITER* w, const char* prefix, long value) {
  raw(w, prefix);
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) *--p = '-';
  rzHtmlPut(&w->page, p, static_cast<size_t>(end - p));
}

// prefix, the value as attribute text, suffix.
void attr(RZ_HTML_WRITER* w, const char* prefix, const char* value, const char* suffix) {
  raw(w, prefix);
  rzHtmlAttrEscapeTo(&w->page, value);
  raw(w, suffix);
}

// An old layer browser lays its form fields out itself.
bool old_layer_browser(const RZ_HTML_WRITER* w) { return w->netscape && w->browser_version < 6; }

// A tag of the item's attributes and the generator's.
void open_tag(RZ_HTML_WRITER* w, const char* start, RZ_HTML_ITEM* item, const char* extra, const char* extra2) {
  raw(w, start);
  if (item) rzHtmlItemAttributes(w, item, 0);
  raw(w, extra);
  raw(w, extra2);
  raw(w, ">");
}

void input_head(RZ_HTML_WRITER* w, const char* type, const char* name) {
  raw(w, "<INPUT TYPE=\"");
  raw(w, type);
  attr(w, "\" NAME=\"", name, "\"");
}

// The checkbox and the radio button: a read-only one (or one out of the tab
// order) refuses the click on browsers that allow refusing it.
void choice(RZ_HTML_WRITER* w, const char* type, const char* name, const char* value, int checked,
            const char* handler, int16_t tab_index, int read_only, const char* extra) {
  input_head(w, type, name);
  if (checked) raw(w, " CHECKED");
  attr(w, " VALUE=\"", value, "\"");
  if (tab_index != -1) number(w, " TABINDEX=", tab_index);
  if (read_only || tab_index == -1)
    raw(w, " onClick=\"{if (HTRZ_RowscriberClass.isNav4 == false) return false;}\"");
  else
    raw(w, handler);
  raw(w, extra);
  raw(w, ">");
}

void button_like(RZ_HTML_WRITER* w, const char* type, const char* name, const char* value, RZ_HTML_ITEM* item) {
  input_head(w, type, name);
  attr(w, " VALUE=\"", value, "\"");
  if (item && !old_layer_browser(w)) rzHtmlItemAttributes(w, item, 1);
}

void sizes(RZ_HTML_WRITER* w, int32_t size, int32_t max_length) {
  if (size > 0) number(w, " SIZE=", size);
  if (max_length > 0) number(w, " MAXLENGTH=", max_length);
}

// The text and the password field; a read-only text field is disabled.
void text_field(RZ_HTML_WRITER* w, const char* type, const char* name, int32_t size, int32_t max_length,
                const char* value, const char* handler, RZ_HTML_ITEM* item, const char* extra) {
  input_head(w, type, name);
  sizes(w, size, max_length);
  if (value) attr(w, " VALUE=\"", value, "\"");
  if (item && item->read_only && strcmp(type, "text") == 0) raw(w, " DISABLED=true");
  if (item && !old_layer_browser(w)) rzHtmlItemAttributes(w, item, 1);
  raw(w, handler);
  raw(w, extra);
  raw(w, ">");
}

void width_percent(RZ_HTML_WRITER* w, int column_span, int row_span, int32_t width) {
  if (column_span > 1) number(w, " COLSPAN=", column_span);
  if (row_span > 1) number(w, " ROWSPAN=", row_span);
  if (width > 0) {
    number(w, " WIDTH=", width);
    raw(w, "%");
  }
}

void plain_nothing(RZ_HTML_WRITER*) {}
void plain_item_attributes(RZ_HTML_WRITER*, RZ_HTML_ITEM*, int) {}

}  // namespace

void rzHtmlPlainCopyOut(RZ_HTML_WRITER* w, RZ_HTML_BUFFER* buffer) {
  if (w->page.text) rzHtmlBufferAppend(buffer, w->page.text, w->page.length);
}

void rzHtmlPlainDestroy(RZ_HTML_WRITER* w) {
  rzHtmlBufferFree(&w->page);
  shDestroyTemplateExpander(w->expander);
  w->expander = nullptr;
}

const RZ_HTML_WRITER_OPS kRzHtmlPlainOps = {rzHtmlPlainDestroy, plain_nothing, plain_nothing, rzHtmlPlainCopyOut,
                                            plain_item_attributes};

extern "C" void rzHtmlWriterInit(RZ_HTML_WRITER* w, int32_t msie, int32_t netscape, int32_t grid_style) {
  memset(w, 0, sizeof *w);
  w->ops = &kRzHtmlPlainOps;
  w->msie = msie, w->netscape = netscape, w->grid_style = grid_style;
}

extern "C" void rzHtmlWriterDestroy(RZ_HTML_WRITER* w) { w->ops->destroy(w); }
extern "C" void rzHtmlUseInchMetrics(RZ_HTML_WRITER* w) { w->ops->use_inch_metrics(w); }
extern "C" void rzHtmlRestoreMetrics(RZ_HTML_WRITER* w) { w->ops->restore_metrics(w); }
extern "C" void rzHtmlCopyOut(RZ_HTML_WRITER* w, RZ_HTML_BUFFER* buffer) { w->ops->copy_out(w, buffer); }
extern "C" void rzHtmlItemAttributes(RZ_HTML_WRITER* w, RZ_HTML_ITEM* item, int flag) {
  w->ops->item_attributes(w, item, flag);
}

extern "C" void rzHtmlNewLine(RZ_HTML_WRITER* w) { raw(w, "\r\n"); }
extern "C" void rzHtmlWriteRaw(RZ_HTML_WRITER* w, const char* text) { raw(w, text); }
extern "C" void rzHtmlWriteEscaped(RZ_HTML_WRITER* w, const char* text, int keep_newlines) {
  rzHtmlTextEscapeTo(&w->page, text, keep_newlines);
}

// A comment can not be ended early: a "-" that follows a "-" gets a blank
// before it, so no "--" (and so no "-->") stands inside.
extern "C" void rzHtmlComment(RZ_HTML_WRITER* w, const char* text) {
  raw(w, "<!-- ");
  char previous = ' ';
  for (const char* p = text ? text : ""; *p; previous = *p++) {
    if (*p == '-' && previous == '-') rzHtmlBufferAppendChar(&w->page, ' ');
    rzHtmlBufferAppendChar(&w->page, *p);
  }
  raw(w, " -->");
}

extern "C" void rzHtmlTagA(RZ_HTML_WRITER* w, const char* name, const char* href, const char* target,
                           const char* extra) {
  attr(w, "<A HREF=\"", href, "\" ");
  attr(w, "NAME=\"", name, "\" ");
  if (target) attr(w, "TARGET= \"", target, "\"");
  raw(w, extra);
  raw(w, ">");
}
extern "C" void rzHtmlTagAEnd(RZ_HTML_WRITER* w) { raw(w, "</A>"); }
extern "C" void rzHtmlTagBR(RZ_HTML_WRITER* w) { raw(w, "<BR>"); }

extern "C" void rzHtmlTagDIV(RZ_HTML_WRITER* w, const char* extra, RZ_HTML_ITEM* item) {
  open_tag(w, "<DIV", item, extra, nullptr);
  rzHtmlNewLine(w);
}
extern "C" void rzHtmlTagDIVEnd(RZ_HTML_WRITER* w) {
  raw(w, "</DIV>");
  rzHtmlNewLine(w);
}

extern "C" void rzHtmlTagFORM(RZ_HTML_WRITER* w, const char* name, const char* method, const char* action,
                              const char* extra) {
  attr(w, "<FORM  NAME=\"", name, "\"");
  // The method stands unquoted when it is a word (as it always is when the
  // generator names it); any other text is quoted.
  if (!method || rzHtmlIsIdentifier(method)) {
    raw(w, " METHOD=");
    raw(w, method);
  } else {
    attr(w, " METHOD=\"", method, "\"");
  }
  attr(w, " ACTION=\"", action, "\"");
  raw(w, extra);
  raw(w, ">");
  rzHtmlNewLine(w);
}
extern "C" void rzHtmlTagFORMEnd(RZ_HTML_WRITER* w) {
  raw(w, "</FORM>");
  rzHtmlNewLine(w);
}

extern "C" void rzHtmlTagILAYER(RZ_HTML_WRITER* w, const char* background) {
  raw(w, "<ILAYER");
  if (background && *background) attr(w, " BGCOLOR=\"", background, "\"");
  raw(w, ">");
  rzHtmlNewLine(w);
}

extern "C" void rzHtmlTagIMG(RZ_HTML_WRITER* w, const char* src, const char* alt, int32_t height, int32_t width,
                             const char* extra, RZ_HTML_ITEM* item) {
  attr(w, "<IMG SRC=\"", src, "\"");
  if (alt) attr(w, " ALT=\"", alt, "\"");
  if (height != -1) number(w, " HEIGHT=", height);
  if (width != -1) number(w, " WIDTH=", width);
  if (item) rzHtmlItemAttributes(w, item, 1);
  raw(w, extra);
  raw(w, ">");
}

extern "C" void rzHtmlTagButton(RZ_HTML_WRITER* w, const char* name, const char* value, const char* extra,
                                RZ_HTML_ITEM* item) {
  button_like(w, "button", name, value, item);
  raw(w, extra);
  raw(w, ">");
}

extern "C" void rzHtmlTagCheckbox(RZ_HTML_WRITER* w, const char* name, const char* value, int checked,
                                  const char* handler, int16_t tab_index, int read_only, const char* extra) {
  choice(w, "checkbox", name, value, checked, handler, tab_index, read_only, extra);
}
extern "C" void rzHtmlTagRadio(RZ_HTML_WRITER* w, const char* name, const char* value, int checked,
                               const char* handler, int16_t tab_index, int read_only, const char* extra) {
  choice(w, "radio", name, value, checked, handler, tab_index, read_only, extra);
}

extern "C" void rzHtmlTagHidden(RZ_HTML_WRITER* w, const char* name, const char* value, const char* extra,
                                RZ_HTML_ITEM* item) {
  input_head(w, "hidden", name);
  attr(w, " VALUE=\"", value, "\"");
  if (item) rzHtmlItemAttributes(w, item, 0);
  raw(w, extra);
  raw(w, ">");
}

extern "C" void rzHtmlTagPassword(RZ_HTML_WRITER* w, const char* name, int32_t size, int32_t max_length,
                                  const char* value, const char* handler, RZ_HTML_ITEM* item, const char* extra) {
  text_field(w, "password", name, size, max_length, value, handler, item, extra);
}

extern "C" void rzHtmlTagReset(RZ_HTML_WRITER* w, const char* name, const char* value, RZ_HTML_ITEM* item) {
  button_like(w, "reset", name, value, item);
  raw(w, ">");
}
extern "C" void rzHtmlTagSubmit(RZ_HTML_WRITER* w, const char* name, const char* value, RZ_HTML_ITEM* item) {
  button_like(w, "submit", name, value, item);
  raw(w, ">");
}

extern "C" void rzHtmlTagText(RZ_HTML_WRITER* w, const char* name, int32_t size, int32_t max_length,
                              const char* value, const char* handler, RZ_HTML_ITEM* item, const char* extra) {
  text_field(w, "text", name, size, max_length, value, handler, item, extra);
}

extern "C" void rzHtmlTagOPTION(RZ_HTML_WRITER* w, const char* value, int selected) {
  attr(w, "<OPTION VALUE=\"", value, "\"");
  if (selected) raw(w, " SELECTED");
  raw(w, ">");
}

extern "C" void rzHtmlTagSCRIPT(RZ_HTML_WRITER* w, const char* language, const char* src) {
  attr(w, "<SCRIPT LANGUAGE=\"", language, "");
  if (src && *src) {
    attr(w, "\" SRC=\"", src, "\">");
  } else {
    raw(w, "\">");
    rzHtmlNewLine(w);
  }
}
extern "C" void rzHtmlTagSCRIPTEnd(RZ_HTML_WRITER* w) {
  raw(w, "</SCRIPT>");
  rzHtmlNewLine(w);
}

extern "C" void rzHtmlTagSELECT(RZ_HTML_WRITER* w, const char* name, const char* extra, RZ_HTML_ITEM* item,
                                const char* extra2) {
  attr(w, "<SELECT NAME=\"", name, "\"");
  if (item && !old_layer_browser(w)) rzHtmlItemAttributes(w, item, 1);
  raw(w, extra);
  raw(w, extra2);
  raw(w, ">");
}
extern "C" void rzHtmlTagSELECTEnd(RZ_HTML_WRITER* w) { raw(w, "</SELECT>"); }

extern "C" void rzHtmlTagSPAN(RZ_HTML_WRITER* w, const char* extra, RZ_HTML_ITEM* item, const char* extra2) {
  open_tag(w, "<SPAN", item, extra, extra2);
}
extern "C" void rzHtmlTagSPANEnd(RZ_HTML_WRITER* w) { raw(w, "</SPAN>"); }

extern "C" void rzHtmlTagTABLE(RZ_HTML_WRITER* w, int border_wanted, RZ_HTML_ITEM* item, int32_t border,
                               int32_t cell_spacing, int32_t cell_padding, int32_t width) {
  raw(w, "<TABLE");
  if (item) rzHtmlItemAttributes(w, item, 0);
  if (cell_spacing != -1) number(w, " CELLSPACING=", cell_spacing);
  if (cell_padding != -1) number(w, " CELLPADDING=", cell_padding);
  if (border != -1 && !(border == 0 && border_wanted))
    number(w, " BORDER=", border);
  else if (border_wanted)
    raw(w, " BORDER");
  if (width != -1) number(w, " WIDTH=", width);
  raw(w, ">");
  rzHtmlNewLine(w);
}
extern "C" void rzHtmlTagTABLEEnd(RZ_HTML_WRITER* w) {
  raw(w, "</TABLE>");
  rzHtmlNewLine(w);
}

extern "C" void rzHtmlTagTD(RZ_HTML_WRITER* w, const char* extra, RZ_HTML_ITEM* item, int column_span, int row_span,
                            int32_t width, int no_wrap) {
  raw(w, "<TD");
  if (no_wrap) raw(w, " NOWRAP");
  if (item) {
    rzHtmlItemAttributes(w, item, 0);
    if (item->alignment == 1) raw(w, " ALIGN=right");
    if (item->alignment == 2) raw(w, " ALIGN=center");
  }
  width_percent(w, column_span, row_span, width);
  raw(w, extra);
  raw(w, ">");
}
extern "C" void rzHtmlTagTDEnd(RZ_HTML_WRITER* w) { raw(w, "</TD>"); }

extern "C" void rzHtmlTagTEXTAREA(RZ_HTML_WRITER* w, const char* name, int rows, int columns, int wrap,
                                  const char* extra, RZ_HTML_ITEM* item, const char* extra2) {
  attr(w, "    <TEXTAREA NAME=\"", name, "\"");
  if (rows > 0) number(w, " ROWS=", rows);
  if (columns > 0) number(w, " COLS=", columns);
  raw(w, wrap ? " WRAP" : " WRAP=\"off\"");
  if (item) rzHtmlItemAttributes(w, item, 1);
  raw(w, extra);
  raw(w, extra2);
  raw(w, ">");
}
extern "C" void rzHtmlTagTEXTAREAEnd(RZ_HTML_WRITER* w) { raw(w, "</TEXTAREA>"); }

extern "C" void rzHtmlTagTH(RZ_HTML_WRITER* w, const char* extra, RZ_HTML_ITEM* item, int column_span, int row_span,
                            int32_t width) {
  raw(w, "<TH");
  if (item) {
    rzHtmlItemAttributes(w, item, 0);
    if (item->alignment == 1) raw(w, " ALIGN=right");
    if (item->alignment != 1 && item->alignment != 2) raw(w, " ALIGN=left");
  }
  width_percent(w, column_span, row_span, width);
  raw(w, extra);
  raw(w, ">");
}
extern "C" void rzHtmlTagTHEnd(RZ_HTML_WRITER* w) { raw(w, "</TH>"); }

extern "C" void rzHtmlTagTR(RZ_HTML_WRITER* w, const char* extra, RZ_HTML_ITEM* item) {
  open_tag(w, "<TR", item, extra, nullptr);
}
extern "C" void rzHtmlTagTREnd(RZ_HTML_WRITER* w) { raw(w, "</TR>"); }
