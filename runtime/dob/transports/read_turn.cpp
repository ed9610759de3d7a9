// The read role of a connection. A caller alone on the link whose wait
// only the link can end takes the turn at once and waits in its receive.
// Another caller alone on the link waits in a ready set of the turn that
// watches the socket and a wake socket of the turn (a datagram socket
// connected to itself), registered once, so that its wait changes no
// registration; a caller that waits with another selects on the socket and
// on a wake socket of its thread. A wake from another thread is one
// datagram, sent only while the caller waits. The idle session thread
// waits for its work event, its window messages, the socket's readable
// handle and a wake event of its own in one message wait. The reader
// thread waits in a ready set that watches the socket (level-triggered:
// the reader reads on from one report to the next without arming it
// again): the first caller in disarms the socket there, the last one out
// watches it again (which wakes nobody unless bytes are there), and only
// bytes read ahead or the end of reading wake it through its wake
// datagram.
#include "read_turn.h"

#include <winuser.h>

#include "wake_socket.h"

namespace {

// How long the rewatch thread stays with an empty list before it ends: a
// client calling now and then does not start a thread for each call.
constexpr DWORD kRewatchLingerMs = 1000;

// Without a wake socket a caller looks for wakes this often.
constexpr DWORD kSliceMs = 20;

// One wake socket per thread, made on its first wait and closed with the
// thread.
struct ThreadWake {
  SOCKET socket = INVALID_SOCKET;
  bool made = false;
  ~ThreadWake() {
    if (socket != INVALID_SOCKET) closesocket(socket);
  }
};
thread_local ThreadWake t_wake;

SOCKET thread_wake_socket() {
  if (!t_wake.made) {
    t_wake.made = true;
    t_wake.socket = transport_wake_socket();
  }
  return t_wake.socket;
}

enum : int { kSocketReady = 1, kWakeReady = 2 };

// Selects for reading on the socket (unless INVALID_SOCKET) and the wake
// socket (unless INVALID_SOCKET) for at most ms; the ready bits, 0 when the
// time passed, kSocketReady when the select failed (the receive tells what
// went wrong).
int select_ready(SOCKET s, SOCKET wake, DWORD ms) {
  ws_fd_set set{};
  WS_FD_ZERO(&set);
  if (s != INVALID_SOCKET) WS_FD_SET(s, &set);
  if (wake != INVALID_SOCKET) WS_FD_SET(wake, &set);
  ws_timeval limit{static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)};
  const int r = ws_select(0, &set, nullptr, nullptr, ms == INFINITE ? nullptr : &limit);
  if (r < 0) return kSocketReady;
  if (r == 0) return 0;
  int ready = 0;
  if (s != INVALID_SOCKET && WS_FD_ISSET(s, &set)) ready |= kSocketReady;
  if (wake != INVALID_SOCKET && WS_FD_ISSET(wake, &set)) ready |= kWakeReady;
  return ready;
}

// Whether the socket has bytes (or an end or error to tell) right now.
bool readable_now(SOCKET s) { return select_ready(s, INVALID_SOCKET, 0) != 0; }

}  // namespace

// The rewatch list: made on first use and never freed. Its thread runs
// while turns are listed and ends when the list is empty, so that no
// thread is left in the library once its links have gone. Lock order: a
// turn's lock, then the list's; a pass holds the list's lock and only
// tries the turns' locks.
struct ReadTurn::RewatchList {
  SyncLock lock;
  ReadTurn* head = nullptr;
  DWORD period = kRewatchPeriodMs;
  // Tells the thread that the list is no longer empty, or the period
  // changed.
  HANDLE kick = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  bool started = false;

