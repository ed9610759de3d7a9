// One call into another session, as the calling session makes it: call data
// from the serving session's factory, the request prepared and handed over,
// then, for a synchronous call, the wait for the reply (serving the calls
// of the same call chain that come back meanwhile) and the outcome.
#include "call_values.h"
#include "core/api/obcall.h"
#include "core/api/obref.h"
#include "core/api/obsession.h"

namespace {

// Synchronous kinds; an invoke is synchronous as asked, a release never.
int synchronous_kind(uint32_t kind, int synchronous) {
  if (kind == OB_CALL_KIND_INVOKE) return synchronous ? 1 : 0;
  return kind == OB_CALL_KIND_RELEASE ? 0 : 1;
}

int32_t describe(OB_CALL_DATA* call, uint32_t kind, uint32_t handle_number, uint16_t routine_id,
                 const char* routine_name, uint16_t field_index, uint16_t arg_count, OT_DATA_NODE* args, int sync) {
  int32_t status = call->SetKind(kind);
  if (status >= 0) status = call->SetTarget(handle_number);
  if (status < 0) return status;
  switch (kind) {
    case OB_CALL_KIND_INVOKE:
      status = routine_name ? call->SetRoutineName(routine_name, (uint32_t)sync)
                            : call->SetRoutineId(routine_id, (uint32_t)sync);
      if (status >= 0) status = call->SetArguments(arg_count, args);
      break;
    case OB_CALL_KIND_SET_FIELD:
      status = call->SetFieldIndex(field_index);
      if (status >= 0) status = call->SetArguments(arg_count, args);
      break;
    case OB_CALL_KIND_GET_FIELD:
      status = call->SetFieldIndex(field_index);
      break;
    default:
      break;
  }
  return status >= 0 ? call->Prepare() : status;
}

// The instance an unpacked object item holds a counted reference to, or
// null for other items.
OB_OBJECT* counted_object(const OT_DATA_NODE& item) {
  const bool object = (item.type & 0xC000u) && OT_STYLE(item.flags) == OT_STYLE_HEAP && !(item.flags & OT_FLAG_ARRAY) &&
                      (item.flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK;
  return object ? reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value)) : nullptr;
}

// Hands the request over; a session that keeps asking for the request to be
// sent again gets it a bounded number of times.
int32_t hand_over(OB_SESSION* serving, OB_REQUEST* request) {
  int32_t status = OB_E_SEND_AGAIN;
  for (int tries = 0; tries < OB_SEND_AGAIN_LIMIT && status == OB_E_SEND_AGAIN; ++tries)
    status = serving->AddRequest(request);
  return status;
}

}  // namespace

OBEXPORT int32_t OBAPI ob_call_session(obThis* caller, OB_SESSION* serving, uint32_t kind, uint32_t handle_number,
                                       uint16_t routine_id, const char* routine_name, uint16_t field_index,
                                       uint16_t arg_count, OT_DATA_NODE* args, int synchronous,
                                       OT_DATA_NODE* result) {
  OB_LOCAL_SESSION* self = ob_get_local_session(caller);
  void* iface = nullptr;
  if (!self || serving->QueryInterface(OB_IID_CALL_FACTORY, &iface) < 0 || !iface) return OB_E_FAIL;
  auto* factory = static_cast<OB_CALL_FACTORY*>(iface);
  OB_CALL_DATA* call = nullptr;
  factory->Create(self, &call);
  factory->Release();
  call->calling_ctx = caller;
  const int sync = synchronous_kind(kind, synchronous);
  auto* request = new OB_CALL_REQUEST(call, kind, sync);
  request->AddRef();
  call->Release();
  int32_t status = describe(call, kind, handle_number, routine_id, routine_name, field_index, arg_count, args, sync);
  if (status < 0) {
    request->Release();
    return status;
  }
  if (!sync) {
    status = hand_over(serving, request);
    request->Release();
    return status;
  }
  // The wait record goes on the caller's queue and the caller's call chain
  // comes off it in one hold. The wait also ends when the serving session's
  // queue closes: a dead peer does not hold the caller forever.
  KVIID chain{};
  ob_expect_reply_in_chain(caller, request->GetSequenceNumber(), call->serving_ctx->request_queue, &chain);
  request->SetCallChainId(&chain);
  status = hand_over(serving, request);
  // A request that was not taken is answered here, so the wait pushed for
  // it ends at once.
  if (status < 0) ob_call_send_reply(self, request->GetSequenceNumber());
  OB_REQUEST* reply = nullptr;
  int32_t waited = ob_wait_for_reply(caller, &reply);
  serving->CompleteCall();
  int32_t collected = request->CollectResults(waited, reply);
  if (status >= 0) status = collected;
  if (result && (kind == OB_CALL_KIND_INVOKE || kind == OB_CALL_KIND_GET_FIELD) && (call->result_present || call->error_present)) {
    call->GetResult(result);
    // An object result's counted reference moves from the call data's item,
    // which goes with the call, to the caller's.
    if (OB_OBJECT* inst = counted_object(call->result)) {
      ob_insert_inst_ref_dbg(caller, inst, reinterpret_cast<uint32_t*>(result), __FILE__, __LINE__);
      ob_clear_instance_ref_no_del(caller, reinterpret_cast<uint32_t*>(&call->result));
    }
  }
  if (reply) reply->Release();
  request->Release();
  return status;
}
