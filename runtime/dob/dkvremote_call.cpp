// The call data of a call that crosses a connection: the object manager's
// call road (ob_call_session on the client, the call request's execution
// on the server) drives a marshaller of the session protocol through it.
#include <stdlib.h>

#include <new>

#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "dob/api/dkvconn.h"
#include "dob/api/dkvqueued.h"

namespace {

OB_OBJECT* held_object(const OT_DATA_NODE& item) {
  const bool object = (item.type & 0xC000u) && OT_STYLE(item.flags) == OT_STYLE_HEAP &&
                      !(item.flags & OT_FLAG_ARRAY) && (item.flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK &&
                      !(item.flags & OT_FLAG_NULL) && item.value != 0;
  return object ? reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value)) : nullptr;
}

class DkvCall final : public OB_CALL_DATA {
 public:
  DkvCall(DKV_MARSHALING* m, DKV_REMOTE_SERVER* remote, OB_SESSION* serving, OB_SESSION* calling, obThis* ctx)
      : OB_CALL_DATA(serving, calling), m_(m), remote_(remote) {
    m_->AddRef();
    serving_ctx = ctx;
    calling_ctx = ctx;
  }
  ~DkvCall() override {
    free(handed_);
    m_->Release();
  }

  // The marshaller's reply companion: the message the call went out in.
  int32_t KVAPI QueryInterface(const uint8_t* iid, void** out) override { return m_->QueryInterface(iid, out); }
  void KVAPI SetSequenceNumber(uint32_t number) override {
    sequence_number = number;
    m_->SetMessageId(number);
  }
  int32_t KVAPI SetKind(uint32_t k) override {
    kind = k;
    return m_->SetRequestKind(k);
  }
  int32_t KVAPI SetTarget(uint32_t number) override {
    target_number = number;
    OB_OBJECT* proxy = remote_ ? remote_->FindProxy(number) : nullptr;
    return proxy ? m_->SetTarget(proxy) : DKV_E_FAIL;
  }
  int32_t KVAPI SetRoutineId(uint16_t id, uint32_t reply) override {
    routine_id = id;
    reply_wanted = reply;
    return m_->SetRoutineById(id, static_cast<int32_t>(reply));
  }
  int32_t KVAPI SetRoutineName(const char* name, uint32_t reply) override {
    routine_id = OB_CALL_BY_NAME;
    reply_wanted = reply;
    return m_->SetRoutineByName(name, static_cast<int32_t>(reply));
  }
  int32_t KVAPI SetFieldIndex(uint16_t index) override {
    field_index = index;
    return m_->SetFieldIndex(index);
  }
  int32_t KVAPI SetArguments(uint16_t count, OT_DATA_NODE* args) override {
    arg_count = count;
    caller_args = args;
    return m_->SetArguments(count, args);
  }
  int32_t KVAPI Prepare() override {
    prepared = 1;
    return m_->WriteRequest();
  }

  int32_t KVAPI CollectResults(int32_t status, OB_REQUEST* reply) override {
    SMIMSG* message = nullptr;
    if (reply) {
      DKV_QUEUED_REPLY* queued = nullptr;
      if (reply->QueryInterface(DKV_IID_QUEUED_REPLY, reinterpret_cast<void**>(&queued)) >= 0 && queued) {
        queued->GetMessage(&message);
        queued->Release();
      }
    }
    SMI_CONNECTION* connection = m_->connection;
    int32_t r;
    if (message)
      r = m_->ReadReply(0, message);
    else if (status < 0)
      r = m_->ReadReply(status, nullptr);
    else if (connection && connection->GetErrorCode() < 0)
      r = connection->GetErrorCode();  // the request did not go out
    else
      r = m_->ReadReply(0, nullptr);
    if (message) message->Release();
    DKV_ConnectionBase* owner = remote_ ? remote_->Owner() : nullptr;
    if (r < 0 && owner) {
      int32_t retry = 0;
      m_->returnValue = OT_DATA_NODE{0, 0, OT_ANY};
      r = owner->HandleError(r, &retry, &m_->returnValue, 1);
      if (retry) return OB_E_SEND_AGAIN;
      if (r >= 0) m_->returnValuePresent = 1;
    }
    if (r >= 0 && m_->returnValuePresent) {
      result = m_->returnValue;
      m_->returnValue = OT_DATA_NODE{0, 0, 0};
      m_->returnValuePresent = 0;
      result_present = 1;
      // The caller moves a counted reference out of the result.
      if (OB_OBJECT* inst = held_object(result))
        ob_insert_inst_ref_dbg(calling_ctx, inst, reinterpret_cast<uint32_t*>(&result), __FILE__, __LINE__);
    }
    return r < 0 ? r : 0;
  }
  int32_t KVAPI GetResult(OT_DATA_NODE* out) override {
    if (!result_present) return OB_E_FAIL;
    *out = result;
    return 0;
  }

  // Server side, after the marshaller read the request.
  int32_t KVAPI FindTargetHandle(OB_INSTANCE_HANDLE** out) override { return m_->GetTarget(out); }
  int32_t KVAPI ReleaseTargetHandle() override { return m_->ReleaseTarget(); }
  int32_t KVAPI GetRoutineId(uint16_t* id, uint32_t* reply) override {
    int32_t sync = 0;
    const int32_t r = m_->GetRoutineId(id, &sync);
    *reply = static_cast<uint32_t>(sync);
    return r;
  }
  int32_t KVAPI GetRoutineName(const char** name, uint32_t* reply) override {
    int32_t sync = 0;
    const int32_t r = m_->GetRoutineName(name, &sync);
    if (r >= 0 && !*name) *name = m_->GetLookupName();
    *reply = static_cast<uint32_t>(sync);
    return r;
  }
  int32_t KVAPI GetFieldIndex(uint16_t* index) override { return m_->GetFieldIndex(index); }
  int32_t KVAPI GetArgumentCount(uint16_t* count) override { return m_->GetArgumentCount(count); }
  // The routine or the field the arguments are handed to takes their values
  // over: the marshaller gives them up (keeping the by-reference records,
  // which go with it) and the array goes with this call.
  int32_t KVAPI GetArguments(OT_DATA_NODE** out) override {
    *out = nullptr;
    if (!m_->requestRead) return OB_E_FAIL;
    if (!handed_ && m_->TakeArguments(&handed_) < 0) return OB_E_FAIL;
    *out = handed_;
    return 0;
  }
  int32_t KVAPI Reply(OT_DATA_NODE* value, int free_value) override { return m_->SendReply(value, free_value); }
  int32_t KVAPI ReplyError(const RT_ERROR_STRUCT* error) override { return m_->SendErrorReply(error); }

 private:
  DKV_MARSHALING* m_;          // counted
  OT_DATA_NODE* handed_ = nullptr;  // the arguments' array, once handed out
  DKV_REMOTE_SERVER* remote_;  // held through serving or calling
};

}  // namespace

OB_CALL_DATA* dkv_new_call(DKV_MARSHALING* marshaller, DKV_REMOTE_SERVER* remote, int32_t serverSide, obThis* ctx) {
  if (!marshaller || !remote || !ctx) return nullptr;
  OB_LOCAL_SESSION* local = ob_get_local_session(ctx);
  if (!local) return nullptr;
  OB_SESSION* serving = serverSide ? static_cast<OB_SESSION*>(local) : remote;
  OB_SESSION* calling = serverSide ? static_cast<OB_SESSION*>(remote) : local;
  auto* call = new (std::nothrow) DkvCall(marshaller, remote, serving, calling, ctx);
  if (call) call->AddRef();
  return call;
}
