// The element writers: each object of a band written for a page row as its
// HTML element with its client events. Columns become plain or linked text
// or, on an input form, the input that fits their edit style (text,
// password, multi-line text, drop-down list, radio group, check box);
// computed fields, texts, pictures and buttons have writers of their own.
// Links evaluated per row that name a script scheme are written as plain
// text; HTML of the developer's (HTML.VALUEISHTML, HTML.APPENDEDHTML)
// stays raw.
#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "core/api/rzattrs.h"
#include "core/api/rzeditstyle.h"
#include "core/api/rzobjects.h"
#include "core/api/rzservices.h"
#include "core/api/rzshapes.h"
#include "core/api/rzstatement.h"
#include "elements_local.h"
#include "html/api/rzhtmlgen.h"
#include "html/api/rzhtmlintl.h"
#include "kvrzentries.h"
#include "kvrzmsgs.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzrowstore.h"

namespace {

using rzelements::escaped;

// The object's link and HTML slot, by kind.
RZ_HTML_LINK* link_of(RZ_OBJECT* o) {
  // The kind decides which structure the object really is, so a cast is valid just under its own
  // case. Kinds without a link give null, which anchor() takes as no anchor.
  switch (o->kind) {
    case RZ_OBJ_COLUMN: return reinterpret_cast<RZ_COLUMN_OBJ*>(o)->html_link;
    case RZ_OBJ_COMPUTE: return reinterpret_cast<RZ_COMPUTE_OBJ*>(o)->html_link;
    case RZ_OBJ_TEXT: return reinterpret_cast<RZ_TEXT_OBJ*>(o)->html_link;
    case RZ_OBJ_BITMAP: return reinterpret_cast<RZ_BITMAP_OBJ*>(o)->html_link;
    default: return nullptr;
  }
}
RZ_STATEMENT* slot_of(RZ_OBJECT* o) {
  switch (o->kind) {
    case RZ_OBJ_COLUMN: return reinterpret_cast<RZ_COLUMN_OBJ*>(o)->value_is_html;
    case RZ_OBJ_COMPUTE: return reinterpret_cast<RZ_COMPUTE_OBJ*>(o)->value_is_html;
    case RZ_OBJ_TEXT: return reinterpret_cast<RZ_TEXT_OBJ*>(o)->value_is_html;
    default: return nullptr;
  }
}
// One slot has two uses, told apart by this flag. With the flag, its text is extra HTML for the
// element's tag; without it, its value is a yes or no on whether the object's text is already
// HTML.
bool appended(const RZ_STATEMENT* slot) { return slot && (slot->flags & RZ_STMTF_APPENDED_HTML); }

// A URL scheme that runs script or carries its own content.
bool script_scheme(const std::string& url) {
  // Leading blanks are skipped, then the characters up to the first colon are gathered as the
  // scheme. " JavaScript:alert(1)" gives "javascript" and is refused, while "next.htm" has no
  // colon and is accepted.
  size_t i = 0;
  while (i < url.size() && (url[i] == ' ' || url[i] == '\t' || url[i] == '\r' || url[i] == '\n')) ++i;
  std::string scheme;
  // Blanks inside the scheme are dropped and letters lowered, so "java script:" split by a tab or
  // line break still compares as "javascript".
  for (; i < url.size() && url[i] != ':'; ++i)
    if (!isspace(static_cast<unsigned char>(url[i]))) scheme += static_cast<char>(tolower(url[i]));
  if (i >= url.size()) return false;
  return scheme == "javascript" || scheme == "vbscript" || scheme == "data";
}

// Evaluates for whatever row eval_row names at the time, so the caller sets that row first and
// restores it afterwards. A missing statement and a null result both become the empty string.
std::string text_of(RZ_INSTANCE* in, RZ_STATEMENT* statement) {
  if (!statement) return "";
  const char* text = rzEvalAttrString(in, statement);
  return text ? text : "";
}

}  // namespace

