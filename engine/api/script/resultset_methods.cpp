// GenerateResultSet: a buffer's rows sent to the application server's
// client, or handed to a script as a result-set object; CreateFrom: a
// control made over the columns and rows of a result-set object.
#include "api/api/rzscript.h"
#include "kvresultset.h"
#include "kvrzentries.h"
#include "kvrzhandle.h"
#include "kvscriptargs.h"
#include "kvscriptrefs.h"
#include "kvsysclass.h"
#include "rows/api/rzresultset.h"
#include "script_local.h"

namespace {

constexpr char kResultSetClass[] = "ResultSet";
// The result-set object's fields: the engine's result set, the control's
// script object.
constexpr uint32_t kResultsField = 1, kControlField = 2;
// Where a control keeps its object node, and the node's record field.
constexpr uint32_t kNodeOfDatastore = 2, kNodeOfControl = 26, kNodeRecordField = 1;

void release(IResultSet* results) { results->lpVtbl->Release(results); }

}  // namespace

extern "C" int32_t KVAPI RZ_GenerateResultSet(obThis* ctx, uint32_t argc) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  // The buffer is read only when it is the one argument.
  const int32_t buffer = argc == 1 ? rzScriptRawArg(ctx, &null) : 0;
  int32_t result = -1;
  if (!null && window) {
    const int32_t answer = rzResultSetToServer(window, static_cast<int16_t>(buffer));
    result = answer >= 0 ? 1 : answer;
  }
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}

extern "C" int32_t KVAPI RZ_GenerateResultSet_RS(obThis* ctx, uint32_t argc) {
  OT_DATA_NODE item{};
  int32_t object_null = 0;
  ot_get_curr_obinst_expr(ctx, &item, &object_null);
  auto* object = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value));
  const HWND window = FN_RZGetHandle(ctx, object);
  OT_DATA_NODE* variable = ot_get_next_lvalue_arg(ctx, nullptr);
  // Only the buffer's NULL flag counts.
  bool null = false;
  const int32_t buffer = argc == 2 ? rzScriptRawArg(ctx, &null) : 0;
  int32_t result = -1;
  if (!null && window && variable && (variable->flags & OT_FLAG_REFMASK) == OT_FLAG_BYREF) {
    IResultSet* results = nullptr;
    const int32_t answer = rzResultSetCreate(window, static_cast<uint16_t>(buffer), &results);
    if (answer < 0) {
      result = answer;
    } else if (results) {
      auto* packet = reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(variable->value));
      OB_OBJECT* made = ot_create_obinst_with_name(ctx, &packet, 0, kResultSetClass, 0);
      if (made) {
        ob_set_ulong_field(ctx, made, kResultsField, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(results)));
        ob_set_obinst_field(ctx, made, kControlField, object);
        result = 1;
      } else {
        // No object holds the result set: it goes, and the call failed.
        release(results);
      }
    }
  }
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}

extern "C" int32_t KVAPI RZ_CreateFrom_RS(obThis* ctx, uint32_t) {
  OT_DATA_NODE item{};
  int32_t object_null = 0;
  ot_get_curr_obinst_expr(ctx, &item, &object_null);
  auto* object = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value));
  uint32_t holder = 0;
  int32_t holder_null = 0;
  ot_get_obinstarg(ctx, &holder, &holder_null);
  const bool null = object_null != 0 || holder_null != 0;
  int32_t result = -1;
  const HWND window = FN_RZGetHandle(ctx, object);
  if (!null && holder && window) {
    auto* rs = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(holder));
    auto* results = reinterpret_cast<IResultSet*>(static_cast<uintptr_t>(ob_get_ulong_field(ctx, rs, kResultsField)));
    if (results) {
      const int32_t answer = rzCreateFromResultSet(window, results);
      if (answer < 0) {
        result = answer;
      } else {
        // The control's object node is made anew for its new definition.
        void* record = rzCreateObjectStorage(window, object, ctx);
        const bool datastore = (ob_get_obinst_system_class(ctx, object) & 0xFFFF) == KV_SYSCLASS_DATASTORE;
        OB_OBJECT* node = nullptr;
        ob_instantiate_child_object(ctx, object, KV_SYSCLASS_RZOBJECT, datastore ? kNodeOfDatastore : kNodeOfControl,
                                    &node);
        if (node) ob_set_ptr_field(ctx, node, kNodeRecordField, record);
        result = 1;
      }
    }
  }
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}
