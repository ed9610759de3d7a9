// DKV_ConnectionBase: what both connection classes share. It counts the
// calls in progress, so that a disconnect or destroy that arrives while a
// call runs (an error event calling back into the same connection, say)
// waits for the end of the last call, and it sends requests and takes
// replies over its SMI connection.
#include "dob/api/dkvconn.h"

namespace {

constexpr uint32_t kTraceAddRef = 25300;
constexpr uint32_t kTraceRelease = 25301;

}  // namespace

DKV_ConnectionBase::DKV_ConnectionBase(OB_LOCAL_SESSION* session) : localSession(session) {
  if (localSession) localSession->AddRef();
}

DKV_ConnectionBase::DKV_ConnectionBase(OB_LOCAL_SESSION* session, uint32_t peerSessionId, SMI_CONNECTION* smi)
    : connection(smi), localSession(session) {
  if (localSession) localSession->AddRef();
  if (connection) connection->AddRef();
  remoteServer = DKV_REMOTE_SERVER::Create(this, peerSessionId);
}

DKV_ConnectionBase::~DKV_ConnectionBase() {
  if (connection) {
    connection->Close();
    connection->Release();
    connection = nullptr;
  }
  SetRemoteServer(nullptr);
  if (localSession) localSession->Release();
}

uint32_t KVAPI DKV_ConnectionBase::AddRef() {
  const long count = InterlockedIncrement(&references);
  if (SMI_TRACE* trace = Trace()) trace->Trace(SMI_TRACE_REFCOUNT, kTraceAddRef, TraceTag(), this, static_cast<int>(count));
  return static_cast<uint32_t>(count);
}

uint32_t KVAPI DKV_ConnectionBase::Release() {
  const long count = InterlockedDecrement(&references);
  if (SMI_TRACE* trace = Trace()) trace->Trace(SMI_TRACE_REFCOUNT, kTraceRelease, TraceTag(), this, static_cast<int>(count));
  if (count == 0) delete this;
  return static_cast<uint32_t>(count);
}

void DKV_ConnectionBase::SetRemoteServer(DKV_REMOTE_SERVER* server) {
  if (server) server->AddRef();
  DKV_REMOTE_SERVER* old = remoteServer;
  remoteServer = server;
  if (old) {
    // Proxies may hold the old one longer than this object lives.
    if (old->Owner() == this) old->Detach();
    old->Release();
  }
}

int32_t KVAPI DKV_ConnectionBase::RequestDisconnect() {
  deferredDisconnect = 1;
  return 0;
}

// The script object's reference goes at once; this object keeps one of its
// own until the last call has ended, so it is disconnected then and
// released once.
int32_t KVAPI DKV_ConnectionBase::RequestDisconnectAndRelease() {
  deferredDisconnect = 1;
  if (!deferredRelease) {
    deferredRelease = 1;
    AddRef();
  }
  return 0;
}

int32_t KVAPI DKV_ConnectionBase::SendRequest(SMIMSG* message, int32_t wait) {
  InterlockedIncrement(&callsInProgress);
  const int32_t r = connection ? connection->Send(message, wait) : SMI_E_NOT_CONNECTED;
  if (!wait) EndCall();
  return r;
}

int32_t KVAPI DKV_ConnectionBase::ReceiveReply(uint32_t sequenceNumber, SMIMSG** reply) {
  *reply = nullptr;
  const int32_t r = connection ? connection->WaitForReply(sequenceNumber, reply) : SMI_E_NOT_CONNECTED;
  EndCall();
  return r;
}

int32_t KVAPI DKV_ConnectionBase::EndCall() {
  if (InterlockedDecrement(&callsInProgress) > 0) return 0;
  callsInProgress = 0;
  // Both flags are taken first: the disconnect's own request ends a call
  // too, and must not release this object while the disconnect runs.
  const int32_t disconnect = deferredDisconnect;
  const int32_t release = deferredRelease;
  deferredDisconnect = 0;
  deferredRelease = 0;
  if (disconnect) Disconnect();
  if (release) Release();
  return 0;
}

int32_t KVAPI DKV_ConnectionBase::PostMessage(OB_REQUEST* request) {
  if (!request) return DKV_E_FAIL;
  // A call that expects a reply is in progress until the proxy ends it
  // (CompleteCall), also when it could not be sent.
  if (request->IsSynchronous()) InterlockedIncrement(&callsInProgress);
  void* payload = nullptr;
  if (request->QueryInterface(DKV_IID_MARSHALING, &payload) < 0 || !payload) return DKV_E_FAIL;
  auto* sink = static_cast<DKV_REPLY_SINK*>(payload);
  SMIMSG* message = sink->GetCurrentMessage();
  const int32_t r = !message ? DKV_E_FAIL : connection ? connection->Send(message, 0) : SMI_E_NOT_CONNECTED;
  sink->Release();
  return r;
}

int32_t KVAPI DKV_ConnectionBase::DisconnectSession(int32_t) { return DKV_E_FAIL; }
int32_t KVAPI DKV_ConnectionBase::RemoteStopConnection(const char*) { return DKV_E_FAIL; }
int32_t KVAPI DKV_ConnectionBase::RemoteStopListening() { return DKV_E_FAIL; }
int32_t KVAPI DKV_ConnectionBase::GetConnectionInfo(DKV_CONNECTION_INFO_LIST*) { return DKV_E_FAIL; }
int32_t KVAPI DKV_ConnectionBase::GetSessionInfo(DKV_SESSION_INFO_LIST*) { return DKV_E_FAIL; }

// "kvDKVCONNECTION!" as bytes: answered by the client's connection alone.
extern "C" const uint8_t DKV_IID_CONNECTION[16] = {0x6B, 0x76, 0x44, 0x4B, 0x56, 0x43, 0x4F, 0x4E,
                                                   0x4E, 0x45, 0x43, 0x54, 0x49, 0x4F, 0x4E, 0x21};