namespace rzelements {

// The text and target of an object's link for the current row, its URL
// built with its arguments; false when no anchor is written.
bool anchor(RZ_HTML_GENERATOR* g, RZ_HTML_LINK* link, std::string* url, std::string* target) {
  // On a false result the url and target may already have been filled, so callers use them only
  // when this returns true.
  if (!link || !link->link) return false;
  RZ_INSTANCE* in = g->instance;
  // eval_row belongs to the instance, not to this writer. It is borrowed for the two evaluations
  // and put back before the early returns that follow, so that no path leaves it changed.
  const int32_t saved = in->eval_row;
  in->eval_row = g->current_row;
  *url = text_of(in, link->link);
  *target = text_of(in, link->target);
  in->eval_row = saved;
  if (url->empty()) return false;
  // A link computed per row can come from the data: no script schemes.
  if (link->link->tree && script_scheme(*url)) return false;
  RZ_HTML_BUFFER b{};
  rzHtmlBufferAppendText(&b, url->c_str());
  bool first = false;
  // A question mark is added only when the URL has none and there are arguments to follow it.
  // "page.htm?x=1" with the argument y=2 becomes "page.htm?x=1&y=2"; "page.htm" with the same
  // argument becomes "page.htm?y=2".
  if (url->find('?') == std::string::npos && link->arg_count > 0) {
    rzHtmlBufferAppendChar(&b, '?');
    first = true;
  }
  // The last argument says whether the next link argument comes straight after the question mark
  // and so needs no "&" before it.
  g->appendLinkArgs(&b, link, first ? 1 : 0);
  *url = b.text ? b.text : "";
  rzHtmlBufferFree(&b);
  return true;
}

}  // namespace rzelements

namespace {

// The events text of a section for the current row.
std::string events(RZ_HTML_GENERATOR* g, const char* section, int32_t column, RZ_OBJECT* o, int autoselect = 0,
                   const char* s = nullptr) {
  // Works through the generator's shared args, so anything an earlier expansion left there is
  // replaced. The extra values are set after the reset, which fills in the row, column and object
  // name.
  RZ_HTML_BUFFER b{};
  rzTemplateArgsReset(&g->args, g->current_row, column, o->name);
  g->args.autoselect = autoselect;
  g->args.s = s;
  rzHtmlExpandSection(g->writer(), g->template_text, section, &g->args, &b);
  // s may point into a string of the caller's, as it does for a check box, so the pointer is
  // cleared before that string goes away.
  g->args.s = nullptr;
  std::string out = b.text ? b.text : "";
  rzHtmlBufferFree(&b);
  return out;
}

// The appended HTML of the object for the current row, "" without one.
std::string appended_html(RZ_HTML_GENERATOR* g, RZ_OBJECT* o) {
  RZ_STATEMENT* slot = slot_of(o);
  // A slot without the flag holds a yes or no, not markup, so it must not reach the tag.
  if (!appended(slot)) return "";
  const int32_t saved = g->instance->eval_row;
  g->instance->eval_row = g->current_row;
  std::string out = text_of(g->instance, slot);
  g->instance->eval_row = saved;
  return out;
}

// Input events need both a client-side control and script generation; with either one off, the
// input is written without events or appended HTML.
bool scripted_input(RZ_HTML_GENERATOR* g) { return g->context->htmlrz && g->context->generate_script; }

// The Netscape layer form around an input.
struct LayerWrap {
  // Opens the SPAN and FORM when built and closes them when it goes out of scope. A writer
  // therefore declares it after its events are ready and just before the first tag that belongs
  // inside. On other pages it writes nothing.
  LayerWrap(RZ_HTML_GENERATOR* g, RZ_HTML_ITEM* item) : g_(g) {
    on_ = g->context->netscape && g->context->browser_version < 6 && g->context->positioned;
    if (!on_) return;
    rzHtmlTagSPAN(g->writer(), nullptr, item, nullptr);
    rzHtmlTagFORM(g->writer(), g->form_name, "", "", nullptr);
  }
  ~LayerWrap() {
    if (!on_) return;
    rzHtmlTagFORMEnd(g_->writer());
    // The control script comes after the end of the FORM but still inside the SPAN.
    if (g_->context->generate_script) g_->writeLayerFormControl();
    rzHtmlTagSPANEnd(g_->writer());
  }
  LayerWrap(const LayerWrap&) = delete;
  LayerWrap& operator=(const LayerWrap&) = delete;
  RZ_HTML_GENERATOR* g_;
  bool on_ = false;
};

// The SPAN of a positioned group (radio buttons, a check box) and, on a
// Netscape page before version 6, its layer form.
struct GroupWrap {
  // Unlike LayerWrap, the SPAN is written on any positioned page, and just the FORM depends on the
  // Netscape version. The radio and check box tags are not given the item, so the SPAN is what
  // carries it.
  GroupWrap(RZ_HTML_GENERATOR* g, RZ_HTML_ITEM* item) : g_(g) {
    span_ = g->context->positioned != 0;
    layer_ = span_ && g->context->netscape && g->context->browser_version < 6;
    if (span_) rzHtmlTagSPAN(g->writer(), nullptr, item, nullptr);
    if (layer_) rzHtmlTagFORM(g->writer(), g->form_name, "", "", nullptr);
  }
  ~GroupWrap() { close(); }
  GroupWrap(const GroupWrap&) = delete;
  GroupWrap& operator=(const GroupWrap&) = delete;
  // Can be called early when something must follow outside the group. Clearing both flags makes
  // the destructor's later call do nothing, so the end tags are not written twice.
  void close() {
    if (layer_) {
      rzHtmlTagFORMEnd(g_->writer());
      if (g_->context->generate_script) g_->writeLayerFormControl();
    }
    if (span_) rzHtmlTagSPANEnd(g_->writer());
    span_ = layer_ = false;
  }
  RZ_HTML_GENERATOR* g_;
  bool span_ = false, layer_ = false;
};

// A text set into an event attribute's quoted script literal: script
// escaped, then HTML escaped for the attribute.
std::string event_literal(const char* text) {
  // The order of the two escapes matters: a browser undoes the HTML escape when it reads the
  // attribute, and the script parser then reads what is left as a literal. Escaping the other way
  // round would let the first decoding step bring quotes back into the script.
  RZ_HTML_BUFFER b{};
  rzHtmlAttrEscapeTo(&b, escaped(text).c_str());
  std::string out = b.text ? b.text : "";
  rzHtmlBufferFree(&b);
  return out;
}

// Applies the ampersand rule and returns finished HTML: "A&&B &Save" becomes "A&amp;B Save". Write
// the result raw, since escaping it again would show the entities as text.
std::string label(const char* text) {
  RZ_HTML_BUFFER b{};
  rzHtmlLabelText(&b, text ? text : "");
  std::string out = b.text ? b.text : "";
  rzHtmlBufferFree(&b);
  return out;
}

// Turns the width into whole characters, rounding down: a width of 60 with characters 7 wide gives
// 8. A character width of 0 gives 0 instead of a division by zero.
int32_t input_size(const RZ_HTML_ITEM* item) { return item->char_width > 0 ? item->width / item->char_width : 0; }

}  // namespace

