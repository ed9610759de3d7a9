// The record of the control as a whole, and the single values design tools
// ask for: the row store, the sparse setting, the report's width, the
// presentation style and the report document's file name.
#include <string.h>

#include "core/api/rzentries.h"
#include "core/api/rzunits.h"
#include "descrec_local.h"
#include "rows/api/rzrowstore.h"

using namespace descrec;

namespace {

void label_fields(rzInfoRowscriberRecord* r, const RZ_INSTANCE* in) {
  const RZ_LABEL_SETTINGS& l = in->label;
  // Replaces the instance's own value, which rzInfoRowscriber has stored before it calls this; the
  // order of the two matters.
  r->rows_per_detail = 1;
  r->label_name = l.name;
  r->label_width = static_cast<uint16_t>(l.width);
  r->label_height = static_cast<uint16_t>(l.height);
  r->label_rows = static_cast<uint16_t>(l.rows);
  r->label_rows_spacing = static_cast<uint16_t>(l.rows_spacing);
  r->label_columns = static_cast<uint16_t>(l.columns);
  r->label_columns_spacing = static_cast<uint16_t>(l.columns_spacing);
  r->label_topdown = l.topdown;
  r->label_sheet = l.sheet;
  // Ellipse and rectangle pass through; any other stored value is reported as a rounded rectangle.
  r->label_shape = l.shape == RZ_OBJ_ELLIPSE || l.shape == RZ_OBJ_RECTANGLE ? l.shape : static_cast<int16_t>(RZ_OBJ_ROUNDRECTANGLE);
  r->label_ellipse_height = static_cast<uint16_t>(l.ellipse_height);
  r->label_ellipse_width = static_cast<uint16_t>(l.ellipse_width);
}

// Runs for every presentation style. The two settings blocks are independent, and a missing one
// leaves its fields at the zeros rzInfoRowscriber wrote.
void html_fields(rzInfoRowscriberRecord* r, const RZ_INSTANCE* in) {
  if (const auto* t = static_cast<const RZ_HTMLTABLE*>(in->html_table)) {
    r->htmltable_generate_css = text(t->generate_css);
    r->htmltable_no_wrap = text(t->no_wrap);
    r->htmltable_border = text(t->border);
    r->htmltable_cell_spacing = text(t->cell_spacing);
    r->htmltable_cell_padding = text(t->cell_padding);
    r->htmltable_style_sheet = t->style_sheet;
    r->htmltable_width = text(t->width);
  }
  if (const auto* g = static_cast<const RZ_HTMLGEN*>(in->html_gen)) {
    r->htmlgen_generate_javascript = text(g->generate_javascript);
    r->htmlgen_client_events = text(g->client_events);
    r->htmlgen_client_validation = text(g->client_validation);
    r->htmlgen_client_computed_fields = text(g->client_computed_fields);
    r->htmlgen_client_formatting = text(g->client_formatting);
    r->htmlgen_client_scriptable = text(g->client_scriptable);
    r->htmlgen_first_on_page = text(g->first_on_page);
    r->htmlgen_page_size = text(g->page_size);
    if (g->self_link) {
      r->htmlgen_self_link = text(g->self_link->link);
      r->htmlgen_self_link_args = g->self_link->args_text;
    }
    r->htmlgen_object_name = text(g->object_name);
    r->htmlgen_browser = text(g->browser);
    r->htmlgen_html_version = text(g->html_version);
  }
}

// The rich-text settings of the instance, made with their defaults when it
// has none; null without memory.
RZ_RICHTEXT_SETTINGS* richtext_settings(RZ_INSTANCE* in) {
  if (in->richtext) return in->richtext;
  // Allocated from the instance's pool and not entered in the cursor's allocations, so the
  // settings stay with the instance after rzInfoEnd.
  auto* rt = static_cast<RZ_RICHTEXT_SETTINGS*>(kvstg_alc(in->pool, sizeof(RZ_RICHTEXT_SETTINGS), in->sub));
  if (!rt) return nullptr;
  memset(rt, 0, sizeof *rt);
  rt->back_color = 0xFFFFFF;
  rt->input_field_back_color = 0x20000000;
  rt->units_scale = 1000;
  // These two defaults show up as entries 0 and 8 of the record's richtext_flags.
  rt->flags = RZ_RTF_HEADERFOOTER | RZ_RTF_POPMENU;
  in->richtext = rt;
  return rt;
}

void richtext_fields(rzInfoCursor* cursor, rzInfoRowscriberRecord* r, RZ_INSTANCE* in) {
  const RZ_RICHTEXT_SETTINGS* rt = richtext_settings(in);
  // Without memory the rich-text fields stay zero and richtext_entries is not called.
  if (!rt) return;
  // The order here is the order of richtext_flags in the record: entry i answers for kFlags[i]. A
  // reordering would change what callers read, and a new flag needs the loop's 13 and the record's
  // array to grow with it.
  static const uint32_t kFlags[13] = {
      RZ_RTF_HEADERFOOTER,       RZ_RTF_WORDWRAP,     RZ_RTF_RETURNSVISIBLE,         RZ_RTF_SPACESVISIBLE,
      RZ_RTF_TABSVISIBLE,        RZ_RTF_INPUTFIELDSVISIBLE, RZ_RTF_PICTUREFRAME,   RZ_RTF_INPUTFIELDNAMESVISIBLE,
      RZ_RTF_POPMENU,            RZ_RTF_TOOLBAR,      RZ_RTF_TABBAR,                 RZ_RTF_RULERBAR,
      RZ_RTF_DISPLAYONLY};
  r->richtext_detail_text = rt->detail_text;
  r->richtext_header_text = rt->header_text;
  r->richtext_footer_text = rt->footer_text;
  for (int i = 0; i < 13; ++i) r->richtext_flags[i] = flag(rt->flags & kFlags[i]);
  r->richtext_units_per_inch = rt->units_scale;
  r->richtext_input_field_back_color = rt->input_field_back_color;
  r->richtext_back_color = rt->back_color;
  r->richtext_initial_file = rt->initial_file;
  richtext_entries(cursor, in, r);
}

}  // namespace

