// The second half of the control's attributes: help, the label layout,
// the rich-text options, HTML generation, the table, its storage and
// update settings, query mode, the crosstab data and the OLE client
// names. The read-only attributes (ATTRIBUTES, COLUMN.COUNT, SYNTAX ...)
// have no setter and fail.
#include <string.h>

#include <initializer_list>
#include <string>

#include "api/api/rzrichtext.h"
#include "core/api/rzcompile.h"
#include "core/api/rzcrosstab.h"
#include "core/api/rzentries.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzkeyword.h"
#include "core/api/rzobjects.h"
#include "core/api/rzparser.h"
#include "core/api/rztable.h"
#include "kvcrt.h"
#include "kvrzrte.h"
#include "modify_local.h"
#include "persist/api/rzcrosstabmodify.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzfilter.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsort.h"
#include "rows/api/rzspill.h"
#include "rzkeyword_tables.h"

namespace {

// Applies one attribute of a control per call, chosen by a numeric keyword id.
// rzModifyRowscriberMore routes the id by range to a handler, which reads the value from the
// command's tokens through the context, stores it in the target instance and returns 0 or kError.
// Several handlers also write to the crosstab when the context names one beside the target. A new
// text or expression is read before the old one is released. The need for a new layout travels
// back through the relayout flag or through marks in the context, and redefining a crosstab moves
// the context to the new design for the commands after it.
constexpr int kError = 1;
// Label numbers are cast to int16_t, whose top is 32767, so the limit has to stay below that. A
// width of 40000 is over it and ignored; cast unchecked it would become -25536.
constexpr int32_t kLabelMax = 32000;
// The crosstab data table counts its texts in 16 bits.
constexpr int32_t kCrosstabDataMax = 32766;

// Used in two ways by the query commands: as part of the refusal test, and to choose what a nested
// instance reports in the relayout flag.
bool nested_child(const RZ_INSTANCE* in) { return (in->state2 & RZ_SF2_NESTED) != 0; }

// ----- help ---------------------------------------------------------------

int help(RZ_MODIFY_CONTEXT* c, uint16_t id) {
  RZ_INSTANCE* in = c->target;
  // The command is a plain number, stored by value in both instances; the file and the topics
  // below are texts, which need an owner each.
  if (id == RZ_KW_HEAD_HELP_COMMAND) {
    int32_t value;
    if (!rzModifyReadInteger(c, &value)) return kError;
    in->help_command = value;
    if (c->crosstab) c->crosstab->help_command = value;
    return 0;
  }
  char* text = rzModifyReadText(c);
  if (!text) return kError;
  // A topic's place is its id's distance from HELP_TYPEID, so those ids must run without a gap in
  // the order of help_topic: typeid itself is entry 0, typeid.saveas entry 4.
  char** slot = id == RZ_KW_HEAD_HELP_FILE ? &in->help_file : &in->help_topic[id - RZ_KW_HEAD_HELP_TYPEID];
  if (c->crosstab) {
    RZ_INSTANCE* x = c->crosstab;
    char** twin = id == RZ_KW_HEAD_HELP_FILE ? &x->help_file : &x->help_topic[id - RZ_KW_HEAD_HELP_TYPEID];
    rzModifyReplaceText(x, twin, rzModifyCopy(x, text));
  }
  // The text read belongs to the target's pool and ends in the target's slot, which is why it is
  // not freed here. The crosstab was given its own copy first.
  rzModifyReplaceText(in, slot, text);
  return 0;
}

// ----- label layout -------------------------------------------------------

int label(RZ_MODIFY_CONTEXT* c, uint16_t id) {
  RZ_LABEL_SETTINGS* l = &c->target->label;
  // Set before the value is read, so an ignored number or an unknown shape asks for the rebuild as
  // well.
  c->label_rebuild = 1;
  switch (id) {
    case RZ_KW_HEAD_LABEL_NAME:
      rzModifyReplaceText(c->target, &l->name, rzModifyReadText(c));
      return 0;
    case RZ_KW_HEAD_LABEL_TOPDOWN:
    case RZ_KW_HEAD_LABEL_SHEET: {
      const int on = rzModifyReadBoolean(c);
      // Stricter than the numbers below: a value that is no boolean fails the command, so sheet=2
      // is refused while width=40000 passes without effect.
      if (on < 0) return kError;
      (id == RZ_KW_HEAD_LABEL_TOPDOWN ? l->topdown : l->sheet) = static_cast<int16_t>(on);
      return 0;
    }
    case RZ_KW_HEAD_LABEL_SHAPE: {
      char word[32];
      // A missing word and an unknown one, such as star, both leave the shape as it was and count
      // as success. The comparison ignores case, so RoundRectangle is accepted.
      if (!rzModifyReadWord(c, word, sizeof word)) return 0;
      if (!_stricmp(word, "rectangle")) l->shape = RZ_OBJ_RECTANGLE;
      else if (!_stricmp(word, "ellipse") || !_stricmp(word, "oval")) l->shape = RZ_OBJ_ELLIPSE;
      else if (!_stricmp(word, "roundrectangle")) l->shape = RZ_OBJ_ROUNDRECTANGLE;
      return 0;
    }
    default:
      break;
  }
  // A number that cannot be read or lies outside the range is ignored.
  int32_t value;
  if (!rzModifyReadInteger(c, &value) || value < 0 || value > kLabelMax) return 0;
  const int16_t v = static_cast<int16_t>(value);
  switch (id) {
    case RZ_KW_HEAD_LABEL_WIDTH: l->width = v; break;
    case RZ_KW_HEAD_LABEL_HEIGHT: l->height = v; break;
    case RZ_KW_HEAD_LABEL_COLUMNS: l->columns = v; break;
    case RZ_KW_HEAD_LABEL_COLUMNS_SPACING: l->columns_spacing = v; break;
    case RZ_KW_HEAD_LABEL_ROWS: l->rows = v; break;
    case RZ_KW_HEAD_LABEL_ROWS_SPACING: l->rows_spacing = v; break;
    case RZ_KW_HEAD_LABEL_ELLIPSE_HEIGHT: l->ellipse_height = v; break;
    // Stands for the ellipse width. A label id added to the dispatcher's range without a case of
    // its own would land here and overwrite this field.
    default: l->ellipse_width = v; break;
  }
  return 0;
}

// ----- rich text ----------------------------------------------------------

// Outside a rich-text presentation the option is skipped without reading
// its value.
int richtext(RZ_MODIFY_CONTEXT* c, uint16_t id, int* relayout) {
  RZ_INSTANCE* in = c->target;
  // Comes before the presentation test, so the attribute fails in a rich-text control and in the
  // others alike.
  if (id == RZ_KW_HEAD_RICHTEXT_HEADERFOOTER) return kError;
  if (in->presentation_style != RZ_STYLE_RICHTEXT || id == RZ_KW_HEAD_RICHTEXT_INITIALFILE) return 0;
  const RZ_RICHTEXT_SETTING* setting = rzRichTextSetting(id);
  if (!setting) return kError;
  int32_t value;
  // The table entry decides how the value is read. An unreadable number is ignored with success,
  // whereas an unreadable boolean fails.
  if (setting->number) {
    if (!rzModifyReadInteger(c, &value)) return 0;
  } else if ((value = rzModifyReadBoolean(c)) < 0) {
    return kError;
  }
  // An editor that is already open takes the option at once, its code in wParam and the value in
  // lParam. Without a window the record below is what carries the setting.
  if (in->window) SendMessageA(in->window, RZRTE_MSG_SET_OPTION, setting->code, value);
  // The settings record follows: the syntax writer writes it and a new
  // editor starts from it.
  if (RZ_RICHTEXT_SETTINGS* rt = in->richtext) {
    // The two colours have fields of their own; the other options are one bit each in flags. A
    // further numeric option would need a branch here, or its value would shrink to a set or
    // cleared bit.
    if (id == RZ_KW_HEAD_RICHTEXT_BACKCOLOR)
      rt->back_color = value;
    else if (id == RZ_KW_HEAD_RICHTEXT_INPUTFIELDBACKCOLOR)
      rt->input_field_back_color = value;
    else if (value)
      rt->flags |= setting->flag;
    else
      rt->flags &= ~setting->flag;
  }
  *relayout = 1;
  return 0;
}

// ----- HTML generation ----------------------------------------------------

template <typename T>
T* record(RZ_INSTANCE* in, void** slot) {
  // The record is made on first use and found again later. Zeroing matters, because its null slots
  // tell which attributes were never set. When the allocation fails the slot stays null and the
  // callers turn the null result into kError.
  if (!*slot) {
    *slot = kvstg_alc(in->pool, sizeof(T), in->sub);
    if (*slot) memset(*slot, 0, sizeof(T));
  }
  return static_cast<T*>(*slot);
}

// Keeps html_slot from making the script files' record for other ids. A new script attribute needs
// a line here and a case in the switch there, whose default is the user file.
bool script_file(uint16_t id) {
  switch (id) {
    case RZ_KW_HEAD_HTMLGEN_RESOURCEBASE:
    case RZ_KW_HEAD_HTMLGEN_COMMONJSFILE:
    case RZ_KW_HEAD_HTMLGEN_DATEJSFILE:
    case RZ_KW_HEAD_HTMLGEN_NUMBERJSFILE:
    case RZ_KW_HEAD_HTMLGEN_STRINGJSFILE:
    case RZ_KW_HEAD_HTMLGEN_USERJSFILE:
      return true;
    default:
      return false;
  }
}

// The statement slot of an HTML attribute and its kind, or null.
RZ_STATEMENT** html_slot(RZ_INSTANCE* in, uint16_t id, uint16_t* kind) {
  *kind = RZX_STMT_BOOL;
  // The table attributes form an id range of their own. An id inside it that has no case gives
  // null, and the command fails.
  if (id >= RZ_KW_HEAD_HTMLTABLE_BORDER && id <= RZ_KW_HEAD_HTMLTABLE_WIDTH) {
    RZ_HTMLTABLE* t = record<RZ_HTMLTABLE>(in, &in->html_table);
    if (!t) return nullptr;
    // The kind must be settled before a slot is returned, since html() reads the value as that
    // type of statement. The booleans are therefore sorted out while kind still says BOOL.
    switch (id) {
      case RZ_KW_HEAD_HTMLTABLE_GENERATECSS: return &t->generate_css;
      case RZ_KW_HEAD_HTMLTABLE_NOWRAP: return &t->no_wrap;
      default: break;
    }
    *kind = RZX_STMT_INT;
    switch (id) {
      case RZ_KW_HEAD_HTMLTABLE_BORDER: return &t->border;
      case RZ_KW_HEAD_HTMLTABLE_CELLPADDING: return &t->cell_padding;
      case RZ_KW_HEAD_HTMLTABLE_CELLSPACING: return &t->cell_spacing;
      case RZ_KW_HEAD_HTMLTABLE_WIDTH: return &t->width;
      default: return nullptr;
    }
  }
  // Made for the remaining ids too, including those whose slot lies elsewhere, such as the tab
  // index base and the script files.
  RZ_HTMLGEN* g = record<RZ_HTMLGEN>(in, &in->html_gen);
  if (!g) return nullptr;
  switch (id) {
    case RZ_KW_HEAD_HTMLGEN_GENERATEJAVASCRIPT: return &g->generate_javascript;
    case RZ_KW_HEAD_HTMLGEN_CLIENTEVENTS: return &g->client_events;
    case RZ_KW_HEAD_HTMLGEN_CLIENTVALIDATION: return &g->client_validation;
    case RZ_KW_HEAD_HTMLGEN_CLIENTCOMPUTEDFIELDS: return &g->client_computed_fields;
    case RZ_KW_HEAD_HTMLGEN_CLIENTFORMATTING: return &g->client_formatting;
    case RZ_KW_HEAD_HTMLGEN_CLIENTSCRIPTABLE: return &g->client_scriptable;
    case RZ_KW_HEAD_HTMLGEN_FIRSTONPAGE: return &g->first_on_page;
    default: break;
  }
  *kind = RZX_STMT_INT;
  // From here the kind goes from INT to BOOL to STR as the tests run down. Moving a test across
  // one of those assignments would change how its value is read.
  if (id == RZ_KW_HEAD_HTMLGEN_PAGESIZE) return &g->page_size;
  if (id == RZ_KW_HEAD_HTMLGEN_TABINDEXBASE) return &in->html_tab_index_base;
  *kind = RZX_STMT_BOOL;
  if (id == RZ_KW_HEAD_HTMLGEN_NETSCAPELAYERS) return &in->html_netscape_layers;
  *kind = RZX_STMT_STR;
  // The script files' record is made with the first of them.
  if (script_file(id)) {
    auto* f = record<RZ_HTML_SCRIPT_FILES>(in, reinterpret_cast<void**>(&in->html_script_files));
    if (!f) return nullptr;
    switch (id) {
      case RZ_KW_HEAD_HTMLGEN_RESOURCEBASE: return &f->resource_base;
      case RZ_KW_HEAD_HTMLGEN_COMMONJSFILE: return &f->common;
      case RZ_KW_HEAD_HTMLGEN_DATEJSFILE: return &f->date;
      case RZ_KW_HEAD_HTMLGEN_NUMBERJSFILE: return &f->number;
      case RZ_KW_HEAD_HTMLGEN_STRINGJSFILE: return &f->string;
      default: return &f->user;
    }
  }
  if (id == RZ_KW_HEAD_HTMLGEN_SELFLINK) {
    // The self-link record, made with room for one argument as the
    // compiler makes it.
    if (!g->self_link) {
      // Zeroed at its full size, so arg_count is 0 although there is room for one argument, and
      // the link can be set before any arguments are.
      g->self_link = static_cast<RZ_HTML_LINK*>(kvstg_alc(in->pool, RZ_HTML_LINK_SIZE(1), in->sub));
      if (!g->self_link) return nullptr;
      memset(g->self_link, 0, RZ_HTML_LINK_SIZE(1));
    }
    return &g->self_link->link;
  }
  switch (id) {
    case RZ_KW_HEAD_HTMLGEN_OBJECTNAME: return &g->object_name;
    case RZ_KW_HEAD_HTMLGEN_BROWSER: return &g->browser;
    case RZ_KW_HEAD_HTMLGEN_HTMLVERSION: return &g->html_version;
    default: return nullptr;
  }
}

// The self link's argument pairs read from a new text, which the link
// keeps as written; the link is made when there is none yet.
int self_link_args(RZ_MODIFY_CONTEXT* c) {
  RZ_INSTANCE* in = c->target;
  RZ_HTMLGEN* g = record<RZ_HTMLGEN>(in, &in->html_gen);
  // No text is read when the record could not be made, so a single null test covers both failures.
  char* text = g ? rzModifyReadText(c) : nullptr;
  if (!text) return kError;
  uint16_t error = 0;
  RZ_HTML_LINK* link = rzModifyParseLinkArgs(c, &error, text, g->self_link);
  // Null means there is nothing to keep: the link held before stays in place and the text goes
  // back to the pool.
  if (!link) {
    kvstg_fee(in->pool, text);
    return kError;
  }
  g->self_link = link;
  rzModifyReplaceText(in, &link->args_text, text);
  // The returned link and the error are separate answers. With the error set the command fails,
  // although the link and its text have been stored.
  return error ? kError : 0;
}

int html(RZ_MODIFY_CONTEXT* c, uint16_t id) {
  RZ_INSTANCE* in = c->target;
  // The one HTML attribute kept as a state bit instead of a statement, so it needs neither record
  // nor slot.
  if (id == RZ_KW_HEAD_HTMLRZ) {
    const int on = rzModifyReadBoolean(c);
    if (on < 0) return kError;
    in->state3 = on ? in->state3 | RZ_SF3_HTMLRZ : in->state3 & ~RZ_SF3_HTMLRZ;
    return 0;
  }
  uint16_t kind;
  // Runs before the self-link arguments are split off. For that id it finds no case and returns
  // null, so the test for it has to stand ahead of the null check.
  RZ_STATEMENT** slot = html_slot(in, id, &kind);
  if (id == RZ_KW_HEAD_HTMLGEN_SELFLINKARGS) return self_link_args(c);
  if (!slot) return kError;
  uint16_t error;
  // The old statement is released once the new one is in hand. After userjsfile='u.js' the command
  // userjsfile=5 fails and u.js remains.
  RZ_STATEMENT* s = rzModifyReadAttrValue(c, kind, &error);
  if (!s) return kError;
  rzFreeAttrExpr(c, *slot);
  *slot = s;
  return 0;
}

// ----- table, storage and update -----------------------------------------

RZ_METHOD** method_slot(RZ_MODIFY_CONTEXT* c, uint16_t id, bool make) {
  RZ_ROW_STORE* s = c->target->row_store;
  if (!s) return nullptr;
  // With make false a store that has no methods yet answers null, so a name or an argument list
  // cannot bring the table of methods into being; the type command does that.
  if (!s->methods && make) s->methods = record<RZ_METHODS>(c->target, reinterpret_cast<void**>(&s->methods));
  if (!s->methods) return nullptr;
  // The ids run in threes for delete, insert and update. The insert arguments lie 5 after the
  // delete type: 5 / 3 = 1 picks insert, and in method() 5 % 3 = 2 picks the arguments.
  const int m = (id - RZ_KW_HEAD_TABLE_DELETE_TYPE) / 3;
  return m == 0 ? &s->methods->deleteMethod : m == 1 ? &s->methods->insertMethod : &s->methods->updateMethod;
}

int method(RZ_MODIFY_CONTEXT* c, uint16_t id) {
  const int part = (id - RZ_KW_HEAD_TABLE_DELETE_TYPE) % 3;  // 0 kind, 1 name, 2 arguments
  if (part == 0) {
    char word[16];
    const uint16_t kind = rzModifyReadWord(c, word, sizeof word)
                              ? rzKeywordLookup(word, rzMethodTypeKeywords, rzMethodTypeKeywordsCount)
                              : RZ_KEYWORD_NONE;
    // The slot is asked for after the word is known to be a method type, so an unknown type leaves
    // no empty table of methods behind.
    RZ_METHOD** slot = kind == RZ_KEYWORD_NONE ? nullptr : method_slot(c, id, true);
    if (!slot) return kError;
    // A second type command finds the existing record and changes its type alone; name and
    // arguments stay.
    RZ_METHOD* m = record<RZ_METHOD>(c->target, reinterpret_cast<void**>(slot));
    if (!m) return kError;
    m->type = kind;
    return 0;
  }
  RZ_METHOD** slot = method_slot(c, id, false);
  // The method record is packed as images store it: its words are read and
  // stored through locals.
  if (part == 2) {
    if (!slot || !*slot) return kError;
    RZ_METHOD_ARG_LIST* arguments = (*slot)->arguments;
    // The local starts as the held list. On failure it is left as it was, so the write back below
    // stores the same pointer again.
    const int result = rzModifyMethodArgs(c, &arguments);
    (*slot)->arguments = arguments;
    return result;
  }
  char* name = rzModifyReadText(c);
  // The name is read before the record is checked, so a refused name has to be given back to the
  // pool here.
  if (!name || !slot || !*slot) {
    kvstg_fee(c->target->pool, name);
    return kError;
  }
  char* held = (*slot)->name;
  rzModifyReplaceText(c->target, &held, name);
  (*slot)->name = held;
  return 0;
}

int storage(RZ_MODIFY_CONTEXT* c) {
  char word[16];
  RZ_ROW_STORE* s = c->target->row_store;
  // The store is tested first: without one the word stays unread.
  if (!s || !rzModifyReadWord(c, word, sizeof word)) return kError;
  const uint16_t mode = rzKeywordLookup(word, rzStorageKeywords, rzStorageKeywordsCount);
  if (mode == RZ_KEYWORD_NONE) return kError;
  // The lookup's result is passed on as the mode itself, so the values in the keyword table have
  // to be the storage mode constants.
  rzStorageModeSet(s, c->target->pool, c->target->sub, mode);
  return 0;
}

int table(RZ_MODIFY_CONTEXT* c, uint16_t id) {
  RZ_INSTANCE* in = c->target;
  RZ_ROW_STORE* s = in->row_store;
  switch (id) {
    case RZ_KW_HEAD_TABLE_FILTER:
    case RZ_KW_HEAD_TABLE_SORT:
    case RZ_KW_HEAD_TABLE_LANGUAGE:
    case RZ_KW_HEAD_TABLE_UPDATETABLE: {
      char* text = rzModifyReadText(c);
      // A missing text counts as success and leaves the setting alone, unlike in help() and
      // ole_client(), where it fails.
      if (!text) return 0;
      if (!s) {
        kvstg_fee(in->pool, text);
        return kError;
      }
      // The filter's and the sort's own results are not checked.
      if (id == RZ_KW_HEAD_TABLE_FILTER) rzSetFilter(in, text);
      else if (id == RZ_KW_HEAD_TABLE_SORT) rzSortParse(in, c->parse_context, text, &s->sortKeys, 1);
      // Ownership differs by attribute. Filter and sort are parsed from the text, which is then
      // freed here; the language and the update table hand the text over and must not free it.
      if (id == RZ_KW_HEAD_TABLE_FILTER || id == RZ_KW_HEAD_TABLE_SORT) kvstg_fee(in->pool, text);
      else rzModifyReplaceText(in, id == RZ_KW_HEAD_TABLE_LANGUAGE ? &s->language : &s->updateTable, text);
      return 0;
    }
    case RZ_KW_HEAD_TABLE_DATA_STORAGE: return storage(c);
    case RZ_KW_HEAD_TABLE_UPDATEWHERE: {
      // A mode that cannot be read or lies outside 0 to 2 is ignored.
      int32_t value;
      if (!s) return kError;
      if (rzModifyReadInteger(c, &value) && value >= 0 && value <= 2) s->updateWhere = static_cast<uint16_t>(value);
      return 0;
    }
    case RZ_KW_HEAD_TABLE_UPDATEKEYINPLACE: {
      const int on = rzModifyReadBoolean(c);
      if (on < 0 || !s) return kError;
      // The bit operations work in int, hence the cast back to the 16 bits of flags.
      s->flags = static_cast<uint16_t>(on ? s->flags | RZ_STORE_UPDATE_KEY_IN_PLACE : s->flags & ~RZ_STORE_UPDATE_KEY_IN_PLACE);
      return 0;
    }
    case RZ_KW_HEAD_RETRIEVE_ASNEEDED: {
      const int on = rzModifyReadBoolean(c);
      if (on < 0 || !s) return kError;
      if (on) {
        s->flags |= RZ_STORE_RETRIEVE_AS_NEEDED;
      } else {
        // A retrieval still pending is finished first.
        if (s->flags & RZ_STORE_NEED_PENDING) rzRetrieveMore(in, 1);
        // Cleared after the pending retrieval, so rzRetrieveMore still runs with the as-needed
        // flag set.
        s->flags &= static_cast<uint16_t>(~RZ_STORE_RETRIEVE_AS_NEEDED);
      }
      return 0;
    }
    default:
      break;
  }
  // method() works from the offset to the delete type, so the nine ids must stay adjacent and in
  // steps of three.
  if (id >= RZ_KW_HEAD_TABLE_DELETE_TYPE && id <= RZ_KW_HEAD_TABLE_UPDATE_ARGUMENTS) return method(c, id);
  if (id == RZ_KW_HEAD_TABLE_SELECT || id == RZ_KW_HEAD_TABLE_PROCEDURE)
    return rzModifyRetrieve(c, id == RZ_KW_HEAD_TABLE_SELECT ? RZ_SOURCE_SELECT : RZ_SOURCE_PROCEDURE);
  return kError;
}

// Releases what the entries own and then the list; the entries lie inside the list's block and are
// not freed one by one. Null is the normal case for a method that has had no arguments yet.
void free_method_args(RZ_MODIFY_CONTEXT* c, RZ_METHOD_ARG_LIST* list) {
  if (!list) return;
  for (uint16_t k = 0; k < list->count; ++k) {
    kvstg_fee(c->target->pool, list->arg[k].name);
    kvstg_fee(c->target->pool, list->arg[k].argName);
    rzFreeAttrExpr(c, list->arg[k].expression);
  }
  kvstg_fee(c->target->pool, list);
}

// Serves rzModifyRetrieve on both ways out: for the old references after a success, and for the
// newly collected ones after a failure.
void free_references(RZ_INSTANCE* in, RZ_ARG_REF_LIST* refs) {
  if (!refs) return;
  for (uint16_t k = 0; k < refs->count; ++k) kvstg_fee(in->pool, refs->ref[k].name);
  kvstg_fee(in->pool, refs);
}

// ----- query mode ---------------------------------------------------------

// Query mode and its criteria need a select and one row per detail; the
// label, crosstab, rich-text and style 3 presentations have none, and a
// control with nested reports only as a child not bound to a parent row.
bool query_refused(const RZ_INSTANCE* in, uint16_t id) {
  const uint16_t s = in->presentation_style;
  if (s == 3 || s == RZ_STYLE_CROSSTAB || s == RZ_STYLE_RICHTEXT) return true;
  // A label control refuses the mode and the sort row but may still have its criteria cleared.
  if (s == RZ_STYLE_LABEL && id != RZ_KW_HEAD_QUERYCLEAR) return true;
  // The sort command passes this test by. For the others a top-level control with nested reports
  // is refused; a nested child that has such reports itself is refused while it has a parent and
  // enter_count is above 0.
  if (id != RZ_KW_HEAD_QUERYSORT && (in->state2 & RZ_SF2_HAS_NESTED)) {
    const RZ_NESTED_CHILD* ctx = in->nested_child;
    if (!nested_child(in) || (ctx && ctx->parent && ctx->enter_count > 0)) return true;
  }
  if (in->rows_per_detail > 1) return true;
  // query() relies on this last test: it uses row_store afterwards without checking it again.
  return !in->row_store || in->row_store->sourceKind != RZ_SOURCE_SELECT;
}

bool in_query_mode(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_QUERY_MODE) != 0; }