// The nesting is SPAN, then anchor, then text, closed in reverse. The slot decides between raw and
// escaped text, and ampersandRule between label() and plain escaping. A raw slot wins over the
// ampersand rule.
void RZ_HTML_GENERATOR::writeText(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text, RZ_HTML_LINK* link,
                                  RZ_STATEMENT* slot, int ampersandRule) {
  RZ_HTML_WRITER* w = writer();
  const bool span = context->positioned != 0;
  if (span) {
    std::string ev, extra;
    // Events and appended HTML have their place on the SPAN, so an unpositioned page gets neither
    // here.
    if (context->generate_script) {
      ev = events(this, "TextEvents", -1, object);
      extra = appended_html(this, object);
    }
    rzHtmlTagSPAN(w, ev.c_str(), item, extra.c_str());
  }
  std::string url, target;
  const bool anchored = rzelements::anchor(this, link, &url, &target);
  // An empty target is passed as null, so that it counts as no target rather than a blank one.
  if (anchored) rzHtmlTagA(w, elementName(object), url.c_str(), target.empty() ? nullptr : target.c_str(), nullptr);
  // An appended slot is skipped here because its text is markup for the tag and says nothing about
  // the object's own text. Such an object goes through the same escaping as one with no slot.
  if (slot && !appended(slot)) {
    const int32_t saved = instance->eval_row;
    instance->eval_row = current_row;
    // Evaluated for the page's current row, so one row can show markup while the next shows
    // escaped text.
    const bool raw = rzEvalAttrLong(instance, slot) != 0;
    instance->eval_row = saved;
    if (raw)
      rzHtmlWriteRaw(w, text);
    else if (ampersandRule)
      rzHtmlWriteRaw(w, label(text).c_str());
    else
      rzHtmlWriteEscaped(w, text, 0);
  } else if (ampersandRule) {
    // The label rule makes the text HTML itself (entities included).
    rzHtmlWriteRaw(w, label(text).c_str());
  } else {
    rzHtmlWriteEscaped(w, text, 0);
  }
  if (anchored) rzHtmlTagAEnd(w);
  if (span) rzHtmlTagSPANEnd(w);
}

