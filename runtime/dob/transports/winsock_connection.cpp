// The Winsock connection. A begun frame must complete within "TimeOut"
// seconds (an accepted connection's first frame counts from the
// acceptance), and a body longer than "MaxMessageSize" is refused before
// any buffer is made; in both cases the connection is lost. The time comes
// from the message layer's clock (smi_now), which tests step.
#include "winsock_connection.h"

#include <kvplat_readyset.h>
#include <kvplat_socket_handle.h>
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "socket_monitor.h"
#include "winsock_texts.h"

namespace {

// The reporting sites shown as "(%X)" in the texts.
enum Site : int32_t {
  kSiteConnectParams = 0x2101,
  kSiteConnected,
  kSiteSocket,
  kSiteHost,
  kSiteService,
  kSiteHostCopy,
  kSiteServiceCopy,
  kSiteConnect,
  kSiteRetries,
  kSiteOptions,
  kSiteWriteHeader,
  kSiteSend,
  kSiteNotConnected,
  kSiteEof,
  kSiteRecv,
  kSiteProtocol,
  kSiteTooLong,
  kSiteBody,
  kSiteNoHandler,
  kSiteNoBuffer,
  kSiteReader,
};

constexpr uint32_t kPollSliceMs = 20;
// Bodies up to this length are sent in one piece with their header.
constexpr uint32_t kShortBody = 1460;
constexpr int kDrainPiece = 1460;

bool passed(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

// Waits until the socket is readable or the deadline has passed (checked
// on the layer's clock every slice); true when readable.
bool wait_readable(SOCKET s, uint32_t deadline) {
  for (;;) {
    if (passed(smi_now(), deadline)) return false;
    ws_fd_set set;
    WS_FD_ZERO(&set);
    WS_FD_SET(s, &set);
    ws_timeval slice{0, static_cast<long>(kPollSliceMs * 1000)};
    const int r = ws_select(0, &set, nullptr, nullptr, &slice);
    if (r > 0) return true;
    if (r < 0) return true;  // the receive tells what went wrong
  }
}

}  // namespace

DKV_WINSOCK_CONNECTION::DKV_WINSOCK_CONNECTION(SMI_OBJECT* context) : WinsockObject(context, 9988) {
  context_->AddRef();
}

DKV_WINSOCK_CONNECTION::DKV_WINSOCK_CONNECTION(SOCKET socket, SMI_OBJECT* context, const SMI_CONNECT_INFO* params,
                                               const TransportOptions& options)
    : WinsockObject(context, 9988), socket_(socket), options_(options), params_(params) {
  context_->AddRef();
  accepted_ = true;
  firstFramePending_ = true;
  acceptedAt_ = smi_now();
  ApplySocketOptions();
}

DKV_WINSOCK_CONNECTION::~DKV_WINSOCK_CONNECTION() {
  if (socket_ != INVALID_SOCKET) {
    TraceLine(SMI_TRACE_SMICALLS, 9986);
    CloseSock(false);
  }
  if (context_) context_->Release();
  if (watch_) watch_->Release();
}

void DKV_WINSOCK_CONNECTION::DeletingDestructor(uint32_t flags) {
  this->~DKV_WINSOCK_CONNECTION();
  if (flags & 1) ::operator delete(this);
}

int32_t DKV_WINSOCK_CONNECTION::SetConnection(SMI_CONNECTION* connection) {
  if (connection) connection->AddRef();
  if (context_) context_->Release();
  context_ = connection;
  return 0;
}

int32_t DKV_WINSOCK_CONNECTION::SetReceiveSink(SMI_RECEIVE_SINK* sink) {
  sink_ = sink;
  return 0;
}

namespace {

// The socket's buffer of the option (SO_RCVBUF, SO_SNDBUF) made at least
// size bytes; a larger buffer is kept. A receive buffer of a few KiB is far
// below what one segment of a loopback link carries (about 64 KiB): the
// sender then waits for the window to reopen on its probe timer, some
// 200 ms for every 8 KiB, so that a body of a megabyte or two could never
// arrive within the time-out.
bool ensure_buffer(SOCKET s, int option, int32_t size) {
  int32_t current = 0;
  int length = sizeof current;
  if (ws_getsockopt(s, SOL_SOCKET, option, reinterpret_cast<char*>(&current), &length) == 0 && current >= size)
    return true;
  return ws_setsockopt(s, SOL_SOCKET, option, reinterpret_cast<const char*>(&size), sizeof size) == 0;
}

}  // namespace

int32_t DKV_WINSOCK_CONNECTION::ApplySocketOptions() {
  const int32_t size = options_.bufSize;
  const int one = 1;
  if (!ensure_buffer(socket_, SO_RCVBUF, size) || !ensure_buffer(socket_, SO_SNDBUF, size) ||
      (options_.noDelay &&
       ws_setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one) != 0)) {
    ReportWsa(9960, WSAGetLastError(), kSiteOptions);
    return 9960;
  }
  return 0;
}

