// The data point functions: add, insert, modify and delete points, read
// their values, their pie explosion, and give them back their series'
// colours.
#include "graph/api/bgrdataexports.h"
#include "fngr_local.h"
#include "kvgrcontrol.h"
#include "kvscriptrefs.h"
#include "shdt.h"

namespace {

// The one or two values of a point after `prefix` fetched arguments: the
// graph takes a pair as (category, value), so the script's (value,
// category) is turned round, except on a scatter graph, whose (x, y) stays.
int32_t point_values(FngrCall& call, uint32_t prefix, OT_DATA_NODE values[2]) {
  const int32_t count = call.argc > prefix + 1 ? 2 : 1;
  values[0] = call.value();
  if (count == 2) {
    values[1] = call.value();
    if (!GR_IsGraphTypeScatter(call.ctx, call.object)) {
      const OT_DATA_NODE v = values[0];
      values[0] = values[1];
      values[1] = v;
    }
  }
  return count;
}

// Adds (no position argument: 0) or inserts a point: its number, the graph
// repainted unless -1.
int32_t put_point(obThis* ctx, uint32_t argc, bool at_position) {
  FngrCall call = fngrBegin(ctx, argc);
  const int16_t series = call.integer();
  const int16_t before = at_position ? call.integer() : 0;
  OT_DATA_NODE values[2]{};
  const int32_t count = point_values(call, at_position ? 2 : 1, values);
  fngrOwnGraph(call);
  int32_t answer = -1;
  if (call.work()) answer = BGR_InsertItemObData(call.graph, series, before, values, count);
  call.result(RzResultKind::Long, answer);
  if (answer != -1) call.repaint();
  return 1;
}

// The dimension argument of a read when the count reaches it, else the
// data value (1).
int32_t dimension(FngrCall& call, uint32_t present_from) {
  return call.argc >= present_from ? call.raw() : 1;
}

// A date, time or datetime of the point into the variable: a record of the
// session's pool, which the variable takes over; freed when the graph has
// none to give.
bool assign_time(FngrCall& call, OT_REFPAK* packet, int16_t series, int16_t point, int32_t dim) {
  auto* record = static_cast<SH_TIME*>(ob_realloc_in_pool(call.ctx, nullptr, sizeof(SH_TIME), nullptr));
  if (!record) return false;
  if (BGR_GetItemDateTime(call.graph, series, point, dim, record) != 0) {
    ob_free_memory(call.ctx, record);
    return false;
  }
  return ot_assign_ref_time(call.ctx, packet, record, 0) != 0;
}

// A point and the variable a read of it fills: a variable that arrives
// NULL makes the call NULL, as a NULL argument does.
struct PointVariable {
  int16_t series, point;
  OT_REFPAK* packet;
};
PointVariable point_variable(FngrCall& call) {
  PointVariable v{};
  v.series = call.integer();
  v.point = call.integer();
  bool flagged = false;
  v.packet = call.reference(&flagged);
  call.null = call.null || flagged;
  return v;
}

}  // namespace

extern "C" {

FNGR_FUNCTION(AddData) { return put_point(ctx, argc, false); }
FNGR_FUNCTION(InsertData) { return put_point(ctx, argc, true); }

FNGR_FUNCTION(ModifyData) {
  FngrCall call = fngrBegin(ctx, argc);
  const int16_t series = call.integer();
  const int16_t point = call.integer();
  OT_DATA_NODE values[2]{};
  const int32_t count = point_values(call, 2, values);
  fngrOwnGraph(call);
  const bool done = call.work() && BGR_SetItemObData(call.graph, series, point, values, count) >= 0;
  return call.status(done);
}

FNGR_FUNCTION(DeleteData) {
  FngrCall call = fngrBegin(ctx, argc);
  const int16_t series = call.integer();
  const int16_t point = call.integer();
  fngrOwnGraph(call);
  const bool done = call.work() && BGR_DeleteItem(call.graph, series, point) == 0;
  return call.status(done);
}

FNGR_FUNCTION(GetData) {
  FngrCall call = fngrFindGraph(ctx, argc);
  const int16_t series = call.integer();
  const int16_t point = call.integer();
  const int32_t dim = dimension(call, 3);
  const double value = call.work() ? BGR_GetItemNumber(call.graph, series, point, dim) : -1.0;
  ot_set_return_double(ctx, &value, call.null);
  return 1;
}

FNGR_FUNCTION(GetDataValue) {
  FngrCall call = fngrFindGraph(ctx, argc);
  const PointVariable v = point_variable(call);
  const int16_t series = v.series, point = v.point;
  OT_REFPAK* packet = v.packet;
  const int32_t dim = dimension(call, 4);
  bool done = false;
  const OT_DATA_NODE* target = call.work() && packet ? ot_refpak_target(ctx, packet) : nullptr;
  switch (target ? target->type : static_cast<uint16_t>(OT_VOID)) {
    case OT_DOUBLE:
      ot_assign_ref_double(ctx, packet, BGR_GetItemNumber(call.graph, series, point, dim), 0);
      done = true;
      break;
    case OT_STRING:
      if (const char* text = BGR_GetItemString(call.graph, series, point, dim))
        done = ot_assign_ref_string(ctx, packet, ob_dup_string_in_pool(ctx, text, nullptr), 0) != 0;
      break;
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
      done = assign_time(call, packet, series, point, dim);
      break;
    default:
      break;  // no other type of variable takes a point's value
  }
  call.result(RzResultKind::Integer, done ? 1 : -1);
  return 1;
}

FNGR_FUNCTION(GetDataPieExplode) {
  FngrCall call = fngrFindGraph(ctx, argc);
  const PointVariable v = point_variable(call);
  int32_t percent = 0;
  const bool done =
      call.work() && v.packet && BGR_GetItemPieExplodePercent(call.graph, v.series, v.point, &percent) == 0;
  if (done) ot_assign_ref_int(ctx, v.packet, static_cast<int16_t>(percent), 0);
  call.result(RzResultKind::Integer, done ? 1 : -1);
  return 1;
}

FNGR_FUNCTION(SetDataPieExplode) {
  FngrCall call = fngrFindGraph(ctx, argc);
  const int16_t series = call.integer();
  const int16_t point = call.integer();
  const int16_t percent = call.integer();
  const bool done = call.work() && BGR_SetItemPieExplodePercent(call.graph, series, point, percent) >= 0;
  return call.status(done);
}

FNGR_FUNCTION(ResetDataColors) {
  FngrCall call = fngrFindGraph(ctx, argc);
  const int16_t series = call.integer();
  const int16_t point = call.integer();
  const bool done = call.work() && BGR_ResetItemColors(call.graph, series, point) == 0;
  return call.status(done);
}

}  // extern "C"
