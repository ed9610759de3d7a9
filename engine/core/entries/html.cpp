// The htmlgen(...) and htmltable(...) entries: the settings with which the
// object is rendered as an HTML page, each kept in one record of the
// instance; and their writers.
#include <string.h>

#include "entries_local.h"
#include "kvstg.h"
#include "rzkeyword_tables.h"

namespace {

constexpr uint16_t kGenIds = RZ_KW_HTMLGEN_FIRSTONPAGE + 1;
constexpr uint16_t kTableIds = RZ_KW_HTMLTABLE_WIDTH + 1;

// The statement kind of each htmlgen and htmltable word read as a slot.
uint16_t gen_kind(uint16_t id) {
  switch (id) {
    case RZ_KW_HTMLGEN_BROWSER:
    case RZ_KW_HTMLGEN_HTMLVERSION:
    case RZ_KW_HTMLGEN_OBJECTNAME:
    case RZ_KW_HTMLGEN_SELFLINK: return RZX_STMT_STR;
    case RZ_KW_HTMLGEN_PAGESIZE: return RZX_STMT_INT;
    default: return RZX_STMT_BOOL;
  }
}
uint16_t table_kind(uint16_t id) {
  return id == RZ_KW_HTMLTABLE_GENERATECSS || id == RZ_KW_HTMLTABLE_NOWRAP ? RZX_STMT_BOOL : RZX_STMT_INT;
}

// A settings record of the instance, made zeroed when it has none.
void* settings(RZ_COMPILE_STATE* cs, void** field, size_t size) {
  if (!*field) {
    RZ_INSTANCE* in = cs->instance;
    *field = kvstg_alc(cs->pool, size, in->sub);
    if (*field) memset(*field, 0, size);
  }
  return *field;
}

// The instance's expression-parse context serves the entry's slots.
void take_parse_context(RZ_COMPILE_STATE* cs) {
  if (!cs->parse_context) cs->parse_context = cs->instance->parse_context;
  rzCompileParseContext(cs);
}

// The attribute list up to its end: the slots by id, the one text (the
// word text_id) into text. False when the list fails.
bool read_list(RZ_COMPILE_STATE* cs, const RZ_KEYWORD* table, uint32_t count, uint16_t (*kind)(uint16_t),
               uint16_t text_id, RZ_STATEMENT** slots, char** text) {
  uint16_t id;
  for (;;) {
    int next = rzCompileAttribute(cs, table, count, &id);
    if (next <= 0) return next == 0;
    if (id == text_id) {
      if (rzEntryText(cs, text, true)) return false;
      continue;
    }
    uint16_t error = 0;
    slots[id] = rzCompileSlot(cs, &error, kind(id), RZ_UNIT_NONE);
    if (error) return false;
  }
}

}  // namespace

extern "C" uint16_t rzCompileHtmlGen(RZ_COMPILE_STATE* cs) {
  RZ_HTMLGEN* gen = static_cast<RZ_HTMLGEN*>(settings(cs, &cs->instance->html_gen, sizeof(RZ_HTMLGEN)));
  if (!gen) return 1;
  take_parse_context(cs);
  RZ_STATEMENT* s[kGenIds] = {};
  char* args = nullptr;
  if (!read_list(cs, rzHtmlGenKeywords, rzHtmlGenKeywordsCount, gen_kind, RZ_KW_HTMLGEN_SELFLINKARGS, s, &args)) {
    kvstg_fee(cs->pool, args);
    return 1;
  }
  RZ_HTML_LINK* link = nullptr;
  if (s[RZ_KW_HTMLGEN_SELFLINK] || args) {
    link = static_cast<RZ_HTML_LINK*>(kvstg_alc(cs->pool, RZ_HTML_LINK_SIZE(1), cs->instance->sub));
    if (!link) return 1;
    memset(link, 0, RZ_HTML_LINK_SIZE(1));
    link->link = s[RZ_KW_HTMLGEN_SELFLINK];
    link->args_text = args;
    uint16_t error = 0;
    if (args) link = rzCompileLinkArgs(cs, &error, args, link);
    if (error || !link) return 1;
  }
  // A second entry says everything again: what it leaves out is null.
  gen->generate_javascript = s[RZ_KW_HTMLGEN_GENERATEJAVASCRIPT];
  gen->client_events = s[RZ_KW_HTMLGEN_CLIENTEVENTS];
  gen->client_validation = s[RZ_KW_HTMLGEN_CLIENTVALIDATION];
  gen->client_computed_fields = s[RZ_KW_HTMLGEN_CLIENTCOMPUTEDFIELDS];
  gen->client_formatting = s[RZ_KW_HTMLGEN_CLIENTFORMATTING];
  gen->client_scriptable = s[RZ_KW_HTMLGEN_CLIENTSCRIPTABLE];
  gen->first_on_page = s[RZ_KW_HTMLGEN_FIRSTONPAGE];
  gen->page_size = s[RZ_KW_HTMLGEN_PAGESIZE];
  gen->self_link = link;
  gen->object_name = s[RZ_KW_HTMLGEN_OBJECTNAME];
  gen->browser = s[RZ_KW_HTMLGEN_BROWSER];
  gen->html_version = s[RZ_KW_HTMLGEN_HTMLVERSION];
  gen->page_first_row = -1;
  gen->rows_per_page = -1;
  return 0;
}

