// The finishing pass after the last entry: a crosstab's table takes its
// source names, group levels become positions, the deferred step runs, and
// the placeholders are compiled again now that every name of the object is
// known.
#include <string.h>

#include "core/api/rzcompile.h"
#include "core/api/rzentries.h"
#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "core/api/rzunits.h"
#include "kvstg.h"
#include "reader.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsort.h"

namespace {

// A crosstab presentation whose crosstab object is not crosstab-only
// names its table's columns by the object's source names, through the
// crosstab module's hook (none registered: the names stay as read).
void refresh_crosstab_sources(RZ_INSTANCE* in) {
  const RZ_COMPILE_HOOKS* hooks = rzLibrary()->compile_hooks;
  if (in->presentation_style != RZ_STYLE_CROSSTAB || !hooks || !hooks->refresh_crosstab_sources) return;
  for (RZ_OBJECT* o = in->foreground_band ? in->foreground_band->first_object : nullptr; o; o = o->next) {
    if (o->kind == RZ_OBJ_CROSSTAB && !reinterpret_cast<RZ_CROSSTAB_OBJ*>(o)->crosstab_only) {
      hooks->refresh_crosstab_sources(in);
      return;
    }
  }
}

void number_groups(RZ_INSTANCE* in) {
  uint16_t position = 0;
  for (RZ_GROUP* g = in->groups; g; g = g->next) {
    if (g->header) in->group_header_height += g->header->height;
    g->level = position++;
  }
}

// Compiles the placeholder's text again; true when it compiled, the new
// statement then standing in the placeholder's memory.
bool resolve(RZ_COMPILE_STATE* cs, RZ_PARSE_CONTEXT* pc, const RZ_DEFERRED* record) {
  RZ_STATEMENT* placeholder = record->statement;
  uint16_t kind = record->kind;
  bool constant = kind != RZX_NOT_BUILTIN && kind != RZX_STMT_NUM && kind != RZX_STMT_BOOL;
  char message[RZ_COMPILE_ERROR_SIZE];
  pc->text = placeholder->source;
  RZ_STATEMENT* s = rzParseStatement(pc, kind, constant, message);
  pc->text = nullptr;
  if (!s) return false;
  // The placeholder's block is as large as a default statement: a larger
  // statement (a long list) cannot take its place and stays unresolved.
  uint32_t size = rzExprNodeSize(s);
  if (size > RZ_DEFAULT_STATEMENT_SIZE) {
    rzExprFree(cs->instance, s);
    return false;
  }
  if (kind == RZX_STMT_INT)
    reinterpret_cast<RZ_STMT_INT_T*>(s)->unit_kind = reinterpret_cast<RZ_STMT_INT_T*>(placeholder)->unit_kind;
  kvstg_fee(cs->pool, placeholder->source);
  memcpy(placeholder, s, size);
  kvstg_fee(cs->pool, s);
  return true;
}

// Passes over the deferred list while a pass resolves something; what is
// left stays a placeholder with its text as read.
void resolve_placeholders(RZ_COMPILE_STATE* cs) {
  RZ_PARSE_CONTEXT* pc = rzCompileParseContext(cs);
  if (!pc || !cs->deferred) return;
  DWORD before;
  do {
    before = shlist_get_count(cs->deferred);
    void* item = shlist_get_first(cs->deferred);
    while (item) {
      if (resolve(cs, pc, static_cast<RZ_DEFERRED*>(item))) {
        shlist_remove(cs->deferred);
        kvstg_fee(cs->pool, item);
        item = shlist_get_curr(cs->deferred);
      } else {
        item = shlist_get_next(cs->deferred);
      }
    }
  } while (shlist_get_count(cs->deferred) != before && shlist_get_count(cs->deferred) != 0);
}

// The head's OLE client texts go with the table's row store.
void keep_ole_client(RZ_COMPILE_STATE* cs) {
  RZ_ROW_STORE* store = cs->instance->row_store;
  if (store && cs->ole_client_class)
    store->oleClientClass = kvstg_strdup(cs->pool, cs->ole_client_class->text, cs->instance->sub);
  if (store && cs->ole_client_name)
    store->oleClientName = kvstg_strdup(cs->pool, cs->ole_client_name->text, cs->instance->sub);
  rzTokenRelease(cs->ole_client_class);
  rzTokenRelease(cs->ole_client_name);
  cs->ole_client_class = nullptr;
  cs->ole_client_name = nullptr;
}

// A sort text as its entry read it, one unresolved key holding it, becomes
// the sort keys; a text that does not parse stays as read. Reading the
// syntax changes no definition: the changed flag stays as it was.
void parse_sort_text(RZ_COMPILE_STATE* cs, RZ_SORT_KEYS** slot) {
  RZ_SORT_KEYS* keys = *slot;
  if (!keys || keys->count != 1 || !keys->keys[0].statement) return;
  RZ_STATEMENT* kept = keys->keys[0].statement;
  if (!(kept->flags & RZ_STMTF_UNRESOLVED)) return;
  RZ_PARSE_CONTEXT* pc = rzCompileParseContext(cs);
  if (!pc) return;
  RZ_INSTANCE* in = cs->instance;
  const uint32_t changed = in->state1 & RZ_SF1_CHANGED;
  rzSortParse(in, pc, kept->source ? kept->source : "", slot, 1);
  in->state1 = (in->state1 & ~RZ_SF1_CHANGED) | changed;
}

// Every group's sort text, and its sort keys and by-expressions bound to
// the instance: a group sorted by its own aggregates ("sum(x for group 1)
// D") reads them from the runs' results.
void finish_groups(RZ_COMPILE_STATE* cs) {
  RZ_INSTANCE* in = cs->instance;
  for (RZ_GROUP* g = in->groups; g; g = g->next) {
    parse_sort_text(cs, &g->sort_keys);
    if (RZ_SORT_KEYS* keys = g->sort_keys)
      for (uint16_t i = 0; i < keys->count; ++i)
        keys->keys[i].statement = static_cast<RZ_STATEMENT*>(rzBindExprIfAny(in, keys->keys[i].statement));
    for (uint16_t i = 0; i < g->by_count; ++i)
      g->by[i] = static_cast<RZ_STATEMENT*>(rzBindExprIfAny(in, g->by[i]));
  }
}

}  // namespace

// The grid column table is built at the end of rzCompile.
extern "C" uint16_t rzCompileFinish(RZ_COMPILE_STATE* cs) {
  RZ_INSTANCE* in = cs->instance;
  refresh_crosstab_sources(in);
  number_groups(in);
  rzCompileDeferred(cs);
  rzComputedColumnsToComputes(cs);
  resolve_placeholders(cs);
  rzRetypeComputes(cs);
  // A dynamic crosstab registers its objects once it has made them.
  bool dynamic = in->presentation_style == RZ_STYLE_CROSSTAB && (cs->crosstab_flags & RZ_CSF_CROSSTAB_DYNAMIC);
  if (!dynamic) rzBindBandObjects(in);
  finish_groups(cs);
  if (in->row_store) parse_sort_text(cs, &in->row_store->sortKeys);
  keep_ole_client(cs);
  if (in->presentation_style == RZ_STYLE_GRID || in->presentation_style == RZ_STYLE_CROSSTAB)
    rzScreenMetrics(in);
  return 0;
}
