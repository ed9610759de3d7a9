// The methods that give a control its connection: copying a transaction
// object's log-on fields into the control's own and back, attaching a
// connected transaction's block and detaching it.
#include "api/api/rzitems.h"
#include "api/api/rzscript.h"
#include "kvrzentries.h"
#include "kvscriptrefs.h"
#include "kvsysslots.h"
#include "script_local.h"

namespace {

using K = RzResultKind;

// Runtime error of a transaction argument that holds no object.
constexpr int kNullObject = 20502;

// The control's field behind each transaction field, in the order the copy
// into the transaction object writes them.
struct FieldPair {
  uint32_t field;
  RzLogonField logon;
};
constexpr FieldPair kToTransaction[] = {
    {KV_SYSFIELD_TRANSACTION_DBMS, RZ_LOGON_VENDOR},         {KV_SYSFIELD_TRANSACTION_LOGID, RZ_LOGON_LOGID},
    {KV_SYSFIELD_TRANSACTION_LOGPASS, RZ_LOGON_LOGPASS},     {KV_SYSFIELD_TRANSACTION_SERVERNAME, RZ_LOGON_SERVER},
    {KV_SYSFIELD_TRANSACTION_DATABASE, RZ_LOGON_DATABASE},   {KV_SYSFIELD_TRANSACTION_USERID, RZ_LOGON_USERID},
    {KV_SYSFIELD_TRANSACTION_DBPASS, RZ_LOGON_DATABASEPASS}, {KV_SYSFIELD_TRANSACTION_DBPARM, RZ_LOGON_PARM},
};

// The order the copy into the control reads them, with the control's
// setters.
struct FieldSetter {
  uint32_t field;
  int16_t(KVAPI* set)(HWND, const char*);
};
constexpr FieldSetter kToControl[] = {
    {KV_SYSFIELD_TRANSACTION_DATABASE, rzSetDBdatabase},   {KV_SYSFIELD_TRANSACTION_DBMS, rzSetDBvendor},
    {KV_SYSFIELD_TRANSACTION_DBPASS, rzSetDBdatabasepass}, {KV_SYSFIELD_TRANSACTION_LOGID, rzSetDBlogid},
    {KV_SYSFIELD_TRANSACTION_LOGPASS, rzSetDBlogpass},     {KV_SYSFIELD_TRANSACTION_SERVERNAME, rzSetDBserver},
    {KV_SYSFIELD_TRANSACTION_USERID, rzSetDBuserid},       {KV_SYSFIELD_TRANSACTION_DBPARM, rzSetDBparm},
};

// The call's object with its window, and the transaction argument.
struct TransCall {
  HWND window = nullptr;
  bool null = false;
  OB_OBJECT* transaction = nullptr;
};
TransCall take(obThis* ctx) {
  TransCall call;
  call.window = rzScriptWindow(ctx, &call.null);
  uint32_t instance = 0;
  int32_t null = 0;
  ot_get_obinstarg(ctx, &instance, &null);
  call.null = call.null || null;
  call.transaction = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(instance));
  return call;
}

// The copy into the control and the attach refuse a call without its
// transaction: an argument that holds no object raises error 20502.
bool missing(obThis* ctx, const TransCall& call) {
  if (!call.transaction) rt_error(ctx, kNullObject);
  return !call.transaction || call.null;
}

}  // namespace

// Each field gets the control's text as it keeps it, passwords too: the
// copies go from the control into blocks the fields own and are shown
// nowhere. A control without log-on fields gives every field "".
int32_t KVAPI RZ_GetTrans(obThis* ctx, uint32_t) {
  const TransCall call = take(ctx);
  if (call.null || !call.transaction || !call.window) {
    rzScriptResult(ctx, K::Integer, -1, call.null);
    return 1;
  }
  for (const FieldPair& pair : kToTransaction) {
    const int32_t length = rzLogonFieldLength(call.window, pair.logon);
    char* text = rzScriptSizedText(ctx, length < 0 ? 0 : length, [&](char* buffer, int32_t size) {
      return length < 0 ? 0 : rzLogonFieldCopy(call.window, pair.logon, buffer, size);
    });
    if (text) ob_set_ptr_field(ctx, call.transaction, pair.field, text);
  }
  rzScriptResult(ctx, K::Integer, 1, false);
  return 1;
}

// The setters' answers are not looked at: a control whose source keeps no
// log-on fields refuses each, and the answer is still 1.
int32_t KVAPI RZ_SetTrans(obThis* ctx, uint32_t) {
  if (rzScriptRefuse(ctx, "SetTrans")) return 0;
  const TransCall call = take(ctx);
  if (missing(ctx, call) || !call.window) {
    rzScriptResult(ctx, K::Integer, -1, call.null);
    return 1;
  }
  for (const FieldSetter& f : kToControl)
    f.set(call.window, static_cast<const char*>(ob_get_ptr_field(ctx, call.transaction, f.field)));
  rzScriptResult(ctx, K::Integer, 1, false);
  return 1;
}

// A transaction that is not connected keeps the runtime's not-connected
// error in its own fields.
int32_t KVAPI RZ_SetTransObject(obThis* ctx, uint32_t) {
  if (rzScriptRefuse(ctx, "SetTransObject")) return 0;
  const TransCall call = take(ctx);
  if (missing(ctx, call)) {
    rzScriptResult(ctx, K::Integer, -1, call.null);
    return 1;
  }
  const auto* connection = static_cast<const RTDB_CONNECTION*>(rtdb_transaction_resolve(ctx, call.transaction, 1));
  const bool work = connection && call.window;
  rzScriptResult(ctx, K::Integer, work ? rzScriptOk(rzSetTrans(call.window, connection->block)) : -1, false);
  return 1;
}

int32_t KVAPI RZ_ResetTransObject(obThis* ctx, uint32_t) {
  if (rzScriptRefuse(ctx, "ResetTransObject")) return 0;
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  rzScriptResult(ctx, K::Integer, window && !null ? rzScriptOk(rzResetTrans(window)) : -1, null);
  return 1;
}
