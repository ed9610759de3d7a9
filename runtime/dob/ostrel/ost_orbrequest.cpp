// The calls of an ORB session's proxies: its request factory makes one
// ORB request per call, which the calling session's call road describes,
// hands to the ORB session (ExecuteRequest) and collects once the
// completion notice woke it. Each request marshals its call with a
// request marshaller of the session's factory, whose owner reports remote
// errors through the connection and whose session side makes proxies of
// the references a reply carries.
#include <string.h>

#include <atomic>
#include <new>

#include "core/api/obcall.h"
#include "core/api/obinst.h"
#include "core/api/obremotecreate.h"
#include "dob/api/ostmarshal.h"
#include "dob/api/smi.h"
#include "dob/ost/ost_marshaling.h"
#include "ostrel_local.h"

namespace {

uint32_t ost_kind(uint32_t call_kind) {
  switch (call_kind) {
    case OB_CALL_KIND_INVOKE: return OST_REQUEST_INVOKE;
    case OB_CALL_KIND_SET_FIELD: return OST_REQUEST_SET_PROPERTY;
    case OB_CALL_KIND_GET_FIELD: return OST_REQUEST_GET_PROPERTY;
    case OB_CALL_KIND_RELEASE: return OST_REQUEST_RELEASE;
    case OB_CALL_KIND_DESTROY: return OST_REQUEST_DESTROY;
    default: return 0;
  }
}

// The target as the marshaller sees it: the proxy's class, and its object
// reference through the proxy interface, while the proxy is registered with
// the session under its word. A proxy that ended since the call named it
// has left the session, and its reference went with it: the target then
// answers neither, and the request fails as one without a stream.
class ProxyTarget final : public OB_OBJECT {
 public:
  explicit ProxyTarget(OST_ORB_SESSION* orb) : orb_(orb), ref_(this) {}
  ~ProxyTarget() { delete_object(0); }
  void set(OB_OBJECT* proxy, uint32_t word) {
    proxy_ = proxy;
    ref_.ref = reinterpret_cast<OstObjectRef*>(static_cast<uintptr_t>(word));
  }
  int32_t KVAPI query_interface(const void* id, void** out) override {
    *out = nullptr;
    if (memcmp(id, &KVDOB_GUID_OSTPROXY, sizeof(GUID)) != 0 || !live()) return DKV_E_NOINTERFACE;
    *out = static_cast<OST_PROXY*>(&ref_);
    return 0;
  }
  int32_t KVAPI get_runtime_class(OB_RUNTIME_CLASS** out) override {
    OB_OBJECT* proxy = live();
    return proxy ? proxy->get_runtime_class(out) : (*out = nullptr, DKV_E_FAIL);
  }

 private:
  OB_OBJECT* live() const {
    if (!proxy_) return nullptr;
    const auto found = orb_->by_word.find(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ref_.ref)));
    return found != orb_->by_word.end() && found->second == proxy_ ? proxy_ : nullptr;
  }
  struct Ref final : OST_PROXY {
    explicit Ref(ProxyTarget*) {}
    int32_t KVAPI QueryInterface(const void*, void** out) override { return *out = nullptr, DKV_E_NOINTERFACE; }
    uint32_t KVAPI AddRef() override { return 1; }
    uint32_t KVAPI Release() override { return 1; }
    OstObjectRef* KVAPI GetObjectRef() override { return ref; }
    OstObjectRef* ref = nullptr;
  };
  OST_ORB_SESSION* orb_;  // not counted: the request counts it
  OB_OBJECT* proxy_ = nullptr;
  Ref ref_;
};

// The marshaller a finished call leaves for the next one of its session:
// one at a time, taken and given back from any thread.
class SpareMarshaling {
 public:
  ~SpareMarshaling() {
    if (OstMarshaling* m = spare_.exchange(nullptr)) m->Release();
  }
  OstMarshaling* take() {
    OstMarshaling* m = spare_.exchange(nullptr);
    if (m) m->Reissue();
    return m;
  }
  // Keeps the ended call's marshaller when it can serve again and the
  // place is free; else lets it go.
  void give_back(OstMarshaling* m) {
    OstMarshaling* empty = nullptr;
    if (!m->Recycle() || !spare_.compare_exchange_strong(empty, m)) m->Release();
  }

 private:
  std::atomic<OstMarshaling*> spare_{nullptr};
};

