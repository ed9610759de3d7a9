// The generation context: the htmlgen and htmltable options of the
// instance with their defaults, its script-file settings, the row range
// and sequence number of the page, and the tag writer that fits the
// browser.
#include <stdlib.h>
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzstatement.h"
#include "html/api/rzhtmlcontext.h"
#include "rows/api/rzrowstore.h"
#include "shgrwblk.h"

namespace {

// A boolean setting: a constant one as written (its cached answer is
// made only for the objects' attributes), else its value.
int32_t flag(RZ_INSTANCE* in, RZ_STATEMENT* s, int32_t absent) {
  if (!s) return absent;
  if (!s->tree && s->kind == RZX_STMT_BOOL) return reinterpret_cast<RZ_STMT_BOOL_T*>(s)->constant ? 1 : 0;
  return rzEvalAttrBool(in, s) ? 1 : 0;
}
// The absent value stands in for a missing statement only; a statement that is present gives
// whatever it evaluates to.
int32_t number(RZ_INSTANCE* in, RZ_STATEMENT* s, int32_t absent) { return s ? rzEvalAttrLong(in, s) : absent; }
char* text(RZ_INSTANCE* in, RZ_STATEMENT* s) { return s ? rzEvalAttrString(in, s) : nullptr; }

void read_script_files(RZ_HTML_CONTEXT* c, RZ_INSTANCE* in) {
  RZ_HTML_SCRIPT_FILES* f = in->html_script_files;
  if (!f) return;
  c->resource_base = text(in, f->resource_base);
  c->common_script = text(in, f->common);
  c->date_script = text(in, f->date);
  c->number_script = text(in, f->number);
  c->string_script = text(in, f->string);
  c->user_script = text(in, f->user);
}

void read_table_options(RZ_HTML_CONTEXT* c, RZ_INSTANCE* in) {
  auto* t = static_cast<RZ_HTMLTABLE*>(in->html_table);
  if (!t) return;
  c->no_wrap = flag(in, t->no_wrap, 0);
  // Needs htmlrz and grid_style already set. An htmlrz instance outside the grid and crosstab
  // styles keeps border at -1, even where the attribute is given.
  if (!c->htmlrz || c->grid_style) c->border = number(in, t->border, -1);
  c->cell_spacing = number(in, t->cell_spacing, -1);
  c->cell_padding = number(in, t->cell_padding, -1);
  c->width = number(in, t->width, -1);
}

// The defaults come first so that an instance without an htmlgen block still gets script, events,
// validation, computed fields and formatting. client_scriptable is not among them and stays 0.
void read_gen_options(RZ_HTML_CONTEXT* c, RZ_INSTANCE* in) {
  auto* g = static_cast<RZ_HTMLGEN*>(in->html_gen);
  c->generate_script = c->client_events = c->client_validation = 1;
  c->client_computed_fields = c->client_formatting = c->first_on_page = 1;
  if (!g) return;
  c->generate_script = flag(in, g->generate_javascript, 1);
  c->client_events = flag(in, g->client_events, 1);
  c->client_validation = flag(in, g->client_validation, 1);
  c->client_computed_fields = flag(in, g->client_computed_fields, 1);
  c->client_formatting = flag(in, g->client_formatting, 1);
  c->client_scriptable = flag(in, g->client_scriptable, 0);
  c->first_on_page = flag(in, g->first_on_page, 1);
  // The page size is evaluated once and kept with the settings; the first
  // row on the page is stored back as 0 when it is not set.
  if (g->rows_per_page == -1) g->rows_per_page = number(in, g->page_size, 0);
  // The value comes from the instance's own block, where -1 marks a size not yet evaluated, so a
  // later context on the same instance reuses the first result.
  c->page_size = g->rows_per_page;
  if (g->page_first_row == -1) g->page_first_row = 0;
  c->page_first_row = g->page_first_row;
  // A null name leaves the default in place, which is why the caller sets object_name before this
  // call.
  if (char* name = text(in, g->object_name)) c->object_name = name;
  c->self_link = g->self_link;
  c->browser = text(in, g->browser);
}

// The whole text must match, so "4" or "4.01" does not count as version 4.
bool html_version_4(RZ_INSTANCE* in) {
  auto* g = static_cast<RZ_HTMLGEN*>(in->html_gen);
  const char* version = g ? text(in, g->html_version) : nullptr;
  return version && strcasecmp(version, "4.0") == 0;
}

// The writer that fits the browser, on the general heap.
RZ_HTML_WRITER* make_writer(RZ_HTML_CONTEXT* c) {
  // Layers are tested before style sheets because both can be set at once, as for MSIE 4, and the
  // layer writer must win then.
  if (c->layers) {
    auto* w = static_cast<RZ_HTML_LAYER_WRITER*>(calloc(1, sizeof(RZ_HTML_LAYER_WRITER)));
    // The caller gets the address of the embedded base, and rzHtmlContextFree later passes that
    // same address to free. The base must therefore stay at the very start of both larger writer
    // types.
    if (w && rzHtmlLayerWriterInit(w, c->instance, c->object_name, c->msie, c->netscape, c->grid_style))
      return &w->style.base;
    free(w);
    return nullptr;
  }
  if (c->generate_css) {
    auto* w = static_cast<RZ_HTML_STYLE_WRITER*>(calloc(1, sizeof(RZ_HTML_STYLE_WRITER)));
    if (w && rzHtmlStyleWriterInit(w, c->instance, c->object_name, c->msie, c->netscape, c->grid_style))
      return &w->base;
    free(w);
    return nullptr;
  }
  auto* w = static_cast<RZ_HTML_WRITER*>(calloc(1, sizeof(RZ_HTML_WRITER)));
  if (w) rzHtmlWriterInit(w, c->msie, c->netscape, c->grid_style);
  return w;
}

}  // namespace