// Also the fallback for a drop-down list without a code table. Events are expanded first, then the
// layer form opens, then the input is written; the form closes on return.
void RZ_HTML_GENERATOR::writeEdit(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text) {
  auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  const uint32_t style = c->edit_style;
  std::string ev, extra;
  if (scripted_input(this)) {
    ev = events(this, "InputEvents", c->column, object, (style & RZ_EDIT_AUTOSELECT) ? 1 : 0);
    extra = appended_html(this, object);
  }
  // Copied out of the generator's shared name buffer, since the name must hold until the tag is
  // written.
  const std::string name = elementName(object);
  LayerWrap wrap(this, item);
  RZ_HTML_WRITER* w = writer();
  // Multi-line is tested before password, so an item with both becomes a TEXTAREA and shows its
  // text.
  if (item->multi_line) {
    rzHtmlTagTEXTAREA(w, name.c_str(), item->line_count, -1, (style & RZ_EDIT_AUTOHSCROLL) ? 0 : 1, ev.c_str(), item,
                      extra.c_str());
    // A TEXTAREA holds its text as content between the tags, so it is escaped here; the
    // single-line inputs hand the text to the tag call instead.
    rzHtmlWriteEscaped(w, text, 1);
    rzHtmlTagTEXTAREAEnd(w);
  } else if (style & RZ_EDIT_PASSWORD) {
    rzHtmlTagPassword(w, name.c_str(), input_size(item), c->limit, text, ev.c_str(), item, extra.c_str());
  } else {
    rzHtmlTagText(w, name.c_str(), input_size(item), c->limit, text, ev.c_str(), item, extra.c_str());
  }
}

void RZ_HTML_GENERATOR::writeEditMask(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text) {
  auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  std::string ev, extra;
  if (scripted_input(this)) {
    // Autoselect is passed as 1 whatever the column's style bits say, unlike in writeEdit.
    ev = events(this, "InputEvents", c->column, object, 1);
    extra = appended_html(this, object);
  }
  const std::string name = elementName(object);
  LayerWrap wrap(this, item);
  rzHtmlTagText(writer(), name.c_str(), input_size(item), c->limit, text, ev.c_str(), item, extra.c_str());
}

namespace {

// A SELECT of (display, data) options: those whose display text equals
// the text are selected; when none is, one more option holds the text.
class Select {
 public:
  // Building a Select already writes the opening tags, so a caller must have settled on a list
  // before it makes one. The text is kept as a pointer and must outlive the object.
  Select(RZ_HTML_GENERATOR* g, RZ_OBJECT* object, RZ_HTML_ITEM* item, const char* text)
      : w_(g->writer()), text_(text), wrap_(g, item) {
    auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
    std::string ev, extra;
    if (scripted_input(g)) {
      ev = events(g, "InputEventsWithAcceptText", c->column, object);
      extra = appended_html(g, object);
    }
    const std::string name = g->elementName(object);
    rzHtmlTagSELECT(w_, name.c_str(), ev.c_str(), item, extra.c_str());
  }
  ~Select() {
    // Runs after the last add(), when it is known whether an option matched. Without this, a
    // browser would show the first option in place of the row's real text. A list with no options
    // at all gets its single option here.
    if (!selected_) option(text_, text_, true);
    // The destructor body ends the SELECT first; wrap_ is destroyed after the body and closes the
    // form around it.
    rzHtmlTagSELECTEnd(w_);
  }
  Select(const Select&) = delete;
  Select& operator=(const Select&) = delete;
  void add(const char* display, const char* value) {
    // The match is on the display text, not the data value, and it does not stop at the first hit.
    // With two entries shown as "apple" and the text "apple", both are selected and no extra
    // option is added.
    const bool hit = strcmp(display, text_) == 0;
    selected_ = selected_ || hit;
    option(display, value, hit);
  }

 private:
  void option(const char* display, const char* value, bool selected) {
    rzHtmlTagOPTION(w_, value, selected);
    rzHtmlWriteEscaped(w_, display, 0);
    rzHtmlNewLine(w_);
  }
  RZ_HTML_WRITER* w_;
  const char* text_;
  LayerWrap wrap_;  // opened before the SELECT, closed after it
  bool selected_ = false;
};

}  // namespace

