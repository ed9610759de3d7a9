// The listener object: the server end of the message layer. Its driver's
// transport listener reports each accepted link, for which it makes a
// connection; an idle monitor thread ends connections silent for longer
// than the idle time-out.
#include <new>

#include "core/api/obinst.h"
#include "core/api/obprocmgr.h"
#include "core/api/obsearch.h"
#include "core/api/rtrunctl.h"
#include "dob/api/smi.h"
#include "smi_local.h"
#include "smi_object.h"

namespace {

// The monitor never wakes more often than this.
constexpr uint32_t kLeastMonitorWait = 10000;

const char* status_of(int32_t r) { return r < 0 ? "FAILED" : "SUCCEEDED"; }
const char* or_empty(const char* text) { return text ? text : ""; }

class Listener;

// The walk takes neither lock nor references, so the caller holds the listener's lock from First
// until it has finished with the last connection.
class ConnectionEnum final : public SMI_CONNECTION_ENUM {
 public:
  explicit ConnectionEnum(SmiList* list) : list_(list) {}
  void DeletingDestructor(uint32_t flags) override {
    if (flags & 1) delete this;
  }
  SMI_CONNECTION* First() override {
    node_ = list_->head;
    return node_ ? static_cast<SMI_CONNECTION*>(node_->item) : nullptr;
  }
  SMI_CONNECTION* Next() override {
    if (node_) node_ = node_->next;
    return node_ ? static_cast<SMI_CONNECTION*>(node_->item) : nullptr;
  }

 private:
  SmiList* list_;
  SmiList::Node* node_ = nullptr;
};

class Listener final : public SmiObject<SMI_LISTENER> {
 public:
  explicit Listener(SMI_SERVICE_MANAGER* manager) : SmiObject("SMI_LISTENER", 26318), manager_(manager) {
    sink_.listener = this;
    properties_ = &ownProperties_;
    error_ = &ownError_;
  }

  int32_t QueryInterface(const void*, void** out) override {
    if (out) *out = nullptr;
    return static_cast<int32_t>(E_NOINTERFACE);
  }

  // StopListening comes first because it joins a running monitor, which uses the list and the
  // error object torn down below. It also nulls transportListener_, so the test here is true only
  // for a listener still listening.
  void DeletingDestructor(uint32_t flags) override {
    if (transportListener_) {
      StopListening();
      CloseAllConnections();
    }
    while (connections_.head) connections_.Unlink(connections_.head->item);
    ownError_.Clear();
    ownProperties_.DeletingDestructor(0);
    if (flags & 1) delete this;
  }

  SMI_CONNECTION_ENUM* EnumConnections() override { return new ConnectionEnum(&connections_); }

  // On failure out is left untouched; on success the caller owns a reference and must release it.
  int32_t FindConnection(uint32_t id, SMI_CONNECTION** out) override {
    Lock();
    int32_t r = static_cast<int32_t>(E_FAIL);
    for (SmiList::Node* n = connections_.head; n; n = n->next) {
      auto* c = static_cast<SMI_CONNECTION*>(n->item);
      if (c->GetId() != id) continue;
      // Taken before the lock is released, since another thread may drop the connection right
      // after.
      c->AddRef();
      *out = c;
      r = 0;
      break;
    }
    Unlock();
    return r;
  }

  // An idleTimeoutMs of 0 means no monitor thread. The outcome is judged by the code in error_ as
  // well as by CreateListener's result, so a driver that records an error there fails the start
  // even if the call itself succeeded.
  int32_t StartListening(int32_t idleTimeoutMs) override {
    const char* driver = GetProperty("__DriverName", nullptr);
    SMI_CONNECT_INFO info{10, GetProperty("__Location", nullptr), GetProperty("__ApplicationName", nullptr)};
    trace_->Trace(SMI_TRACE_SMICALLS, 26319, this, or_empty(info.computerName), or_empty(info.serviceName),
                  or_empty(driver), "...", 0);
    if (trace_->IsEnabled(SMI_TRACE_PROPERTIES)) properties_->Dump(trace_);
    error_->Clear();
    SMI_TRANSPORT_LISTENER* t = nullptr;
    int32_t r = manager_->CreateListener(driver, this, &t);
    if (r >= 0 && error_->code >= 0) {
      transportListener_ = t;
      error_->Clear();
      // The sink must be in place before Listen, because a link can arrive as soon as the driver
      // listens.
      t->SetAcceptSink(&sink_);
      t->Listen(&info);
      r = error_->code;
    } else if (r >= 0) {
      r = error_->code;
    }
    if (r < 0) {
      if (t) t->Release();
      transportListener_ = nullptr;
    }
    trace_->Trace(SMI_TRACE_SMICALLS, 26319, this, or_empty(info.computerName), or_empty(info.serviceName),
                  or_empty(driver), status_of(r), r);
    if (r >= 0) {
      // Stored before the monitor starts, as the new thread reads it first.
      idleTimeout_ = idleTimeoutMs;
      if (idleTimeoutMs != 0) StartMonitor();
    }
    return r;
  }