extern "C" uint16_t rzCompileHtmlTable(RZ_COMPILE_STATE* cs) {
  RZ_HTMLTABLE* table = static_cast<RZ_HTMLTABLE*>(settings(cs, &cs->instance->html_table, sizeof(RZ_HTMLTABLE)));
  if (!table) return 1;
  take_parse_context(cs);
  RZ_STATEMENT* s[kTableIds] = {};
  char* style_sheet = nullptr;
  if (!read_list(cs, rzHtmlTableKeywords, rzHtmlTableKeywordsCount, table_kind, RZ_KW_HTMLTABLE_STYLESHEET, s,
                 &style_sheet)) {
    kvstg_fee(cs->pool, style_sheet);
    return 1;
  }
  table->generate_css = s[RZ_KW_HTMLTABLE_GENERATECSS];
  table->no_wrap = s[RZ_KW_HTMLTABLE_NOWRAP];
  table->border = s[RZ_KW_HTMLTABLE_BORDER];
  table->cell_spacing = s[RZ_KW_HTMLTABLE_CELLSPACING];
  table->cell_padding = s[RZ_KW_HTMLTABLE_CELLPADDING];
  table->width = s[RZ_KW_HTMLTABLE_WIDTH];
  // As the head entry's texts: a style sheet given again replaces the one
  // before, which goes back to the pool.
  if (style_sheet) {
    kvstg_fee(cs->pool, table->style_sheet);
    table->style_sheet = style_sheet;
  }
  return 0;
}

extern "C" void rzWriteHtmlGen(RZ_SYNTAX_WRITER* w, const RZ_HTMLGEN* g) {
  if (!g) return;
  rzWriterAppend(w, "htmlgen(");
  rzEntryWriteAttrs(w, {{g->browser, "browser"},
                        {g->client_computed_fields, "clientComputedFields"},
                        {g->client_events, "clientEvents"},
                        {g->client_formatting, "clientFormatting"},
                        {g->client_scriptable, "clientScriptable"},
                        {g->client_validation, "clientValidation"},
                        {g->first_on_page, "firstOnPage"},
                        {g->generate_javascript, "generateJavaScript"},
                        {g->html_version, "htmlVersion"},
                        {g->object_name, "objectName"},
                        {g->page_size, "pageSize"}});
  if (const RZ_HTML_LINK* link = g->self_link) {
    rzWriteAttr(w, link->link, "selfLink");
    if (link->args_text) {
      rzWriterAppend(w, " selfLinkArgs=\"");
      rzWriterAppendQuoted(w, link->args_text);
      rzWriterAppend(w, "\" ");
    }
  }
  rzWriteEntryEnd(w);
}

extern "C" void rzWriteHtmlTable(RZ_SYNTAX_WRITER* w, const RZ_HTMLTABLE* t) {
  if (!t) return;
  rzWriterAppend(w, "htmltable(");
  rzEntryWriteAttrs(w, {{t->border, "border"},
                        {t->cell_padding, "cellPadding"},
                        {t->cell_spacing, "cellSpacing"},
                        {t->generate_css, "generateCSS"},
                        {t->no_wrap, "noWrap"},
                        {t->width, "width"}});
  if (t->style_sheet) {
    rzWriterAppend(w, " styleSheet=\"");
    rzWriterAppendQuoted(w, t->style_sheet);
    rzWriterAppend(w, "\" ");
  }
  rzWriteEntryEnd(w);
}
