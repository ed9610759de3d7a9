// The server side of the named-pipe transport: the listener, which chains
// its instances from the first to the newest, and each instance's server
// thread, which waits for a client and serves it.
#include <string.h>

#include <new>

#include "dob/api/transports.h"
#include "foundation/api/rtentry.h"
#include "np_local.h"
#include "transport_options.h"

namespace np {

namespace {
enum : int { kSiteCreate = 0x2221, kSiteParameters = 0x2222, kSitePlatform = 0x2223 };

void show_box(UINT text, UINT caption) {
  char t[256] = "", c[128] = "";
  LoadStringA(rt_lib_instance(), text, t, sizeof t);
  LoadStringA(rt_lib_instance(), caption, c, sizeof c);
  MessageBoxA(nullptr, t, c, MB_OK);
}
}  // namespace

void link(Instance** slot, Instance* target) {
  if (target) target->AddRef();
  Instance* old = *slot;
  *slot = target;
  if (old) old->Release();
}

Instance::Instance(Listener* listener) : Connection(listener->context_, 1), listener_(listener) {
  running_ = 1;
  listener_->AddRef();
  bufferSize_ = listener->bufferSize_;
  maxMessage_ = listener->maxMessage_;
  trace_ = listener->trace_;
  if (trace_) trace_->AddRef();
  pipeName_ = "\\\\.\\PIPE\\" + listener->service_;
  // The maker's reference: the thread may serve a client and end before the
  // maker has linked the instance. The thread's own is taken here, so that
  // the maker goes on without waiting for the thread to start: the instance
  // that has just taken a client makes this one before it reads the
  // client's first message.
  references_ = 2;
  CreatePipe();
  HANDLE t = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
  if (t)
    CloseHandle(t);
  else
    Release();
}

Instance::~Instance() {
  link(&next_, nullptr);
  link(&previous_, nullptr);
  listener_->Release();
}

void Instance::CreatePipe() {
  pipe_ = CreateNamedPipeA(pipeName_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                           PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES,
                           static_cast<DWORD>(bufferSize_), static_cast<DWORD>(bufferSize_),
                           static_cast<DWORD>(timeOut_), &security_);
  if (pipe_ != INVALID_HANDLE_VALUE) return;
  const DWORD error = GetLastError();
  listener_->lastSystemError_ = error;
  listener_->lastErrorId_ = kServerCreate;
  Fail(kServerCreate, error, false);
  Report(static_cast<int32_t>(kServerCreate), error, kSiteCreate);
}

bool Instance::WaitForClient() {
  if (!PipeOpen()) return false;
  connectEvent_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  memset(&connectRecord_, 0, sizeof connectRecord_);
  connectRecord_.hEvent = connectEvent_;
  state_ = kWaiting;
  bool connected = false;
  DWORD error = ConnectNamedPipe(pipe_, &connectRecord_) ? 0 : GetLastError();
  if (error == ERROR_IO_PENDING) {
    WaitForSingleObject(connectEvent_, INFINITE);
    DWORD n = 0;
    if (!listening_)
      error = ERROR_OPERATION_ABORTED;
    else
      error = GetOverlappedResult(pipe_, &connectRecord_, &n, FALSE) ? 0 : GetLastError();
    if (!listening_) error = ERROR_OPERATION_ABORTED;
    connected = error == 0;
    if (!connected && listening_) {
      Fail(kConnectFailed, error, false);
      listener_->lastSystemError_ = error;
      listener_->lastErrorId_ = kConnectFailed;
      state_ = kBroken;
    }
  } else if (error == 0 || error == ERROR_PIPE_CONNECTED) {
    connected = true;
  } else {
    Fail(kConnectFailed, error, false);
    listener_->lastSystemError_ = error;
    listener_->lastErrorId_ = kConnectFailed;
    state_ = kBroken;
  }
  if (connected) {
    state_ = kConnected;
    broken_ = 0;
    everConnected_ = 1;
    // This thread is the instance's only reader: an owner that ends the
    // connection from here reads the acknowledgement itself.
    readerThread_ = GetCurrentThreadId();
  }
  EnterCriticalSection(&lock_);
  CloseHandle(connectEvent_);
  connectEvent_ = nullptr;
  LeaveCriticalSection(&lock_);
  return connected;
}

DWORD WINAPI Instance::ThreadMain(void* self) {
  auto* i = static_cast<Instance*>(self);
  i->Run();
  i->Release();
  return 0;
}

void Instance::Run() {
  if (PipeOpen()) {
    if (WaitForClient()) {
      // The next client waits on an instance of its own, made before this
      // one's owner may end it, so that the pipe name never goes away.
      auto* next = new (std::nothrow) Instance(listener_);
      if (next) {
        EnterCriticalSection(&listener_->chainLock_);
        if (listening_ && !next->unlinked_) {
          link(&next_, next);
          link(&next->previous_, this);
        }
        LeaveCriticalSection(&listener_->chainLock_);
        // The listener stopped meanwhile: the new instance is not kept.
        if (!next->previous_) next->StopWaiting(true);
        next->Release();
      }
      if (listener_->sink_) listener_->sink_->AcceptConnection(this);
      PrepareOverlapped();
    } else if (state_ == kWaiting) {
      MessageBoxA(nullptr, "Connection Failure", "Listening", MB_OK);
    }
    while (InService() && running_ && PipeOpen()) {
      // ProcessMessage runs with the client's identity. The client is this
      // user (both ends of the pipe checked it), so nothing changes.
      ImpersonateNamedPipeClient(pipe_);
      while (ReadMessage() && running_ && PipeOpen() && !broken_) {
      }
      RevertToSelf();
      // A client that left, with the disconnect handshake or without it, is
      // lost to its owner unless this side was ending the link itself: a
      // client's orderly close without its session's disconnection ends
      // the session as well. Its instance ends: the newest instance already
      // waits for the next one.
      if ((broken_ || peerDisconnect_) && state_ != kDisconnecting && state_ != kClosed) Lost();
      break;
    }
  }
  if (PipeOpen()) ClosePipe();
  Unlink();
  DropContext();
}

void Instance::StopWaiting(bool last) {
  listening_ = 0;
  if (last) {
    running_ = 0;
    ClosePipe();
  }
  EnterCriticalSection(&lock_);
  if (connectEvent_) SetEvent(connectEvent_);
  LeaveCriticalSection(&lock_);
}

void Instance::Unlink() {
  EnterCriticalSection(&listener_->chainLock_);
  unlinked_ = true;
  if (next_) link(&next_->previous_, previous_);
  if (previous_)
    link(&previous_->next_, next_);
  else if (listener_->first_ == this)
    link(&listener_->first_, next_);
  link(&next_, nullptr);
  link(&previous_, nullptr);
  LeaveCriticalSection(&listener_->chainLock_);
}

Listener::Listener(SMI_LISTENER* context) : context_(context) {
  InitializeCriticalSection(&chainLock_);
  trace_ = context->GetTrace();
  if (trace_) trace_->AddRef();
  bufferSize_ = buffer_size(context->GetProperty("BufSize", nullptr));
  maxMessage_ = static_cast<uint32_t>(transport_read_option(context, "MaxMessageSize"));
}

Listener::~Listener() {
  link(&first_, nullptr);
  if (trace_) trace_->Release();
  DeleteCriticalSection(&chainLock_);
}

int32_t Listener::QueryInterface(const void*, void** out) {
  if (out) *out = nullptr;
  return static_cast<int32_t>(E_NOINTERFACE);
}

uint32_t Listener::AddRef() { return static_cast<uint32_t>(InterlockedIncrement(&references_)); }

uint32_t Listener::Release() {
  if (InterlockedDecrement(&references_) == 0) DeletingDestructor(1);
  return 0;
}

void Listener::DeletingDestructor(uint32_t flags) {
  if (flags & 1) delete this;
}

int32_t Listener::GetErrorText(int32_t code, char* buffer, uint32_t size) {
  return error_text(code & 0xFFFF, lastSystemError_, buffer, size) ? 1 : 0;
}

int32_t Listener::SetAcceptSink(SMI_ACCEPT_SINK* sink) {
  sink_ = sink;
  return 0;
}

int32_t Listener::Listen(const SMI_CONNECT_INFO* info) {
  if (!info || !info->serviceName || !*info->serviceName) {
    lastErrorId_ = kNoParameters;
    lastSystemError_ = 0;
    context_->SetTransportError(5, static_cast<uint32_t>(kNoParameters), static_cast<uint32_t>(kSiteParameters));
    return 0;
  }
  paramsSize_ = info->size;
  computer_ = info->computerName ? info->computerName : "";
  service_ = info->serviceName;
  auto* first = new (std::nothrow) Instance(this);
  if (!first) return 0;
  // An instance whose pipe could not be made has ended its thread already
  // (the failure is reported): linked, it and this listener would hold each
  // other for ever.
  EnterCriticalSection(&chainLock_);
  if (!first->unlinked_) link(&first_, first);
  LeaveCriticalSection(&chainLock_);
  first->Release();
  return 0;
}

int32_t Listener::StopListening() {
  EnterCriticalSection(&chainLock_);
  Instance* last = first_;
  while (last && last->next_) last = last->next_;
  for (Instance* i = first_; i && i != last; i = i->next_) i->StopWaiting(false);
  if (last) {
    last->AddRef();
    Instance* previous = last->previous_;
    if (previous) link(&previous->next_, nullptr);
    link(&last->previous_, nullptr);
    LeaveCriticalSection(&chainLock_);
    last->StopWaiting(true);
    last->Release();
    return 0;
  }
  LeaveCriticalSection(&chainLock_);
  return 0;
}

}  // namespace np

SMI_TRANSPORT_LISTENER* GetListener_NPdriv(SMI_LISTENER* context) {
  // Listening needs Windows NT.
  if (GetVersion() & 0x80000000u) {
    if (context) context->SetTransportError(5, static_cast<uint32_t>(np::kNoListening), static_cast<uint32_t>(np::kSitePlatform));
    np::show_box(np::kTextBase + np::kNoListening, np::kCaption);
    return nullptr;
  }
  if (!context) return nullptr;
  auto* l = new (std::nothrow) np::Listener(context);
  if (!l) return nullptr;
  l->AddRef();
  return l;
}
