// What both ends of a pipe do: writing and reading in pieces, the message
// header and body, the disconnect handshake and the wait for its end.
#include <string.h>

#include <new>

#include "kvplat_pipes.h"
#include "np_local.h"

namespace np {

namespace {
// Ids of the places that report, as the service manager's traces show them.
enum : int { kSiteWrite = 0x2201, kSiteRead, kSiteBody, kSiteTooLarge };
}  // namespace

Connection::Connection(SMI_OBJECT* context, int32_t server) : server_(server), context_(context) {
  security_.nLength = 12;
  security_.lpSecurityDescriptor = nullptr;
  security_.bInheritHandle = TRUE;
  InitializeCriticalSection(&lock_);
  InitializeCriticalSection(&sendLock_);
}

Connection::~Connection() {
  if (PipeOpen()) ClosePipe();
  for (HANDLE* h : {&connectEvent_, &readEvent_, &cookieEvent_, &disconnectWait_}) {
    if (*h) CloseHandle(*h);
    *h = nullptr;
  }
  if (readSocket_ != INVALID_SOCKET) closesocket(readSocket_);
  for (SOCKET s : retired_) closesocket(s);
  if (trace_) trace_->Release();
  DeleteCriticalSection(&sendLock_);
  DeleteCriticalSection(&lock_);
}

int32_t Connection::QueryInterface(const void*, void** out) {
  if (out) *out = nullptr;
  return static_cast<int32_t>(E_NOINTERFACE);
}

uint32_t Connection::AddRef() { return static_cast<uint32_t>(InterlockedIncrement(&references_)); }

uint32_t Connection::Release() {
  if (InterlockedDecrement(&references_) == 0) DeletingDestructor(1);
  return 0;
}

void Connection::DeletingDestructor(uint32_t flags) {
  if (flags & 1) delete this;
}

int32_t Connection::GetErrorText(int32_t code, char* buffer, uint32_t size) {
  return error_text(code & 0xFFFF, lastSystemError_, buffer, size) ? 1 : 0;
}

int32_t Connection::SetConnection(SMI_CONNECTION* connection) {
  // A server instance keeps the connection its listener made for its
  // client, as the session of that client would.
  if (server_ && connection) connection->AddRef();
  DropContext();
  EnterCriticalSection(&lock_);
  context_ = connection;
  contextCounted_ = server_ && connection;
  LeaveCriticalSection(&lock_);
  return 0;
}

void Connection::DropContext() {
  EnterCriticalSection(&lock_);
  SMI_OBJECT* counted = contextCounted_ ? context_ : nullptr;
  context_ = nullptr;
  contextCounted_ = false;
  LeaveCriticalSection(&lock_);
  if (counted) counted->Release();
}

int32_t Connection::SetReceiveSink(SMI_RECEIVE_SINK* sink) {
  EnterCriticalSection(&lock_);
  sink_ = sink;
  LeaveCriticalSection(&lock_);
  return 0;
}

SMI_OBJECT* Connection::Context() {
  EnterCriticalSection(&lock_);
  SMI_OBJECT* c = context_;
  LeaveCriticalSection(&lock_);
  return c;
}

SMI_RECEIVE_SINK* Connection::Sink() {
  EnterCriticalSection(&lock_);
  SMI_RECEIVE_SINK* s = sink_;
  LeaveCriticalSection(&lock_);
  return s;
}

void Connection::Report(int32_t kind, uint32_t first, uint32_t second) {
  if (SMI_OBJECT* c = Context()) c->SetTransportError(kind, first, second);
}

void Connection::Fail(uint32_t id, uint32_t systemError, bool report) {
  lastSystemError_ = systemError;
  lastErrorId_ = id;
  if (report) Report(static_cast<int32_t>(id), systemError, 0u);
}

void Connection::PrepareOverlapped() {
  memset(&readRecord_, 0, sizeof readRecord_);
  if (!readEvent_) readEvent_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  readRecord_.hEvent = readEvent_;
  readRecordPtr_ = &readRecord_;
}

void Connection::ClosePipe() {
  EnterCriticalSection(&lock_);
  HANDLE p = pipe_;
  pipe_ = INVALID_HANDLE_VALUE;
  state_ = kClosed;
  closed_ = 1;
  if (disconnectWait_) SetEvent(disconnectWait_);
  LeaveCriticalSection(&lock_);
  // Nobody takes the read turn again; closing the pipe makes its socket
  // readable, so a wait on it ends too.
  turn_.End();
  if (p != INVALID_HANDLE_VALUE && p != nullptr) CloseHandle(p);
  SetReadSocket(INVALID_SOCKET);
}

SOCKET Connection::EnterTurnWatch() {
  EnterCriticalSection(&lock_);
  const SOCKET s = readSocket_;
  if (s != INVALID_SOCKET) ++watching_;
  LeaveCriticalSection(&lock_);
  return s;
}

void Connection::LeaveTurnWatch() {
  std::vector<SOCKET> gone;
  EnterCriticalSection(&lock_);
  if (--watching_ == 0) gone.swap(retired_);
  LeaveCriticalSection(&lock_);
  for (SOCKET s : gone) closesocket(s);
}

void Connection::SetReadSocket(SOCKET s) {
  EnterCriticalSection(&lock_);
  const SOCKET old = readSocket_;
  readSocket_ = s;
  // A descriptor still waited on is closed by the last wait to leave: its
  // number must not come back as another's while a select holds it.
  const bool closeNow = old != INVALID_SOCKET && watching_ == 0;
  if (old != INVALID_SOCKET && !closeNow) retired_.push_back(old);
  LeaveCriticalSection(&lock_);
  if (closeNow) closesocket(old);
}

bool Connection::OnReader() const {
  const DWORD self = GetCurrentThreadId();
  return self == readerThread_ || Holding();
}

bool Connection::TurnAhead() { return kvplat_pipe_bytes_ahead(pipe_); }

bool Connection::TurnReadOne() {
  SMIMSG* message = nullptr;
  ReadStep(&message);
  if (message) Deliver(message);
  return Readable();
}

void Connection::Lost() {
  // Once only: the owner may end itself when told.
  if (!everConnected_ || InterlockedExchange(&lost_, 1) != 0) return;
  if (SMI_RECEIVE_SINK* s = Sink()) s->ConnectionLost();
}

int32_t Connection::WriteRecords(const KVPLAT_PIPE_RECORD* records, uint32_t count) {
  if (!InService()) return -1;
  // Pipe writes are done when the call returns; several messages go out in
  // one write, so that a reader woken by the first finds the rest there.
  DWORD done = 0;
  if (kvplat_pipe_write_records(pipe_, records, count, &done)) return static_cast<int32_t>(done);
  const DWORD error = GetLastError();
  const bool ending = state_ == kDisconnecting || state_ == kClosed;
  const bool peerGone = error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA;
  // A write that finds the peer gone while this side disconnects (a reply
  // sent on the reader thread as the peer acknowledges and closes) leaves
  // the reading on: the acknowledgement that Disconnect waits for may lie
  // unread in the pipe, and the reader's next read finds it or the end.
  if (peerGone && !ending) {
    broken_ = 1;
    InterlockedCompareExchange(&state_, kBroken, kConnected);
    if (error == ERROR_NO_DATA) running_ = 0;
  }
  // While this side disconnects, a failing acknowledgement of the reader
  // (its owner waits on it under its own lock) and a disconnect request that
  // finds the pipe already ended by the peer's own disconnect are no news.
  const bool quiet = ending && (OnReader() || peerGone);
  Fail(kWriteFailed, error, !quiet);
  return -1;
}

int32_t Connection::ReadOnce(void* data, uint32_t n, bool bounded) {
  if (!InService()) return -1;
  DWORD done = 0;
  // Between messages the reader waits in the read itself (closing the pipe
  // ends it); within a message it waits on the read event for at most the
  // message time-out.
  BOOL ok = ReadFile(pipe_, data, n, &done, bounded ? readRecordPtr_ : nullptr);
  DWORD error = ok ? 0 : GetLastError();
  // A message-mode read of part of a record has its bytes; the rest follows.
  if (!ok && error == ERROR_MORE_DATA) ok = TRUE;
  while (!ok && (error == ERROR_IO_PENDING || error == ERROR_IO_INCOMPLETE)) {
    const uint32_t waited = bounded ? smi_wait(readEvent_, kMessageTimeoutMs) : WaitForSingleObject(readEvent_, INFINITE);
    if (state_ == kClosed) return -1;  // Disconnect ended the read
    if (waited == WAIT_TIMEOUT) {
      // A begun message that stalls ends the connection.
      CancelIo(pipe_);
      error = ERROR_SEM_TIMEOUT;
      break;
    }
    ok = GetOverlappedResult(pipe_, readRecordPtr_, &done, FALSE);
    error = ok ? 0 : GetLastError();
    if (!ok && error == ERROR_MORE_DATA) ok = TRUE;
  }
  if (ok) return state_ == kClosed ? -1 : static_cast<int32_t>(done);
  if (error == ERROR_BROKEN_PIPE) {
    broken_ = 1;
    // A pipe that ends while this side disconnects is not broken.
    InterlockedCompareExchange(&state_, kBroken, kConnected);
    return -1;
  }
  if (state_ == kClosed || state_ == kDisconnecting) return -1;
  Fail(kReadFailed, error, true);
  ClosePipe();
  // The events stay for the life of the connection: a client that opens the
  // pipe again reads with them.
  state_ = kBroken;
  broken_ = 1;
  running_ = 0;
  Lost();
  return -1;
}

uint32_t Connection::AddPieces(const void* data, uint32_t n, KVPLAT_PIPE_RECORD* records, uint32_t room) const {
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint32_t count = 0;
  for (uint32_t at = 0; at < n && count < room; ++count) {
    const uint32_t piece = n - at < static_cast<uint32_t>(bufferSize_) ? n - at : static_cast<uint32_t>(bufferSize_);
    records[count] = {bytes + at, piece};
    at += piece;
  }
  return count;
}

bool Connection::WriteHeader(const Header& h) {
  // "BufSize" is never below 64: the header is one piece.
  KVPLAT_PIPE_RECORD record[1];
  AddPieces(&h, sizeof h, record, 1);
  return WriteRecords(record, 1) >= 0;
}

bool Connection::ReadHeader(Header* h) {
  uint8_t bytes[sizeof(Header)];
  uint32_t got = 0;
  while (got < sizeof bytes) {
    if (!InService()) return false;
    // Between messages a connection may stay quiet; once a header has begun
    // the rest must come in time.
    const int32_t n = ReadOnce(bytes + got, sizeof bytes - got, got != 0);
    if (n <= 0) return false;
    got += static_cast<uint32_t>(n);
  }
  *h = header_from_bytes(bytes);
  return true;
}

int32_t Connection::Send(SMIMSG* message) {
  if (!message) return 0;
  if (!server_ && (state_ == kBroken || !PipeOpen() || peerDisconnect_)) {
    // A client's pipe that broke (its thread may be opening it again) or
    // that the server ended does not take the message: the sender hears of
    // the loss as from a write on the broken pipe, rather than waiting for a
    // reply that cannot come. Only a link this side ends takes it quietly.
    const bool ending = (state_ == kClosed || state_ == kDisconnecting) && !peerDisconnect_;
    if (!ending) {
      Fail(kWriteFailed, ERROR_BROKEN_PIPE, true);
      return static_cast<int32_t>(kWriteFailed);
    }
    return 0;
  }
  if (!PipeOpen()) return 0;
  EnterCriticalSection(&sendLock_);
  if (InService()) {
    AddRef();
    DataIter* cursor = message->GetBlobIterator();
    if (cursor) {
      // The header and the body's "BufSize" pieces, each a message of the
      // pipe, go out as few writes as their count allows.
      const uint32_t size = shmi_DataIter_GetSize(cursor);
      const Header h{size, kKindData, 0, 0, 0, 0};
      constexpr uint32_t kBatch = 32;
      KVPLAT_PIPE_RECORD batch[kBatch];
      uint32_t count = AddPieces(&h, sizeof h, batch, kBatch);
      const uint8_t* body = shmi_DataIter_GetBlockPointer(cursor);
      bool ok = true;
      for (uint32_t at = 0; ok && (at < size || count > 0);) {
        const uint32_t added = AddPieces(body + at, size - at, batch + count, kBatch - count);
        for (uint32_t k = count; k < count + added; ++k) at += batch[k].size;
        count += added;
        ok = WriteRecords(batch, count) >= 0;
        count = 0;
      }
      shmi_DataIter_Release(cursor);
    }
    Release();
  }
  LeaveCriticalSection(&sendLock_);
  return 0;
}

int32_t Connection::ReadBody(uint32_t length, SMIMSG** out) {
  if (!InService()) return 0;
  SMI_RECEIVE_SINK* sink = Sink();
  SMIMSG* message = sink ? sink->CreateMessage(length) : nullptr;
  if (!message) {
    Fail(kNoBuffer, 0, false);
    Report(static_cast<int32_t>(kNoBuffer), 0u, static_cast<uint32_t>(kSiteBody));
    return 0;
  }
  message->DoingBlockWrite();
  uint32_t missing = length;
  while (missing > 0 && PipeOpen() && !broken_) {
    uint8_t* to = message->GetBlockPointer(missing);
    const int32_t n = ReadOnce(to, missing, true);
    if (n <= 0) break;
    message->Advance(static_cast<uint32_t>(n));
    missing -= static_cast<uint32_t>(n);
  }
  if (missing == 0 && state_ != kClosed) {
    *out = message;
    return 1;
  }
  message->Release();
  return 0;
}

int32_t Connection::Deliver(SMIMSG* message) {
  SMI_RECEIVE_SINK* sink = Sink();
  const int32_t answer = sink && sink->MessageReceived(message) == SMI_S_STOP_READING ? 0 : 1;
  message->Release();
  return answer;
}

int32_t Connection::ReadMessage() {
  AddRef();
  reading_ = 1;
  readerThread_ = GetCurrentThreadId();
  SMIMSG* message = nullptr;
  int32_t answer = ReadStep(&message);
  if (message) answer = Deliver(message);
  reading_ = 0;
  Release();
  return answer;
}

int32_t Connection::ReadStep(SMIMSG** out) {
  *out = nullptr;
  int32_t answer = 0;
  Header h{};
  if (ReadHeader(&h)) {
    switch (classify(h, maxMessage_)) {
      case HeaderAction::kPeerDisconnects: {
        peerDisconnect_ = 1;
        // The acknowledgement never goes out in the middle of a running send.
        EnterCriticalSection(&sendLock_);
        EnterCriticalSection(&lock_);
        // Both sides asked at once: the peer stops reading after its
        // acknowledgement, so its request answers ours.
        if (cookieEvent_) SetEvent(cookieEvent_);
        Header ack = h;
        ack.control = kControlAcknowledge;
        WriteHeader(ack);
        closed_ = 1;
        if (disconnectWait_) SetEvent(disconnectWait_);
        LeaveCriticalSection(&lock_);
        LeaveCriticalSection(&sendLock_);
        answer = 0;
        break;
      }
      case HeaderAction::kAcknowledged:
        EnterCriticalSection(&lock_);
        // Only the event of this side's own request: the cookie is the peer's text.
        if (h.cookie != 0 && cookieEvent_ && h.cookie == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(cookieEvent_)))
          SetEvent(cookieEvent_);
        closed_ = 1;
        if (disconnectWait_) SetEvent(disconnectWait_);
        LeaveCriticalSection(&lock_);
        answer = 1;
        break;
      case HeaderAction::kIgnore:
        answer = 1;
        break;
      case HeaderAction::kBody:
        answer = ReadBody(h.length, out);
        break;
      case HeaderAction::kTooLarge:
        // Refused before any buffer is made for it.
        Fail(kReadFailed, ERROR_INVALID_DATA, false);
        Report(static_cast<int32_t>(kReadFailed), static_cast<uint32_t>(ERROR_INVALID_DATA),
               static_cast<uint32_t>(kSiteTooLarge));
        ClosePipe();
        state_ = kBroken;
        broken_ = 1;
        running_ = 0;
        Lost();
        answer = 0;
        break;
      case HeaderAction::kStop:
        answer = 0;
        break;
    }
  }
  return answer;
}