class OrbRequest final : public OB_CALL_DATA, public OST_ORB_CALL {
 public:
  OrbRequest(OST_ORB_SESSION* orb, OB_SESSION* caller, OstMarshaling* m, SpareMarshaling* spare)
      : OB_CALL_DATA(orb, caller), orb_(orb), m_(m), spare_(spare), target_(orb) {}
  // The request counts the ORB session, which holds the factory and so the
  // spare place, until after this end.
  ~OrbRequest() override {
    m_->FreeReferenceRecords();
    // A marshaller somebody else still holds outlives the target object.
    m_->SetKeptTarget(nullptr);
    spare_->give_back(m_);
  }
  int32_t KVAPI QueryInterface(const uint8_t* iid, void** out) override {
    if (memcmp(iid, OST_IID_ORB_CALL, sizeof OST_IID_ORB_CALL) != 0) return OB_CALL_DATA::QueryInterface(iid, out);
    AddRef();
    *out = static_cast<OST_ORB_CALL*>(this);
    return 0;
  }
  uint32_t KVAPI AddRef() override { return OB_CALL_DATA::AddRef(); }
  uint32_t KVAPI Release() override { return OB_CALL_DATA::Release(); }
  int32_t KVAPI SetKind(uint32_t k) override {
    kind = k;
    m_->SetRequestKind(ost_kind(k));
    record_.reply_expected = k == OB_CALL_KIND_RELEASE ? 0 : 1;
    return 0;
  }
  // The object word of an ORB session's proxy is its reference: the proxy
  // registered with the session that holds it.
  int32_t KVAPI SetTarget(uint32_t number) override {
    target_number = number;
    const auto found = orb_->by_word.find(number);
    if (found == orb_->by_word.end()) return DKV_E_FAIL;
    target_.set(found->second, number);
    // The request's own target object outlives the marshaller's use of it:
    // the marshaller is given back (and lets go of it) as the request ends.
    m_->SetKeptTarget(&target_);
    return 0;
  }
  int32_t KVAPI SetRoutineId(uint16_t id, uint32_t reply) override {
    reply_wanted = reply;
    record_.reply_expected = reply;
    m_->SetRoutine(id, static_cast<int32_t>(reply));
    return 0;
  }
  int32_t KVAPI SetRoutineName(const char* name, uint32_t reply) override {
    reply_wanted = reply;
    record_.reply_expected = reply;
    return m_->SetRoutineByName(name, static_cast<int32_t>(reply));
  }
  int32_t KVAPI SetFieldIndex(uint16_t index) override {
    field_index = index;
    m_->SetFieldIndex(index);
    return 0;
  }
  int32_t KVAPI SetArguments(uint16_t count, OT_DATA_NODE* args) override {
    arg_count = count;
    return m_->SetArguments(count, args);
  }
  // A request that needs no stream (a local answer, the end of the
  // object's reference) is answered here: the caller waits for nothing.
  int32_t KVAPI Prepare() override {
    prepared = 1;
    const int32_t status = m_->BuildRequest();
    OstStream* stream = nullptr;
    record_.answered_locally = m_->local_answer || m_->GetStream(&stream) != 0 || !stream;
    return status;
  }
  int32_t KVAPI CollectResults(int32_t status, OB_REQUEST*) override {
    const int32_t finished = m_->FinishCall(status, nullptr);
    if (m_->return_present && m_->reply_read) {
      m_->GetReturnValue(&result);
      result_present = 1;
    } else if (m_->return_present) {
      // A failed or exceptional reply: the call's result is null.
      result = {0, OT_FLAG_NULL, OT_ANY};
      result_present = 1;
    }
    return status < 0 ? status : finished;
  }
  int32_t KVAPI GetResult(OT_DATA_NODE* out) override {
    if (!result_present) return DKV_E_FAIL;
    *out = result;
    return 0;
  }
  int32_t KVAPI GetStream(OstStream** out) override { return m_->GetStream(out); }
  int32_t KVAPI GetRecord(OST_ORB_CALL_RECORD** out) override {
    *out = &record_;
    return 0;
  }

 private:
  OST_ORB_SESSION* orb_;
  OstMarshaling* m_;
  SpareMarshaling* spare_;
  ProxyTarget target_;
  OST_ORB_CALL_RECORD record_{1, 0, 0};
};

}  // namespace

