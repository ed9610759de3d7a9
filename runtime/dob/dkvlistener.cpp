// The listener of a script transport: it owns one SMI listener of the
// service manager, passes the property, trace and error operations on to
// it, and starts and stops listening. Every client that connects gets a
// session of its own through the session service.
#include <new>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "core/api/oblocalsession.h"
#include "dob/api/dkvlistener.h"
#include "dob/api/dkvsess.h"
#include "kvstg.h"

namespace {

constexpr uint32_t kTraceMemory = 0x2, kTraceConnection = 0x4, kTraceObjectCalls = 0x10, kTraceRefCount = 0x20;
// Sites named in the failures' detail texts.
constexpr uint32_t kSiteListening = 0xA01, kSiteLocal = 0xA02, kSiteIdle = 0xA03;

// The sign alone decides: 0 and positive results read as SUCCEEDED, any negative one as FAILED.
const char* status_of(int32_t r) { return r < 0 ? "FAILED" : "SUCCEEDED"; }
const char* or_empty(const char* text) { return text ? text : ""; }

}  // namespace

// A constructor has no result to return, so a failure on the way to the SMI listener shows only as
// a null listener_, which Create tests.
DKV_LISTENER::DKV_LISTENER(OB_LOCAL_SESSION* session) : session_(session) {
  if (session_) session_->AddRef();
  SMI_SERVICE_MANAGER* manager = nullptr;
  if (smi_get_service_manager(&manager) < 0 || !manager) return;
  // The session factory is registered before the listener is made, so it is in place before any
  // client can connect.
  dkvsess_register_factory(manager);
  if (manager->CreateLocalListener(&listener_) < 0) listener_ = nullptr;
  // The owner pointer is not counted. Release therefore clears it before the object goes, and
  // dkvlistener_stop_owner takes a reference of its own before using it.
  if (listener_) listener_->SetOwner(this);
}

DKV_LISTENER::~DKV_LISTENER() {
  if (listener_) {
    // Stopping comes before RemoveListener because StopListening still works through listener_.
    if (listening_) StopListening();
    // The manager's reference is the one this object held.
    SMI_SERVICE_MANAGER* manager = nullptr;
    if (smi_get_service_manager(&manager) >= 0 && manager) manager->RemoveListener(listener_);
  }
  if (session_) session_->Release();
}

// Hands the caller one reference, or returns null when memory or the SMI listener could not be
// had. The other methods use listener_ unchecked and rely on this.
DKV_LISTENER* DKV_LISTENER::Create(OB_LOCAL_SESSION* session) {
  auto* listener = new (std::nothrow) DKV_LISTENER(session);
  if (!listener) return nullptr;
  // The reference is taken before the check so that the failure path can drop it through Release,
  // which deletes the incomplete object.
  listener->AddRef();
  if (!listener->listener_) {
    listener->Release();
    return nullptr;
  }
  return listener;
}

int32_t KVAPI DKV_LISTENER::QueryInterface(const void*, void** out) {
  if (out) *out = nullptr;
  return DKV_E_NOINTERFACE;
}

uint32_t KVAPI DKV_LISTENER::AddRef() {
  const long n = InterlockedIncrement(&references_);
  // The guard is needed because Create calls AddRef and Release even when no SMI listener was
  // made.
  if (listener_) listener_->GetTrace()->Trace(kTraceRefCount, 25300, "DKV_LISTENER", this, static_cast<int>(n));
  return static_cast<uint32_t>(n);
}

uint32_t KVAPI DKV_LISTENER::Release() {
  const long n = InterlockedDecrement(&references_);
  if (listener_) listener_->GetTrace()->Trace(kTraceRefCount, 25301, "DKV_LISTENER", this, static_cast<int>(n));
  if (n == 0) {
    // A STOP_SERVER on a receiving thread finds the owner no more.
    if (listener_) {
      // The lock pairs with dkvlistener_stop_owner. A thread that read the owner first finishes
      // its AddRefIfAlive, which fails at count 0, before the delete below; a later one reads
      // null.
      listener_->Lock();
      listener_->SetOwner(nullptr);
      listener_->Unlock();
    }
    delete this;
  }
  // The count comes from the local copy, since the object may already be deleted.
  return static_cast<uint32_t>(n);
}

int32_t KVAPI DKV_LISTENER::SetProperty(const char* name, const char* value) {
  return listener_->SetProperty(name, value);
}
int32_t KVAPI DKV_LISTENER::SetCompoundProperty(const char* name, const char* value) {
  return listener_->SetCompoundProperty(name, value);
}
// The result is 0 even for a property without a value, so callers must test the returned pointer.
int32_t KVAPI DKV_LISTENER::GetProperty(const char* name, const char** value) {
  *value = listener_->GetProperty(name, nullptr);
  return 0;
}
int32_t KVAPI DKV_LISTENER::GetLongProperty(const char* name, int32_t* value) {
  *value = listener_->GetLongProperty(name, 0);
  return 0;
}
int32_t KVAPI DKV_LISTENER::GetLongPropertyDefault(const char*, int32_t, int32_t* value) {
  *value = 0;
  return DKV_E_NOTIMPL;
}
int32_t KVAPI DKV_LISTENER::GetOptionVector(int32_t* count, char*** texts) {
  *count = 0;
  *texts = nullptr;
  return DKV_E_NOTIMPL;
}
int32_t KVAPI DKV_LISTENER::FreeOptionVector(char**) { return DKV_E_NOTIMPL; }
int32_t KVAPI DKV_LISTENER::SetTraceOptions(const char* options) { return listener_->SetTraceOptions(options); }
const char* KVAPI DKV_LISTENER::GetTraceOptions() { return listener_->GetTrace()->optionText; }
int32_t KVAPI DKV_LISTENER::GetErrorCode() { return listener_->GetErrorNumber(); }
const char* KVAPI DKV_LISTENER::GetErrorText() { return listener_->GetErrorText(); }
int32_t DKV_LISTENER::SetError(int32_t code, ...) {
  va_list args;
  va_start(args, code);
  const int32_t r = SetErrorV(code, args);
  va_end(args);
  return r;
}
// Returns the code it was given, which lets callers record an error and return it in one
// statement.
int32_t KVAPI DKV_LISTENER::SetErrorV(int32_t code, va_list args) {
  listener_->SetErrorV(code, args);
  return code;
}