int query(RZ_MODIFY_CONTEXT* c, uint16_t id, int* relayout) {
  RZ_INSTANCE* in = c->target;
  if (query_refused(in, id)) return kError;
  // What the relayout flag receives when the mode changes or the criteria are cleared: 1 for a
  // top-level control, 0 for a nested child.
  const int again = !nested_child(in);
  if (id == RZ_KW_HEAD_QUERYMODE) {
    const int on = rzModifyReadBoolean(c);
    if (on < 0) return kError;
    // Leaving and entering go through the same call with the same arguments, so a request that
    // matches the present state has to end here.
    if (on == in_query_mode(in)) return 0;
    if (!rzQueryModeSet(in, 1)) return kError;
    *relayout = again;
    return 0;
  }
  if (id == RZ_KW_HEAD_QUERYCLEAR) {
    // No is refused like an unreadable value, since clearing has no opposite.
    if (rzModifyReadBoolean(c) != 1) return kError;
    if (in->row_store->criteria) rzQueryClear(in, in->row_store->criteria, in->row_store->cellCount);
    *relayout = again;
    return 0;
  }
  char word[16];
  if (!rzModifyReadWord(c, word, sizeof word)) return kError;
  const bool by_name = !_stricmp(word, "name");
  // Gives 1 for name and yes, 0 for no and -1 for other words, which fail before any state
  // changes.
  const int on = by_name || !_stricmp(word, "yes") ? 1 : !_stricmp(word, "no") ? 0 : -1;
  if (on < 0) return kError;
  const bool sorting = (in->state2 & RZ_SF2_QUERY_SORT) != 0;
  // The sort row kept from before: on enters query mode with it.
  if (on && sorting && !in_query_mode(in)) {
    if (!rzQueryModeSet(in, 1)) return kError;
    *relayout = again;
  }
  // Compares with the state at entry. If the sort row was already there, the block above has
  // entered query mode with it and nothing is toggled here.
  if (on != sorting) {
    // Turning the sort row on outside query mode enters query mode.
    rzQuerySortSet(in);
    *relayout = 1;
  }
  // Written on each successful pass, so a plain yes after name drops the by-name bit, as no does.
  in->state2 = by_name ? in->state2 | RZ_SF2_QUERY_SORT_BY_NAME : in->state2 & ~RZ_SF2_QUERY_SORT_BY_NAME;
  return 0;
}

