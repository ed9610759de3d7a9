// One end of a TCP connection of the Winsock transport: frames, sending,
// the receiving side (a reader thread of its own, or one message at a time
// on a pool worker of the accepting listener), the disconnect handshake and
// the graceful close. Failures are reported through the owner's
// SetTransportError with the transport's ids (winsock_texts.h).
#ifndef KV_DOB_TRANSPORTS_WINSOCK_CONNECTION_H
#define KV_DOB_TRANSPORTS_WINSOCK_CONNECTION_H

#include <winsock.h>

#include <atomic>

#include "dob/api/smi.h"
#include "read_turn.h"
#include "syncobjects.h"
#include "transport_options.h"
#include "turn_reader.h"
#include "winsock_frames.h"
#include "winsock_object.h"

struct WatchNode;
class WatchLink;

class DKV_WINSOCK_CONNECTION final : public WinsockObject<SMI_TRANSPORT>, private TurnReader {
 public:
  // A client connection: no socket until Connect.
  explicit DKV_WINSOCK_CONNECTION(SMI_OBJECT* context);
  // An accepted connection: its socket, the listener's context, parameters
  // and options; the socket options are applied at once. In pooled mode the
  // listener's watch manager brings it its messages (PooledReceive).
  DKV_WINSOCK_CONNECTION(SOCKET socket, SMI_OBJECT* context, const SMI_CONNECT_INFO* params,
                         const TransportOptions& options);

  void DeletingDestructor(uint32_t flags) override;
  int32_t Connect(const SMI_CONNECT_INFO* info) override;
  int32_t SetConnection(SMI_CONNECTION* connection) override;
  int32_t Send(SMIMSG* message) override;
  int32_t SetReceiveSink(SMI_RECEIVE_SINK* sink) override;
  int32_t Disconnect() override;
  int32_t WaitForDisconnect() override;
  // A connection with a reader thread of its own lets a waiting caller
  // read its frames (ReadTurn).
  SMI_WAIT_READER* BeginWaitRead() override;
  // An accepted connection lets its session thread read the next request
  // while it is idle (ReadTurn); a pooled one's socket is parked meanwhile.
  SMI_IDLE_READER* BeginIdleRead() override;

  // Brings an accepted connection into service: its own reader thread.
  bool StartReader();
  // A watch manager's thread reported the socket: its try at the read
  // turn; whether another thread takes or holds the turn; whether nobody
  // reads any more.
  ReadTurn::PoolTake TakeForPool() { return turn_.TakeForPool(); }
  bool ReadTaken() { return turn_.Taken(); }
  bool ReadEnded() { return turn_.Ended(); }
  // One message on a thread of the watch manager (held: with the read turn
  // from TakeForPool, given back here; reported: its lane's set told of
  // bytes, which may have been read since); whether the socket is to be
  // watched again (false once the connection is finished).
  bool PooledReceive(bool held, bool reported);
  SOCKET Socket() const { return socket_; }
  // Whether an accepted connection's first frame is overdue (its time-out
  // counts from the acceptance).
  bool FirstFrameOverdue(uint32_t now);
  bool FirstFramePending() const { return firstFramePending_; }

 private:
  ~DKV_WINSOCK_CONNECTION();
  int32_t ApplySocketOptions();
  int32_t ResolvePeer(const SMI_CONNECT_INFO* info);
  // A send's (or a select's) hold on the socket: the socket, or
  // INVALID_SOCKET once the connection is closing; every EnterSend that got
  // a socket is paired with a LeaveSend.
  SOCKET EnterSend();
  void LeaveSend();
  int32_t SendBytes(SOCKET s, const char* p, uint32_t n, int32_t site);
  // The header, followed in the same send by bodyLength bytes of body.
  int32_t WriteHeader(SOCKET s, SMIMSG* message, bool control, const uint8_t* body, uint32_t bodyLength);
  int32_t SendMessage(SOCKET s, SMIMSG* message);
  int32_t SendDisconnect();
  // One receive of at most n bytes, waiting without limit; 0 (with *got
  // set, 0 when interrupted), or the receive's error (-1 = the peer closed).
  int32_t ReceiveSome(char* into, uint32_t n, uint32_t* got);
  // Moves up to n bytes received ahead into `into`; the number moved.
  uint32_t TakeAhead(char* into, uint32_t n);
  bool HasAhead() const { return aheadEnd_ > aheadStart_; }
  // One receive for at most n bytes: into the read-ahead buffer (and from
  // it into `into`) when less than the buffer is wanted, else straight into
  // `into`. ws_recv's answer.
  int ReceiveOnce(char* into, uint32_t n);
  // Receives until *got reaches n; waiting ends at the deadline with
  // WSAETIMEDOUT. 0, or the receive's error (-1 = the peer closed).
  int32_t ReceiveAll(char* into, uint32_t n, uint32_t deadline, uint32_t* got);
  int32_t ReadHeader();
  int32_t ReadBody(SMIMSG* message, uint32_t deadline);
  int32_t ReceiveStep(SMIMSG** out);
  void CloseSock(bool notify);
  void MarkClosed();
  // The read turn's road (TurnReader): the socket held as a send holds
  // it; one frame received and handed to the sink; a close shuts the
  // socket down, which ends a receive under way.
  SOCKET EnterTurnWatch() override;
  void LeaveTurnWatch() override;
  bool TurnReadable() override;
  bool TurnAhead() override;
  bool TurnReadOne() override;
  bool TurnReadsAtOnce() override { return true; }
  static DWORD WINAPI ReaderThread(LPVOID self);
  class IdleReader;
  // The watch manager keeps its node and link here.
  friend class DKV_SOCKET_MONITOR;

  // The socket sends and receives use; INVALID_SOCKET from the start of a
  // close on (written under lock_, read by the receiving thread alone or
  // under lock_).
  SOCKET socket_ = INVALID_SOCKET;
  // The sends under way, and a closed connection's socket that the last of
  // them closes (both under lock_).
  int32_t senders_ = 0;
  SOCKET closing_ = INVALID_SOCKET;
  SOCKADDR_IN peer_{};
  SMI_RECEIVE_SINK* sink_ = nullptr;
  TransportOptions options_{};
  const SMI_CONNECT_INFO* params_ = nullptr;
  int32_t closed_ = 0;
  SyncLock lock_;
  HANDLE disconnectWait_ = nullptr;
  volatile DWORD readerThread_ = static_cast<DWORD>(-1);
  bool ownReader_ = false;
  bool accepted_ = false;
  WinsockHeader incoming_{};
  int32_t disconnectSent_ = 0;
  // An accepted connection's first frame must begin before this tick.
  bool firstFramePending_ = false;
  uint32_t acceptedAt_ = 0;
  // When the frame being received began.
  uint32_t frameStart_ = 0;
  // Bytes received with a frame's header beyond what it needed: a short
  // frame comes in one receive, and the next frame's first bytes wait here
  // (read by the receiving thread alone).
  static constexpr uint32_t kAheadSize = kWinsockHeaderSize + 1460;
  uint8_t ahead_[kAheadSize];
  uint32_t aheadStart_ = 0;
  uint32_t aheadEnd_ = 0;
  // The failure a pooled read's first receive (one that does not wait)
  // met, for the frame's receive to report.
  int32_t aheadError_ = 0;
  // A pooled connection's way to its watch manager (held), and the node
  // the manager keeps its socket in (under the manager's lock).
  WatchLink* watch_ = nullptr;
  WatchNode* watchNode_ = nullptr;
  // An idle reader was made: set before its first wait, never cleared.
  std::atomic<bool> idleReading_{false};
};

#endif