int32_t KVAPI DKV_LISTENER::Connect() { return DKV_E_NOTIMPL; }
int32_t KVAPI DKV_LISTENER::Disconnect() { return DKV_E_NOTIMPL; }
int32_t KVAPI DKV_LISTENER::CreateInstance(const char*, const char*, OB_OBJECT** out, uint32_t) {
  if (out) *out = nullptr;
  return DKV_E_NOTIMPL;
}
int32_t KVAPI DKV_LISTENER::CreateInstanceFromProxy(OB_OBJECT*) { return DKV_E_NOTIMPL; }
int32_t KVAPI DKV_LISTENER::Lookup(const char*, char*, uint32_t, OB_OBJECT** out) {
  if (out) *out = nullptr;
  return DKV_E_NOTIMPL;
}
int32_t KVAPI DKV_LISTENER::IsConnected() { return 0; }
int32_t KVAPI DKV_LISTENER::PrepareDestroy() { return 0; }

int32_t KVAPI DKV_LISTENER::GetTimeout() { return timeout_; }
int32_t KVAPI DKV_LISTENER::SetTimeout(int32_t ms) {
  // Only stored here: Listen passes the value on, so a change made while listening counts from the
  // next Listen.
  timeout_ = ms;
  return 0;
}
int32_t KVAPI DKV_LISTENER::IsListening() { return listening_ ? 1 : 0; }

int32_t KVAPI DKV_LISTENER::Listen() {
  if (listening_) return SetError(DKV_E_ALREADY_LISTENING, kSiteListening);
  const char* driver = listener_->GetProperty("__DriverName", nullptr);
  // Letter case does not matter, so "LOCAL" is refused as well; a missing driver name passes on to
  // StartListening.
  if (driver && strcasecmp(driver, "Local") == 0) return SetError(DKV_E_LOCAL_DRIVER_LISTEN, kSiteLocal);
  // DKVServerListen ignores the result and reads the error number, so one left from an earlier
  // call must not survive into this attempt.
  listener_->SetError(0);
  const int32_t r = listener_->StartListening(timeout_);
  // A failed start leaves the flag at 0, so Listen can be tried again.
  if (r >= 0) listening_ = 1;
  listener_->GetTrace()->Trace(kTraceConnection, 25311, this,
                               or_empty(listener_->GetProperty("__ApplicationName", nullptr)),
                               or_empty(listener_->GetProperty("__Location", nullptr)), or_empty(driver),
                               status_of(r), r);
  TraceMemory();
  return r;
}

int32_t KVAPI DKV_LISTENER::StopListening() {
  if (!listening_) return SetError(DKV_E_NOT_LISTENING, kSiteIdle);
  SMI_TRACE* trace = listener_->GetTrace();
  trace->Trace(kTraceObjectCalls, 25312, this, "...", 0);
  // Listening ends before the connections are closed; in the reverse order a client could connect
  // after the closing pass and stay.
  listener_->StopListening();
  const int32_t r = listener_->CloseAllConnections();
  // Cleared even when closing the connections failed: the result reports that, but the transport
  // counts as stopped.
  listening_ = 0;
  trace->Trace(kTraceConnection, 25312, this, status_of(r), r);
  return r;
}

void DKV_LISTENER::TraceMemory() {
  SMI_TRACE* trace = listener_->GetTrace();
  if (!trace->IsEnabled(kTraceMemory)) return;
  KVSTG_STAT stat{};
  obThis* ctx = session_ ? session_->GetContext() : nullptr;
  // Without a session context the zeroed figures are traced.
  if (ctx) kvstg_stat(ctx->pool, &stat);
  trace->Trace(kTraceMemory, 25338, 0L, static_cast<long>(stat.blocks_in_use), static_cast<long>(stat.total_size),
               static_cast<long>(stat.bytes_in_use), static_cast<long>(stat.bytes_free));
  // Reset so that no figure of the session's pool carries over into the second record.
  stat = KVSTG_STAT{};
  kvstg_stat(nullptr, &stat);
  trace->Trace(kTraceMemory, 25339, static_cast<long>(stat.blocks_in_use), static_cast<long>(stat.total_size),
               static_cast<long>(stat.bytes_in_use), static_cast<long>(stat.bytes_free));
}

// Adds a reference only while the count is above 0; a plain increment could raise 0 to 1 on an
// object Release is about to delete. If n is read as 2 and another thread drops the count to 1,
// the exchange fails, the loop reads 1 again and tries 1 to 2.
bool DKV_LISTENER::AddRefIfAlive() {
  for (long n = references_; n > 0; n = references_)
    if (InterlockedCompareExchange(&references_, n + 1, n) == n) return true;
  return false;
}

void dkvlistener_stop_owner(SMI_LISTENER* listener) {
  void* owner = nullptr;
  listener->Lock();
  listener->GetOwner(&owner);
  auto* transport = static_cast<DKV_LISTENER*>(owner);
  const bool held = transport && transport->AddRefIfAlive();
  // From here the reference, not the lock, keeps the transport alive. The lock must be free by the
  // Release below, which takes it again if that reference is the last.
  listener->Unlock();
  if (!held) return;
  transport->StopListening();
  transport->Release();
}
