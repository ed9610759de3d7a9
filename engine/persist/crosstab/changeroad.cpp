// A crosstab control redefined after it exists: a new column, row or value
// list makes it a dynamic crosstab whose design is kept in a hidden model
// control, and its crosstab is computed again from the source rows kept
// from the last retrieval.
#include <string.h>
#include <windows.h>

#include "core/api/rzcrosstab.h"
#include "core/api/rzexpr.h"
#include "core/api/rzparse.h"
#include "core/api/rzparser.h"
#include "core/api/rzservices.h"
#include "kvrzentries.h"
#include "persist/api/rzcrosstabcalc.h"
#include "persist/api/rzcrosstabmodify.h"
#include "persist/api/rzcrosstabregen.h"
#include "present/api/rzgrid.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzfilter.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsort.h"
#include "xtab_local.h"

using namespace rzxtab;

namespace {

constexpr int16_t kReadingNotice = 157;
constexpr int16_t kReadyNotice = 158;

// The object's three lists: columns, rows, values.
struct Lists {
  RZ_STATEMENT* list[3];
};

Lists lists_of(const RZ_CROSSTAB_OBJ* object) { return Lists{{object->columns, object->rows, object->values}}; }

void give(RZ_CROSSTAB_OBJ* object, const Lists& lists) {
  object->columns = lists.list[0];
  object->rows = lists.list[1];
  object->values = lists.list[2];
}

void free_lists(RZ_INSTANCE* in, const Lists& lists) {
  for (RZ_STATEMENT* list : lists.list)
    if (list) rzExprFree(in, list);
}

// A hidden control compiled from the control's own design (its syntax as
// Describe gives it, over the displayed store), or null.
HWND hidden_copy(RZ_INSTANCE* in, RZ_INSTANCE** out) {
  *out = nullptr;
  char* syntax = rzDescribe(in->window, "rowscriber.syntax");
  if (!syntax) return nullptr;
  RZ_INSTANCE* made = syntax[0] ? rzCompile(syntax, nullptr, nullptr, 0) : nullptr;
  kvstg_fee(in->pool, syntax);
  if (!made) return nullptr;
  HWND window = rzCreateWindow("kvrz70", nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, made);
  if (!window) {
    rzFree(made);
    return nullptr;
  }
  *out = made;
  return window;
}

// The new design from the object's lists, which the source columns parse
// (the source store installed): through the change road on the model (the
// crosstab's, or a hidden copy of the control made before the lists
// changed), defined anew when the change cannot be worked out. The new
// hidden control, or null.
RZ_INSTANCE* new_design(RZ_INSTANCE* in, RZ_INSTANCE* model, RZ_CROSSTAB_OBJ* object) {
  RZ_CROSSTAB_CHANGE* change =
      model ? rzCrosstabBuildModel(model, object->columns->source, object->rows->source, object->values->source,
                                   in->row_store, in)
            : nullptr;
  RZ_INSTANCE* made = nullptr;
  HWND window = change ? rzCrosstabModifyDynamic(in, &made, change, model->row_store) : rzCrosstabDefDynamic(in, &made);
  if (change) kvstg_fee(in->pool, change);
  if (!window) return nullptr;
  if (!made) DestroyWindow(window);
  return made;
}

}  // namespace

extern "C" RZ_INSTANCE* rzCrosstabRedefine(RZ_INSTANCE* in, const char* columns, const char* rows,
                                           const char* values) {
  RZ_CROSSTAB_OBJ* object = in ? first_crosstab(in) : nullptr;
  RZ_ROW_STORE* display = in ? in->row_store : nullptr;
  if (!object || !display || !in->window) return nullptr;
  // The source columns: those of the last retrieval, else described.
  RZ_CROSSTAB_SOURCE* kept = rzCrosstabSourceRecord(in);
  if (!kept) return nullptr;
  if (!kept->sourceStore) kept->sourceStore = rzCrosstabDescribeSource(in);
  if (!kept->sourceStore) return nullptr;
  // The model the change is worked out on holds the design as it is.
  RZ_INSTANCE* model = in->crosstab_definition;
  HWND copy = model ? nullptr : hidden_copy(in, &model);
  in->row_store = kept->sourceStore;
  rzRefreshCrosstabSourceList(in);
  rzInitParseContext(in);
  // The object works on fresh lists: the new ones, the others read again.
  const Lists saved = lists_of(object);
  const uint8_t was_dynamic = object->dynamic;
  const char* const texts[3] = {columns, rows, values};
  Lists fresh{};
  bool parsed = true;
  for (int k = 0; k < 3; ++k) {
    const char* source = texts[k] ? texts[k] : saved.list[k] ? saved.list[k]->source : nullptr;
    fresh.list[k] = parse_list(in, source);
    parsed = parsed && fresh.list[k];
  }
  RZ_INSTANCE* made = nullptr;
  give(object, fresh);
  if (parsed) {
    HCURSOR cursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    made = new_design(in, model, object);
    SetCursor(cursor);
  }
  if (copy) DestroyWindow(copy);
  in->row_store = display;
  rzInitParseContext(in);
  if (!made) {
    // The crosstab stays as it was.
    free_lists(in, lists_of(object));
    give(object, saved);
    object->dynamic = was_dynamic;
    return nullptr;
  }
  free_lists(in, saved);
  object->dynamic = 1;
  rzGridSelectionClear(in);
  rzCrosstabFreeData(in, display);
  made->state1 |= RZ_SF1_CHANGED;
  in->state2 |= RZ_SF2_CROSSTAB_DYNAMIC;
  rzCrosstabSetModel(in, made);
  return made;
}

extern "C" int rzCrosstabRecompute(RZ_INSTANCE* in) {
  RZ_ROW_STORE* display = in->row_store;
  HCURSOR cursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  rzNotifyResourceText(in, kReadingNotice);
  if (!rzCrosstabReloadSource(in)) {
    in->row_store = display;
    rzNotifyResourceText(in, kReadyNotice);
    SetCursor(cursor);
    return 1;
  }
  rzCrosstabCalcData(in, display);
  // A regeneration gives the control a store of its own.
  rzSortRows(in);
  if (in->row_store && in->row_store->filter) rzFilterApply(in, 0, 0);
  rzAggrRecalc(in);
  rzGroupsRecalc(in);
  if (!(in->state2 & RZ_SF2_NESTED)) rzLayout(in, nullptr);
  SetCursor(cursor);
  return 0;
}