extern "C" {

KVEXPORT void KVAPI rzInfoRowscriber(rzInfoCursor* cursor, rzInfoRowscriberRecord* r) {
  memset(r, 0, sizeof *r);
  RZ_INSTANCE* in = cursor->instance;
  if (!in) return;
  r->timer_interval = in->timer_interval;
  r->color = in->background_color;
  r->rows_per_detail = in->rows_per_detail;
  r->pointer = text(in->pointer);
  r->units = in->units;
  r->style = in->presentation_style;
  // cut_copy writes no terminator: the limit of one byte less than the field and the clearing
  // above supply the NUL. A double-byte character that would not fit whole is dropped, so a limit
  // of 5 takes 4 bytes of three such characters.
  cut_copy(r->document_name, in->print.document_name, sizeof r->document_name - 1);
  r->print_orientation = in->print.orientation;
  r->print_margin_left = in->print.margin_left;
  r->print_margin_right = in->print.margin_right;
  r->print_margin_top = in->print.margin_top;
  r->print_margin_bottom = in->print.margin_bottom;
  r->print_columns_width = in->print.columns_width;
  r->print_columns = in->print.columns;
  r->print_paper_size = in->print.paper_size;
  r->print_paper_source = in->print.paper_source;
  r->print_prompt = flag(in->state2 & RZ_SF2_PRINT_PROMPT);
  r->print_buttons = flag(in->state3 & RZ_SF3_PRINT_BUTTONS);
  r->print_preview_buttons = flag(in->state3 & RZ_SF3_PRINT_PREVIEW_BUTTONS);
  if (const RZ_ROW_STORE* s = in->row_store) {
    r->ole_client_class = s->oleClientClass;
    r->ole_client_name = s->oleClientName;
  }
  r->grid_lines = static_cast<uint16_t>(in->grid_lines);
  r->row_resize = static_cast<uint16_t>(in->row_resize);
  r->grid_column_move = flag(in->state2 & RZ_SF2_GRID_COLUMNMOVE);
  r->selected_mouse = flag(in->state1 & RZ_SF1_SELECTED_MOUSE);
  r->htmlrz = flag(in->state3 & RZ_SF3_HTMLRZ);
  if (in->presentation_style == RZ_STYLE_LABEL) label_fields(r, in);
  html_fields(r, in);
  // Done for this style alone, as it can attach default settings to the instance; describing
  // another style leaves in->richtext as it was.
  if (in->presentation_style == RZ_STYLE_RICHTEXT) richtext_fields(cursor, r, in);
}

KVEXPORT RZ_ROW_STORE* KVAPI rzInfoTableExtract(rzInfoCursor* cursor) {
  // The instance's own store, not a copy; changes made through the pointer reach the instance.
  return cursor->instance ? cursor->instance->row_store : nullptr;
}

KVEXPORT const char* KVAPI rzInfoSparse(rzInfoCursor* cursor) {
  return cursor->instance ? cursor->instance->sparse_names : nullptr;
}

KVEXPORT int32_t KVAPI rzInfoGetRZWidth(HWND window) {
  const RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return 0;
  // With two or more print columns the width is that of the columns side by side: 3 columns of
  // 2000 give 6000 units. Otherwise it is the widest right edge. Either is in the instance's units
  // until the conversion below.
  const int32_t units = in->print.columns >= 2 ? in->print.columns_width * in->print.columns : in->widest_right_edge;
  return rzUnitsToPixelsX(in, units);
}

KVEXPORT int16_t KVAPI rzInfoProcessType(RZ_INSTANCE* instance) {
  return instance ? static_cast<int16_t>(instance->presentation_style) : 0;
}

// The first name given is kept: a later call with another name changes nothing. The last argument
// is not read.
KVEXPORT void KVAPI rzInfoSetTXRFileName(RZ_INSTANCE* instance, const WCHAR* file_name, int32_t) {
  if (!instance) return;
  RZ_NESTED_DEF_STORE* d = instance->report_document;
  if (!d) {
    d = static_cast<RZ_NESTED_DEF_STORE*>(kvstg_alc(instance->pool, sizeof(RZ_NESTED_DEF_STORE), instance->sub));
    if (!d) return;
    memset(d, 0, sizeof *d);
    // Attached before the name is copied, so the store is there even when file_name is null or the
    // copy fails; a later call can then still supply the name.
    instance->report_document = d;
  }
  if (d->file_name || !file_name) return;
  size_t n = 0;
  while (file_name[n]) ++n;
  // Counted in WCHARs with the terminator: a name of 2 characters takes 3 WCHARs, 6 bytes.
  auto* copy = static_cast<WCHAR*>(kvstg_alc(instance->pool, static_cast<DWORD>((n + 1) * sizeof(WCHAR)), instance->sub));
  if (!copy) return;
  memcpy(copy, file_name, (n + 1) * sizeof(WCHAR));
  d->file_name = copy;
}

}  // extern "C"