// ----- OLE client ---------------------------------------------------------

int ole_client(RZ_MODIFY_CONTEXT* c, uint16_t id) {
  RZ_ROW_STORE* s = c->target->row_store;
  char* text = rzModifyReadText(c);
  // The store is checked after the read, so the text must be released on this path too.
  if (!text || !s) {
    kvstg_fee(c->target->pool, text);
    return kError;
  }
  const bool name = id == RZ_KW_HEAD_OLE_CLIENT_NAME;
  // A crosstab without a row store is passed over, and the command still succeeds on the target.
  if (RZ_INSTANCE* x = c->crosstab; x && x->row_store)
    rzModifyReplaceText(x, name ? &x->row_store->oleClientName : &x->row_store->oleClientClass, rzModifyCopy(x, text));
  rzModifyReplaceText(c->target, name ? &s->oleClientName : &s->oleClientClass, text);
  return 0;
}

}  // namespace

// Puts a new select or procedure text in place so that a failure can be undone: the old references
// are set aside, new ones are collected from the text and checked, and the old text and references
// are dropped only after the check has passed.
extern "C" int rzModifyRetrieve(RZ_MODIFY_CONTEXT* c, uint8_t type) {
  RZ_INSTANCE* in = c->target;
  RZ_ROW_STORE* s = in->row_store;
  char* text = rzModifyReadText(c);
  if (!text || !s) {
    kvstg_fee(in->pool, text);
    return kError;
  }
  // The reference scan and check of the compiler need only its pool and
  // instance.
  RZ_COMPILE_STATE cs;
  memset(&cs, 0, sizeof cs);
  cs.pool = in->pool;
  cs.sub = in->sub;
  cs.instance = in;
  RZ_ARG_REF_LIST* old_refs = s->argRefs;
  // The scan starts from an empty list, so the check sees the references of the new text alone.
  s->argRefs = nullptr;
  char* scanned = rzCollectRetrieveArgRefs(&cs, s, text);
  // The scan gives back a text of its own, so the one read is released whether or not the scan
  // worked.
  kvstg_fee(in->pool, text);
  if (!scanned || !rzCheckRetrieveArgs(&cs, s)) {
    // Every reference must name an argument of the table: the old text and
    // references stay.
    kvstg_fee(in->pool, scanned);
    free_references(in, s->argRefs);
    s->argRefs = old_refs;
    return kError;
  }
  free_references(in, old_refs);
  // The field is released as a text under these two kinds alone. This has to be asked before
  // sourceKind takes the new type.
  if (s->sourceKind == RZ_SOURCE_SELECT || s->sourceKind == RZ_SOURCE_PROCEDURE) kvstg_fee(in->pool, s->select);
  s->select = scanned;
  s->sourceKind = type;
  return 0;
}