  static RewatchList& Get() {
    static RewatchList* list = new RewatchList;
    return *list;
  }
  // Links a turn in (its lock held, not yet listed).
  void Add(ReadTurn* turn) {
    bool kickNow = false;
    {
      LockGuard guard(&lock);
      turn->rewatchListed_ = true;
      turn->rewatchSeen_ = false;
      turn->rewatchNext_ = head;
      kickNow = !head && period != INFINITE;
      head = turn;
      if (!started && kick) {
        HANDLE h = CreateThread(nullptr, 0, Run, this, 0, nullptr);
        started = h != nullptr;
        if (h) CloseHandle(h);
      }
    }
    if (kickNow) SetEvent(kick);
  }
  void Remove(ReadTurn* turn) {
    LockGuard guard(&lock);
    if (!turn->rewatchListed_) return;
    for (ReadTurn** p = &head; *p; p = &(*p)->rewatchNext_) {
      if (*p == turn) {
        *p = turn->rewatchNext_;
        break;
      }
    }
    turn->rewatchListed_ = false;
  }
  // One pass (the thread's only while the period is not INFINITE): a turn
  // busy at the moment is looked at next time.
  void Pass(bool timed) {
    LockGuard guard(&lock);
    if (timed && period == INFINITE) return;
    for (ReadTurn** p = &head; *p;) {
      ReadTurn* turn = *p;
      if (!TryEnterCriticalSection(turn->lock_.Section())) {
        p = &turn->rewatchNext_;
        continue;
      }
      if (turn->RewatchLookLocked()) {
        *p = turn->rewatchNext_;
        turn->rewatchListed_ = false;
      } else {
        p = &turn->rewatchNext_;
      }
      turn->lock_.Leave();
    }
  }
  static DWORD WINAPI Run(LPVOID self) {
    auto* list = static_cast<RewatchList*>(self);
    bool idle = false;
    for (;;) {
      DWORD wait = kRewatchLingerMs;
      {
        LockGuard guard(&list->lock);
        if (list->head) {
          wait = list->period;
          idle = false;
        } else if (idle) {
          // Empty for a whole linger: the next turn listed starts a thread
          // again.
          list->started = false;
          return 0;
        } else {
          idle = true;
        }
      }
      WaitForSingleObject(list->kick, wait);
      list->Pass(true);
    }
  }
};

void ReadTurn::SetRewatchPeriod(DWORD ms) {
  RewatchList& list = RewatchList::Get();
  {
    LockGuard guard(&list.lock);
    list.period = ms;
  }
  SetEvent(list.kick);
}

void ReadTurn::RewatchNow() { RewatchList::Get().Pass(false); }

void ReadTurn::RewatchLaterLocked() {
  rewatchDue_ = true;
  if (!rewatchListed_) RewatchList::Get().Add(this);
}

bool ReadTurn::RewatchLookLocked() {
  // Callers still come and go: looked at again next time.
  if (callers_ > 0 || (rewatchDue_ && !(rewatchSeen_ && rewatchJoins_ == joins_))) {
    rewatchSeen_ = true;
    rewatchJoins_ = joins_;
    return false;
  }
  // The reader thread is not parked (it arms the socket itself on its next
  // wait), reading has ended, or a reader arming came first.
  if (rewatchDue_ && readerParked_ && !ended_ && !held_ && !pending_ && readerSet_) ArmLocked(readerSocket_);
  rewatchDue_ = false;
  return true;
}

ReadTurnWaiter::ReadTurnWaiter() : wake_(thread_wake_socket()) {}

ReadTurnWaiter::ReadTurnWaiter(HANDLE wakeEvent) : wake_(INVALID_SOCKET), wakeEvent_(wakeEvent) {}

ReadTurn::ReadTurn() = default;

ReadTurn::~ReadTurn() {
  RewatchList::Get().Remove(this);
  if (readerSet_) kvplat_readyset_close(readerSet_);
  if (readerWake_ != INVALID_SOCKET) closesocket(readerWake_);
  if (callerSet_) kvplat_readyset_close(callerSet_);
  if (callerWake_ != INVALID_SOCKET) closesocket(callerWake_);
}

bool ReadTurn::CallerSetLocked(SOCKET s) {
  if (!callerSet_) {
    callerSet_ = kvplat_readyset_create();
    callerWake_ = transport_wake_socket();
    if (callerSet_ && callerWake_ != INVALID_SOCKET &&
        kvplat_readyset_watch(callerSet_, callerWake_, &callerWake_) != 0) {
      closesocket(callerWake_);
      callerWake_ = INVALID_SOCKET;
    }
  }
  if (!callerSet_ || callerWake_ == INVALID_SOCKET) return false;
  if (callerSocket_ != s) {
    // The socket read before left the set with Restart.
    if (kvplat_readyset_watch(callerSet_, s, &callerSocket_) != 0) return false;
    callerSocket_ = s;
  }
  return true;
}

