// TABLE(definition): the table of a live control replaced by a new one read
// by the compiler's table reader. Columns of the same name (any case) keep
// their objects; the objects of columns that went are released; the rows
// are emptied; the connection and its log-on texts move to the new table;
// every expression of every object is parsed again against the new columns.
#include <string.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "api/api/rzmodify.h"
#include "core/api/rzattrs.h"
#include "core/api/rzcompile.h"
#include "core/api/rztable.h"
#include "core/api/rzentries.h"
#include "core/api/rzexpr.h"
#include "core/api/rzobjects.h"
#include "core/api/rznup.h"
#include "core/api/rzparser.h"
#include "core/api/rzservices.h"
#include "core/api/rzshapes.h"
#include "kvcrt.h"
#include "present/api/rzchildwin.h"
#include "present/api/rzedit.h"
#include "present/api/rzlayout.h"
#include "present/api/rzlookup.h"
#include "present/api/rzpresent.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzsort.h"
#include "rows/api/rzspill.h"
#include "rows/api/rztrans.h"

namespace {

constexpr int kError = 1;

int has_kind(RZ_INSTANCE*, RZ_OBJECT* o, void*) {
  return o->kind == RZ_OBJ_GRAPH || o->kind == RZ_OBJ_OLE || o->kind == RZ_OBJ_CROSSTAB || o->kind == RZ_OBJ_REPORT;
}

// UNFINISHED: a table redefinition of a control whose rows other controls
// show (the sharing controls' row shapes), of a nested report or a control
// with nested reports (the children's rows and arguments), of a graph, OLE
// object or crosstab (their list statements and bound aggregate ranges:
// the crosstab and graph rebuilds, issues 78 and 80), or in the crosstab
// and rich-text presentations (the generated objects; the rich-text
// document's fields) waits for the rebuilds those need; such a TABLE fails
// and the table stays as it was.
bool refused(RZ_INSTANCE* in) {
  const RZ_ROW_STORE* s = in->row_store;
  const uint16_t style = in->presentation_style;
  // Query mode is left for the change and entered again: it must be free
  // to switch.
  const bool query_stuck = (in->state1 & RZ_SF1_QUERY_MODE) && !rzQueryCanChange(in);
  return !s || query_stuck || s->shareList || s->shareOwner || (in->state2 & (RZ_SF2_NESTED | RZ_SF2_HAS_NESTED)) ||
         style == RZ_STYLE_CROSSTAB || style == RZ_STYLE_RICHTEXT || rzForEachObject(in, nullptr, has_kind, 0);
}

// One aggregate list given up with its results: each entry by the
// aggregate it was computed for, then the aggregates and the list.
void free_aggregates(RZ_INSTANCE* in, RZ_AGGR_LIST** list, RZ_AGGR_RESULTS** results) {
  if (results && *results) rzAggrResultsFree(in, *list, *results);
  if (results) *results = nullptr;
  if (!*list) return;
  for (int16_t i = 0; i < (*list)->count; ++i) rzExprFree(in, (*list)->entries[i]);
  kvstg_fee(in->pool, *list);
  *list = nullptr;
}

// Every aggregate list of the control (the table's, the page's, the object
// ranges', each group's): their aggregates read the old columns. The rows
// are gone, and with them the groups' results they cached.
void free_all_aggregates(RZ_INSTANCE* in, RZ_ROW_STORE* old) {
  free_aggregates(in, &old->aggrList, &old->aggrResults);
  free_aggregates(in, &in->page_aggr_list, &in->page_aggr_results);
  free_aggregates(in, &in->object_aggr_list, &in->object_aggr_results);
  for (RZ_GROUP* g = in->groups; g; g = g->next) free_aggregates(in, &g->aggr_list, nullptr);
}

// A store given up: its column texts and statements (a store just read
// still holds its compute texts as texts), its code tables, texts and the
// record; the lists the reader built stay in the pool until it ends.
void free_store(RZ_MODIFY_CONTEXT* c, RZ_ROW_STORE* s, bool compute_as_text) {
  RZ_INSTANCE* in = c->target;
  RZ_ROW_STORE* kept = in->row_store;
  in->row_store = s;  // the frees below see the store they free
  for (int16_t k = 1; k < s->cellCount; ++k) {
    RZ_COLUMN& column = s->column[k];
    for (char* text : {column.name, column.dbName, column.initial, column.values})
      if (text) kvstg_fee(in->pool, text);
    if (column.codeTable) rzCodeTableFree(in, column.codeTable);
    if (compute_as_text && column.compute.text) kvstg_fee(in->pool, column.compute.text);
    else rzFreeAttrExpr(c, column.compute.statement);
    for (RZ_STATEMENT* statement : {column.validation.statement, column.validationMsg.statement})
      rzFreeAttrExpr(c, statement);
  }
  for (char** text : {&s->dbVendor, &s->dbLogid, &s->dbLogpass, &s->dbServer, &s->dbDatabase, &s->dbUserid,
                      &s->dbDatabasepass, &s->dbParm})
    rzStoreTextReplace(in, text, nullptr);
  for (char* text : {s->select, s->updateTable, s->language, s->sortSequence, s->dbErrorText, s->findText})
    if (text) kvstg_fee(in->pool, text);
  for (RZ_STATEMENT* statement : {s->filter, s->findExpression}) rzFreeAttrExpr(c, statement);
  if (s->tabOrder) kvstg_fee(in->pool, s->tabOrder);
  kvstg_fee(in->pool, s);
  in->row_store = kept;
}

// The connection goes with the table: the attached transaction and the
// eight log-on texts (a text the new store held is zeroed and freed).
void move_connection(RZ_INSTANCE* in, RZ_ROW_STORE* from, RZ_ROW_STORE* to) {
  to->transaction = from->transaction;
  from->transaction = nullptr;
  char** const source[] = {&from->dbVendor, &from->dbLogid, &from->dbLogpass, &from->dbServer,
                           &from->dbDatabase, &from->dbUserid, &from->dbDatabasepass, &from->dbParm};
  char** const target[] = {&to->dbVendor, &to->dbLogid, &to->dbLogpass, &to->dbServer,
                           &to->dbDatabase, &to->dbUserid, &to->dbDatabasepass, &to->dbParm};
  for (size_t i = 0; i < sizeof source / sizeof source[0]; ++i) {
    rzStoreTextReplace(in, target[i], nullptr);
    *target[i] = *source[i];
    *source[i] = nullptr;
  }
}

// The computed columns of the store; compiled, only those whose
// expression resolved.
int16_t count_computed(const RZ_ROW_STORE* s, bool compiled) {
  int16_t n = 0;
  for (int16_t k = 1; k < s->cellCount; ++k) {
    const RZ_STATEMENT* e = s->column[k].compute.statement;
    n += e && !(compiled && (e->flags & RZ_STMTF_UNRESOLVED));
  }
  return n;
}

// The new number of each old column: the new column of the same name, or 0.
std::vector<int16_t> match_columns(const RZ_ROW_STORE* from, RZ_ROW_STORE* to) {
  std::vector<int16_t> moved(from->cellCount, 0);
  for (int16_t k = 1; k < from->cellCount; ++k) {
    const char* name = from->column[k].name;
    for (int16_t n = 1; name && n < to->cellCount && !moved[k]; ++n)
      if (to->column[n].name && !_stricmp(to->column[n].name, name)) moved[k] = n;
    if (moved[k]) to->column[moved[k]].displayObject = from->column[k].displayObject;
  }
  return moved;
}

struct Walk {
  const std::vector<int16_t>* moved;
  std::vector<RZ_OBJECT*> dropped;
};

uint16_t* column_of(RZ_OBJECT* o) {
  if (o->kind == RZ_OBJ_COLUMN) return &reinterpret_cast<RZ_COLUMN_OBJ*>(o)->column;
  if (o->kind == RZ_OBJ_TABLEBLOB) return &reinterpret_cast<RZ_TABLEBLOB_OBJ*>(o)->column;
  return nullptr;
}

// Column and table-blob objects take their column's new number; those of
// a column that went are collected.
int renumber(RZ_INSTANCE*, RZ_OBJECT* o, void* argument) {
  auto* walk = static_cast<Walk*>(argument);
  uint16_t* column = column_of(o);
  if (!column) return 0;
  const int16_t n = *column < walk->moved->size() ? (*walk->moved)[*column] : 0;
  if (n) *column = static_cast<uint16_t>(n);
  else walk->dropped.push_back(o);
  return 0;
}

// In the grid presentation a dropped object takes the other objects of
// its grid column along: each object once.
void add_grid_column_objects(RZ_INSTANCE* in, std::vector<RZ_OBJECT*>& dropped) {
  const auto* table = static_cast<const RZ_GRID_COLUMNS*>(in->grid_columns);
  if (!table) return;
  const auto add = [&dropped](RZ_OBJECT* o) {
    if (o && std::find(dropped.begin(), dropped.end(), o) == dropped.end()) dropped.push_back(o);
  };
  const size_t columns_dropped = dropped.size();
  for (int16_t k = 0; k < table->column_count; ++k) {
    const RZ_GRID_COLUMN& entry = table->entries[k];
    if (std::find(dropped.begin(), dropped.begin() + columns_dropped, entry.object) ==
        dropped.begin() + columns_dropped)
      continue;
    for (void* o = entry.objects ? shlist_get_first(entry.objects) : nullptr; o; o = shlist_get_next(entry.objects))
      add(static_cast<RZ_OBJECT*>(o));
  }
}

void release(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object) {
  SH_HASH* hash = c->target->name_hash;
  if (hash && object->name && shhash_search(hash, object->name) == object) shhash_remove(hash);
  rzObjectFree(c, object);
}

// One statement parsed again from its text against the new columns: a
// constant reads no column and stays. A number keeps its unit kind, a
// format its value type. False when the text no longer parses (the old
// statement stays in the slot).
bool reparse(RZ_MODIFY_CONTEXT* c, RZ_COMPILE_STATE* cs, RZ_STATEMENT** slot, uint16_t kind) {
  RZ_STATEMENT* old = *slot;
  if (!old || !old->tree || !old->source) return true;
  RZ_STATEMENT* fresh = rzCompileStatementText(cs, old->source, kind);
  if (!fresh || (fresh->flags & RZ_STMTF_UNRESOLVED)) {
    rzFreeAttrExpr(c, fresh);
    return false;
  }
  if (fresh->kind == RZX_STMT_INT && old->kind == RZX_STMT_INT)
    reinterpret_cast<RZ_STMT_INT_T*>(fresh)->unit_kind = reinterpret_cast<RZ_STMT_INT_T*>(old)->unit_kind;
  if (fresh->kind == RZX_STMT_FORMAT && old->kind == RZX_STMT_FORMAT)
    reinterpret_cast<RZ_STMT_FORMAT_T*>(fresh)->value_type = reinterpret_cast<RZ_STMT_FORMAT_T*>(old)->value_type;
  rzFreeAttrExpr(c, old);
  *slot = fresh;
  return true;
}

struct Reparse {
  RZ_MODIFY_CONTEXT* c;
  RZ_COMPILE_STATE* cs;
  std::vector<RZ_OBJECT*> dropped;
};

void again(Reparse& r, std::initializer_list<RZ_STATEMENT**> slots) {
  for (RZ_STATEMENT** slot : slots)
    if (*slot) reparse(r.c, r.cs, slot, (*slot)->kind);
}

void again_font(Reparse& r, RZ_FONT* f) {
  if (f)
    again(r, {&f->charset, &f->face, &f->family, &f->height, &f->italic, &f->pitch, &f->strikethrough, &f->weight,
              &f->width, &f->underline, &f->orientation, &f->escapement});
}

void again_link(Reparse& r, RZ_HTML_LINK* link) {
  if (!link) return;
  again(r, {&link->link, &link->target});
  for (int16_t i = 0; i < link->arg_count; ++i) reparse(r.c, r.cs, &link->args[i].value, RZX_NOT_BUILTIN);
}

// Every statement of the object, kind by kind, with its expressions out of
// the re-evaluation lists meanwhile; a compute whose expression no longer
// parses is collected.
int reparse_object(RZ_INSTANCE* in, RZ_OBJECT* o, void* argument) {
  Reparse& r = *static_cast<Reparse*>(argument);
  rzObjectUnregisterExprs(in, o);
  again(r, {&o->visible, &o->tag, &o->pointer});
  switch (o->kind) {
    case RZ_OBJ_BITMAP: {
      auto* b = reinterpret_cast<RZ_BITMAP_OBJ*>(o);
      again(r, {&b->file_name, &b->x, &b->y, &b->height, &b->width, &b->stretch, &b->invert, &b->border,
                &b->transparent_color, &b->rotation, &b->page});
      again_link(r, b->html_link);
      break;
    }
    case RZ_OBJ_COLUMN: {
      auto* k = reinterpret_cast<RZ_COLUMN_OBJ*>(o);
      again_font(r, k->font);
      again(r, {&k->background.mode, &k->background.color, &k->color, &k->x, &k->y, &k->height, &k->width,
                &k->alignment, &k->border, &k->format, &k->protect, &k->value_is_html});
      again_link(r, k->html_link);
      // The format shows values of the column's type.
      if (k->format && k->format->kind == RZX_STMT_FORMAT && in->row_store && k->column < in->row_store->cellCount) {
        auto* format = reinterpret_cast<RZ_STMT_FORMAT_T*>(k->format);
        const uint8_t type = in->row_store->column[k->column].type;
        // A mask compiled for the old type is compiled again.
        if (format->value_type != type) format->dynamic = 1;
        format->value_type = type;
      }
      break;
    }
    case RZ_OBJ_COMPUTE: {
      auto* k = reinterpret_cast<RZ_COMPUTE_OBJ*>(o);
      again_font(r, k->font);
      again(r, {&k->background.mode, &k->background.color, &k->color, &k->x, &k->y, &k->height, &k->width,
                &k->format, &k->alignment, &k->border, &k->value_is_html});
      again_link(r, k->html_link);
      if (!reparse(r.c, r.cs, &k->expression, RZX_NOT_BUILTIN)) {
        r.dropped.push_back(o);
        return 0;
      }
      break;
    }
    case RZ_OBJ_ELLIPSE:
    case RZ_OBJ_RECTANGLE:
    case RZ_OBJ_ROUNDRECTANGLE: {
      auto* s = reinterpret_cast<RZ_SHAPE_OBJ*>(o);
      again(r, {&s->pen.style, &s->pen.width, &s->pen.color, &s->brush.hatch, &s->brush.color, &s->background.mode,
                &s->background.color, &s->x, &s->y, &s->height, &s->width, &s->ellipse_height, &s->ellipse_width});
      break;
    }
    case RZ_OBJ_LINE: {
      auto* l = reinterpret_cast<RZ_LINE_OBJ*>(o);
      again(r, {&l->background.mode, &l->background.color, &l->pen.style, &l->pen.width, &l->pen.color, &l->x1,
                &l->y1, &l->x2, &l->y2});
      break;
    }
    case RZ_OBJ_TEXT: {
      auto* t = reinterpret_cast<RZ_TEXT_OBJ*>(o);
      again_font(r, t->font);
      again(r, {&t->background.mode, &t->background.color, &t->color, &t->alignment, &t->border, &t->x, &t->y,
                &t->height, &t->width, &t->text, &t->value_is_html});
      again_link(r, t->html_link);
      break;
    }
    case RZ_OBJ_TABLEBLOB: {
      auto* t = reinterpret_cast<RZ_TABLEBLOB_OBJ*>(o);
      again(r, {&t->x, &t->y, &t->height, &t->width, &t->template_name, &t->ole_class, &t->client_name, &t->border});
      break;
    }
    case RZ_OBJ_BUTTON: {
      auto* b = reinterpret_cast<RZ_BUTTON_OBJ*>(o);
      again_font(r, b->font);
      again(r, {&b->background.mode, &b->background.color, &b->color, &b->action, &b->border, &b->vtextalign,
                &b->htextalign, &b->file_name, &b->x, &b->y, &b->height, &b->width, &b->text, &b->transparent_color,
                &b->rotation, &b->page});
      break;
    }
    case RZ_OBJ_GROUPBOX: {
      auto* g = reinterpret_cast<RZ_GROUPBOX_OBJ*>(o);
      again_font(r, g->font);
      again(r, {&g->background.mode, &g->background.color, &g->color, &g->border, &g->x, &g->y, &g->height,
                &g->width, &g->text});
      break;
    }
    default: break;
  }
  rzBindObjectExprs(in, o);
  rzObjectRegisterExprs(in, o);
  return 0;
}

// Each group's by-expressions (of any result) and sort keys parsed again
// against the new columns and bound: their aggregates go into the group
// lists afresh.
void reparse_groups(Reparse& r) {
  RZ_INSTANCE* in = r.c->target;
  const auto bind = [in](RZ_STATEMENT* s) { return static_cast<RZ_STATEMENT*>(rzBindExprIfAny(in, s)); };
  for (RZ_GROUP* g = in->groups; g; g = g->next) {
    for (uint16_t i = 0; i < g->by_count; ++i) {
      reparse(r.c, r.cs, &g->by[i], RZX_NOT_BUILTIN);
      g->by[i] = bind(g->by[i]);
    }
    if (RZ_SORT_KEYS* keys = g->sort_keys)
      for (uint16_t i = 0; i < keys->count; ++i) {
        RZ_STATEMENT** slot = &keys->keys[i].statement;
        if (*slot) reparse(r.c, r.cs, slot, (*slot)->kind);
        *slot = bind(*slot);
      }
  }
}

// The criteria of the old columns handed to the new columns of the same
// name in a table of the new shape; the old table (with the criteria rows
// it keeps) freed while the old store is the instance's. Null when the old
// store had none.
RZ_QUERY_CRITERIA* move_criteria(RZ_INSTANCE* in, RZ_ROW_STORE* old, RZ_ROW_STORE* fresh,
                                 const std::vector<int16_t>& moved) {
  RZ_QUERY_CRITERIA* from = old->criteria;
  if (!from) return nullptr;
  RZ_QUERY_CRITERIA* to = rzQueryCritAlloc(in, fresh);
  for (int16_t k = 1; to && k < old->cellCount; ++k)
    if (moved[k]) rzQueryCritMoveColumn(in, from, to, k, moved[k]);
  RZ_ROW_STORE* kept = in->row_store;
  in->row_store = old;
  rzQueryCritFree(in, from, old->cellCount);
  in->row_store = kept;
  return to;
}

// A column object that turns into the compute of its computed column
// keeps what a compute has.
int drop_column_only_parts(RZ_INSTANCE* in, RZ_OBJECT* o, void* argument) {
  const RZ_ROW_STORE* s = in->row_store;
  const uint16_t k = reinterpret_cast<RZ_COLUMN_OBJ*>(o)->column;
  if (k >= 1 && k < s->cellCount && s->column[k].compute.statement)
    rzColumnObjectFreeOwnParts(static_cast<RZ_MODIFY_CONTEXT*>(argument), o);
  return 0;
}

int holds_expression(RZ_INSTANCE*, RZ_OBJECT* o, void* expression) {
  return reinterpret_cast<RZ_COMPUTE_OBJ*>(o)->expression == expression;
}

// The computed columns of the new table become computes as a whole compile
// of the definition makes them: each column object showing one becomes a
// compute of its expression and the columns leave the table, the others
// moving up. An expression no object took is freed.
void computed_to_computes(RZ_MODIFY_CONTEXT* c, RZ_COMPILE_STATE* cs) {
  RZ_INSTANCE* in = c->target;
  RZ_ROW_STORE* s = in->row_store;
  std::vector<RZ_STATEMENT*> expressions;
  for (int16_t k = 1; k < s->cellCount; ++k)
    if (s->column[k].compute.statement) expressions.push_back(s->column[k].compute.statement);
  if (expressions.empty()) return;
  rzForEachObject(in, c, drop_column_only_parts, RZ_OBJ_COLUMN);
  rzComputedColumnsToComputes(cs);
  for (RZ_STATEMENT* e : expressions)
    if (!rzForEachObject(in, e, holds_expression, RZ_OBJ_COMPUTE)) rzFreeAttrExpr(c, e);
  rzTabListBuild(in);
}

}  // namespace