// The list is both input and output. On success the caller's old list is freed and replaced; on
// failure, also when there is no parse context, the pointer and what it refers to stay untouched.
extern "C" int rzModifyMethodArgs(RZ_MODIFY_CONTEXT* c, RZ_METHOD_ARG_LIST** list) {
  RZ_INSTANCE* in = c->target;
  // The compiler's argument reader over the command's own tokens; its
  // expressions compile against the control's columns.
  RZ_COMPILE_STATE cs;
  memset(&cs, 0, sizeof cs);
  cs.pool = in->pool;
  cs.sub = in->sub;
  cs.tokens = c->tokens;
  cs.instance = in;
  cs.parse_context = c->parse_context;
  RZ_METHOD_ARG_LIST* read = c->parse_context ? rzCompileProcedureArgs(&cs) : nullptr;
  if (!read) return kError;
  // Turns the column names of the new list into column numbers before it replaces the old one.
  rzResolveArgColumns(in->row_store, read);
  free_method_args(c, *list);
  *list = read;
  return 0;
}

namespace {

// The source names of the crosstab object, on the crosstab's own object
// too; the setter handles the change for the crosstab.
int source_names(RZ_MODIFY_CONTEXT* c) {
  auto* object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(c->target));
  // Tested before the read, so a control without a crosstab object fails with its value unread.
  if (!object) return kError;
  char* text = rzModifyReadText(c);
  if (!text) return kError;
  rzModifyReplaceText(c->target, &object->source_names, text);
  if (c->crosstab) {
    if (auto* own = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(c->crosstab)))
      rzModifyReplaceText(c->crosstab, &own->source_names, rzModifyCopy(c->crosstab, text));
  }
  c->crosstab_handled = 1;
  return 0;
}