int32_t DKV_WINSOCK_CONNECTION::ResolvePeer(const SMI_CONNECT_INFO* info) {
  peer_ = SOCKADDR_IN{};
  peer_.sin_family = AF_INET;
  char* host = strdup(info->computerName);
  if (!host) {
    Report(9968, "lpszComputerName", kSiteHostCopy);
    return 9968;
  }
  int32_t r = 0;
  if (isalpha(static_cast<unsigned char>(host[0]))) {
    HOSTENT* h = ws_gethostbyname(host);
    if (h && h->h_addr_list[0]) {
      memcpy(&peer_.sin_addr, h->h_addr_list[0], static_cast<size_t>(h->h_length));
    } else {
      r = 9951;
    }
  } else {
    peer_.sin_addr.s_addr = ws_inet_addr(host);
    if (peer_.sin_addr.s_addr == INADDR_NONE) r = 9951;
  }
  if (r) Report(9951, host, kSiteHost);
  free(host);
  if (r) return r;
  char* service = strdup(info->serviceName);
  if (!service) {
    Report(9968, "ServiceName string", kSiteServiceCopy);
    return 9968;
  }
  if (isalpha(static_cast<unsigned char>(service[0]))) {
    SERVENT* s = ws_getservbyname(service, "tcp");
    if (s) {
      peer_.sin_port = static_cast<u_short>(s->s_port);
    } else {
      Report(9952, service, kSiteService);
      r = 9952;
    }
  } else {
    peer_.sin_port = ws_htons(static_cast<u_short>(atoi(service)));
  }
  free(service);
  return r;
}

int32_t DKV_WINSOCK_CONNECTION::Connect(const SMI_CONNECT_INFO* info) {
  if (!info || !info->computerName || !info->serviceName) {
    Report(9971, kSiteConnectParams);
    return 9971;
  }
  params_ = info;
  if (socket_ != INVALID_SOCKET) {
    Report(9969, kSiteConnected);
    return 9969;
  }
  transport_read_options(context_, false, &options_);
  socket_ = ws_socket(AF_INET, SOCK_STREAM, 0);
  if (socket_ == INVALID_SOCKET) {
    Report(9967, kSiteSocket);
    return 9967;
  }
  int32_t r = ResolvePeer(info);
  if (r) {
    CloseSock(false);
    return r;
  }
  int attempts = 1;
  while (ws_connect(socket_, reinterpret_cast<SOCKADDR*>(&peer_), sizeof peer_) != 0) {
    const int error = WSAGetLastError();
    const bool retryable = error == WSAEADDRINUSE || error == WSAECONNREFUSED;
    if (!retryable || attempts >= options_.maxRetry) {
      if (retryable && error == WSAECONNREFUSED) {
        Report(2, info->serviceName, kSiteRetries);
      } else {
        ReportWsa(9961, error, kSiteConnect);
      }
      CloseSock(false);
      return 9961;
    }
    ++attempts;
  }
  r = ApplySocketOptions();
  if (r) return r;
  TraceLine(SMI_TRACE_SMICALLS, 9989);
  closed_ = 0;
  turn_.Restart();
  if (!options_.threadPooling) StartReader();
  return 0;
}

SOCKET DKV_WINSOCK_CONNECTION::EnterSend() {
  LockGuard guard(&lock_);
  if (socket_ == INVALID_SOCKET) return INVALID_SOCKET;
  ++senders_;
  return socket_;
}