void RZ_HTML_GENERATOR::writeDropDownList(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text) {
  auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  // A read-only list is shown as text, with the column's link and HTML slot still applied.
  if (item->read_only) return writeText(object, item, text, c->html_link, c->value_is_html, 0);
  const RZ_CODETABLE* table = rzColumnCodeTable(instance, static_cast<int16_t>(c->column));
  // Decided before the Select is built, because its constructor would already have written a
  // SELECT tag.
  if (!table || !table->count) return writeEdit(object, item, text);
  Select select(this, object, item, text);
  for (uint16_t i = 0; i < table->count; ++i)
    select.add(table->entries[i].display ? table->entries[i].display : "",
               table->entries[i].value ? table->entries[i].value : "");
}

// Like writeDropDownList, but the options come from the rows of a child window. With no child, the
// SELECT is still written and holds the row's own text as its one option.
void RZ_HTML_GENERATOR::writeDropDownChild(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text) {
  auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  if (item->read_only) return writeText(object, item, text, c->html_link, c->value_is_html, 0);
  const auto* record = static_cast<const RZ_DDRZ*>(c->style_record);
  const RZ_EDITCTL* edit = rzEditRecord(instance, rzEditRecordIndex(instance, object));
  HWND child = edit ? edit->dropdown : nullptr;
  Select select(this, object, item, text);
  // The child's rows: its display and data columns read as texts; a row
  // either of them can not be read for is left out.
  const int32_t display = child && record && record->display_column ? rzGetColumnNumber(child, record->display_column) : 0;
  const int32_t data = child && record && record->data_column ? rzGetColumnNumber(child, record->data_column) : 0;
  // Both columns must have been found, with a number above 0; otherwise the row count stays 0 and
  // the loop is skipped.
  const int32_t rows = display > 0 && data > 0 ? static_cast<int32_t>(rzSendMessage(child, RZ_PM_ROWCOUNT, 0, 0)) : 0;
  // The child's rows are counted from 1, while current_row counts from 0.
  for (int32_t r = 1; r <= rows; ++r) {
    // Cleared for each row, so nothing of the previous row's texts remains when a new one is read.
    char shown[256] = {}, value[256] = {};
    if (rzGetItemString(child, r, static_cast<int16_t>(display), shown, sizeof shown, 0, 0) != 0 ||
        rzGetItemString(child, r, static_cast<int16_t>(data), value, sizeof value, 0, 0) != 0)
      continue;
    select.add(shown, value);
  }
}

// The buttons of a group share one element name, which is what makes a browser treat them as one
// choice, and they share the same events and appended HTML.
void RZ_HTML_GENERATOR::writeRadioButtons(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text) {
  auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  const std::string name = elementName(object);
  RZ_HTML_WRITER* w = writer();
  GroupWrap group(this, item);
  std::string ev, extra;
  if (scripted_input(this)) {
    ev = events(this, "InputEventsRadio", c->column, object);
    extra = appended_html(this, object);
  }
  const auto tab = static_cast<int16_t>(item ? item->tab_index : -1);
  const int read_only = item ? static_cast<int>(item->read_only) : 0;
  // A column count of 0 counts as one column.
  const uint16_t across = c->limit ? c->limit : 1;
  const RZ_CODETABLE* table = rzColumnCodeTable(instance, static_cast<int16_t>(c->column));
  for (uint16_t i = 0; table && i < table->count; ++i) {
    // The break goes before a button, so none follows the last one. Five entries in two columns
    // break before indexes 2 and 4, which gives two breaks and rows of 2, 2 and 1.
    if (i > 0 && i % across == 0) {
      rzHtmlTagBR(w);
      rzHtmlNewLine(w);
    }
    const char* display = table->entries[i].display ? table->entries[i].display : "";
    const std::string shown = label(display);
    // Compares the raw display text, not the label, whose ampersands have been rewritten by now.
    // Entries with equal display texts are all marked.
    const int checked = strcmp(display, text) == 0;
    const char* value = table->entries[i].value ? table->entries[i].value : "";
    // The label is written raw because label() has already made it HTML; the style bit puts it
    // before or after the button.
    if (c->edit_style & RZ_RADIO_LEFTTEXT) rzHtmlWriteRaw(w, shown.c_str());
    rzHtmlTagRadio(w, name.c_str(), value, checked, ev.c_str(), tab, read_only, extra.c_str());
    if (!(c->edit_style & RZ_RADIO_LEFTTEXT)) rzHtmlWriteRaw(w, shown.c_str());
  }
}