int ReadTurn::CallerSetWait(DWORD ms) {
  void* keys[2];
  const int n = kvplat_readyset_wait(callerSet_, ms, keys, 2);
  if (n < 0) return kSocketReady;
  int ready = 0;
  for (int i = 0; i < n; ++i) ready |= keys[i] == &callerWake_ ? kWakeReady : kSocketReady;
  return ready;
}

// Nobody but the reader thread may read now: it reads what is read ahead
// (or learns of the end) at once, and waits for bytes in its set.
void ReadTurn::ReleaseReaderLocked() {
  if (!readerParked_) return;
  if (pending_ || ended_) {
    if (!readerWoken_ && readerWake_ != INVALID_SOCKET) readerWoken_ = ws_send(readerWake_, "w", 1, 0) == 1;
  } else if (readerSet_ && armed_ == INVALID_SOCKET) {
    RewatchLaterLocked();
  }
}

void ReadTurn::ArmLocked(SOCKET s) {
  rewatchDue_ = false;
  if (armed_ != INVALID_SOCKET || kvplat_readyset_watch(readerSet_, s, &readerSocket_) != 0) return;
  armed_ = s;
  ++readerArms_;
}

void ReadTurn::DisarmLocked(bool forget) {
  if (armed_ == INVALID_SOCKET) return;
  // A socket read on stays in the set unarmed, so that arming it again is
  // one change of the set.
  if (forget) {
    kvplat_readyset_remove(readerSet_, armed_);
  } else {
    kvplat_readyset_disarm(readerSet_, armed_);
  }
  armed_ = INVALID_SOCKET;
}

bool ReadTurn::ReaderWaitLocked(SOCKET s, bool arm, SocketSeen* seen) {
  *seen = kSocketUnseen;
  if (!readerSet_) {
    readerSet_ = kvplat_readyset_create();
    readerWake_ = transport_wake_socket();
    if (readerSet_ && readerWake_ != INVALID_SOCKET && kvplat_readyset_arm(readerSet_, readerWake_, &readerWake_) != 0) {
      closesocket(readerWake_);
      readerWake_ = INVALID_SOCKET;
    }
  }
  if (!readerSet_ || readerWake_ == INVALID_SOCKET) return false;
  if (armed_ != INVALID_SOCKET && armed_ != s) DisarmLocked(true);
  // The socket stays watched from one wait to the next while the reader
  // may read; it is disarmed while another thread may.
  if (arm) {
    ArmLocked(s);
  } else {
    DisarmLocked();
  }
  readerParked_ = true;
  readerSocket_ = s;
  const unsigned turns = turns_;
  lock_.Leave();
  void* keys[2];
  const int n = kvplat_readyset_wait(readerSet_, INFINITE, keys, 2);
  lock_.Enter();
  readerParked_ = false;
  ++readerWakes_;
  for (int i = 0; i < n; ++i) {
    if (keys[i] == &readerWake_) {
      char datagram[4];
      while (ws_recv(readerWake_, datagram, sizeof datagram, 0) > 0) {
      }
      readerWoken_ = false;
      kvplat_readyset_arm(readerSet_, readerWake_, &readerWake_);
    } else if (keys[i] == &readerSocket_) {
      // The socket stays watched. Its bytes are still there unless another
      // thread has had the turn since.
      *seen = turns_ == turns ? kSocketHasBytes : kSocketMaybe;
    }
  }
  return n >= 0;
}

void ReadTurn::WakeLocked(ReadTurnWaiter* w) {
  w->woken_ = true;
  if (!w->selecting_ || w->sent_) return;
  if (w->inSet_) {
    w->sent_ = ws_send(callerWake_, "w", 1, 0) == 1;
  } else if (w->wakeEvent_) {
    w->sent_ = SetEvent(w->wakeEvent_) != FALSE;
  } else if (w->wake_ != INVALID_SOCKET) {
    w->sent_ = ws_send(w->wake_, "w", 1, 0) == 1;
  }
}