void DKV_WINSOCK_CONNECTION::LeaveSend() {
  SOCKET last = INVALID_SOCKET;
  {
    LockGuard guard(&lock_);
    if (--senders_ == 0) {
      last = closing_;
      closing_ = INVALID_SOCKET;
    }
  }
  // The last sender out closes a socket the connection has given up.
  if (last != INVALID_SOCKET) closesocket(last);
}

int32_t DKV_WINSOCK_CONNECTION::SendBytes(SOCKET s, const char* p, uint32_t n, int32_t site) {
  uint32_t sent = 0;
  while (sent < n) {
    uint32_t chunk = n - sent;
    if (chunk > 0x7FFFFFFF) chunk = 0x7FFFFFFF;
    const int r = ws_send(s, p + sent, static_cast<int>(chunk), 0);
    if (r <= 0) {
      ReportWsa(9958, WSAGetLastError(), site);
      return 9958;
    }
    sent += static_cast<uint32_t>(r);
  }
  return 0;
}

int32_t DKV_WINSOCK_CONNECTION::WriteHeader(SOCKET s, SMIMSG* message, bool control, const uint8_t* body,
                                            uint32_t bodyLength) {
  const WinsockHeader header = control ? WinsockHeader{kWinsockProtocol, 0, kWinsockControlCode, 0}
                                       : WinsockHeader{kWinsockProtocol, message->GetSize(), 0, 0};
  // A short body goes out in one piece with its header, which spares the
  // peer a second packet with TCP_NODELAY on.
  uint8_t bytes[kWinsockHeaderSize + kShortBody];
  winsock_encode_header(header, bytes);
  if (bodyLength) memcpy(bytes + kWinsockHeaderSize, body, bodyLength);
  const int32_t r = SendBytes(s, reinterpret_cast<char*>(bytes), kWinsockHeaderSize + bodyLength, kSiteWriteHeader);
  // The body's copy (a logon's password too) does not stay on the stack.
  if (bodyLength) explicit_bzero(bytes + kWinsockHeaderSize, bodyLength);
  return r;
}

int32_t DKV_WINSOCK_CONNECTION::SendMessage(SOCKET s, SMIMSG* message) {
  const uint32_t size = message->GetSize();
  DataIter* cursor = size ? message->GetBlobIterator() : nullptr;
  const uint8_t* p = cursor ? shmi_DataIter_GetBlockPointer(cursor) : nullptr;
  const bool together = p && size <= kShortBody;
  int32_t r = WriteHeader(s, message, false, p, together ? size : 0);
  if (r) {
    TraceLine(SMI_TRACE_SMICALLS, 9994, r);
  } else if (p && !together) {
    // A longer body is sent straight from the message's storage.
    r = SendBytes(s, reinterpret_cast<const char*>(p), size, kSiteSend);
  }
  if (cursor) shmi_DataIter_Release(cursor);
  return r;
}

int32_t DKV_WINSOCK_CONNECTION::Send(SMIMSG* message) {
  const SOCKET s = EnterSend();
  if (s == INVALID_SOCKET) {
    Report(9970, kSiteNotConnected);
    return 9970;
  }
  const int32_t r = SendMessage(s, message);
  LeaveSend();
  TraceLine(SMI_TRACE_SMICALLS, 9992, static_cast<long>(r & 0xFFFF));
  return r;
}

int32_t DKV_WINSOCK_CONNECTION::SendDisconnect() {
  const SOCKET s = EnterSend();
  if (s == INVALID_SOCKET) {
    Report(9970, kSiteNotConnected);
    return 9970;
  }
  const int32_t r = WriteHeader(s, nullptr, true, nullptr, 0);
  LeaveSend();
  TraceLine(SMI_TRACE_SMICALLS, 9993, static_cast<long>(r));
  return r;
}

uint32_t DKV_WINSOCK_CONNECTION::TakeAhead(char* into, uint32_t n) {
  const uint32_t k = aheadEnd_ - aheadStart_ < n ? aheadEnd_ - aheadStart_ : n;
  if (k == 0) return 0;
  memcpy(into, ahead_ + aheadStart_, k);
  // What was read ahead belongs to the message now (a logon's password
  // too): no copy stays behind in the connection.
  memset(ahead_ + aheadStart_, 0, k);
  aheadStart_ += k;
  if (aheadStart_ == aheadEnd_) aheadStart_ = aheadEnd_ = 0;
  return k;
}