// A missing style record leaves both values and the label empty instead of failing.
void RZ_HTML_GENERATOR::writeCheckBox(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text) {
  auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  const auto* box = static_cast<const RZ_CHECKBOX*>(c->style_record);
  const char* on = box && box->on ? box->on : "";
  const char* off = box && box->off ? box->off : "";
  const std::string name = elementName(object);
  RZ_HTML_WRITER* w = writer();
  GroupWrap group(this, item);
  std::string ev, extra;
  if (scripted_input(this)) {
    // The two values stand in quoted literals of an event attribute.
    const std::string values = "'" + event_literal(on) + "', '" + event_literal(off) + "'";
    // The pair of values reaches the template through the s argument; events() clears it again
    // before the values string ends.
    ev = events(this, "InputEventsCheckbox", c->column, object, 0, values.c_str());
    extra = appended_html(this, object);
  }
  const std::string shown = label(box ? box->text : "");
  // Just the on value checks the box. With on "Y" and off "N", a text of "Q" matches neither and
  // is left unchecked.
  const int checked = strcmp(text, on) == 0;
  const auto tab = static_cast<int16_t>(item ? item->tab_index : -1);
  const int read_only = item ? static_cast<int>(item->read_only) : 0;
  if (c->edit_style & RZ_CHECKBOX_LEFTTEXT) rzHtmlWriteRaw(w, shown.c_str());
  rzHtmlTagCheckbox(w, name.c_str(), on, checked, ev.c_str(), tab, read_only, extra.c_str());
  if (!(c->edit_style & RZ_CHECKBOX_LEFTTEXT)) rzHtmlWriteRaw(w, shown.c_str());
  // Ends the group now, so that the line break that follows falls outside the SPAN.
  group.close();
  rzHtmlNewLine(w);
}

// On an input form the edit style picks the input. Elsewhere radio buttons and check boxes keep
// their shape but are read-only, and other columns become text.
void RZ_HTML_GENERATOR::writeColumn(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text) {
  auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  const uint32_t kind = rzObjectEditKind(instance, object) & RZ_STYLE_CODE_MASK;
  if (context->input_form) {
    // Tested before the edit style, so a column that names a picture is drawn as one whatever its
    // style.
    if (c->column_flags & RZ_COLF_BITMAPNAME) return writeColumnPicture(object, item, text);
    switch (kind) {
      case RZ_STYLE_DDLB: return writeDropDownList(object, item, text);
      case RZ_STYLE_DDRZ: return writeDropDownChild(object, item, text);
      case RZ_STYLE_RADIOBUTTONS: return writeRadioButtons(object, item, text);
      case RZ_STYLE_CHECKBOX: return writeCheckBox(object, item, text);
      default: break;
    }
    // Tells whether the browser can show a read-only input: for Netscape a version above 4, for
    // others the level 4 script setting. Where it can not, a read-only column is written as text
    // so that it can not be typed into.
    const bool shows_read_only = context->netscape ? context->browser_version > 4 : context->script_level4 != 0;
    if (!item->read_only || shows_read_only) {
      if (kind == RZ_STYLE_EDITMASK) return writeEditMask(object, item, text);
      return writeEdit(object, item, text);
    }
    return writeText(object, item, text, c->html_link, c->value_is_html, 0);
  }
  // Set before the calls below, because the radio and check box writers read it from the item to
  // mark their inputs.
  item->read_only = 1;
  if (kind == RZ_STYLE_RADIOBUTTONS) return writeRadioButtons(object, item, text);
  if (kind == RZ_STYLE_CHECKBOX) return writeCheckBox(object, item, text);
  writeText(object, item, text, c->html_link, c->value_is_html, 0);
}

