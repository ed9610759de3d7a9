// The client end of the named-pipe transport: Connect, the client thread
// that reads and opens the pipe again when it breaks, and its entry point.
#include <stdio.h>

#include <new>

#include "dob/api/transports.h"
#include "kvplat_pipes.h"
#include "np_local.h"
#include "transport_options.h"

namespace np {

namespace {
enum : int { kSiteOpen = 0x2211, kSiteNoEntry = 0x2212 };
// Opens after a wait for a free instance, which another waiting client may
// take first; each wait that succeeds saw a client served, so the count
// only bounds how many clients this one lets go first.
constexpr int kOpenAttempts = 128;
}  // namespace

Client::Client(SMI_CONNECTION* context) : Connection(context, 0) {
  bufferSize_ = buffer_size(context->GetProperty("BufSize", nullptr));
  timeOut_ = time_out(context->GetProperty("TimeOut", nullptr));
  maxMessage_ = static_cast<uint32_t>(transport_read_option(context, "MaxMessageSize"));
  trace_ = context->GetTrace();
  if (trace_) trace_->AddRef();
}

int32_t Client::Connect(const SMI_CONNECT_INFO* info) {
  if (!info || !info->serviceName || !*info->serviceName) {
    Fail(kNoParameters, 0, true);
    return 0;
  }
  const char* computer = info->computerName && *info->computerName ? info->computerName : ".";
  pipeName_ = std::string("\\\\") + computer + "\\PIPE\\" + info->serviceName;
  // The pipe is opened on the caller's thread, which learns at once whether
  // it opened; the reader thread is started after that and not waited for
  // (a caller that waits for its reply reads it itself meanwhile).
  Open(kOpenAttempts);
  PrepareOverlapped();
  // In service once the open was tried, with a pipe or without one (then
  // Send does nothing).
  state_ = kConnected;
  closed_ = 0;
  // Without a pipe there is nothing for a reader thread to read.
  if (!Readable()) return 0;
  AddRef();  // for the thread, which releases it when it ends
  HANDLE t = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
  if (t) {
    CloseHandle(t);
  } else {
    Release();
    // Nobody would read what the server sends unasked: no link.
    ClosePipe();
    state_ = kBroken;
    broken_ = 1;
    running_ = 0;
  }
  return 0;
}

DWORD WINAPI Client::ThreadMain(void* self) {
  auto* c = static_cast<Client*>(self);
  c->Run();
  c->Release();
  return 0;
}

// The reader thread reads the pipe while no caller waits for its reply; a
// caller that waits reads it itself under the read turn, so that its reply
// reaches it without a hand-over between threads. Whoever holds the turn
// hands what it reads to the sink before giving the turn back, so that
// messages reach the sink in the order they came (the parts of a reply, a
// call back and what follows it); a wait on that thread meanwhile (a call
// back that calls again) reads on under the same turn. A pipe that breaks
// ends the turn; the reader thread opens it again and the turn starts anew.
void Client::Run() {
  readerThread_ = GetCurrentThreadId();
  while (Readable()) {
    const SOCKET s = EnterTurnWatch();
    if (s == INVALID_SOCKET) {
      // No socket to wait on with others: this thread alone reads.
      ReadMessage();
    } else {
      // The turn arms this thread's socket only while nobody else may read,
      // so that callers reading their own replies do not wake it.
      // At 64 connections a round trip over pipes takes 1.1-1.2 times the
      // peer's processor time (24.7-25.7 against 21.4-22.1 us, 11 system
      // calls against 10) and 0.96-1.00 times its time on an otherwise idle
      // machine. The turn keeps the reader's socket in its ready set,
      // disarmed while a caller reads and armed again by one change, and a
      // caller whose select saw bytes reads them without looking again; the
      // four messages of a round trip no longer zero their 4 KiB first
      // buffers (the message layer's share fell from some 10,900 to 3,900
      // instructions of a round trip of both ends).
      const bool turn = turn_.TakeForReader(s);
      LeaveTurnWatch();
      if (turn) ReadUnderTurn();
    }
    if (running_ && broken_ && !peerDisconnect_ && state_ == kBroken) Open(kOpenAttempts);
  }
  // A pipe that broke and could not be opened again is lost to the owner,
  // and so is one the server ended with its disconnect request: a call
  // waiting for a reply would else wait for ever. A disconnect this side
  // began itself is no loss.
  if (state_ != kDisconnecting && state_ != kClosed) Lost();
}

SMI_WAIT_READER* Client::BeginWaitRead() {
  if (!Sink()) return nullptr;
  return new (std::nothrow) TurnWaitReader(this, this);
}

void Client::Open(int attempts) {
  if (PipeOpen()) {
    HANDLE old = pipe_;
    pipe_ = INVALID_HANDLE_VALUE;
    CloseHandle(old);
    SetReadSocket(INVALID_SOCKET);
  }
  HANDLE p = CreateFileA(pipeName_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  const DWORD error = p != INVALID_HANDLE_VALUE ? 0 : GetLastError();
  const bool first = state_ == kNew;
  switch (error) {
    case 0:
      pipe_ = p;
      broken_ = 0;
      running_ = 1;
      everConnected_ = 1;
      if (state_ == kBroken) state_ = kConnected;
      // The pipe is read under the turn again, waited on through its socket.
      SetReadSocket(static_cast<SOCKET>(kvplat_pipe_read_socket(p)));
      turn_.Restart();
      break;
    case ERROR_FILE_NOT_FOUND:
      Fail(kNotFound, error, false);
      if (SMI_OBJECT* c = first ? Context() : nullptr) c->SetTransportError(2, pipeName_.c_str(), kSiteOpen);
      break;
    case 132:  // the device of the pipe failed
      Fail(kDeviceError, error, false);
      if (first) Report(5, kDeviceError, kSiteOpen);
      break;
    case ERROR_PIPE_BUSY:
      if (!WaitNamedPipeA(pipeName_.c_str(), static_cast<DWORD>(timeOut_))) {
        const DWORD waitError = GetLastError();
        lastSystemError_ = waitError;
        if (waitError == 0) {
          broken_ = 0;
        } else if (waitError == ERROR_PIPE_BUSY || waitError == ERROR_SEM_TIMEOUT) {
          running_ = 1;
          lastErrorId_ = kAllBusy;
          if (SMI_OBJECT* c = Context()) c->SetTransportError(1, pipeName_.c_str(), kSiteOpen);
        } else if (SMI_OBJECT* c = Context()) {
          c->SetTransportError(5, pipeName_.c_str(), kSiteOpen);
        }
      } else if (attempts > 1) {
        // An instance is free now: take it (another client may be first).
        Open(attempts - 1);
      } else {
        // Still no pipe: a connection without one must not pass for made.
        lastErrorId_ = kAllBusy;
        if (SMI_OBJECT* c = first ? Context() : nullptr) c->SetTransportError(1, pipeName_.c_str(), kSiteOpen);
      }
      break;
    default:
      Fail(kServerCreate, error, false);
      Report(5, kServerCreate, error);
      break;
  }
}

}  // namespace np

SMI_TRANSPORT* GetConnection_NPdriv(SMI_CONNECTION* context) {
  if (!context) {
    fprintf(stderr, "NULL Context passed to GetConnection_NPdriv, %X\n", np::kSiteNoEntry);
    return nullptr;
  }
  auto* c = new (std::nothrow) np::Client(context);
  if (!c) return nullptr;
  c->AddRef();
  return c;
}