int DKV_WINSOCK_CONNECTION::ReceiveOnce(char* into, uint32_t n) {
  if (const int32_t error = aheadError_) {
    aheadError_ = 0;
    WSASetLastError(error);
    return SOCKET_ERROR;
  }
  if (n >= kAheadSize) return ws_recv(socket_, into, static_cast<int>(n), 0);
  const int r = ws_recv(socket_, reinterpret_cast<char*>(ahead_), static_cast<int>(kAheadSize), 0);
  if (r <= 0) return r;
  aheadStart_ = 0;
  aheadEnd_ = static_cast<uint32_t>(r);
  return static_cast<int>(TakeAhead(into, n));
}

int32_t DKV_WINSOCK_CONNECTION::ReceiveSome(char* into, uint32_t n, uint32_t* got) {
  if (const uint32_t k = TakeAhead(into, n)) {
    *got = k;
    return 0;
  }
  const int r = ReceiveOnce(into, n);
  if (r == 0) return -1;
  if (r < 0) {
    const int error = WSAGetLastError();
    return error == WSAEWOULDBLOCK || error == WSAEINTR ? 0 : error;
  }
  *got = static_cast<uint32_t>(r);
  return 0;
}

int32_t DKV_WINSOCK_CONNECTION::ReceiveAll(char* into, uint32_t n, uint32_t deadline, uint32_t* got) {
  *got += TakeAhead(into + *got, n - *got);
  while (*got < n) {
    // A receive is made at once when bytes are there; otherwise the socket
    // is waited for, up to the deadline.
    u_long ready = 0;
    if (ioctlsocket(socket_, FIONREAD, &ready) != 0 || ready == 0) {
      if (!wait_readable(socket_, deadline)) return WSAETIMEDOUT;
    }
    const int r = ReceiveOnce(into + *got, n - *got);
    if (r == 0) return -1;
    if (r < 0) {
      const int error = WSAGetLastError();
      if (error != WSAEWOULDBLOCK && error != WSAEINTR) return error;
      continue;
    }
    *got += static_cast<uint32_t>(r);
  }
  return 0;
}

int32_t DKV_WINSOCK_CONNECTION::ReadHeader() {
  uint8_t bytes[kWinsockHeaderSize];
  uint32_t got = 0;
  const uint32_t limit = static_cast<uint32_t>(options_.timeOut) * 1000u;
  int32_t r = 0;
  if (firstFramePending_) {
    // An accepted connection's first header counts from the acceptance.
    frameStart_ = acceptedAt_;
    r = ReceiveAll(reinterpret_cast<char*>(bytes), kWinsockHeaderSize, acceptedAt_ + limit, &got);
  } else {
    // Between frames the wait has no limit; once a frame has begun it must
    // complete within the time-out.
    while (r == 0 && got == 0) r = ReceiveSome(reinterpret_cast<char*>(bytes), kWinsockHeaderSize, &got);
    // A receive that waited between frames and ended because this end
    // closed the link meanwhile has nothing to tell.
    if (r != 0 && socket_ == INVALID_SOCKET) return 9959;
    frameStart_ = smi_now();
    if (r == 0) r = ReceiveAll(reinterpret_cast<char*>(bytes), kWinsockHeaderSize, frameStart_ + limit, &got);
  }
  if (r == -1) {
    if (disconnectSent_) {
      incoming_ = {kWinsockProtocol, 0, kWinsockControlCode, 0};
      return 255;
    }
    Report(9959, "EOF", kSiteEof);
    CloseSock(true);
    return 9959;
  }
  if (r != 0) {
    ReportWsa(9959, r, kSiteRecv);
    CloseSock(true);
    return 9959;
  }
  firstFramePending_ = false;
  incoming_ = winsock_decode_header(bytes);
  switch (winsock_frame_kind(incoming_, static_cast<uint32_t>(options_.maxMessageSize))) {
    case kWinsockBadProtocol:
      incoming_ = {};
      ReportWsa(9959, WSAGetLastError(), kSiteProtocol);
      return 9959;
    case kWinsockTooLong:
      Report(9959, "MaxMessageSize", kSiteTooLong);
      CloseSock(true);
      return 9959;
    case kWinsockControl:
      TraceLine(SMI_TRACE_SMICALLS, 9990, kWinsockControlCode);
      return 255;
    case kWinsockData:
      break;
  }
  TraceLine(SMI_TRACE_SMICALLS, 9991, static_cast<int>(incoming_.protocol), static_cast<int>(incoming_.length));
  return 0;
}