namespace {

// A picture, in an anchor when the object has a link.
void anchored_image(RZ_HTML_GENERATOR* g, RZ_OBJECT* o, RZ_HTML_ITEM* item, const char* picture) {
  // The anchor is opened before the SPAN and IMG and closed after them, so the whole picture is
  // the link.
  RZ_HTML_WRITER* w = g->writer();
  std::string url, target;
  const bool anchored = rzelements::anchor(g, link_of(o), &url, &target);
  if (anchored) {
    const std::string ev = g->context->generate_script ? events(g, "AnchorEvents", -1, o) : "";
    rzHtmlTagA(w, g->elementName(o), url.c_str(), target.empty() ? nullptr : target.c_str(), ev.c_str());
  }
  // The position must appear once. A positioned Netscape page puts the item on a SPAN around the
  // IMG; the other two cases give the item to the IMG itself. Netscape also gets height and width
  // explicitly, while other browsers are passed -1 for both.
  if (g->context->netscape && g->context->positioned) {
    rzHtmlTagSPAN(w, nullptr, item, nullptr);
    rzHtmlTagIMG(w, picture, nullptr, item->height, item->width, nullptr, nullptr);
    rzHtmlTagSPANEnd(w);
  } else if (g->context->netscape) {
    rzHtmlTagIMG(w, picture, nullptr, item->height, item->width, nullptr, item);
  } else {
    rzHtmlTagIMG(w, picture, nullptr, -1, -1, nullptr, item);
  }
  if (anchored) rzHtmlTagAEnd(w);
}

}  // namespace

// For the three picture writers the object's text is the picture to show, so it goes to the IMG
// tag and is not written as page text.
void RZ_HTML_GENERATOR::writeColumnPicture(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text) {
  anchored_image(this, object, item, text);
}
void RZ_HTML_GENERATOR::writeComputePicture(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text) {
  anchored_image(this, object, item, text);
}
void RZ_HTML_GENERATOR::writeBitmap(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text) {
  anchored_image(this, object, item, text);
}

void RZ_HTML_GENERATOR::writeCompute(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text) {
  auto* c = reinterpret_cast<RZ_COMPUTE_OBJ*>(object);
  // An expression of this kind yields a picture, so its text is handed on as the picture's source.
  // An object without an expression goes on to the text path.
  if (c->expression && c->expression->kind == 42) return writeComputePicture(object, item, text);
  // A computed field becomes an input only when it is on an input form, in a client-side control,
  // and runMarked accepts it. If one of these fails it is plain text.
  if (!context->input_form || !context->htmlrz || !runMarked(object))
    return writeText(object, item, text, c->html_link, c->value_is_html, 0);
  // Set before the tag is written, since the input shows a computed result and is not for typing.
  item->read_only = 1;
  const std::string ev = events(this, "ComputeEvents", -1, object);
  const std::string extra = appended_html(this, object);
  const std::string name = elementName(object);
  LayerWrap wrap(this, item);
  rzHtmlTagText(writer(), name.c_str(), input_size(item), -1, text, ev.c_str(), item, extra.c_str());
}

void RZ_HTML_GENERATOR::writeTextObject(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text) {
  auto* t = reinterpret_cast<RZ_TEXT_OBJ*>(object);
  // The closing 1 turns on the ampersand rule, which columns and computed fields do not use: there
  // an ampersand is part of the data.
  writeText(object, item, text, t->html_link, t->value_is_html, 1);
}

