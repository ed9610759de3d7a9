// What a regeneration of a crosstab leaves for the next one to clear:
// every object it generated (the crosstab objects stay) with the
// edit-style records of its columns, the statements
// and fonts clones share with their first-group clones (each freed once),
// the in-place edit controls of the columns and the aggregate registries.
#include <stdio.h>
#include <string.h>

#include "api/api/rzmodify.h"
#include "core/api/rzattrs.h"
#include "core/api/rzexpr.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "core/api/rztext.h"
#include "persist/api/rzcrosstabregen.h"
#include "present/api/rzedit.h"
#include "regen_local.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzrowrelease.h"
#include "rows/api/rzrowstore.h"
#include "shhash.h"

namespace {

// Clears in two phases, because several clones may point at one statement or font.
// rzCrosstabCleanupDynamic first walks the live objects and indexes by address what carries a
// shared mark. It then frees the objects band by band, the edit controls and the aggregate data,
// and last the indexed addresses. Collecting has to come first, since the addresses are read out
// of the objects. The index hangs on the crosstab record only while that call runs.
constexpr uint8_t kWhatExpression = 0;
constexpr uint8_t kWhatFont = 1;

typedef struct CLEANUP_ENTRY {
  char* key;
  void* address;
  // Decides how the address is released at the end: a statement goes through rzExprFree, a font
  // record goes back to the pool as a plain block.
  uint8_t what;
} CLEANUP_ENTRY;

void* KVAPI entry_key(void* item) { return static_cast<CLEANUP_ENTRY*>(item)->key; }

void add(RZ_CROSSTAB_DEF* record, void* address, uint8_t what) {
  char key[24];
  // The key is the address as decimal text, so address 4096 becomes "4096". A second clone holding
  // the same pointer yields the same key and is turned away by the search, which is what makes
  // each shared item freed once.
  snprintf(key, sizeof key, "%ld", static_cast<long>(reinterpret_cast<intptr_t>(address)));
  if (shhash_search(record->cleanupIndex, key)) return;
  auto* e = static_cast<CLEANUP_ENTRY*>(kvstg_alc(record->pool, sizeof(CLEANUP_ENTRY), record->subPool));
  if (!e) return;
  // The index reads the key through entry_key for as long as the entry lives, so the entry needs a
  // copy that outlasts the local buffer.
  e->key = kvstg_strdup(record->pool, key, record->subPool);
  e->address = address;
  e->what = what;
  // An entry without a key or refused by the index is given back, key first, because the key is
  // reached through the entry.
  if (!e->key || !shhash_insert(record->cleanupIndex, e)) {
    if (e->key) kvstg_fee(record->pool, e->key);
    kvstg_fee(record->pool, e);
  }
}

void collect_expr(RZ_CROSSTAB_DEF* record, RZ_STATEMENT* s) {
  // Null slots and statements with flag bit 0x8000 are passed over. Kinds without a mark field
  // give a null mark and are not collected either.
  if (!s || (s->flags & 0x8000u)) return;
  uint16_t* mark = rzStatementSharedMark(s);
  if (mark && *mark) add(record, s, kWhatExpression);
}

void collect_font(RZ_CROSSTAB_DEF* record, RZ_FONT* font) {
  if (!font) return;
  // The font's statement slots lie one after another from charset on, so they are walked as an
  // array of 12, the same count copy_font and share_font use.
  RZ_STATEMENT** slots = &font->charset;
  for (int i = 0; i < 12; ++i) collect_expr(record, slots[i]);
  // The statements were looked at whether or not the record itself is shared; here only the record
  // is added, as its statements have entries of their own.
  if (font->shared) add(record, font, kWhatFont);
}

int collect_clone(RZ_INSTANCE*, RZ_OBJECT* o, void* argument) {
  auto* record = static_cast<RZ_CROSSTAB_DEF*>(argument);
  collect_expr(record, o->visible);
  collect_expr(record, o->pointer);
  switch (o->kind) {
    case RZ_OBJ_COLUMN: {
      auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(o);
      collect_font(record, c->font);
      for (RZ_STATEMENT* s : {c->background.mode, c->background.color, c->color, c->x, c->y, c->height, c->width,
                              c->alignment, c->border, c->format, c->protect, c->value_is_html})
        collect_expr(record, s);
      break;
    }
    case RZ_OBJ_COMPUTE: {
      auto* c = reinterpret_cast<RZ_COMPUTE_OBJ*>(o);
      collect_font(record, c->font);
      // The compute's expression is not listed, because rzCloneCompute gives each clone its own
      // copy of it.
      for (RZ_STATEMENT* s : {c->background.mode, c->background.color, c->color, c->x, c->y, c->height, c->width,
                              c->format, c->alignment, c->border, c->value_is_html})
        collect_expr(record, s);
      break;
    }
    case RZ_OBJ_TEXT: {
      auto* t = reinterpret_cast<RZ_TEXT_OBJ*>(o);
      collect_font(record, t->font);
      for (RZ_STATEMENT* s : {t->background.mode, t->background.color, t->color, t->alignment, t->border, t->x, t->y,
                              t->height, t->width, t->text, t->value_is_html})
        collect_expr(record, s);
      break;
    }
    default: break;
  }
  return 0;
}

void free_band(RZ_MODIFY_CONTEXT* c, RZ_BAND* band, bool keep_crosstabs) {
  if (!band) return;
  RZ_OBJECT* o = band->first_object;
  while (o) {
    // Read before the object is freed, since the link is gone with it.
    RZ_OBJECT* next = o->next;
    // A generated column owns a copy of its model's edit-style record.
    const auto* cache = static_cast<const RZ_LAYOUT_CACHE*>(o->layout_cache);
    // Only an object that rzCloneRegister linked to a model has cache->model set. The record must
    // go while the object still exists, as it is reached through the object.
    if (cache && cache->model) rzModifyFreeEditStyle(c, o);
    if (!(keep_crosstabs && o->kind == RZ_OBJ_CROSSTAB)) rzObjectFree(c, o);
    o = next;
  }
}

void free_list(RZ_INSTANCE* in, RZ_AGGR_LIST** list, RZ_AGGR_RESULTS** results) {
  // The results go before the list because freeing them needs the list. Both pointers end up null,
  // so a second call finds nothing to free.
  if (*results) rzAggrResultsFree(in, *list, *results);
  if (*list) {
    for (int16_t i = 0; i < (*list)->count; ++i)
      if ((*list)->entries[i]) rzExprFree(in, (*list)->entries[i]);
    kvstg_fee(in->pool, *list);
  }
  *list = nullptr;
  *results = nullptr;
}

}  // namespace

