// The crosstab's source store: installed for a crosstab retrieval, and put
// away after the computation with its rows kept in the control's temporary
// storage for a later recomputation.
#include <string.h>
#include <windows.h>

#include "core/api/rzcrosstab.h"
#include "core/api/rzentries.h"
#include "kvdbicat.h"
#include "kvdbisql.h"
#include "kvstgfile.h"
#include "objidl.h"
#include "persist/api/rzcrosstabcalc.h"
#include "persist/api/rzcrosstabregen.h"
#include "persist/api/rzdatastream.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowstore.h"

namespace {

// The stream of the temporary storage that holds the source rows.
constexpr char kSourceStream[] = "data";

int32_t table_count(DBI_TRANSACTION* t, const RZ_ROW_STORE* display, const char* sql) {
  if (display->sourceKind != RZ_SOURCE_SELECT || !sql) return 1;
  SH_LIST* tables = nullptr;
  int correlated = 0;
  DBI_ParseFrom(t, sql, &tables, &correlated);
  if (!tables) return 1;
  const int32_t count = static_cast<int32_t>(shlist_get_count(tables));
  DBI_FreePrepList(t, tables);
  return count > 0 ? count : 1;
}

}  // namespace

extern "C" RZ_CROSSTAB_SOURCE* rzCrosstabSourceRecord(RZ_INSTANCE* in) {
  if (!in->crosstab_source) {
    auto* record = static_cast<RZ_CROSSTAB_SOURCE*>(kvstg_alc(in->pool, sizeof(RZ_CROSSTAB_SOURCE), nullptr));
    if (!record) return nullptr;
    memset(record, 0, sizeof *record);
    in->crosstab_source = record;
  }
  return in->crosstab_source;
}

extern "C" int rzCrosstabInstallSource(RZ_INSTANCE* in, DBI_TRANSACTION* t, const char* sql) {
  RZ_ROW_STORE* display = in->row_store;
  if (!display) return 0;
  RZ_CROSSTAB_SOURCE* kept = in->crosstab_source;
  RZ_ROW_STORE* source = kept && kept->sourceStore ? kept->sourceStore : nullptr;
  if (!source) source = rzXtabSourceColumns(in, t, table_count(t, display, sql));
  if (!source) return 0;
  source->transaction = display->transaction;
  source->retrieveTrans = display->retrieveTrans;
  source->cursorTrans = display->cursorTrans;
  in->row_store = source;
  rzRefreshCrosstabSourceList(in);
  return 1;
}

extern "C" void rzCrosstabSwapStore(RZ_INSTANCE* in, RZ_ROW_STORE* display, int16_t mode) {
  RZ_ROW_STORE* installed = in->row_store;
  if (!installed || installed == display) {
    in->row_store = display;
    return;
  }
  installed->currentColumn = -1;
  RZ_CROSSTAB_SOURCE* record = in->crosstab_source;
  if (mode != RZ_XTAB_SWAP_KEEP) {
    if (record && record->sourceStore == installed) record->sourceStore = nullptr;
    rzCrosstabFreeStore(in);
    in->row_store = display;
    return;
  }
  // A later computation finds clones of the current model sharing what
  // the cleanup frees once, unless the definition was just replaced.
  if (record) {
    if (in->crosstab_definition && !record->freshDefinition) {
      in->state2 |= RZ_SF2_CROSSTAB_SHARED_CLONES;
    } else {
      in->state2 &= ~RZ_SF2_CROSSTAB_SHARED_CLONES;
    }
  }
  record = rzCrosstabSourceRecord(in);
  if (record) {
    record->freshDefinition = 0;
    record->sourceStore = installed;
    if (!record->tempStorage) {
      IStorage* storage = nullptr;
      if (KVStgCreateMemory(nullptr, 0, 0, &storage) == S_OK) record->tempStorage = storage;
    }
  }
  // What the computation bound over the source rows is not the store's.
  installed->aggrList = nullptr;
  installed->aggrResults = nullptr;
  // A nested crosstab child keeps them under a name of its parent row and
  // report number and its nesting path, any other control in "data".
  if (record && record->tempStorage && in->window) {
    RZ_NESTED_CHILD* nested = (in->state2 & RZ_SF2_NESTED) ? in->nested_child : nullptr;
    const RZ_OBJECT* report = nested ? nested->report : nullptr;
    char* name = report ? rzNestedStreamName("crossnest", in, nested->parent_row,
                                             reinterpret_cast<const RZ_REPORT_OBJ*>(report)->report_number)
                        : nullptr;
    rzSaveDataStream(static_cast<IStorage*>(record->tempStorage), in->window, name ? name : kSourceStream);
    if (name) kvstg_fee(in->pool, name);
  }
  rzCrosstabFreeRows(in);
  in->row_store = display;
}

extern "C" int rzCrosstabReloadSource(RZ_INSTANCE* in) {
  RZ_CROSSTAB_SOURCE* kept = in->crosstab_source;
  RZ_ROW_STORE* display = in->row_store;
  if (!kept || !kept->tempStorage || !in->window || !display) return 0;
  // The reading builds no groups or aggregates of the control's own.
  RZ_GROUP* groups = in->groups;
  RZ_AGGR_LIST* object_list = in->object_aggr_list;
  RZ_AGGR_LIST* page_list = in->page_aggr_list;
  in->groups = nullptr;
  in->object_aggr_list = in->page_aggr_list = nullptr;
  in->state2 |= RZ_SF2_LOADING_CROSSTAB_SOURCE;
  char name[] = "data";
  const int16_t read = rzLoadDataStream(static_cast<IStorage*>(kept->tempStorage), in->window, name);
  in->state2 &= ~RZ_SF2_LOADING_CROSSTAB_SOURCE;
  in->groups = groups;
  in->object_aggr_list = object_list;
  in->page_aggr_list = page_list;
  RZ_ROW_STORE* loaded = in->row_store;
  if (read != RZ_DS_OK || loaded == display) {
    if (loaded != display) rzCrosstabSwapStore(in, display, RZ_XTAB_SWAP_DISCARD);
    return 0;
  }
  // The store read into takes the place of the kept one.
  if (kept->sourceStore && kept->sourceStore != loaded) {
    in->row_store = kept->sourceStore;
    rzCrosstabFreeStore(in);
  }
  kept->sourceStore = loaded;
  in->row_store = loaded;
  return 1;
}