// Has four outcomes: label text or a submit button when there is no client-side control, a script
// button when script is generated, and otherwise a link back to the page that carries the action
// and the page's context.
void RZ_HTML_GENERATOR::writeButton(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text) {
  auto* b = reinterpret_cast<RZ_BUTTON_OBJ*>(object);
  RZ_HTML_WRITER* w = writer();
  if (!context->htmlrz) {
    if (!context->input_form) return writeText(object, item, text, nullptr, nullptr, 1);
    LayerWrap wrap(this, item);
    rzHtmlTagSubmit(w, object->name ? object->name : "no_name", text, item);
    return;
  }
  const int32_t saved = instance->eval_row;
  // The action may be an expression, so it is evaluated for the current row and the instance's row
  // is restored straight after. A button without an action counts as 0.
  instance->eval_row = current_row;
  const int32_t action = b->action ? rzEvalAttrLong(instance, b->action) : 0;
  instance->eval_row = saved;
  const char* name = nullptr;
  // Codes 1 and 2 share one name. A code without a case leaves the name null: the script button
  // then gets an empty action name, and the link form writes nothing.
  switch (action) {
    case 1:
    case 2: name = "Retrieve"; break;
    case 4: name = "PageNext"; break;
    case 5: name = "PagePrior"; break;
    case 6: name = "PageFirst"; break;
    case 7: name = "PageLast"; break;
    case 10: name = "DeleteRow"; break;
    case 11: name = "AppendRow"; break;
    case 12: name = "InsertRow"; break;
    case 13: name = "Update"; break;
    default: break;
  }
  if (context->generate_script) {
    rzTemplateArgsReset(&args, current_row, -1, object->name);
    args.a = name ? name : "";
    RZ_HTML_BUFFER ev{};
    rzHtmlExpandSection(w, template_text, "ButtonEvents", &args, &ev);
    // The argument is set for this one expansion and cleared so that it does not linger in the
    // shared args.
    args.a = nullptr;
    const std::string shown = label(text);
    const std::string element = elementName(object);
    {
      LayerWrap wrap(this, item);
      rzHtmlTagButton(w, element.c_str(), shown.c_str(), ev.text ? ev.text : "", item);
    }
    rzHtmlBufferFree(&ev);
    return;
  }
  // A link without an action would have nothing to ask for, so action 0 without script leaves no
  // markup at all.
  if (!name) return;
  RZ_HTML_BUFFER url{};
  instance->eval_row = current_row;
  std::string self = context->self_link && context->self_link->link
                         ? text_of(instance, context->self_link->link)
                         : std::string("****** ERROR NO SELF LINK SPECIFIED! ******");
  instance->eval_row = saved;
  rzHtmlBufferAppendText(&url, self.c_str());
  bool just_asked = false;
  if (self.find('?') == std::string::npos) {
    rzHtmlBufferAppendChar(&url, '?');
    just_asked = true;
  }
  // The length is noted so that the next test can tell whether any link arguments were really
  // added.
  const uint32_t before = url.length;
  if (context->self_link && context->self_link->arg_count) appendLinkArgs(&url, context->self_link, just_asked);
  // An "&" is needed unless the URL ends in the question mark just added. With an object named d,
  // "page.htm" becomes "page.htm?d_action=PageNext", while "page.htm?x=1" becomes
  // "page.htm?x=1&d_action=PageNext".
  if (!(just_asked && url.length == before)) rzHtmlBufferAppendChar(&url, '&');
  const std::string object_name = context->object_name;
  rzHtmlBufferAppendText(&url, (object_name + "_action=").c_str());
  rzHtmlUrlEncodeTo(&url, name);
  rzHtmlBufferAppendText(&url, ("&" + object_name + "_context=").c_str());
  RZ_HTML_BUFFER page_context{};
  writeContext(&page_context);
  // The context becomes the value of one query argument, so it is URL encoded; an "&" or "="
  // inside it would otherwise split the query.
  rzHtmlUrlEncodeTo(&url, page_context.text);
  rzHtmlBufferFree(&page_context);
  rzHtmlTagA(w, elementName(object), url.text, nullptr, nullptr);
  rzHtmlWriteEscaped(w, text, 0);
  rzHtmlTagAEnd(w);
  rzHtmlBufferFree(&url);
}

void RZ_HTML_GENERATOR::writeGroupBox(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeEllipse(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeLine(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeRectangle(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}
void RZ_HTML_GENERATOR::writeRoundRectangle(RZ_OBJECT*, RZ_HTML_ITEM*, char*) {}

// The entry point for one object: the caller has already filled the item and the text, and the
// kind picks the writer. Kinds without a case write nothing.
void RZ_HTML_GENERATOR::renderObjectBody(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text) {
  switch (object->kind) {
    case RZ_OBJ_BITMAP: return writeBitmap(object, item, text);
    case RZ_OBJ_COLUMN:
      // A column needs a row to take its value from, so it is skipped while current_row is
      // negative. The other kinds are written even then.
      if (current_row >= 0) writeColumn(object, item, text);
      return;
    case RZ_OBJ_COMPUTE: return writeCompute(object, item, text);
    case RZ_OBJ_ELLIPSE: return writeEllipse(object, item, text);
    case RZ_OBJ_LINE: return writeLine(object, item, text);
    case RZ_OBJ_RECTANGLE: return writeRectangle(object, item, text);
    case RZ_OBJ_ROUNDRECTANGLE: return writeRoundRectangle(object, item, text);
    case RZ_OBJ_TEXT: return writeTextObject(object, item, text);
    case RZ_OBJ_BUTTON: return writeButton(object, item, text);
    case RZ_OBJ_GROUPBOX: return writeGroupBox(object, item, text);
    default: return;
  }
}