  int32_t StopListening() override {
    if (!transportListener_) return 0;
    trace_->Trace(SMI_TRACE_SMICALLS, 26320, this, "...", 0);
    // idleTimeout_ is nonzero exactly when the last successful start created a monitor.
    if (idleTimeout_ != 0) StopMonitor();
    error_->Clear();
    transportListener_->StopListening();
    const int32_t r = error_->code;
    trace_->Trace(SMI_TRACE_SMICALLS, 26320, this, status_of(r), r);
    transportListener_->Release();
    transportListener_ = nullptr;
    return r;
  }

  int32_t CloseAllConnections() override {
    trace_->Trace(SMI_TRACE_SMICALLS, 26323, this, "...", 0);
    Lock();
    for (SmiList::Node* n = connections_.head; n; n = n->next) static_cast<SMI_CONNECTION*>(n->item)->StopAccepting();
    void* previous = nullptr;
    // The lock is dropped for each disconnect and the list may change meanwhile, so the loop
    // restarts from the head instead of keeping a node.
    while (connections_.head) {
      auto* c = static_cast<SMI_CONNECTION*>(connections_.head->item);
      // If ending a connection did not take it off the list, it is the head again and is unlinked
      // here. Without this the loop would end the same connection forever.
      if (c == previous) {
        connections_.Unlink(c);
        continue;
      }
      previous = c;
      trace_->Trace(SMI_TRACE_SMICALLS, 26310, this, c);
      // Held while it is ended unlocked: its session's thread may let the
      // connection go meanwhile.
      c->AddRef();
      Unlock();
      c->ForceDisconnect(nullptr);
      c->Release();
      Lock();
    }
    Unlock();
    trace_->Trace(SMI_TRACE_SMICALLS, 26323, this, "SUCCEEDED", 0);
    return 0;
  }

  int32_t GetOwner(void** out) override {
    *out = owner_;
    return 0;
  }
  void SetOwner(void* owner) override { owner_ = owner; }

  // The application's connection events are the application object's: a
  // session whose runtime was made without one gets an object of the
  // application's class, before its thread starts.
  static void GiveApplicationObject(OB_LOCAL_SESSION* session, const char* application) {
    obThis* ctx = session->GetContext();
    if (!ctx || !application || rt_application_object(ctx)) return;
    int enumeration = 0;
    const OB_CLASS_HNDL cls = ob_get_class_from_name(ctx, application, &enumeration);
    // No object is made for an unknown name, an enumeration or a class of the system group.
    if (cls == static_cast<OB_CLASS_HNDL>(0xFFFFFFFFu) || enumeration || OB_HNDL_GROUP(cls) == ctx->system_group_id)
      return;
    if (OB_OBJECT* object = ob_create_obinst(ctx, cls)) rt_set_class_handle(ctx, cls, object);
  }

  // A runtime session for a client: made by the process manager with the
  // main session's settings and started on a thread of its own; out holds
  // its one reference.
  int32_t CreateSession(void** out) override {
    *out = nullptr;
    OB_PROCESS_MGR* manager = nullptr;
    int32_t r = ob_get_process_mgr(&manager);
    OB_LOCAL_SESSION* session = nullptr;
    if (r >= 0 && manager) r = manager->CreateSession(&session);
    if (r >= 0 && session) GiveApplicationObject(session, manager->app_name);
    if (r >= 0 && session) r = session->Activate();
    // A session that was made but could not be activated gives back its one reference, so out
    // becomes null.
    if (r < 0 && session) {
      session->Release();
      session = nullptr;
    }
    // Success without a session counts as failure, so a caller that sees r >= 0 has a session.
    if (r >= 0 && !session) r = static_cast<int32_t>(E_FAIL);
    *out = session;
    trace_->Trace(SMI_TRACE_SMICALLS, 26324, this, session, status_of(r), r);
    return r;
  }

  // Returns 1 or 0, not a status: the transport's side only asks whether the link was kept.
  int32_t AcceptConnection(SMI_TRANSPORT* transport) override {
    Lock();
    Unlock();
    SMI_CONNECTION* c = nullptr;
    int32_t r = manager_->CreateLocalConnection(&c);
    if (r >= 0) {
      // Counted before attaching, so a link that is then refused still raises counter 0, whereas
      // opened_ counts attached connections only.
      statistics_.Add(0, 1);
      r = c->AttachTransport(transport, this);
      if (r >= 0) {
        Lock();
        connections_.Append(c);
        ++opened_;
        Unlock();
      }
      // Gives up the creation reference. The list holds a plain pointer, so the connection lives
      // on only through references held elsewhere and may be gone after this line; the trace below
      // uses just its address.
      c->Release();
    }
    trace_->Trace(SMI_TRACE_SMICALLS, 26321, this, c, opened_, status_of(r), r);
    return r >= 0 ? 1 : 0;
  }