extern "C" int rzModifyTable(RZ_MODIFY_CONTEXT* c) {
  RZ_INSTANCE* in = c->target;
  if (!shtokenCheck(c->tokens, SH_TOKEN_LPAREN) || refused(in)) return kError;
  RZ_COMPILE_STATE* cs = rzModifyCompileState(c);
  if (!cs) return kError;
  RZ_ROW_STORE* old = in->row_store;
  RZ_PARSE_CONTEXT* old_context = in->parse_context;
  in->row_store = nullptr;
  cs->parse_context = nullptr;
  const uint16_t code = rzCompileTable(cs);
  RZ_ROW_STORE* fresh = in->row_store;
  bool read = !code && fresh && shtokenCheck(c->tokens, SH_TOKEN_RPAREN);
  // The compute expressions of the new columns compile against the new
  // table, or the definition fails.
  bool as_text = true;
  if (read && count_computed(fresh, false)) {
    const int16_t computed = count_computed(fresh, false);
    for (int16_t k = 1; k < fresh->cellCount; ++k) rzCompileColumnCompute(cs, &fresh->column[k]);
    as_text = false;
    read = count_computed(fresh, true) == computed;
  }
  if (!read) {
    // A reader that failed leaves what it read to the pool.
    if (fresh && !code) free_store(c, fresh, as_text);
    in->row_store = old;
    in->parse_context = cs->parse_context = c->parse_context = old_context;
    return kError;
  }
  // The table the new one replaces: no current cell, no rows, no
  // connection, no objects of its columns but those a new column of the
  // same name takes over.
  in->row_store = old;
  // The label copies share the statements of the detail band's objects:
  // they go now and are made again from the new objects.
  const bool labels = in->presentation_style == RZ_STYLE_LABEL;
  if (labels) rzBandTempObjectFree(in);
  // Out of query mode while the table changes (the data rows in the
  // buffers), in it again at the end.
  const bool query = (in->state1 & RZ_SF1_QUERY_MODE) != 0;
  if (query) rzQueryModeSet(in, 0);
  if (old->currentRow >= 0) rzEditShow(in, old->currentRow, -1, 0);
  rzResetAll(in, 0);
  free_all_aggregates(in, old);
  if (old->storageMode == RZ_STORAGE_DISK) rzSpillFileClose(old, in->pool);
  in->row_store = fresh;
  std::vector<int16_t> moved = match_columns(old, fresh);
  Walk walk{&moved, {}};
  rzForEachObject(in, &walk, renumber, 0);
  add_grid_column_objects(in, walk.dropped);
  in->row_store = old;
  for (RZ_OBJECT* o : walk.dropped) release(c, o);
  // The grid column table names objects that went: it is made again.
  if (in->grid_columns) c->grid_rebuild = 1;
  in->row_store = fresh;
  if (!as_text) {
    // The computed columns leave the table: the others' numbers again.
    computed_to_computes(c, cs);
    fresh = in->row_store;
    moved = match_columns(old, fresh);
  }
  RZ_QUERY_CRITERIA* criteria = move_criteria(in, old, fresh, moved);
  move_connection(in, old, fresh);
  fresh->rowShape = old->rowShape;
  fresh->largestItem = 512;
  for (int16_t k = 1; k < fresh->cellCount; ++k)
    if (fresh->column[k].length > fresh->largestItem) fresh->largestItem = fresh->column[k].length;
  if (fresh->storageMode == RZ_STORAGE_DISK) rzSpillFileOpen(fresh, in->pool, in->sub);
  free_store(c, old, false);
  rzInitParseContext(in);
  c->parse_context = cs->parse_context = in->parse_context;
  if (fresh->sortKeys && fresh->sortKeys->count == 1 && fresh->sortKeys->keys[0].statement) {
    const RZ_STATEMENT* text = fresh->sortKeys->keys[0].statement;
    rzSortParse(in, in->parse_context, text->source ? text->source : "", &fresh->sortKeys, 1);
  }
  // Every expression again against the new columns; the computes that no
  // longer parse go.
  Reparse again_all{c, cs, {}};
  reparse_groups(again_all);
  rzForEachObject(in, &again_all, reparse_object, 0);
  for (RZ_OBJECT* o : again_all.dropped) release(c, o);
  rzObjectIndexBuild(in);
  // The criteria rows made again in the new shape; query mode as it was.
  if (criteria) rzQueryCritRebuild(in, criteria);
  if (query) rzQueryModeSet(in, 1);
  if (labels) rzBuildLabelLayout(in);
  c->aggregates = 1;
  c->relayout = 1;
  rzVisibleRowsCompute(in);
  rzScrollBarsUpdate(in);
  if (in->window) InvalidateRect(in->window, nullptr, TRUE);
  return 0;
}