void ReadTurn::ClearWakeLocked(ReadTurnWaiter* w) {
  w->selecting_ = false;
  const bool inSet = w->inSet_;
  w->inSet_ = false;
  if (!w->sent_) return;
  if (w->wakeEvent_) {
    ResetEvent(w->wakeEvent_);
  } else {
    char datagram[4];
    ws_recv(inSet ? callerWake_ : w->wake_, datagram, sizeof datagram, 0);
  }
  w->sent_ = false;
}

void ReadTurn::JoinLocked(ReadTurnWaiter* w) {
  // Bytes that come from now on are this caller's to read.
  ++joins_;
  rewatchDue_ = false;
  if (++callers_ == 1) DisarmLocked();
  w->next_ = waiters_;
  waiters_ = w;
}

ReadTurn::Outcome ReadTurn::LeaveTakeLocked(ReadTurnWaiter* w, Outcome out) {
  if (out == kRead) {
    held_ = true;
    heldByCaller_ = true;
  } else {
    --callers_;
  }
  Unlink(w);
  if (callers_ == 0) ReleaseReaderLocked();
  return out;
}

void ReadTurn::Unlink(ReadTurnWaiter* w) {
  for (ReadTurnWaiter** p = &waiters_; *p; p = &(*p)->next_) {
    if (*p == w) {
      *p = w->next_;
      w->next_ = nullptr;
      return;
    }
  }
}

bool ReadTurn::TakeForReader(SOCKET s, bool waitForBytes) {
  LockGuard guard(&lock_);
  // What the last wait told of the socket: the reader's first wait arms it,
  // which reports bytes already there at once.
  SocketSeen seen = kSocketUnseen;
  for (;;) {
    if (ended_) return false;
    const bool free = callers_ == 0 && !held_;
    // Bytes another thread took meanwhile are not waited for with the turn
    // held.
    if (free && (pending_ || !waitForBytes || seen == kSocketHasBytes || (seen == kSocketMaybe && readable_now(s)))) {
      held_ = true;
      heldByCaller_ = false;
      return true;
    }
    // While another thread may read, the socket stays out of the set.
    if (!ReaderWaitLocked(s, free, &seen)) {
      seen = kSocketMaybe;
      lock_.Leave();
      select_ready(free ? s : INVALID_SOCKET, INVALID_SOCKET, kSliceMs);
      lock_.Enter();
    }
  }
}

ReadTurn::Outcome ReadTurn::TakeForCaller(SOCKET s, ReadTurnWaiter* w, DWORD ms, bool atOnce) {
  const DWORD start = ms == INFINITE ? 0 : GetTickCount();
  LockGuard guard(&lock_);
  JoinLocked(w);
  Outcome out;
  for (;;) {
    if (ended_) {
      out = kEnded;
      break;
    }
    if (w->woken_) {
      w->woken_ = false;
      out = kWoken;
      break;
    }
    if (!held_ && (pending_ || (atOnce && callers_ == 1))) {
      out = kRead;
      break;
    }
    DWORD left = INFINITE;
    if (ms != INFINITE) {
      const DWORD spent = GetTickCount() - start;
      if (spent >= ms) {
        out = kTimedOut;
        break;
      }
      left = ms - spent;
    }
    // While another thread holds the turn only the wake is waited for: its
    // Leave wakes this caller to look at its replies.
    const bool busy = held_;
    const bool inSet = !busy && callers_ == 1 && CallerSetLocked(s);
    if (!inSet && w->wake_ == INVALID_SOCKET && left > kSliceMs) left = kSliceMs;
    w->selecting_ = true;
    w->inSet_ = inSet;
    if (inSet) ++callerSetWaits_;
    lock_.Leave();
    const int ready = inSet ? CallerSetWait(left) : select_ready(busy ? INVALID_SOCKET : s, w->wake_, left);
    lock_.Enter();
    ClearWakeLocked(w);
    // The bytes the select saw are still there unless another thread has
    // had the turn since, and every turn given back meanwhile has woken
    // this caller: the socket need not be looked at again.
    if ((ready & kSocketReady) && !held_ && !ended_ && !w->woken_) {
      out = kRead;
      break;
    }
  }
  return LeaveTakeLocked(w, out);
}

