// The read role of one connection: one thread at a time receives its
// frames. The connection's reader thread has it while nobody waits for a
// reply; a caller that waits for its reply reads the frames itself, one at
// a time, and the reader thread stands back while such a caller waits, so
// that the reply reaches its caller without a hand-over between threads.
// A caller's wait also ends when it is woken (work of its own came from
// another thread) or when the turn comes free after another thread read a
// frame (which may have been its reply). A caller counts only while it is
// in TakeForCaller or holds the turn: one that is away serving work (a call
// back) leaves the link to the reader thread meanwhile. The reader thread
// waits in a ready set where the socket is armed only while nobody else
// may read: neither a caller's arrival nor its leaving wakes it, only bytes
// that nobody else waits for, bytes read ahead that nobody took, and the
// end of reading. The first caller of a run disarms the socket there; the
// socket is armed again once callers have stayed away for a short while
// (one to two rewatch periods), so that callers in a row cost no change of
// the set, and bytes nobody waits for that come meanwhile reach the reader
// thread at the latest then (or a next caller reads them). An accepted
// connection's session thread takes the turn the same way while its
// dispatch loop is idle (TakeForIdle), waiting for its work and window
// messages meanwhile. A pooled connection has no reader thread: the pool's
// thread that is reported its socket tries the turn (TakeForPool) and
// leaves the socket to the session thread that waits for the turn or
// holds it.
#ifndef KV_DOB_TRANSPORTS_READ_TURN_H
#define KV_DOB_TRANSPORTS_READ_TURN_H

#include <kvplat_readyset.h>
#include <winsock.h>

#include "syncobjects.h"

class ReadTurn;

// One caller's wait, for as long as it waits for its reply.
class ReadTurnWaiter {
 public:
  ReadTurnWaiter();
  // A waiter woken through an auto-reset event of its own (TakeForIdle's),
  // not a wake socket.
  explicit ReadTurnWaiter(HANDLE wakeEvent);
  ReadTurnWaiter(const ReadTurnWaiter&) = delete;
  ReadTurnWaiter& operator=(const ReadTurnWaiter&) = delete;

 private:
  friend class ReadTurn;
  // The thread's wake socket; INVALID_SOCKET when none could be made (the
  // caller then waits in slices).
  SOCKET wake_;
  HANDLE wakeEvent_ = nullptr;
  // Under the turn's lock: a wake came; the caller is in its select; a
  // wake datagram is on its way; it waits for the turn to come free.
  bool woken_ = false;
  bool selecting_ = false;
  bool sent_ = false;
  // It waits in the turn's caller set (woken through the turn's wake
  // socket), not on its own wake socket.
  bool inSet_ = false;
  ReadTurnWaiter* next_ = nullptr;
};

class ReadTurn {
 public:
  enum Outcome {
    kRead,      // the caller has the turn and a frame to read: Leave after it
    kWoken,     // woken, or another thread has read: look at the replies again
    kTimedOut,  // the time given has passed
    kEnded,     // nobody reads any more: wait without reading
  };
  // A pool thread's try at a watched socket's turn.
  enum PoolTake {
    kPoolRead,   // the turn is the pool thread's: Leave after the read
    kPoolLent,   // another thread takes or holds the turn: it reads
    kPoolEnded,  // nobody reads any more
  };

  ReadTurn();
  ~ReadTurn();
  ReadTurn(const ReadTurn&) = delete;
  ReadTurn& operator=(const ReadTurn&) = delete;

  // The reader thread: returns with the turn once the socket has bytes (or
  // an error to tell) and no caller waits; false once reading has ended.
  // Without waitForBytes it takes the turn as soon as no caller waits (a
  // receive with a deadline of its own follows).
  bool TakeForReader(SOCKET s, bool waitForBytes = true);
  // A caller that waits for its reply, for at most ms (INFINITE: no limit).
  // With atOnce a caller alone on the link takes the turn without waiting
  // for bytes: its receive waits for them, which spares a system call and
  // lets the sender's wake run the caller where the sender ran (a wake
  // through a ready set does not). Only a wait that nothing but the link
  // can end may do so: no wake reaches a receive.
  Outcome TakeForCaller(SOCKET s, ReadTurnWaiter* waiter, DWORD ms, bool atOnce = false);
  // The idle session thread (a waiter made with an event): kRead as a
  // caller's; kWoken once its work event was signalled (and taken) or a
  // window message came; kEnded once nobody reads, or when the wait failed.
  // readable is the socket's readable handle.
  Outcome TakeForIdle(SOCKET s, HANDLE readable, HANDLE work, ReadTurnWaiter* waiter);
  // A pool thread that was reported the socket, without waiting.
  PoolTake TakeForPool();
  // Whether a thread waits for the turn or holds it; whether reading has
  // ended.
  bool Taken();
  bool Ended();
  // Gives the turn back; pending: bytes of a next frame were read ahead, so
  // the next holder reads without waiting for the socket.
  void Leave(bool pending);
  // Ends the caller's current or next TakeForCaller with kWoken; any thread.
  void Wake(ReadTurnWaiter* waiter);
  // Nobody reads any more (the link is lost or its frames unreadable): the
  // reader thread and the callers are let go.
  void End();
  // A link connected again is read again.
  void Restart();

