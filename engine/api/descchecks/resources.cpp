// The names of the files and objects a stored definition refers to, for a
// design tool that gathers what an application needs: its bands' pictures,
// the definitions its drop-down children and nested reports show and the
// script functions its expressions call.
#include <string.h>

#include "core/api/rzeditstyle.h"
#include "core/api/rzentries.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "fjstr.h"
#include "kvrzentries.h"
#include "resources_local.h"
#include "rows/api/rzrowstore.h"
#include "windows.h"

namespace rzdescchecks {

namespace {

struct Walk {
  RZ_EXPR_COLLECTOR collector;
  // A copy of the first length bytes of the text with the suffix after it.
  void add(const char* text, size_t length, const char* suffix) {
    size_t extra = strlen(suffix);
    char* name = static_cast<char*>(kvstg_alc(collector.pool, static_cast<DWORD>(length + extra + 1), collector.sub));
    if (!name) return;
    memcpy(name, text, length);
    memcpy(name + length, suffix, extra + 1);
    if (!shlist_insert(collector.list, name)) kvstg_fee(collector.pool, name);
  }
  void add_definition(const char* name) {
    if (name && *name) add(name, strlen(name), ".rzo");
  }
  void add_calls(const RZ_STATEMENT* statement) {
    if (statement) rzCollectFunctionCalls(&collector, statement);
  }
  void add_calls(const RZ_SORT_KEYS* keys) {
    for (uint16_t k = 0; keys && k < keys->count; ++k) add_calls(keys->keys[k].statement);
  }
};

// A picture's file-name text up to its first tab: the part after it is
// the expression that chooses the file at run time.
void picture(Walk* w, const RZ_BITMAP_OBJ* bitmap) {
  const char* text = bitmap->file_name ? bitmap->file_name->source : nullptr;
  if (!text) return;
  const char* tab = fjstrchr(text, '\t');
  w->add(text, tab ? static_cast<size_t>(tab - text) : strlen(text), "");
}

void object(Walk* w, const RZ_OBJECT* o) {
  switch (o->kind) {
    case RZ_OBJ_BITMAP: picture(w, reinterpret_cast<const RZ_BITMAP_OBJ*>(o)); break;
    case RZ_OBJ_COLUMN: {
      const RZ_COLUMN_OBJ* column = reinterpret_cast<const RZ_COLUMN_OBJ*>(o);
      if ((column->edit_style & RZ_STYLE_CODE_MASK) == RZ_STYLE_DDRZ && column->style_record)
        w->add_definition(static_cast<const RZ_DDRZ*>(column->style_record)->name);
      break;
    }
    case RZ_OBJ_REPORT: w->add_definition(reinterpret_cast<const RZ_REPORT_OBJ*>(o)->data_object); break;
    case RZ_OBJ_COMPUTE: w->add_calls(reinterpret_cast<const RZ_COMPUTE_OBJ*>(o)->expression); break;
    default: break;
  }
}

void band(Walk* w, const RZ_BAND* b) {
  for (const RZ_OBJECT* o = b ? b->first_object : nullptr; o; o = o->next) object(w, o);
}

}  // namespace

void collect_resources(RZ_INSTANCE* in, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, SH_LIST* list) {
  Walk w{{pool, sub, list}};
  band(&w, in->background_band);
  for (const RZ_BAND* b = in->header_bands; b; b = b->next) band(&w, b);
  band(&w, in->footer_band);
  band(&w, in->detail_band);
  band(&w, in->summary_band);
  band(&w, in->foreground_band);
  for (const RZ_GROUP* g = in->groups; g; g = g->next) {
    band(&w, g->header);
    band(&w, g->trailer);
    for (uint16_t i = 0; i < g->by_count; ++i) w.add_calls(g->by[i]);
    w.add_calls(g->sort_keys);
  }
  const RZ_ROW_STORE* store = in->row_store;
  if (!store) return;
  for (int16_t c = 1; c < store->cellCount; ++c) {
    w.add_calls(store->column[c].validation.statement);
    w.add_calls(store->column[c].validationMsg.statement);
  }
  w.add_calls(store->filter);
  w.add_calls(store->sortKeys);
}

}  // namespace rzdescchecks

extern "C" KVEXPORT SH_LIST* KVAPI rzInfoResourceNames(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* library,
                                                       const char* entry) {
  if (!pool) return nullptr;
  SH_LIST* list = shlist_new(pool, sub);
  if (!list || !library || !entry) return list;
  WCHAR name[MAX_PATH];
  if (MultiByteToWideChar(CP_ACP, 0, entry, -1, name, MAX_PATH) <= 0) return list;
  // UNFINISHED: the definition loads without a session, so an expression
  // that calls a script function stays unparsed and the function is not
  // listed; waits on the interface being given the design tool's session.
  RZ_INSTANCE* in = rzLoadLibrary(&library, 1, name, nullptr);
  if (!in) return list;
  rzdescchecks::collect_resources(in, pool, sub, list);
  rzFree(in);
  return list;
}