// Fills a context owned by the caller. The steps depend on each other: instance traits, then
// options, then browser detection, then the writer chosen from the result. On failure it returns
// null with the context's own resources released, but c itself is not freed.
extern "C" RZ_HTML_CONTEXT* rzHtmlContextInit(RZ_HTML_CONTEXT* c, RZ_INSTANCE* in) {
  memset(c, 0, sizeof *c);
  c->start_row = c->end_row = -1;
  // Minus one means not set, because 0 is a usable value for these measures.
  c->border = c->cell_spacing = c->cell_padding = c->width = -1;
  c->instance = in;
  c->positioned = 1;
  c->sequence = static_cast<int32_t>(sh_get_next_sequence_number());
  in->html_sequence = c->sequence;
  c->htmlrz = (in->state3 & RZ_SF3_HTMLRZ) ? 1 : 0;
  c->grid_style = in->presentation_style == RZ_STYLE_GRID || in->presentation_style == RZ_STYLE_CROSSTAB;

  read_script_files(c, in);
  // A failed dictionary is not fatal: rzHtmlNameSeen and rzHtmlNameAdd answer 0 for a null one.
  if (FAILED(CreateStringDictionary(&c->scripts))) c->scripts = nullptr;
  c->netscape_layers = flag(in, in->html_netscape_layers, 0);
  c->tab_index_base = number(in, in->html_tab_index_base, 0);
  read_table_options(c, in);

  const RZ_ROW_STORE* store = in->row_store;
  c->input_form = store && store->tabOrderCount >= 1 && !(in->state1 & RZ_SF1_PRINT_PREVIEW);

  c->object_name = const_cast<char*>("htmlrz");
  read_gen_options(c, in);
  auto* t = static_cast<RZ_HTMLTABLE*>(in->html_table);
  c->generate_css = t ? flag(in, t->generate_css, 0) : 0;
  c->layers = c->script_level4 = 0;

  // Runs after the options because a recognised version overrides them: MSIE 2 turns
  // generate_script off whatever the attribute says. It also reads browser and netscape_layers,
  // which must be set by now.
  rzHtmlDetectBrowser(c);
  // The html_version attribute counts only when detection named no browser.
  if (!c->msie && !c->netscape && !c->opera && html_version_4(in))
    c->script_level4 = c->generate_script = c->layers = c->generate_css = 1;
  // Tested here and not where input_form is set, since detection may have changed generate_script.
  if (c->htmlrz && !c->generate_script) c->input_form = 0;

  c->writer = make_writer(c);
  if (!c->writer) {
    rzHtmlContextFree(c);
    return nullptr;
  }
  c->writer->browser_version = c->browser_version;
  return c;
}

// Both pointers are nulled after release, so a second call does nothing.
extern "C" void rzHtmlContextFree(RZ_HTML_CONTEXT* c) {
  if (c->scripts) c->scripts->lpVtbl->Release(c->scripts);
  c->scripts = nullptr;
  if (c->writer) {
    rzHtmlWriterDestroy(c->writer);
    free(c->writer);
    c->writer = nullptr;
  }
}

// Presence is judged by the lookup's success alone. The item comes back with a reference that has
// to be released here.
extern "C" int rzHtmlNameSeen(IValueStringDictionary* names, const char* text) {
  if (!names || !text) return 0;
  IUnknown* item = nullptr;
  if (FAILED(names->lpVtbl->LookupText(names, text, &item))) return 0;
  if (item) item->lpVtbl->Release(item);
  return 1;
}

// The name is stored with an empty string as its value, since only the key matters to
// rzHtmlNameSeen. Both local references are released on every path, including when a later step of
// the chain fails.
extern "C" int rzHtmlNameAdd(IValueStringDictionary* names, const char* text) {
  if (!names || !text) return 0;
  IValueString* key = nullptr;
  IValueString* empty = nullptr;
  bool ok = SUCCEEDED(CreateString(text, &key)) && SUCCEEDED(CreateString("", &empty)) &&
            SUCCEEDED(names->lpVtbl->Add(names, key, reinterpret_cast<IUnknown*>(empty)));
  if (key) key->lpVtbl->Release(key);
  if (empty) empty->lpVtbl->Release(empty);
  return ok ? 1 : 0;
}