int32_t Connection::Disconnect() {
  state_ = kDisconnecting;
  // The thread that reads the pipe (its reader, or a caller that holds the
  // read turn) reads the acknowledgement itself: nobody else would.
  const bool onReader = OnReader();
  if (!peerDisconnect_ && PipeOpen()) {
    EnterCriticalSection(&lock_);
    if (!onReader && !cookieEvent_) cookieEvent_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    const uint32_t cookie = onReader ? 0 : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(cookieEvent_));
    LeaveCriticalSection(&lock_);
    EnterCriticalSection(&sendLock_);
    const bool sent = WriteHeader(Header{0, 0, kControlDisconnect, cookie, 0, 0});
    LeaveCriticalSection(&sendLock_);
    if (sent && onReader) {
      Header ack{};
      ReadHeader(&ack);
    } else if (sent && cookieEvent_) {
      // At most as long as a begun message may take: a reader held up by its
      // owner never answers.
      for (uint32_t waited = 0; WaitForSingleObject(cookieEvent_, 1000) == WAIT_TIMEOUT && InService() && !closed_ &&
                                waited < kMessageTimeoutMs;
           waited += 1000) {
      }
    }
    EnterCriticalSection(&lock_);
    if (cookieEvent_) CloseHandle(cookieEvent_);
    cookieEvent_ = nullptr;
    LeaveCriticalSection(&lock_);
  }
  state_ = kClosed;
  if (readEvent_) SetEvent(readEvent_);  // a pending read ends
  ClosePipe();
  running_ = 0;
  broken_ = 1;
  // The owner gives the connection back after this: the threads that still
  // end on it tell it nothing more. (A counted owner is let go by the
  // instance's thread when it ends.)
  EnterCriticalSection(&lock_);
  if (!contextCounted_) context_ = nullptr;
  sink_ = nullptr;
  LeaveCriticalSection(&lock_);
  return 0;
}

int32_t Connection::WaitForDisconnect() {
  if (OnReader()) return 0;
  EnterCriticalSection(&lock_);
  if (closed_) {
    LeaveCriticalSection(&lock_);
    return 0;
  }
  HANDLE wait = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  disconnectWait_ = wait;
  LeaveCriticalSection(&lock_);
  WaitForSingleObject(wait, INFINITE);
  EnterCriticalSection(&lock_);
  disconnectWait_ = nullptr;
  LeaveCriticalSection(&lock_);
  CloseHandle(wait);
  return 0;
}

}  // namespace np
