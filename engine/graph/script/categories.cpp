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

FNGR_FUNCTION(CategoryCount) {
  FngrCall call = fngrFindGraph(ctx, argc);
  call.result(RzResultKind::Integer, call.work() ? BGR_GetCategoryCount(call.graph) : -1);
  return 1;
}

FNGR_FUNCTION(CategoryName) {
  FngrCall call = fngrFindGraph(ctx, argc);
  const int16_t category = call.integer();
  const char* label = call.work() ? BGR_GetCategoryLabel(call.graph, category) : nullptr;
  rzScriptResult(ctx, RzResultKind::String, 0, call.null, label);
  return 1;
}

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

FNGR_FUNCTION(SeriesCount) {
  FngrCall call = fngrFindGraph(ctx, argc);
  call.result(RzResultKind::Integer, call.work() ? BGR_GetSeriesCount(call.graph) : -1);
  return 1;
}

FNGR_FUNCTION(SeriesName) {
  FngrCall call = fngrFindGraph(ctx, argc);
  const int16_t series = call.integer();
  const char* name = call.work() ? BGR_GetSeriesName(call.graph, series) : nullptr;
  rzScriptResult(ctx, RzResultKind::String, 0, call.null, name);
  return 1;
}

FNGR_FUNCTION(DataCount) {
  FngrCall call = fngrFindGraph(ctx, argc);
  const char* name = call.text();
  const int32_t series = fngrSeriesByName(call, name);
  call.result(RzResultKind::Long, series > 0 ? BGR_GetItemCount(call.graph, series) : -1);
  return 1;
}

}  // extern "C"