// The crosstab the commands redefine: the control's own instance, also
// while they go to its model.
RZ_INSTANCE* crosstab_control(RZ_MODIFY_CONTEXT* c) { return c->crosstab ? c->crosstab : c->target; }

// A redefinition succeeded: later commands of the text act on the new
// design, the control stays the crosstab.
void follow(RZ_MODIFY_CONTEXT* c, RZ_INSTANCE* control, RZ_INSTANCE* design) {
  // Both fields move together. crosstab_control() then still finds the displayed control for a
  // second crosstab command, while other commands reach the design.
  c->crosstab = control;
  c->target = design;
  // Expressions in later commands compile with this context, so a design that has none is given
  // one now.
  if (!design->parse_context) rzInitParseContext(design);
  c->parse_context = design->parse_context;
}

// crosstab.columns, .rows or .values: the crosstab redefined as a dynamic
// one with the new list.
int crosstab_list(RZ_MODIFY_CONTEXT* c, uint16_t id) {
  char* read = rzModifyReadText(c);
  if (!read) return kError;
  // Copied out and returned to the pool before the redefinition, so no pool text is left to
  // release on either outcome.
  const std::string copy = read;
  kvstg_fee(c->target->pool, read);
  RZ_INSTANCE* control = crosstab_control(c);
  const char* text = copy.c_str();
  // One of the three lists is the new text and the other two are null; the id decides which.
  RZ_INSTANCE* design = rzCrosstabRedefine(control, id == RZ_KW_HEAD_CROSSTAB_COLUMNS ? text : nullptr,
                                           id == RZ_KW_HEAD_CROSSTAB_ROWS ? text : nullptr,
                                           id == RZ_KW_HEAD_CROSSTAB_VALUES ? text : nullptr);
  if (!design) return kError;
  follow(c, control, design);
  return 0;
}