int32_t DKV_WINSOCK_CONNECTION::ReadBody(SMIMSG* message, uint32_t deadline) {
  const uint32_t length = incoming_.length;
  message->DoingBlockWrite();
  char* into = reinterpret_cast<char*>(message->GetBlockPointer(length));
  if (!into && length) {
    Report(9968, "CreateMessageBuffer", kSiteNoBuffer);
    return 9968;
  }
  uint32_t got = 0;
  const int32_t r = ReceiveAll(into, length, deadline, &got);
  if (r == WSAETIMEDOUT) {
    ReportWsa(9959, r, kSiteBody);
    CloseSock(true);
    return 9959;
  }
  if (r != 0) {
    ReportWsa(9959, r == -1 ? WSAEDISCON : r, kSiteBody);
    return 9959;
  }
  message->Advance(length);
  return 0;
}

int32_t DKV_WINSOCK_CONNECTION::ReceiveStep(SMIMSG** out) {
  *out = nullptr;
  if (!sink_) {
    Report(9964, kSiteNoHandler);
    return 9964;
  }
  const int32_t r = ReadHeader();
  if (r == 0) {
    SMIMSG* m = sink_->CreateMessage(incoming_.length);
    if (!m) {
      Report(9968, "CreateMessageBuffer", kSiteNoBuffer);
      CloseSock(true);
      return 9968;
    }
    const int32_t b = ReadBody(m, frameStart_ + static_cast<uint32_t>(options_.timeOut) * 1000u);
    if (b != 0) {
      m->Release();
      return b;
    }
    *out = m;
    return 0;
  }
  if (r == 255) {
    // The peer's control frame is answered unless ours went first; no lock
    // is held across the send or the close. A peer that ends the link
    // first has ended it for the owner too, on either end: a client that
    // leaves without a session's disconnection has its server session
    // disconnected at once rather than at the idle time-out, and a server
    // that closes while a client waits for a reply ends that wait.
    bool answer = false;
    {
      LockGuard guard(&lock_);
      answer = !disconnectSent_;
      disconnectSent_ = 1;
    }
    if (answer) {
      SendDisconnect();
      Sleep(1);
    }
    CloseSock(answer);
  }
  return r;
}

void DKV_WINSOCK_CONNECTION::MarkClosed() {
  LockGuard guard(&lock_);
  closed_ = 1;
  if (disconnectWait_) SetEvent(disconnectWait_);
}

void DKV_WINSOCK_CONNECTION::CloseSock(bool notify) {
  // No send begins on the socket once it is taken here; the shutdown ends
  // the sends under way (a blocked one too), and the descriptor is closed
  // only after the last of them has left, so a number the system hands out
  // again never carries this connection's bytes.
  SOCKET s = INVALID_SOCKET;
  {
    LockGuard guard(&lock_);
    s = socket_;
    socket_ = INVALID_SOCKET;
  }
  if (s != INVALID_SOCKET) {
    // Nobody takes the read turn again.
    turn_.End();
    ws_shutdown(s, SD_SEND);
    // What still arrives is read and dropped until the peer closes; a peer
    // that never does is given the time-out, not the thread.
    const uint32_t deadline = smi_now() + static_cast<uint32_t>(options_.timeOut > 0 ? options_.timeOut : 20) * 1000u;
    char piece[kDrainPiece];
    while (wait_readable(s, deadline) && ws_recv(s, piece, sizeof piece, 0) > 0) {
    }
    // A thread still selecting on the socket (the reader thread standing
    // back for a caller) wakes now and lets go of its hold.
    ws_shutdown(s, SD_BOTH);
    bool closeNow = false;
    {
      LockGuard guard(&lock_);
      closeNow = senders_ == 0;
      if (!closeNow) closing_ = s;
    }
    if (closeNow) closesocket(s);
    // Closed is set before the owner hears of the loss: a disconnect under
    // way holds the owner's lock while it waits for closed, and the owner's
    // ConnectionLost takes that lock.
    MarkClosed();
    if (notify && sink_) sink_->ConnectionLost();
    return;
  }
  MarkClosed();
}

