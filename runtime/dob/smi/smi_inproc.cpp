// The "Inproc" and "Loopback" drivers: a client connection and a listener
// of one process joined by a pair of transports, each with a receiving
// thread that copies the messages its peer hands over.
#include <string.h>

#include <new>

#include "dob/api/smi.h"
#include "smi_local.h"
#include "smi_refcount.h"

namespace {

// Diagnostic numbers of the raising sites.
constexpr int kPaired = 0x8E1;
constexpr int kNoListener = 0x8E2;
constexpr int kRefused = 0x8E3;
constexpr int kUnpaired = 0x8E4;
constexpr int kHandOver = 0x8E5;
constexpr int kNoCopy = 0x8E6;

// Guards the peer links of every in-process transport: either side may end
// the pairing while the other sends.
CRITICAL_SECTION* links() {
  static CRITICAL_SECTION* lock = [] {
    auto* cs = new CRITICAL_SECTION;
    InitializeCriticalSection(cs);
    return cs;
  }();
  return lock;
}

class InprocListener;
InprocListener* g_registry = nullptr;  // under the manager's lock

SMI_SERVICE_MANAGER* manager() {
  SMI_SERVICE_MANAGER* m = nullptr;
  smi_get_service_manager(&m);
  return m;
}

class InprocTransport final : public SmiRefCounted<SMI_TRANSPORT> {
 public:
  explicit InprocTransport(long references) : SmiRefCounted(references) {
    ready_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    taken_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    stopped_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ended_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  int32_t GetErrorText(int32_t, char*, uint32_t) override { return 0; }
  void DeletingDestructor(uint32_t flags) override {
    // The server side gives back its reference on the client side here.
    if (heldPeer_) heldPeer_->Release();
    CloseHandle(ready_);
    CloseHandle(taken_);
    CloseHandle(stopped_);
    CloseHandle(ended_);
    if (flags & 1) delete this;
  }
  int32_t SetConnection(SMI_CONNECTION* connection) override {
    connection_ = connection;
    trace_ = connection->GetTrace();
    return 0;
  }
  int32_t SetReceiveSink(SMI_RECEIVE_SINK* sink) override {
    sink_ = sink;
    return 0;
  }
  // Until the receiving thread has ended (the link was closed on either
  // side), so that the connection is no longer called; at once on the
  // receiving thread itself.
  int32_t WaitForDisconnect() override {
    if (threadStarted_ && GetCurrentThreadId() != threadId_) WaitForSingleObject(ended_, INFINITE);
    return 0;
  }

  int32_t Connect(const SMI_CONNECT_INFO*) override;

  int32_t Send(SMIMSG* message) override {
    EnterCriticalSection(links());
    InprocTransport* peer = peer_;
    if (peer) peer->AddRef();
    LeaveCriticalSection(links());
    if (!peer) {
      connection_->SetTransportError(5, SMI_E_NOT_CONNECTED, kUnpaired);
      return 0;
    }
    const uint32_t size = message->GetSize();
    trace_->Trace(SMI_TRACE_SENDCOUNT, 26302, size, GetCurrentThreadId());
    SMI_STATISTICS* stats = connection_->GetStatistics();
    stats->Enter();
    stats->counters[5] += 1;
    stats->counters[8] += 1;
    stats->counters[10] += size;
    stats->Leave();
    // The hand-over ends when the peer has copied the message, or when the
    // peer stops first: then the message never arrives.
    int32_t r = 0;
    EnterCriticalSection(&peer->handOver_);
    if (peer->stopping_) {
      r = SMI_E_NOT_CONNECTED;
    } else {
      peer->pending_ = message;
      SetEvent(peer->ready_);
      const HANDLE both[2] = {peer->taken_, peer->stopped_};
      const DWORD w = WaitForMultipleObjects(2, both, FALSE, INFINITE);
      if (w != WAIT_OBJECT_0) r = w == WAIT_OBJECT_0 + 1 ? SMI_E_NOT_CONNECTED : static_cast<int32_t>(E_FAIL);
      peer->pending_ = nullptr;
    }
    LeaveCriticalSection(&peer->handOver_);
    peer->Release();
    if (r != 0) connection_->SetTransportError(5, r, kHandOver);
    return 0;
  }

  int32_t Disconnect() override {
    EnterCriticalSection(links());
    InprocTransport* peer = peer_;
    peer_ = nullptr;
    if (peer) peer->peer_ = nullptr;
    LeaveCriticalSection(links());
    if (peer) peer->Stop();
    Stop();
    return 0;
  }

  // Pairs a client transport with a new server side; the accept sink gives
  // the server side its connection and first reference.
  static int32_t Accept(InprocTransport* client, SMI_ACCEPT_SINK* sink) {
    auto* server = new InprocTransport(0);
    client->AddRef();
    server->heldPeer_ = client;
    EnterCriticalSection(links());
    server->peer_ = client;
    client->peer_ = server;
    LeaveCriticalSection(links());
    // Held while the listener decides: a connection that ends at once (no
    // service keeps it) closes the pair before its thread would start.
    server->AddRef();
    if (!sink || !sink->AcceptConnection(server)) {
      EnterCriticalSection(links());
      client->peer_ = nullptr;
      LeaveCriticalSection(links());
      server->Release();
      return static_cast<int32_t>(E_FAIL);
    }
    if (!server->stopping_) server->StartThread();
    server->Release();
    return 0;
  }

  void StartThread() {
    AddRef();
    DWORD id = 0;
    HANDLE t = CreateThread(nullptr, 0, &InprocTransport::ThreadMain, this, CREATE_SUSPENDED, &id);
    if (!t) {
      Release();
      return;
    }
    threadId_ = id;
    threadStarted_ = 1;
    ResumeThread(t);
    CloseHandle(t);
  }

 private:
  void Stop() {
    stopping_ = 1;
    SetEvent(stopped_);
    SetEvent(ready_);
  }

  static DWORD WINAPI ThreadMain(void* self) {
    auto* t = static_cast<InprocTransport*>(self);
    t->Receive();
    SetEvent(t->ended_);
    t->Release();
    return 0;
  }

  void Receive() {
    for (;;) {
      if (!pending_ && WaitForSingleObject(ready_, INFINITE) != WAIT_OBJECT_0) return;
      if (stopping_) return;
      SMIMSG* from = pending_;
      if (!from) continue;
      SMI_STATISTICS* stats = connection_->GetStatistics();
      stats->Add(6, 1);
      const uint32_t size = from->GetSize();
      SMIMSG* copy = sink_ ? sink_->CreateMessage(size) : nullptr;
      if (!copy) {
        connection_->SetTransportError(5, SMI_E_NOMEMORY, kNoCopy);
        pending_ = nullptr;
        SetEvent(taken_);
        return;
      }
      DataIter* bytes = from->GetBlobIterator();
      copy->DoingBlockWrite();
      memcpy(copy->GetBlockPointer(size), shmi_DataIter_GetBlockPointer(bytes), size);
      copy->Advance(size);
      shmi_DataIter_Release(bytes);
      stats->Add(7, 1);
      trace_->Trace(SMI_TRACE_RECVCOUNT, 26304, size, GetCurrentThreadId());
      stats->Add(9, size);
      pending_ = nullptr;
      SetEvent(taken_);
      sink_->MessageReceived(copy);
      copy->Release();
    }
  }

 public:
  CRITICAL_SECTION handOver_;
  InprocTransport* peer_ = nullptr;

 private:
  SMI_CONNECTION* connection_ = nullptr;
  SMI_TRACE* trace_ = nullptr;
  SMI_RECEIVE_SINK* sink_ = nullptr;
  InprocTransport* heldPeer_ = nullptr;
  SMIMSG* volatile pending_ = nullptr;
  volatile int32_t stopping_ = 0;
  HANDLE ready_, taken_, stopped_, ended_;
  DWORD threadId_ = 0;
  int32_t threadStarted_ = 0;

  struct HandOverLock {
    explicit HandOverLock(CRITICAL_SECTION* cs) { InitializeCriticalSection(cs); }
  } handOverInit_{&handOver_};
};

class InprocListener final : public SMI_TRANSPORT_LISTENER {
 public:
  explicit InprocListener(SMI_LISTENER* owner) : owner_(owner) {}
  int32_t QueryInterface(const void*, void** out) override {
    if (out) *out = nullptr;
    return static_cast<int32_t>(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return static_cast<uint32_t>(InterlockedIncrement(&references_)); }
  // The registry's listener lives for the whole process.
  uint32_t Release() override { return static_cast<uint32_t>(InterlockedDecrement(&references_)); }
  int32_t GetErrorText(int32_t, char*, uint32_t) override { return 0; }
  void DeletingDestructor(uint32_t flags) override {
    manager()->Lock();
    if (g_registry == this) g_registry = nullptr;
    manager()->Unlock();
    if (flags & 1) delete this;
  }
  int32_t SetAcceptSink(SMI_ACCEPT_SINK* sink) override {
    sink_ = sink;
    return 0;
  }
  int32_t Listen(const SMI_CONNECT_INFO*) override {
    manager()->Lock();
    listening_ = 1;
    manager()->Unlock();
    return 0;
  }
  int32_t StopListening() override {
    manager()->Lock();
    listening_ = 0;
    manager()->Unlock();
    return 0;
  }

  int32_t listening_ = 0;
  SMI_ACCEPT_SINK* sink_ = nullptr;

 private:
  volatile long references_ = 0;
  SMI_LISTENER* owner_;
};

// Runs under the manager's lock: the listener accepts on this thread.
int32_t InprocTransport::Connect(const SMI_CONNECT_INFO*) {
  EnterCriticalSection(links());
  const bool paired = peer_ != nullptr;
  LeaveCriticalSection(links());
  if (paired) {
    connection_->SetTransportError(5, SMI_E_ALREADY_CONNECTED, kPaired);
    return SMI_E_ALREADY_CONNECTED;
  }
  manager()->Lock();
  int32_t r;
  if (g_registry && g_registry->listening_) {
    r = Accept(this, g_registry->sink_);
    if (r == 0)
      StartThread();
    else
      connection_->SetTransportError(5, r, kRefused);
  } else {
    connection_->SetTransportError(2, "Inproc", kNoListener);
    r = SMI_E_SERVER_NOT_FOUND;
  }
  manager()->Unlock();
  return r;
}

}  // namespace

SMI_TRANSPORT* smi_inproc_get_connection(SMI_CONNECTION* owner) {
  auto* t = new (std::nothrow) InprocTransport(1);
  if (t) t->SetConnection(owner);
  return t;
}

SMI_TRANSPORT_LISTENER* smi_inproc_get_listener(SMI_LISTENER* owner) {
  manager()->Lock();
  if (!g_registry) g_registry = new InprocListener(owner);
  g_registry->AddRef();
  manager()->Unlock();
  return g_registry;
}