// crosstab.dynamic or crosstab.ignorenew: only yes on a crosstab that is
// not dynamic yet, which is defined anew as a dynamic one.
int crosstab_dynamic(RZ_MODIFY_CONTEXT* c) {
  const int on = rzModifyReadBoolean(c);
  RZ_INSTANCE* control = crosstab_control(c);
  auto* object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(control));
  // The value is read before these tests. A control without a crosstab object and a crosstab that
  // is dynamic already both fail.
  if (on != 1 || !object || object->dynamic) return kError;
  RZ_INSTANCE* design = rzCrosstabRedefine(control, nullptr, nullptr, nullptr);
  if (!design) return kError;
  follow(c, control, design);
  return 0;
}

// crosstab.staticmode: whether commands and descriptions act on the
// displayed crosstab or on its design; no command of the text follows.
int crosstab_static_mode(RZ_MODIFY_CONTEXT* c) {
  const int on = rzModifyReadBoolean(c);
  if (on < 0) return kError;
  RZ_INSTANCE* control = c->crosstab;
  // crosstab_control() would fall back on a target that is no crosstab, so the target is taken
  // here only when it holds a crosstab definition.
  if (!control && c->target->crosstab_definition) control = c->target;
  if (!control) return kError;
  control->state2 = on ? control->state2 | RZ_SF2_CROSSTAB_STATIC_MODE : control->state2 & ~RZ_SF2_CROSSTAB_STATIC_MODE;
  c->crosstab_handled = 1;
  c->stop = 1;
  return 0;
}

}  // namespace

