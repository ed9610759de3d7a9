// The category and series functions: add, insert, delete, find, count and
// name, and the point count of a series.
#include "graph/api/bgrdataexports.h"
#include "fngr_local.h"

namespace {

// Adds (position 0) or inserts a category of the value: its number, the
// graph repainted for a positive answer.
int32_t put_category(obThis* ctx, uint32_t argc, bool at_position) {
  FngrCall call = fngrBegin(ctx, argc);
  const OT_DATA_NODE value = call.value();
  const int16_t before = at_position ? call.integer() : 0;
  fngrOwnGraph(call);
  int32_t answer = -1;
  if (call.work()) answer = BGR_InsertCategoryObData(call.graph, before, &value);
  call.result(RzResultKind::Integer, answer);
  if (answer > 0) call.repaint();
  return 1;
}

// Adds (position 0) or inserts a series of the name: its number (an equal
// name's), the graph repainted unless the graph answered 0.
int32_t put_series(obThis* ctx, uint32_t argc, bool at_position) {
  FngrCall call = fngrBegin(ctx, argc);
  const char* name = call.text();
  const int16_t before = at_position ? call.integer() : 0;
  fngrOwnGraph(call);
  int32_t answer = -1;
  if (call.work() && name) answer = BGR_CreateSeries(call.graph, name, before);
  call.result(RzResultKind::Integer, answer);
  if (call.work() && answer != 0) call.repaint();
  return 1;
}

// The graph's count of categories or series (-1 without a graph).
int32_t count_of(obThis* ctx, uint32_t argc, int32_t(KVAPI* count)(BgrGraph*)) {
  FngrCall call = fngrFindGraph(ctx, argc);
  call.result(RzResultKind::Integer, call.work() ? count(call.graph) : -1);
  return 1;
}

// The text of the numbered category or series ("" for none).
int32_t name_of(obThis* ctx, uint32_t argc, const char*(KVAPI* name)(BgrGraph*, int32_t)) {
  FngrCall call = fngrFindGraph(ctx, argc);
  const int16_t number = call.integer();
  const char* text = call.work() ? name(call.graph, number) : nullptr;
  rzScriptResult(ctx, RzResultKind::String, 0, call.null, text);
  return 1;
}

}  // namespace

extern "C" {

FNGR_FUNCTION(AddCategory) { return put_category(ctx, argc, false); }
FNGR_FUNCTION(InsertCategory) { return put_category(ctx, argc, true); }

FNGR_FUNCTION(DeleteCategory) {
  FngrCall call = fngrBegin(ctx, argc);
  const OT_DATA_NODE value = call.value();
  fngrOwnGraph(call);
  const bool done = call.work() && BGR_DeleteCategoryObData(call.graph, &value) == 0;
  return call.status(done);
}

FNGR_FUNCTION(FindCategory) {
  FngrCall call = fngrFindGraph(ctx, argc);
  const OT_DATA_NODE value = call.value();
  call.result(RzResultKind::Integer, call.work() ? BGR_FindCategoryObData(call.graph, &value) : -1);
  return 1;
}

FNGR_FUNCTION(CategoryCount) { return count_of(ctx, argc, BGR_GetCategoryCount); }
FNGR_FUNCTION(CategoryName) { return name_of(ctx, argc, BGR_GetCategoryLabel); }

FNGR_FUNCTION(AddSeries) { return put_series(ctx, argc, false); }
FNGR_FUNCTION(InsertSeries) { return put_series(ctx, argc, true); }

FNGR_FUNCTION(DeleteSeries) {
  FngrCall call = fngrBegin(ctx, argc);
  const char* name = call.text();
  fngrOwnGraph(call);
  const int32_t series = fngrSeriesByName(call, name);
  const bool done = series > 0 && BGR_DestroySeries(call.graph, series) == 0;
  return call.status(done);
}

FNGR_FUNCTION(FindSeries) {
  FngrCall call = fngrFindGraph(ctx, argc);
  const char* name = call.text();
  call.result(RzResultKind::Integer, call.work() && name ? BGR_GetSeriesByName(call.graph, name) : -1);
  return 1;
}

FNGR_FUNCTION(SeriesCount) { return count_of(ctx, argc, BGR_GetSeriesCount); }
FNGR_FUNCTION(SeriesName) { return name_of(ctx, argc, BGR_GetSeriesName); }

FNGR_FUNCTION(DataCount) {
  FngrCall call = fngrFindGraph(ctx, argc);
  const char* name = call.text();
  const int32_t series = fngrSeriesByName(call, name);
  call.result(RzResultKind::Long, series > 0 ? BGR_GetItemCount(call.graph, series) : -1);
  return 1;
}

}  // extern "C"