extern "C" void rzFreeAggregateRegistries(RZ_INSTANCE* in) {
  free_list(in, &in->object_aggr_list, &in->object_aggr_results);
  if (RZ_ROW_STORE* store = in->row_store) free_list(in, &store->aggrList, &store->aggrResults);
  free_list(in, &in->page_aggr_list, &in->page_aggr_results);
  if (!in->groups) return;
  // The results the rows cache for the groups' aggregates, then the lists.
  if (RZ_ROW_STORE* store = in->row_store) {
    for (int32_t r = 0; r < store->primaryCount; ++r) {
      RZ_ROW_TRAILER* trailer = store->primaryRows[r] ? rzRowTrailer(store->primaryRows[r]) : nullptr;
      if (!trailer || !trailer->levels) continue;
      for (int16_t i = 0; i < store->levelCount; ++i) {
        RZ_ROW_LEVEL* level = trailer->levels[i];
        // A level that names another window is left alone; one without a window, or with this
        // control's, gives up its cached results.
        if (level && (!level->window || level->window == in->window)) rzRowAggrCacheFree(in, level, r);
      }
    }
  }
  for (RZ_GROUP* g = in->groups; g; g = g->next) {
    // Only the list block is freed here, not its entries, unlike free_list, which frees each
    // entry's expression as well.
    if (g->aggr_list) kvstg_fee(in->pool, g->aggr_list);
    g->aggr_list = nullptr;
  }
}

extern "C" void rzCrosstabCleanupDynamic(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record) {
  record->cleanupIndex = shhash_new(rzHashSize(500), entry_key, 0, SHHASH_KEY_TEXT, record->pool, record->subPool);
  // Without the flag the index stays empty and the final loop has nothing to do.
  if (record->cleanupIndex && (in->state2 & RZ_SF2_CROSSTAB_SHARED_CLONES))
    rzForEachObject(in, record, collect_clone, 0);
  RZ_MODIFY_CONTEXT c{};
  c.pool = in->pool;
  c.target = c.caller = in;
  c.work = kvstg_new_pool(in->pool);
  kvstg_set_pool_name(in->pool, c.work, "rzCrossTabCleanupDynamic");
  c.parse_context = in->parse_context;
  for (RZ_BAND* b = in->header_bands; b; b = b->next) free_band(&c, b, false);
  free_band(&c, in->detail_band, false);
  for (RZ_GROUP* g = in->groups; g; g = g->next) {
    free_band(&c, g->header, false);
    free_band(&c, g->trailer, false);
  }
  free_band(&c, in->footer_band, false);
  free_band(&c, in->summary_band, false);
  // The foreground band is the one band whose crosstab objects are kept; in the others they are
  // freed with the rest.
  free_band(&c, in->foreground_band, true);
  free_band(&c, in->background_band, false);
  // The columns' in-place edit controls.
  rzEditControlsFree(in);
  rzFreeAggregateRegistries(in);
  if (c.work) kvstg_free_pool(in->pool, c.work);
  if (!record->cleanupIndex) return;
  // What the clones shared, each once.
  for (auto* e = static_cast<CLEANUP_ENTRY*>(shhash_get_first(record->cleanupIndex)); e;
       e = static_cast<CLEANUP_ENTRY*>(shhash_get_next(record->cleanupIndex))) {
    if (e->what == kWhatExpression) {
      auto* s = static_cast<RZ_STATEMENT*>(e->address);
      // The mark is cleared first because a marked statement counts as belonging to another
      // object; at this point no clone is left to own it.
      if (uint16_t* mark = rzStatementSharedMark(s)) *mark = 0;
      rzExprFree(in, s);
    } else {
      kvstg_fee(in->pool, e->address);
    }
  }
  shhash_delete(record->cleanupIndex);
  record->cleanupIndex = nullptr;
}