extern "C" int rzModifyCrosstabData(RZ_MODIFY_CONTEXT* c, int32_t index, int* relayout) {
  RZ_INSTANCE* in = c->target;
  RZ_ROW_STORE* s = in->row_store;
  // The top index 32766 makes a table of 32767 texts, the largest signed 16-bit count. The command
  // is also refused while a crosstab stands beside the target.
  if (c->crosstab || !s || index < 0 || index > kCrosstabDataMax) return kError;
  char* text = rzModifyReadText(c);
  // The result is the table to keep. Index 3 on an empty table gives four entries, the first three
  // null. The text read is released here on failure alone.
  RZ_CROSSTAB_DATA* data = rzCrosstabDataSet(in->pool, in->sub, s->crosstabData, index, text);
  if (!data) {
    kvstg_fee(in->pool, text);
    return kError;
  }
  s->crosstabData = data;
  *relayout = 1;
  return 0;
}

// The range tests depend on the order of the keyword ids: an id placed between two bounds goes to
// that handler, whether or not it has a case there. The relayout flag is passed to the rich-text
// and query handlers alone.
extern "C" int rzModifyRowscriberMore(RZ_MODIFY_CONTEXT* c, uint16_t id, int* relayout) {
  RZ_INSTANCE* in = c->target;
  if (id >= RZ_KW_HEAD_HELP_COMMAND && id <= RZ_KW_HEAD_HELP_TYPEID_SETSORTEXPR) return help(c, id);
  if (id >= RZ_KW_HEAD_LABEL_NAME && id <= RZ_KW_HEAD_LABEL_ELLIPSE_WIDTH) return label(c, id);
  if (id >= RZ_KW_HEAD_RICHTEXT_HEADERFOOTER && id <= RZ_KW_HEAD_RICHTEXT_TOOLBAR) return richtext(c, id, relayout);
  if (id >= RZ_KW_HEAD_HTMLRZ && id <= RZ_KW_HEAD_HTMLTABLE_WIDTH) return html(c, id);
  if (id >= RZ_KW_HEAD_QUERYCLEAR && id <= RZ_KW_HEAD_QUERYSORT) return query(c, id, relayout);
  if (id == RZ_KW_HEAD_OLE_CLIENT_CLASS || id == RZ_KW_HEAD_OLE_CLIENT_NAME) return ole_client(c, id);
  if (id == RZ_KW_HEAD_SHOWDEFINITION) {
    const int on = rzModifyReadBoolean(c);
    if (on < 0) return kError;
    // The crosstab may be null and is then skipped. The bit is set with or without a window; the
    // null rectangle marks the whole client area for repainting.
    for (RZ_INSTANCE* x : {in, c->crosstab}) {
      if (!x) continue;
      x->state1 = on ? x->state1 | RZ_SF1_SHOW_DEFINITION : x->state1 & ~RZ_SF1_SHOW_DEFINITION;
      if (x->window) InvalidateRect(x->window, nullptr, TRUE);
    }
    return 0;
  }
  // retrieve.asneeded lies outside the table range but is handled with it, because it too changes
  // the row store's flags.
  if ((id >= RZ_KW_HEAD_TABLE_DATA_STORAGE && id <= RZ_KW_HEAD_TABLE_UPDATEWHERE) || id == RZ_KW_HEAD_RETRIEVE_ASNEEDED)
    return table(c, id);
  switch (id) {
    case RZ_KW_HEAD_CROSSTAB_SOURCENAMES: return source_names(c);
    case RZ_KW_HEAD_CROSSTAB_COLUMNS:
    case RZ_KW_HEAD_CROSSTAB_ROWS:
    case RZ_KW_HEAD_CROSSTAB_VALUES: return crosstab_list(c, id);
    case RZ_KW_HEAD_CROSSTAB_DYNAMIC:
    case RZ_KW_HEAD_CROSSTAB_IGNORENEW: return crosstab_dynamic(c);
    case RZ_KW_HEAD_CROSSTAB_STATICMODE: return crosstab_static_mode(c);
    default: return kError;
  }
}