  int32_t RemoveConnection(SMI_CONNECTION* connection) override {
    Lock();
    connections_.Unlink(connection);
    Unlock();
    return 0;
  }

  int32_t Opened() const { return opened_; }

 private:
  bool TransportErrorText(int32_t kind, char* buffer, uint32_t size) override {
    return transportListener_ && transportListener_->GetErrorText(kind, buffer, size) != 0;
  }

  // The flag is set before the thread exists, since Monitor leaves its loop at once when it reads
  // 0.
  void StartMonitor() {
    monitorRunning_ = 1;
    wake_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    monitor_ = CreateThread(nullptr, 0, &Listener::MonitorMain, this, 0, nullptr);
  }

  // The flag is cleared before the signal so that the woken thread sees it, and the handles are
  // closed only once the thread has ended. The caller must not hold the listener's lock: the
  // monitor may need it to finish its pass, and the wait has no time limit.
  void StopMonitor() {
    monitorRunning_ = 0;
    SetEvent(wake_);
    WaitForSingleObject(monitor_, INFINITE);
    CloseHandle(wake_);
    CloseHandle(monitor_);
    wake_ = monitor_ = nullptr;
  }

  static DWORD WINAPI MonitorMain(void* self) {
    static_cast<Listener*>(self)->Monitor();
    return 0;
  }

  // One pass over the connections per wake; a connection that may time out
  // is ended with the lock released, and the walk goes on from the next one
  // still in the list.
  void Monitor() {
    uint32_t wait = static_cast<uint32_t>(idleTimeout_);
    while (monitorRunning_) {
      // A time-out of 3000 still gives waits of 10000, so a silent connection can outlast its
      // time-out.
      if (wait <= kLeastMonitorWait) wait = kLeastMonitorWait;
      smi_wait(wake_, wait);
      if (!monitorRunning_) break;
      Lock();
      // Starts at the full time-out and shrinks to the least remaining time found: with 60000 and
      // one connection that has 50000 left, the next wait is 50000.
      wait = static_cast<uint32_t>(idleTimeout_);
      for (SmiList::Node* n = connections_.head; n;) {
        auto* c = static_cast<SMI_CONNECTION*>(n->item);
        int32_t remaining = 0;
        if (c->CheckIdle(idleTimeout_, &remaining)) {
          // Read before unlocking, because n may leave the list while its connection is ended.
          SmiList::Node* next = n->next;
          void* nextItem = next ? next->item : nullptr;
          // Held while it is ended unlocked, as CloseAllConnections does.
          c->AddRef();
          Unlock();
          c->ForceDisconnect(nullptr);
          c->Release();
          Lock();
          // The next node may have gone too, so its item is looked up afresh. If it is no longer
          // listed the pass stops, and the remaining connections are checked at the next wake.
          n = nextItem && connections_.Holds(nextItem) ? Find(nextItem) : nullptr;
          continue;
        }
        if (static_cast<uint32_t>(remaining) < wait) wait = static_cast<uint32_t>(remaining);
        n = n->next;
      }
      Unlock();
    }
  }

  // The caller holds the lock, and must keep it while using the node.
  SmiList::Node* Find(void* item) {
    for (SmiList::Node* n = connections_.head; n; n = n->next)
      if (n->item == item) return n;
    return nullptr;
  }

  // Set while listening and null otherwise; StopListening and the destructor rely on this.
  SMI_TRANSPORT_LISTENER* transportListener_ = nullptr;
  SMI_SERVICE_MANAGER* manager_;
  SMI_ACCEPT_SINK sink_;
  // Changed and walked under the listener's lock; entries carry no reference.
  SmiList connections_;
  SMI_PROPERTY_LIST ownProperties_;
  SMI_ERROR_INFO ownError_;
  int32_t idleTimeout_ = 0;
  volatile int32_t monitorRunning_ = 0;
  HANDLE monitor_ = nullptr;
  HANDLE wake_ = nullptr;
  // Grows with each attached connection and is not lowered when one is removed.
  int32_t opened_ = 0;
  void* owner_ = nullptr;
};

}  // namespace

SMI_LISTENER* smi_new_listener(SMI_SERVICE_MANAGER* manager) { return new (std::nothrow) Listener(manager); }

// Drivers know only the sink; its back pointer, set in the Listener constructor, leads to the
// listener.
int32_t SMI_ACCEPT_SINK::AcceptConnection(SMI_TRANSPORT* transport) { return listener->AcceptConnection(transport); }