int32_t DKV_WINSOCK_CONNECTION::Disconnect() {
  {
    LockGuard guard(&lock_);
    if (disconnectSent_ || socket_ == INVALID_SOCKET) return 0;
    disconnectSent_ = 1;
  }
  SendDisconnect();
  return 0;
}

int32_t DKV_WINSOCK_CONNECTION::WaitForDisconnect() {
  // The thread that reads the link (its reader, or one that holds the read
  // turn) would wait for its own read.
  if (readerThread_ == GetCurrentThreadId() || Holding()) return 0;
  HANDLE event = nullptr;
  {
    LockGuard guard(&lock_);
    if (closed_) return 0;
    disconnectWait_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    event = disconnectWait_;
    if (closed_) event = nullptr;
  }
  if (event) WaitForSingleObject(event, INFINITE);
  LockGuard guard(&lock_);
  if (disconnectWait_) CloseHandle(disconnectWait_);
  disconnectWait_ = nullptr;
  return 0;
}

bool DKV_WINSOCK_CONNECTION::StartReader() {
  // The thread's reference is taken before it starts, so the connection
  // cannot go away before the thread has run.
  ownReader_ = true;
  AddRef();
  HANDLE h = CreateThread(nullptr, 0, ReaderThread, this, 0, nullptr);
  if (!h) {
    Release();
    return false;
  }
  CloseHandle(h);
  return true;
}

SOCKET DKV_WINSOCK_CONNECTION::EnterTurnWatch() { return EnterSend(); }

void DKV_WINSOCK_CONNECTION::LeaveTurnWatch() { LeaveSend(); }

bool DKV_WINSOCK_CONNECTION::TurnReadable() { return socket_ != INVALID_SOCKET; }

bool DKV_WINSOCK_CONNECTION::TurnAhead() { return HasAhead(); }

bool DKV_WINSOCK_CONNECTION::TurnReadOne() {
  if (socket_ == INVALID_SOCKET) return false;
  SMIMSG* m = nullptr;
  const int32_t r = ReceiveStep(&m);
  if (r != 0) return false;
  sink_->MessageReceived(m);
  m->Release();
  return true;
}

SMI_WAIT_READER* DKV_WINSOCK_CONNECTION::BeginWaitRead() {
  if (!ownReader_ || !sink_) return nullptr;
  return new (std::nothrow) TurnWaitReader(this, this);
}

// The session thread's idle wait on an accepted connection: it takes the
// turn as a caller does, waiting in one message wait for the socket, its
// work event and its window messages, and gives the link back to the
// reader thread as soon as other work or a message comes. What it reads is
// handed to the sink on its own thread before the turn is given back, where
// the request is filed on its queue and served by its dispatch loop right
// after. A pooled connection's socket is out of its watcher's set for the
// wait and watched again after it, so that what comes while the session
// thread is busy is read by the pool; an accepted socket's first frame is
// left to the pool, which keeps its time-out.
class DKV_WINSOCK_CONNECTION::IdleReader final : public SMI_IDLE_READER {
 public:
  explicit IdleReader(DKV_WINSOCK_CONNECTION* c)
      : c_(c), wake_(CreateEventA(nullptr, FALSE, FALSE, nullptr)), waiter_(wake_) {
    c_->AddRef();
  }
  bool Made() const { return wake_ != nullptr; }

  DWORD WaitIdle(HANDLE work) override {
    WatchLink* watch = c_->watch_;
    if (watch && c_->firstFramePending_) return WAIT_FAILED;
    const SOCKET s = c_->EnterSend();
    if (s == INVALID_SOCKET) return WAIT_FAILED;
    // The handle is made once, for the connection's one socket.
    if (!readable_) readable_ = kvplat_socket_readable_handle(s);
    if (watch && readable_) watch->Park(c_);
    const ReadTurn::Outcome o = readable_ ? c_->turn_.TakeForIdle(s, readable_, work, &waiter_) : ReadTurn::kEnded;
    c_->LeaveSend();
    if (o == ReadTurn::kRead) c_->ReadUnderTurn();
    if (watch && readable_) {
      // Bytes that came after the wait ended are the pool's to see. The
      // socket is held meanwhile, so that it cannot be closed (and its
      // number given to another) while it is armed; a closing one is let go.
      const SOCKET held = c_->EnterSend();
      watch->Rewatch(c_, held == INVALID_SOCKET);
      if (held != INVALID_SOCKET) c_->LeaveSend();
    }
    return o == ReadTurn::kEnded ? WAIT_FAILED : WAIT_OBJECT_0;
  }