  // For the tests: callers now inside TakeForCaller; the times the reader
  // thread's wait has ended; the times the socket was armed in its set;
  // whether it waits with the socket armed.
  int Callers();
  int ReaderWakes();
  int ReaderArms();
  bool ReaderWatching();
  // For the tests: the waits callers have made in the turn's caller set.
  int CallerSetWaits();
  // The rewatch period in milliseconds.
  static constexpr DWORD kRewatchPeriodMs = 2;
  // For the tests: the rewatch period (INFINITE: sockets are armed again
  // only by RewatchNow); one pass over the sockets whose arming waits, now.
  static void SetRewatchPeriod(DWORD ms);
  static void RewatchNow();

 private:
  void WakeLocked(ReadTurnWaiter* waiter);
  // What a wait of the reader thread saw of the socket: no report; a
  // report with no turn taken since (its bytes are there); a report after
  // another thread had the turn (the socket is to be looked at).
  enum SocketSeen { kSocketUnseen, kSocketHasBytes, kSocketMaybe };
  // The reader thread's wait in its ready set (made on its first wait),
  // with the lock left meanwhile; false when the set could not be made or
  // failed (the reader then looks again after a slice).
  bool ReaderWaitLocked(SOCKET s, bool arm, SocketSeen* seen);
  // Watches the socket in the reader's set (made), where it is not armed;
  // disarms it there, where it is armed (forget: takes it out of the set).
  void ArmLocked(SOCKET s);
  void DisarmLocked(bool forget = false);
  // The socket is to be armed for the reader thread once callers stay
  // away (the rewatch list takes the turn in).
  void RewatchLaterLocked();
  // One look of a rewatch pass (the turn's lock held): whether the turn
  // leaves the list.
  bool RewatchLookLocked();
  // The process's turns whose sockets wait to be armed, and the thread
  // that arms them.
  struct RewatchList;
  // A caller alone on the link waits in the turn's caller set, which
  // watches the socket and a wake socket of the turn from one wait to the
  // next (made on the first such wait; false when it could not be made or
  // hold the socket). Its wait: the select_ready bits.
  bool CallerSetLocked(SOCKET s);
  int CallerSetWait(DWORD ms);
  // A taker's start and end: it counts as a caller in between, and leaves
  // with the turn when out is kRead.
  void JoinLocked(ReadTurnWaiter* waiter);
  Outcome LeaveTakeLocked(ReadTurnWaiter* waiter, Outcome out);
  // After a wait: a wake sent meanwhile is taken back.
  void ClearWakeLocked(ReadTurnWaiter* waiter);
  void Unlink(ReadTurnWaiter* waiter);
  void ReleaseReaderLocked();

  SyncLock lock_;
  // The reader thread's ready set, and the datagram socket in it that wakes
  // the reader (once until it has waited again: readerWoken_). The socket
  // armed in the set for the reader, or INVALID_SOCKET (under lock_).
  KVPLAT_READYSET* readerSet_ = nullptr;
  SOCKET readerWake_ = INVALID_SOCKET;
  bool readerWoken_ = false;
  int readerWakes_ = 0;
  int readerArms_ = 0;
  SOCKET armed_ = INVALID_SOCKET;
  SOCKET readerSocket_ = INVALID_SOCKET;
  // The caller set, its wake socket and the socket it watches (under
  // lock_; the keys of their reports are callerWake_'s and
  // callerSocket_'s addresses); the caller waits in the set so far.
  KVPLAT_READYSET* callerSet_ = nullptr;
  SOCKET callerWake_ = INVALID_SOCKET;
  SOCKET callerSocket_ = INVALID_SOCKET;
  int callerSetWaits_ = 0;
  // Under lock_: callers inside TakeForCaller or holding the turn from it;
  // the turn is held (and by a caller); the reader thread waits in its set
  // (on readerSocket_); bytes were read ahead; reading has ended.
  int callers_ = 0;
  // Under lock_: the turns given back so far; the callers that have come.
  unsigned turns_ = 0;
  unsigned joins_ = 0;
  // Under lock_: the socket waits to be armed again; the rewatch list
  // holds the turn (also under the list's lock), and its last pass saw it
  // waiting with joins_ at rewatchJoins_.
  bool rewatchDue_ = false;
  bool rewatchListed_ = false;
  bool rewatchSeen_ = false;
  unsigned rewatchJoins_ = 0;
  ReadTurn* rewatchNext_ = nullptr;
  bool held_ = false;
  bool heldByCaller_ = false;
  bool readerParked_ = false;
  bool pending_ = false;
  bool ended_ = false;
  ReadTurnWaiter* waiters_ = nullptr;
};

#endif
