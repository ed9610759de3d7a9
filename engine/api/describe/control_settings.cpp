// The control's stored settings as Describe answers them: display and
// behaviour, help, the label layout, HTML generation and the HTML table,
// and the table definition's texts, methods and update settings.
#include <stdio.h>
#include <string.h>

#include "core/api/rzwriter.h"
#include "describe_local.h"
#include "present/api/rzedit.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzrowstore.h"
#include "rzkeyword_tables.h"

namespace {

// The helpers below return 0 once a name is handled, kFailed when it is theirs but cannot be
// answered, and kNotMine when the next group should be tried. Zero must never mean "unknown name",
// or rzDescribeControlSetting would stop too early.
constexpr int kFailed = 1;
constexpr int kNotMine = -1;

// A stored text escaped, "?" (or the empty answer) when there is none.
int quoted_or(RZ_DESCRIBE_REQUEST* r, const char* text, const char* none) {
  // Only a null text takes this path, so an empty but present text is answered as empty. The
  // replacement is appended without escaping.
  if (!text) return rzDescribeAppend(r, none), 0;
  rzDescribeQuoted(r, text);
  return 0;
}

// A null text still counts as an answer: rzDescribeAppend is called with "", so the reply keeps an
// empty line for this name. Unset help.typeid.setsort and sparse followed by units=1 give "\n\n1".
int plain(RZ_DESCRIBE_REQUEST* r, const char* text) {
  rzDescribeAppend(r, text ? text : "");
  return 0;
}

int number(RZ_DESCRIBE_REQUEST* r, int32_t value) {
  rzDescribeNumber(r, value);
  return 0;
}

// The bool parameter lets callers pass a masked flag word directly: any nonzero result becomes
// true, whatever the bit's position.
int yes_no(RZ_DESCRIBE_REQUEST* r, bool on) {
  rzDescribeYesNo(r, on);
  return 0;
}

// Takes an untyped pointer, so whatever is passed must really be an RZ_STATEMENT or null. A null
// statement is a normal case and reads back as "?".
int expression(RZ_DESCRIBE_REQUEST* r, const void* statement) {
  rzDescribeAttrExpr(r, static_cast<const RZ_STATEMENT*>(statement));
  return 0;
}

int display(RZ_DESCRIBE_REQUEST* r, RZ_INSTANCE* in, uint16_t id) {
  switch (id) {
    case RZ_KW_HEAD_COLOR: return number(r, in->background_color);
    case RZ_KW_HEAD_UNITS: return number(r, in->units);
    case RZ_KW_HEAD_POINTER: return expression(r, in->pointer);
    case RZ_KW_HEAD_PROCESSING: return number(r, in->presentation_style);
    case RZ_KW_HEAD_TIMER_INTERVAL: return number(r, in->timer_interval);
    case RZ_KW_HEAD_ROWS_PER_DETAIL: return number(r, in->rows_per_detail);
    case RZ_KW_HEAD_ROW_RESIZE: return number(r, in->row_resize);
    // The low 16 bits are read as signed, so a stored 65535 answers -1.
    case RZ_KW_HEAD_HELP_COMMAND: return number(r, static_cast<int16_t>(in->help_command));
    case RZ_KW_HEAD_READONLY: return yes_no(r, in->state3 & RZ_SF3_READ_ONLY);
    case RZ_KW_HEAD_SHOWDEFINITION: return yes_no(r, in->state1 & RZ_SF1_SHOW_DEFINITION);
    case RZ_KW_HEAD_HTMLRZ: return yes_no(r, in->state3 & RZ_SF3_HTMLRZ);
    case RZ_KW_HEAD_NESTED: return yes_no(r, in->state2 & RZ_SF2_HAS_NESTED);
    case RZ_KW_HEAD_QUERYSORT:
      // Three answers are possible. "name" needs both bits; the sort bit alone gives "yes", and
      // without it the answer is "no" even if the by-name bit is set.
      if ((in->state2 & RZ_SF2_QUERY_SORT) && (in->state2 & RZ_SF2_QUERY_SORT_BY_NAME)) return plain(r, "name");
      return yes_no(r, in->state2 & RZ_SF2_QUERY_SORT);
    case RZ_KW_HEAD_MESSAGE_TITLE: return quoted_or(r, in->message_title, "?");
    case RZ_KW_HEAD_HELP_FILE: return plain(r, in->help_file);
    case RZ_KW_HEAD_SPARSE: return plain(r, in->sparse_names);
    case RZ_KW_HEAD_OLE_CLIENT_CLASS:
      return quoted_or(r, in->row_store ? in->row_store->oleClientClass : nullptr, "?");
    case RZ_KW_HEAD_OLE_CLIENT_NAME:
      return quoted_or(r, in->row_store ? in->row_store->oleClientName : nullptr, "?");
    default: break;
  }
  // The help topic names are answered by position: the id's distance from the first one indexes
  // help_topic. The ids in this range must therefore stay consecutive and in the array's order.
  if (id >= RZ_KW_HEAD_HELP_TYPEID && id <= RZ_KW_HEAD_HELP_TYPEID_SETSORTEXPR)
    return plain(r, in->help_topic[id - RZ_KW_HEAD_HELP_TYPEID]);
  return kNotMine;
}

int label(RZ_DESCRIBE_REQUEST* r, const RZ_LABEL_SETTINGS* l, uint16_t id) {
  switch (id) {
    case RZ_KW_HEAD_LABEL_WIDTH: return number(r, l->width);
    case RZ_KW_HEAD_LABEL_HEIGHT: return number(r, l->height);
    case RZ_KW_HEAD_LABEL_COLUMNS: return number(r, l->columns);
    case RZ_KW_HEAD_LABEL_COLUMNS_SPACING: return number(r, l->columns_spacing);
    case RZ_KW_HEAD_LABEL_ROWS: return number(r, l->rows);
    case RZ_KW_HEAD_LABEL_ROWS_SPACING: return number(r, l->rows_spacing);
    case RZ_KW_HEAD_LABEL_ELLIPSE_HEIGHT: return number(r, l->ellipse_height);
    case RZ_KW_HEAD_LABEL_ELLIPSE_WIDTH: return number(r, l->ellipse_width);
    case RZ_KW_HEAD_LABEL_SHEET: return yes_no(r, l->sheet);
    case RZ_KW_HEAD_LABEL_TOPDOWN: return yes_no(r, l->topdown);
    case RZ_KW_HEAD_LABEL_SHAPE:
      // Only two shapes are tested, so every other stored value answers "roundrectangle".
      return plain(r, l->shape == RZ_OBJ_RECTANGLE ? "rectangle" : l->shape == RZ_OBJ_ELLIPSE ? "oval" : "roundrectangle");
    case RZ_KW_HEAD_LABEL_NAME: return quoted_or(r, l->name, "?");
    default: return kNotMine;
  }
}

// The statement member of an htmlgen, script-file or htmltable setting;
// null for another name.
using GenSlot = RZ_STATEMENT* RZ_HTMLGEN::*;
using FileSlot = RZ_STATEMENT* RZ_HTML_SCRIPT_FILES::*;
using TableSlot = RZ_STATEMENT* RZ_HTMLTABLE::*;

// Returning a member pointer instead of a value keeps two cases apart: a null slot means the name
// belongs elsewhere, while a valid slot can still meet a missing record. A pointer to the first
// member does not compare equal to null, so the test in html() holds for every slot.
GenSlot htmlgen_slot(uint16_t id) {
  switch (id) {
    case RZ_KW_HEAD_HTMLGEN_BROWSER: return &RZ_HTMLGEN::browser;
    case RZ_KW_HEAD_HTMLGEN_CLIENTCOMPUTEDFIELDS: return &RZ_HTMLGEN::client_computed_fields;
    case RZ_KW_HEAD_HTMLGEN_CLIENTEVENTS: return &RZ_HTMLGEN::client_events;
    case RZ_KW_HEAD_HTMLGEN_CLIENTFORMATTING: return &RZ_HTMLGEN::client_formatting;
    case RZ_KW_HEAD_HTMLGEN_CLIENTSCRIPTABLE: return &RZ_HTMLGEN::client_scriptable;
    case RZ_KW_HEAD_HTMLGEN_CLIENTVALIDATION: return &RZ_HTMLGEN::client_validation;
    case RZ_KW_HEAD_HTMLGEN_FIRSTONPAGE: return &RZ_HTMLGEN::first_on_page;
    case RZ_KW_HEAD_HTMLGEN_GENERATEJAVASCRIPT: return &RZ_HTMLGEN::generate_javascript;
    case RZ_KW_HEAD_HTMLGEN_HTMLVERSION: return &RZ_HTMLGEN::html_version;
    case RZ_KW_HEAD_HTMLGEN_OBJECTNAME: return &RZ_HTMLGEN::object_name;
    case RZ_KW_HEAD_HTMLGEN_PAGESIZE: return &RZ_HTMLGEN::page_size;
    default: return nullptr;
  }
}

FileSlot script_file_slot(uint16_t id) {
  switch (id) {
    case RZ_KW_HEAD_HTMLGEN_RESOURCEBASE: return &RZ_HTML_SCRIPT_FILES::resource_base;
    case RZ_KW_HEAD_HTMLGEN_COMMONJSFILE: return &RZ_HTML_SCRIPT_FILES::common;
    case RZ_KW_HEAD_HTMLGEN_DATEJSFILE: return &RZ_HTML_SCRIPT_FILES::date;
    case RZ_KW_HEAD_HTMLGEN_NUMBERJSFILE: return &RZ_HTML_SCRIPT_FILES::number;
    case RZ_KW_HEAD_HTMLGEN_STRINGJSFILE: return &RZ_HTML_SCRIPT_FILES::string;
    case RZ_KW_HEAD_HTMLGEN_USERJSFILE: return &RZ_HTML_SCRIPT_FILES::user;
    default: return nullptr;
  }
}

TableSlot htmltable_slot(uint16_t id) {
  switch (id) {
    case RZ_KW_HEAD_HTMLTABLE_BORDER: return &RZ_HTMLTABLE::border;
    case RZ_KW_HEAD_HTMLTABLE_CELLPADDING: return &RZ_HTMLTABLE::cell_padding;
    case RZ_KW_HEAD_HTMLTABLE_CELLSPACING: return &RZ_HTMLTABLE::cell_spacing;
    case RZ_KW_HEAD_HTMLTABLE_GENERATECSS: return &RZ_HTMLTABLE::generate_css;
    case RZ_KW_HEAD_HTMLTABLE_NOWRAP: return &RZ_HTMLTABLE::no_wrap;
    case RZ_KW_HEAD_HTMLTABLE_WIDTH: return &RZ_HTMLTABLE::width;
    default: return nullptr;
  }
}

int html(RZ_DESCRIBE_REQUEST* r, RZ_INSTANCE* in, uint16_t id) {
  const auto* g = static_cast<const RZ_HTMLGEN*>(in->html_gen);
  // Without an htmlgen record the name is still claimed, and the null statement answers "?".
  if (GenSlot slot = htmlgen_slot(id)) return expression(r, g ? g->*slot : nullptr);
  // The link sits one level deeper than the other settings, in a self_link record that may be
  // missing by itself, so both pointers are checked.
  if (id == RZ_KW_HEAD_HTMLGEN_SELFLINK) return expression(r, g && g->self_link ? g->self_link->link : nullptr);
  if (id == RZ_KW_HEAD_HTMLGEN_SELFLINKARGS) {
    const char* args = g && g->self_link ? g->self_link->args_text : nullptr;
    // The arguments are kept as text, not as a statement, so the "?" for none has to be supplied
    // here; plain() would turn null into an empty answer.
    return plain(r, args ? args : "?");
  }
  if (FileSlot slot = script_file_slot(id))
    return expression(r, in->html_script_files ? in->html_script_files->*slot : nullptr);
  if (id == RZ_KW_HEAD_HTMLGEN_NETSCAPELAYERS) return expression(r, in->html_netscape_layers);
  if (id == RZ_KW_HEAD_HTMLGEN_TABINDEXBASE) return expression(r, in->html_tab_index_base);
  if (TableSlot slot = htmltable_slot(id)) {
    const auto* t = static_cast<const RZ_HTMLTABLE*>(in->html_table);
    // Unlike the htmlgen settings, a missing htmltable record fails the request. "?" is the answer
    // only when the record exists and the single setting is null.
    return t ? expression(r, t->*slot) : kFailed;
  }
  return kNotMine;
}

// A writer whose texts come from the request's pool.
RZ_SYNTAX_WRITER request_writer(RZ_DESCRIBE_REQUEST* r, RZ_INSTANCE* in) {
  // The braces zero every member not set below. Temporary and output texts share one pool, which
  // is why callers release the results with r->pool and not with the instance's pool.
  RZ_SYNTAX_WRITER w{};
  w.temp_pool = w.out_pool = r->pool;
  w.temp_sub = w.out_sub = r->sub;
  w.instance = in;
  return w;
}

// The method of a TABLE.<DELETE|INSERT|UPDATE>.<TYPE|METHOD|ARGUMENTS> id.
const RZ_METHOD* method_of(const RZ_ROW_STORE* s, uint16_t id) {
  if (!s || !s->methods) return nullptr;
  // The nine ids run in threes, one group each for delete, insert and update. An id 4 above the
  // first gives 4 / 3 = 1, the insert method, and in method() 4 % 3 = 1, its name. The id must
  // already be in range, as table() checks.
  const int m = (id - RZ_KW_HEAD_TABLE_DELETE_TYPE) / 3;
  return m == 0 ? s->methods->deleteMethod : m == 1 ? s->methods->insertMethod : s->methods->updateMethod;
}

int method(RZ_DESCRIBE_REQUEST* r, RZ_INSTANCE* in, uint16_t id) {
  const RZ_METHOD* m = method_of(in->row_store, id);
  switch ((id - RZ_KW_HEAD_TABLE_DELETE_TYPE) % 3) {
    case 0:
      // A missing method reads as type "SQL", though its name and arguments answer "!".
      if (!m || m->type == RZ_METHOD_SQL) return plain(r, "SQL");
      if (m->type == RZ_METHOD_PROCEDURE) return plain(r, "SP");
      return 0;
    case 1: {
      if (!m || !m->name) return plain(r, "!");
      char* quoted = rzSyntaxQuote(r->pool, r->sub, m->name);
      // Checked before anything is appended, so a failure leaves no half-written answer behind.
      if (!quoted) return kFailed;
      // The first append opens the answer and the raw ones continue it; a second rzDescribeAppend
      // would begin another answer. The name del_"t comes out as "del_~"t", with the outer quotes
      // included.
      rzDescribeAppend(r, "\"");
      rzDescribeAppendRaw(r, quoted);
      rzDescribeAppendRaw(r, "\"");
      kvstg_fee(r->pool, quoted);
      return 0;
    }
    default: {
      if (!m || !m->arguments) return plain(r, "!");
      RZ_SYNTAX_WRITER w = request_writer(r, in);
      char* args = rzDescribeUpdateArgs(&w, m->arguments);
      if (!args) return kFailed;
      rzDescribeAppend(r, args);
      kvstg_fee(r->pool, args);
      return 0;
    }
  }
}

// The select or procedure text with its argument references named, as
// one answer (escaped or plain); "!" when the table's data source is of
// another kind or has no text, "?" for an unbound table's select
// attribute.
int retrieve(RZ_DESCRIBE_REQUEST* r, RZ_INSTANCE* in, uint8_t kind, bool escaped) {
  const RZ_ROW_STORE* s = in->row_store;
  // This test has to precede the kind comparison, which would answer "!" for an unbound source
  // too.
  if (!escaped && s && s->sourceKind == RZ_SOURCE_UNBOUND) return plain(r, "?");
  if (!s || s->sourceKind != kind) return plain(r, "!");
  RZ_SYNTAX_WRITER w = request_writer(r, in);
  char* text = rzRetrieveText(&w, 0);
  if (!text) return plain(r, "!");
  // The escaped form turns exec "p1" into exec ~"p1~"; the other form appends the text as it
  // stands.
  if (escaped) rzDescribeQuoted(r, text);
  else rzDescribeAppendAt(r, text);
  kvstg_fee(r->pool, text);
  return 0;
}

// The sort keys as "name A, expression D"; "?" without keys.
int sort(RZ_DESCRIBE_REQUEST* r, RZ_INSTANCE* in) {
  const RZ_SORT_KEYS* keys = in->row_store ? in->row_store->sortKeys : nullptr;
  if (!keys || !keys->count) return plain(r, "?");
  RZ_SYNTAX_WRITER w = request_writer(r, in);
  rzWriterAppendSortKeys(&w, keys, "");
  rzDescribeAppend(r, w.text ? w.text : "");
  // The writer allocates its text from the request's pool and leaves its release to this function.
  if (w.text) kvstg_fee(r->pool, w.text);
  return 0;
}

int table(RZ_DESCRIBE_REQUEST* r, RZ_INSTANCE* in, uint16_t id, int32_t index) {
  const RZ_ROW_STORE* s = in->row_store;
  // Handled ahead of the switch because method() derives both the statement and the attribute from
  // the id's offset, which is meaningful only inside this range.
  if (id >= RZ_KW_HEAD_TABLE_DELETE_TYPE && id <= RZ_KW_HEAD_TABLE_UPDATE_ARGUMENTS) return method(r, in, id);
  switch (id) {
    case RZ_KW_HEAD_TABLE_CROSSTABDATA: {
      // An index outside the list has no entry to answer.
      const RZ_CROSSTAB_DATA* d = s ? s->crosstabData : nullptr;
      const char* text = d && index >= 0 && index < d->count ? d->text[index] : nullptr;
      return plain(r, text ? text : "?");
    }
    case RZ_KW_HEAD_TABLE_SELECT:
    case RZ_KW_HEAD_TABLE_SQLSELECT: return retrieve(r, in, RZ_SOURCE_SELECT, true);
    case RZ_KW_HEAD_TABLE_SELECT_ATTRIBUTE: return retrieve(r, in, RZ_SOURCE_SELECT, false);
    case RZ_KW_HEAD_TABLE_PROCEDURE: return retrieve(r, in, RZ_SOURCE_PROCEDURE, true);
    case RZ_KW_HEAD_TABLE_SORT: return sort(r, in);
    case RZ_KW_HEAD_TABLE_DATA_STORAGE:
      // "memory" is also the answer without a row store.
      return plain(r, s && s->storageMode == RZ_STORAGE_DISK ? "disk" : "memory");
    case RZ_KW_HEAD_TABLE_FILTER: return quoted_or(r, s && s->filter ? s->filter->source : nullptr, "?");
    case RZ_KW_HEAD_TABLE_LANGUAGE: return quoted_or(r, s ? s->language : nullptr, "?");
    case RZ_KW_HEAD_TABLE_UPDATETABLE:
      // An empty table name is mapped to null first, since quoted_or() gives "?" only for null.
      return quoted_or(r, s && s->updateTable && *s->updateTable ? s->updateTable : nullptr, "?");
    case RZ_KW_HEAD_TABLE_UPDATEKEYINPLACE: return yes_no(r, s && (s->flags & RZ_STORE_UPDATE_KEY_IN_PLACE));
    case RZ_KW_HEAD_TABLE_UPDATEWHERE: return number(r, s ? s->updateWhere : 0);
    case RZ_KW_HEAD_RETRIEVE_ASNEEDED: return yes_no(r, s && (s->flags & RZ_STORE_RETRIEVE_AS_NEEDED));
    case RZ_KW_HEAD_TABLE_ARGUMENTS: {
      const RZ_ARG_DEF_LIST* args = s ? s->argDefs : nullptr;
      if (!args) return plain(r, "?");
      // Indexed by the type's distance from RZ_ARG_STRING, so the words must keep the order of the
      // type constants.
      static const char* const kWords[] = {"string", "number", "datetime", "date", "time"};
      // Opens the answer even when the list has no entries, which then reads as empty, not "?".
      rzDescribeAppend(r, "");
      for (uint16_t k = 0; k < args->count; ++k) {
        const RZ_ARG_DEF& a = args->arg[k];
        // One line per argument, name and type parted by a tab. A number list ids followed by a
        // string x gives "ids\tnumberlist\nx\tstring".
        if (k) rzDescribeAppendRaw(r, "\n");
        rzDescribeAppendRaw(r, a.name ? a.name : "");
        rzDescribeAppendRaw(r, "\t");
        // Keeps the index within kWords; a type outside the range leaves the part after the tab
        // empty.
        if (a.type >= RZ_ARG_STRING && a.type <= RZ_ARG_TIME) {
          rzDescribeAppendRaw(r, kWords[a.type - RZ_ARG_STRING]);
          if (a.list) rzDescribeAppendRaw(r, "list");
        }
      }
      return 0;
    }
    default: return kNotMine;
  }
}

}  // namespace

// Asks the groups in turn until one claims the id. A failure also ends the search, since only
// kNotMine moves on, and kNotMine reaches the caller when no group knows the name. Only the table
// group uses index, for the crosstab data.
int rzDescribeControlSetting(RZ_DESCRIBE_REQUEST* r, RZ_INSTANCE* in, uint16_t id, int32_t index) {
  int answered = display(r, in, id);
  if (answered == kNotMine) answered = label(r, &in->label, id);
  if (answered == kNotMine) answered = html(r, in, id);
  if (answered == kNotMine) answered = table(r, in, id, index);
  return answered;
}