ReadTurn::Outcome ReadTurn::TakeForIdle(SOCKET s, HANDLE readable, HANDLE work, ReadTurnWaiter* w) {
  LockGuard guard(&lock_);
  JoinLocked(w);
  Outcome out;
  for (;;) {
    // A wake of this waiter (another thread's Leave, or the End) only
    // makes it look again: what another thread read reaches the session
    // as work.
    w->woken_ = false;
    if (ended_) {
      out = kEnded;
      break;
    }
    if (!held_ && pending_) {
      out = kRead;
      break;
    }
    // While another thread holds the turn the socket is not waited for.
    const bool busy = held_;
    const HANDLE handles[3] = {work, w->wakeEvent_, readable};
    const DWORD count = busy ? 2 : 3;
    w->selecting_ = true;
    lock_.Leave();
    const DWORD r = MsgWaitForMultipleObjects(count, handles, FALSE, INFINITE, QS_ALLINPUT);
    lock_.Enter();
    ClearWakeLocked(w);
    if (r == WAIT_OBJECT_0 || r == WAIT_OBJECT_0 + count) {
      out = kWoken;
      break;
    }
    if (r == WAIT_FAILED) {
      out = kEnded;
      break;
    }
    if (r == WAIT_OBJECT_0 + 2 && !held_ && !ended_ && readable_now(s)) {
      out = kRead;
      break;
    }
  }
  return LeaveTakeLocked(w, out);
}

ReadTurn::PoolTake ReadTurn::TakeForPool() {
  LockGuard guard(&lock_);
  if (ended_) return kPoolEnded;
  if (callers_ > 0 || held_) return kPoolLent;
  held_ = true;
  heldByCaller_ = false;
  return kPoolRead;
}

bool ReadTurn::Taken() {
  LockGuard guard(&lock_);
  return callers_ > 0 || held_;
}

bool ReadTurn::Ended() {
  LockGuard guard(&lock_);
  return ended_;
}

void ReadTurn::Leave(bool pending) {
  LockGuard guard(&lock_);
  held_ = false;
  ++turns_;
  pending_ = pending;
  if (heldByCaller_) {
    heldByCaller_ = false;
    --callers_;
  }
  // The frame just read may be what a waiting caller waits for.
  for (ReadTurnWaiter* w = waiters_; w; w = w->next_) WakeLocked(w);
  if (callers_ == 0) ReleaseReaderLocked();
}

void ReadTurn::Wake(ReadTurnWaiter* w) {
  LockGuard guard(&lock_);
  WakeLocked(w);
}

void ReadTurn::End() {
  LockGuard guard(&lock_);
  ended_ = true;
  for (ReadTurnWaiter* w = waiters_; w; w = w->next_) WakeLocked(w);
  ReleaseReaderLocked();
}

void ReadTurn::Restart() {
  LockGuard guard(&lock_);
  ended_ = false;
  pending_ = false;
  rewatchDue_ = false;
  // The socket of the lost link is not the one read from now on. It leaves
  // the sets (where it is closed, it has left them already, and its number
  // given again is not in them yet).
  DisarmLocked(true);
  if (callerSocket_ != INVALID_SOCKET) kvplat_readyset_remove(callerSet_, callerSocket_);
  callerSocket_ = INVALID_SOCKET;
}

int ReadTurn::Callers() {
  LockGuard guard(&lock_);
  return callers_;
}

int ReadTurn::ReaderWakes() {
  LockGuard guard(&lock_);
  return readerWakes_;
}

int ReadTurn::CallerSetWaits() {
  LockGuard guard(&lock_);
  return callerSetWaits_;
}

int ReadTurn::ReaderArms() {
  LockGuard guard(&lock_);
  return readerArms_;
}

bool ReadTurn::ReaderWatching() {
  LockGuard guard(&lock_);
  return readerParked_ && armed_ != INVALID_SOCKET;
}