  void Finish() override {
    if (readable_) CloseHandle(readable_);
    if (wake_) CloseHandle(wake_);
    c_->Release();
    delete this;
  }

 private:
  DKV_WINSOCK_CONNECTION* c_;
  HANDLE wake_;
  HANDLE readable_ = nullptr;
  ReadTurnWaiter waiter_;
};

SMI_IDLE_READER* DKV_WINSOCK_CONNECTION::BeginIdleRead() {
  if (!accepted_ || !(ownReader_ || watch_) || !sink_) return nullptr;
  auto* reader = new (std::nothrow) IdleReader(this);
  if (reader && !reader->Made()) {
    reader->Finish();
    reader = nullptr;
  }
  if (reader) idleReading_ = true;
  return reader;
}

DWORD WINAPI DKV_WINSOCK_CONNECTION::ReaderThread(LPVOID self) {
  auto* c = static_cast<DKV_WINSOCK_CONNECTION*>(self);
  c->readerThread_ = GetCurrentThreadId();
  for (;;) {
    const SOCKET s = c->EnterSend();
    // An accepted connection's first frame is waited for with its own
    // time-out. An accepted connection whose session thread does not read
    // it while idle has its requests read here: the receive waits for them,
    // with no wait on the socket before it (a caller that comes meanwhile,
    // a call back, has its reply read and handed on by this thread).
    const bool atOnce = c->firstFramePending_ || (c->accepted_ && !c->idleReading_);
    const bool turn = s != INVALID_SOCKET && c->turn_.TakeForReader(s, !atOnce);
    if (s != INVALID_SOCKET) c->LeaveSend();
    if (!turn) break;
    // The frame is handed on with the turn held: a caller that waits for
    // the turn finds what this frame brought it when it looks again.
    c->ReadUnderTurn();
  }
  if (c->socket_ != INVALID_SOCKET) c->Report(9962, kSiteReader);
  c->readerThread_ = static_cast<DWORD>(-1);
  c->Release();
  return 0;
}

bool DKV_WINSOCK_CONNECTION::PooledReceive(bool held, bool reported) {
  // A report may tell of bytes that another reader has taken since (the
  // session thread, or this connection's reader before the report came):
  // the first receive takes what is there without waiting, and with
  // nothing there the socket is watched again.
  if (held && reported && !HasAhead()) {
    const int n = kvplat_recv_ready(socket_, reinterpret_cast<char*>(ahead_), static_cast<int>(kAheadSize));
    if (n > 0) {
      aheadStart_ = 0;
      aheadEnd_ = static_cast<uint32_t>(n);
    } else if (n < 0) {
      const int error = WSAGetLastError();
      if (error == WSAEWOULDBLOCK) {
        turn_.Leave(false);
        return true;
      }
      aheadError_ = error;
    }
    // A close by the peer (0) is read again by the frame's receive.
  }
  readerThread_ = GetCurrentThreadId();
  int32_t r = 0;
  int32_t result = 0;
  // Bytes of a next frame that came with this one are no longer in the
  // socket for the watcher to see: they are read here.
  do {
    SMIMSG* m = nullptr;
    r = ReceiveStep(&m);
    result = 0;
    if (r == 0 && m) {
      result = sink_->MessageReceived(m);
      m->Release();
    }
  } while (r == 0 && result != SMI_S_STOP_READING && HasAhead());
  readerThread_ = static_cast<DWORD>(-1);
  const bool again = r == 0 && result != SMI_S_STOP_READING;
  if (held) {
    // A session thread waiting for the turn looks again.
    if (!again) turn_.End();
    turn_.Leave(false);
  }
  if (again) return true;
  // No one reads this socket any more.
  if (r != 255 && socket_ != INVALID_SOCKET) Report(9962, kSiteReader);
  return false;
}

bool DKV_WINSOCK_CONNECTION::FirstFrameOverdue(uint32_t now) {
  return firstFramePending_ && passed(now, acceptedAt_ + static_cast<uint32_t>(options_.timeOut) * 1000u);
}