// The marshallers' owner, its server-object interface and the session
// side, for the ORB session's calls: parts of the session's request
// factory, so their references count nothing.
struct OrbServerObject final : OST_SERVER_OBJECT {
  int32_t KVAPI QueryInterface(const void*, void** out) override { return *out = nullptr, DKV_E_NOINTERFACE; }
  uint32_t KVAPI AddRef() override { return 1; }
  uint32_t KVAPI Release() override { return 1; }
  OstObjectRef* KVAPI GetObjectRef() override { return nullptr; }
  // Replies come back on the stream of the call itself.
  int32_t KVAPI GetConnectionKind(int32_t* kind) override {
    *kind = 0;
    return 0;
  }
};

struct OrbOwner final : OST_MARSHAL_OWNER {
  explicit OrbOwner(OST_ORB_SESSION* o) : orb(o) {}
  int32_t KVAPI QueryInterface(const void* iid, void** out) override {
    *out = nullptr;
    if (memcmp(iid, &KVDOB_GUID_OSTSERVEROBJECT, sizeof(GUID)) != 0) return DKV_E_NOINTERFACE;
    *out = static_cast<OST_SERVER_OBJECT*>(&server);
    return 0;
  }
  uint32_t KVAPI AddRef() override { return 1; }
  uint32_t KVAPI Release() override { return 1; }
  SMI_TRACE* KVAPI GetTrace() override {
    SMI_TRACE* trace = orb->connection->trace;
    trace->AddRef();
    return trace;
  }
  int32_t KVAPI RequestReady(OST_MARSHALING*) override { return 0; }
  int32_t KVAPI ReportError(RT_ERROR_STRUCT* record, OT_DATA_NODE* return_item) override {
    uint32_t retry = 0;
    return ostconn_remote_error(orb->connection, record, &retry, return_item, 1);
  }
  OST_ORB_SESSION* orb;
  OrbServerObject server;
};

struct OrbSide final : OST_SESSION_SIDE {
  explicit OrbSide(OST_ORB_SESSION* o) : orb(o) {}
  obThis* KVAPI GetContext() override { return orb->connection->session->GetContext(); }
  int32_t KVAPI CreateProxy(OST_MARSHAL_OWNER*, OstObjectRef* ref, const char* actual_class,
                            const char* declared_class, OB_OBJECT** out) override {
    return ostrel_make_proxy(orb->connection->session, orb, ref, actual_class, declared_class, out);
  }
  OST_ORB_SESSION* orb;
};

// The ORB session's request factory: one ORB request per call, with a
// marshaller of its own, the one the session's last call left when it can.
class OstOrbCalls final : public OB_CALL_FACTORY {
 public:
  explicit OstOrbCalls(OST_ORB_SESSION* orb)
      : OB_CALL_FACTORY(orb->connection->session), orb_(orb), owner_(orb), side_(orb),
        factory_(ost_new_marshaling_factory(&owner_, &side_)) {}
  ~OstOrbCalls() override {
    if (factory_) factory_->Release();
  }
  bool made() const { return factory_ != nullptr; }

  int32_t KVAPI Create(OB_SESSION* caller, OB_CALL_DATA** out) override {
    *out = nullptr;
    OST_MARSHALING* m = spare_.take();
    if (!m && (factory_->MakeMarshaling(&m) != 0 || !m)) return DKV_E_FAIL;
    auto* request = new (std::nothrow) OrbRequest(orb_, caller, static_cast<OstMarshaling*>(m), &spare_);
    if (!request) {
      m->Release();
      return DKV_E_FAIL;
    }
    // The calling session waits on its own queue for the completion notice.
    obThis* ctx = orb_->connection->session->GetContext();
    request->serving_ctx = ctx;
    request->calling_ctx = ctx;
    request->AddRef();
    *out = request;
    return 0;
  }

 private:
  OST_ORB_SESSION* orb_;  // not counted: it owns the factory
  OrbOwner owner_;
  OrbSide side_;
  OST_MARSHALING_FACTORY* factory_;
  SpareMarshaling spare_;
};

OB_CALL_FACTORY* ostrel_new_request_factory(OST_ORB_SESSION* orb) {
  auto* calls = new (std::nothrow) OstOrbCalls(orb);
  if (calls && !calls->made()) {
    delete calls;
    return nullptr;
  }
  if (calls) calls->AddRef();
  return calls;
}
