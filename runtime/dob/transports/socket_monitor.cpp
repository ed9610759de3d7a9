// The watch manager and its watchers. A socket of a pooling listener is
// always in exactly one place: the pending list, one lane's list (followed
// in that lane's ready set), with the thread reading its message, which
// gives it back to a lane's list or the pending list, or parked with its
// idle session thread, which gives it back to its lane's list.
//
// One thread at a time reads a connection: its read turn, taken by the
// pool's reader under the lock when the report comes, and by the session
// thread for its idle wait. A report finding the turn taken parks the
// socket; one that was on its way while the socket was parked, or that
// tells of bytes read since, finds its node in another state or lane and
// is dropped, or finds nothing to read and gives the socket back. One that
// comes while the socket's reader still has it marks the node, whose
// socket the reader registers again when it comes back, so that bytes
// still unread are reported.
//
// A watcher holds up to 64 sockets in its lanes. Several threads may wait
// on one lane's ready set; each report goes to one of them, which reads
// that socket's message while the others watch on, and then waits again.
// A lane's lists are changed under its own lock: by its threads taking a
// reported socket and giving it back, which need no other lock, and by the
// accept threads placing new sockets, sockets parked and given back, and
// the watcher's end, which take the monitor's lock first (the monitor's
// lock before a lane's, never the other way). The lane and watcher socket
// counts change under the monitor's lock; a socket being read stays
// counted in its lane, and its reader one of the lane's threads, so that
// neither the lane nor its watcher can end under the reader. Only a
// waiting thread ends a watcher: the last thread of its lanes when it
// stops or has been idle.
#include "socket_monitor.h"

#include <atomic>
#include <new>

#include <kvplat_readyset.h>

#include "winsock_connection.h"

namespace {

constexpr int kWatcherSockets = WS_FD_SETSIZE;
// One ready set shared by every waiting thread of a full watcher is where
// their time went at 64 busy sockets (its lock taken on every arrival,
// wait and re-arm); a lane's set of four sockets is shared by the few
// threads those need.
constexpr int kLanes = 16;
constexpr int kLaneSockets = kWatcherSockets / kLanes;
static_assert(kLaneSockets * kLanes == kWatcherSockets, "the lanes hold exactly a watcher's sockets");
constexpr int kIdleRounds = 20;
// A lane's wait is a slice for its first-frame checks and its stop; a
// socket that becomes readable, or is given to it, ends the wait at once.
constexpr DWORD kSliceMs = 20;
// A lane without sockets counts its idle rounds in these.
constexpr DWORD kEmptyWaitMs = 1;

}  // namespace

// A share of a watcher's sockets and the threads watching them.
// Each lane has cache lines of its own: its threads change its counts and
// take its lock at every message, which would otherwise slow the threads of
// the lanes beside it.
class alignas(64) WatchLane {
 public:
  WatchLane() : ready_(kvplat_readyset_create()) {}
  ~WatchLane() { kvplat_readyset_close(ready_); }
  WatchLane(const WatchLane&) = delete;
  WatchLane& operator=(const WatchLane&) = delete;
  // Watches as one of the lane's waiting threads until this thread leaves
  // it or the watcher has ended (and is freed). The calling thread has
  // joined the lane.
  void Watch();
  bool HasRoom() const { return sockets_.load(std::memory_order_relaxed) < kLaneSockets; }
  // A thread joins the lane (started for it, or a successor submitted).
  void Join() {
    members_.fetch_add(1);
    watching_.fetch_add(1);
  }
  void Unjoin() {
    members_.fetch_sub(1);
    watching_.fetch_sub(1);
  }

  DKV_SOCKET_WATCHER* watcher_ = nullptr;
  DKV_SOCKET_MONITOR* monitor_ = nullptr;
  // Sockets of the lists and those being read from them (changed under the
  // monitor's lock, read without it as a hint).
  std::atomic<int32_t> sockets_{0};
  // Sockets of the list that have sent nothing yet (likewise).
  std::atomic<int32_t> unheard_{0};
  SyncLock lock_;
  SocketList own_;
  // Nodes with idle session threads.
  SocketList parked_;
  KVPLAT_READYSET* ready_;
  // The lane's threads: those waiting on the ready set, reading a socket
  // reported to them, a successor submitted to the pool or a pool thread
  // started for the lane. A thread leaves for good only under the
  // monitor's lock (a successor the pool did not take is counted out under
  // the lane's, its reader still counted), so that none is 0 while a reader
  // of the lane is away.
  std::atomic<int32_t> members_{0};
  // Those of them waiting on the set or on their way to it (changed under
  // the lane's lock): a thread that takes a reported socket counts itself
  // out, and in again when it comes back.
  std::atomic<int32_t> watching_{0};
  // The reports its threads have been given (changed under the lane's
  // lock).
  std::atomic<int32_t> reports_{0};

 private:
  // One round; false once this thread has left the lane.
  bool Round();
  // Under the lock: moves pending sockets into this lane's watcher while
  // it has room.
  void TakePending();
  // The node, taken out of the list, is read on a pool thread; when the
  // pool does not take it, it is watched again.
  void Offer(SocketList::Node* node);
  // Accepted sockets whose first frame is overdue are read: their receive
  // step ends them. Only a sole waiter takes them (a report of them may be
  // on its way to another waiter); false when this thread leaves so that
  // one remains.
  bool ServeOverdue();
  // Under the lock: the round without a report. False when this thread
  // leaves; the watcher is ended (*ended) by the last one out of its lanes
  // when it stops or has been idle.
  bool Quiet(bool* ended);

  // Rounds of the sole waiter with no socket and no report (under the
  // lane's lock).
  int32_t idleRounds_ = 0;
  // When sockets were last looked at for an overdue first frame.
  DWORD lastScan_ = 0;
};

class DKV_SOCKET_WATCHER {
 public:
  explicit DKV_SOCKET_WATCHER(DKV_SOCKET_MONITOR* monitor) {
    for (WatchLane& lane : lanes_) {
      lane.watcher_ = this;
      lane.monitor_ = monitor;
    }
  }
  bool Made() const {
    for (const WatchLane& lane : lanes_) {
      if (!lane.ready_) return false;
    }
    return true;
  }
  // Under the lock: the threads of every lane.
  int32_t Members() const {
    int32_t n = 0;
    for (const WatchLane& lane : lanes_) n += lane.members_.load();
    return n;
  }
  // Under the lock: the lane a new socket joins, the watcher having room.
  // Sockets share the fewest threads: a watched lane with room, the
  // fullest first; else a lane without a thread, which is given one; when
  // the pool gives none, the watched lane with the fewest sockets, over its
  // share if need be (null when no lane is watched).
  WatchLane* LaneForSocket(DKV_SOCKET_MONITOR* monitor) {
    WatchLane* fullest = nullptr;
    WatchLane* unwatched = nullptr;
    WatchLane* emptiest = nullptr;
    for (WatchLane& lane : lanes_) {
      const int32_t n = lane.sockets_.load(std::memory_order_relaxed);
      if (lane.members_.load() == 0) {
        if (!unwatched && lane.HasRoom()) unwatched = &lane;
        continue;
      }
      if (lane.HasRoom() && (!fullest || n > fullest->sockets_.load(std::memory_order_relaxed))) fullest = &lane;
      if (!emptiest || n < emptiest->sockets_.load(std::memory_order_relaxed)) emptiest = &lane;
    }
    if (fullest) return fullest;
    if (unwatched && monitor->StartLane(unwatched)) return unwatched;
    return emptiest;
  }
  bool HasRoom() const { return sockets_.load(std::memory_order_relaxed) < kWatcherSockets; }

  // Sockets of all lanes' lists (changed under the lock).
  std::atomic<int32_t> sockets_{0};
  WatchLane lanes_[kLanes];
};

namespace {

// The watching role of a lane, on a pool thread.
class WatchJob final : public Runnable {
 public:
  explicit WatchJob(WatchLane* lane) : lane_(lane) {}
  DWORD Run() override {
    lane_->Watch();
    return 0;
  }

 private:
  WatchLane* lane_;
};

}  // namespace

// One message of a readable connection, on a pool thread.
class ReadWorkItem final : public Runnable {
 public:
  ReadWorkItem(DKV_SOCKET_MONITOR* monitor, DKV_WINSOCK_CONNECTION* c, WatchLane* origin)
      : monitor_(monitor), connection_(c), origin_(origin) {
    connection_->AddRef();
  }
  ~ReadWorkItem() override { connection_->Release(); }
  DWORD Run() override {
    monitor_->ReadOne(connection_, origin_);
    return 0;
  }

 private:
  DKV_SOCKET_MONITOR* monitor_;
  DKV_WINSOCK_CONNECTION* connection_;
  WatchLane* origin_;
};

SocketList::Node* SocketList::TakeFirst() {
  Node* n = head_;
  if (n) Unlink(n);
  return n;
}

int SocketList::AppendNode(Node* node) {
  node->next = nullptr;
  node->prev = tail_;
  (tail_ ? tail_->next : head_) = node;
  tail_ = node;
  return ++length_;
}

void SocketList::Unlink(Node* node) {
  (node->prev ? node->prev->next : head_) = node->next;
  (node->next ? node->next->prev : tail_) = node->prev;
  node->next = node->prev = nullptr;
  --length_;
}

bool WatchLink::Enter() {
  inside_.fetch_add(1);
  if (!closed_.load()) return true;
  Leave();
  return false;
}

void WatchLink::Close() {
  closed_.store(true);
  // A thread inside holds the manager's lock only for a moment.
  while (inside_.load() != 0) SwitchToThread();
}

void WatchLink::Park(DKV_WINSOCK_CONNECTION* connection) {
  if (!Enter()) return;
  monitor_->ParkIdle(connection);
  Leave();
}

void WatchLink::Rewatch(DKV_WINSOCK_CONNECTION* connection, bool closing) {
  if (!Enter()) return;
  DKV_WINSOCK_CONNECTION* released = monitor_->Rewatch(connection, closing);
  Leave();
  if (released) released->Release();
}

DKV_SOCKET_MONITOR::NodeStore::~NodeStore() {
  while (SocketList::Node* n = made) {
    made = n->made;
    if (n->state != SocketList::Node::kFree) n->connection->Release();
    delete n;
  }
}

DKV_SOCKET_MONITOR::DKV_SOCKET_MONITOR()
    : link_(new WatchLink(this)), noWatchers_(TRUE, TRUE), pool_(10, 50, 100) {}

DKV_SOCKET_MONITOR::~DKV_SOCKET_MONITOR() {
  // No session thread parks or gives back a socket from here on; parked
  // ones stay with their nodes.
  link_->Close();
  link_->Release();
  {
    LockGuard guard(&lock_);
    stop_ = 1;
    for (int i = 0; i < watcherCount_; ++i) {
      for (WatchLane& lane : watchers_[i]->lanes_) kvplat_readyset_interrupt(lane.ready_);
    }
  }
  WaitForSingleObject(noWatchers_.GetHandle(), INFINITE);
  // The last watcher may still be leaving the lock.
  { LockGuard guard(&lock_); }
  // The pool's destructor joins its threads; the nodes and their
  // connections go after it.
}

SocketList::Node* DKV_SOCKET_MONITOR::MakeNode(SOCKET socket, DKV_WINSOCK_CONNECTION* connection, bool fresh) {
  SocketList::Node* n = nodes_.spare;
  if (n) {
    nodes_.spare = n->next;
  } else {
    n = new (std::nothrow) SocketList::Node{};
    if (!n) return nullptr;
    n->made = nodes_.made;
    nodes_.made = n;
  }
  n->socket = socket;
  n->connection = connection;
  n->next = n->prev = nullptr;
  n->fresh = fresh ? 1 : 0;
  n->parkOnReturn = 0;
  n->missed = 0;
  n->state = SocketList::Node::kTaken;
  n->lane = nullptr;
  connection->AddRef();
  if (!connection->watch_) {
    link_->AddRef();
    connection->watch_ = link_;
  }
  connection->watchNode_ = n;
  return n;
}

DKV_WINSOCK_CONNECTION* DKV_SOCKET_MONITOR::Recycle(SocketList::Node* node) {
  DKV_WINSOCK_CONNECTION* c = node->connection;
  if (c->watchNode_ == node) c->watchNode_ = nullptr;
  node->state = SocketList::Node::kFree;
  node->lane = nullptr;
  node->next = nodes_.spare;
  node->prev = nullptr;
  nodes_.spare = node;
  return c;
}

void DKV_SOCKET_MONITOR::ParkLocked(SocketList::Node* node, WatchLane* lane) {
  // Out of the lane's reports while the session thread reads the socket
  // itself: it stays in the lane's set, unarmed, for its arming when it
  // comes back. The socket is held meanwhile, so that its number cannot be
  // another's; a closing one is left alone (its close takes it out).
  DKV_WINSOCK_CONNECTION* c = node->connection;
  if (c->EnterSend() != INVALID_SOCKET) {
    kvplat_readyset_disarm(lane->ready_, node->socket);
    c->LeaveSend();
  }
  node->state = SocketList::Node::kParked;
  node->lane = lane;
  lane->parked_.AppendNode(node);
  parkedCount_.fetch_add(1);
}

void DKV_SOCKET_MONITOR::ParkIdle(DKV_WINSOCK_CONNECTION* connection) {
  LockGuard guard(&lock_);
  SocketList::Node* n = connection->watchNode_;
  if (!n || stop_) return;
  WatchLane* lane = n->lane;
  // A pending socket is left alone: a report of it finds the turn taken
  // and parks it then.
  if (!lane) return;
  LockGuard own(&lane->lock_);
  if (n->lane != lane || n->fresh) return;
  if (n->state == SocketList::Node::kTaken) {
    // The lane's reader is still on its way back (it may not see the turn
    // taken yet): it parks the node then.
    n->parkOnReturn = 1;
    return;
  }
  if (n->state != SocketList::Node::kArmed) return;
  lane->own_.Unlink(n);
  ParkLocked(n, lane);
}

DKV_WINSOCK_CONNECTION* DKV_SOCKET_MONITOR::Rewatch(DKV_WINSOCK_CONNECTION* connection, bool closing) {
  LockGuard guard(&lock_);
  SocketList::Node* n = connection->watchNode_;
  if (!n || stop_) return nullptr;
  // A node taken or parked keeps its lane; the lane's reader parks it under
  // the lane's lock when it finds the turn taken, so that is where it is
  // looked at.
  WatchLane* lane = n->lane;
  if (!lane) return nullptr;
  LockGuard own(&lane->lock_);
  // The wait is over before the reader came back: it lists the node again.
  n->parkOnReturn = 0;
  if (n->lane != lane || n->state != SocketList::Node::kParked || connection->ReadTaken()) return nullptr;
  lane->parked_.Unlink(n);
  parkedCount_.fetch_sub(1);
  if (closing || connection->ReadEnded()) {
    // Nobody reads the link any more: it is watched no longer, as a
    // reader lets go of a finished connection.
    Count(lane, -1);
    return Recycle(n);
  }
  n->state = SocketList::Node::kArmed;
  lane->own_.AppendNode(n);
  // Bytes that came meanwhile are reported at once.
  if (kvplat_readyset_follow(lane->ready_, n->socket, n) != 0) {
    lane->own_.Unlink(n);
    Count(lane, -1);
    ToPending(n, lane->ready_);
    EnsureWatcher();
  }
  return nullptr;
}

int DKV_SOCKET_MONITOR::AddSocket(SOCKET socket, DKV_WINSOCK_CONNECTION* connection) {
  LockGuard guard(&lock_);
  return Place(socket, connection, true, nullptr);
}

void DKV_SOCKET_MONITOR::ReadOne(DKV_WINSOCK_CONNECTION* connection, WatchLane* origin) {
  // A session thread that waits on the socket is its reader; the socket,
  // watched again, is parked when it reports.
  const ReadTurn::PoolTake take = connection->TakeForPool();
  if (take != ReadTurn::kPoolLent && !connection->PooledReceive(take == ReadTurn::kPoolRead, false)) return;
  LockGuard guard(&lock_);
  GiveBack(connection, origin);
}

void DKV_SOCKET_MONITOR::GiveBack(DKV_WINSOCK_CONNECTION* connection, WatchLane* origin) {
  // A stopping monitor watches nothing more: the reader's reference goes.
  if (!stop_) Place(connection->Socket(), connection, false, origin);
}

bool DKV_SOCKET_MONITOR::Alive(const WatchLane* lane) const {
  // Addresses only: the lane of an ended watcher is freed.
  for (int i = 0; i < watcherCount_; ++i) {
    for (const WatchLane& own : watchers_[i]->lanes_) {
      if (&own == lane) return true;
    }
  }
  return false;
}

void DKV_SOCKET_MONITOR::Count(WatchLane* lane, int delta) {
  DKV_SOCKET_WATCHER* watcher = lane->watcher_;
  const bool hadRoom = watcher->HasRoom();
  lane->sockets_.store(lane->sockets_.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
  watcher->sockets_.store(watcher->sockets_.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
  const bool hasRoom = watcher->HasRoom();
  accepting_ += static_cast<int32_t>(hasRoom) - static_cast<int32_t>(hadRoom);
  // Sockets placed straight into a watcher may fill it before it has taken
  // the pending ones: those then need a new watcher.
  if (hadRoom && !hasRoom) EnsureWatcher();
}

bool DKV_SOCKET_MONITOR::StartLane(WatchLane* lane) {
  if (stop_) return false;
  auto* job = new (std::nothrow) WatchJob(lane);
  lane->Join();
  if (job && pool_.Submit(job)) return true;
  delete job;
  lane->Unjoin();
  return false;
}

bool DKV_SOCKET_MONITOR::StartWatcherThread(WatchLane* lane) {
  if (stop_) return false;
  lane->Join();
  ++threads_;
  noWatchers_.Reset();
  HANDLE h = CreateThread(nullptr, 0, WatcherThread, lane, 0, nullptr);
  if (h) {
    CloseHandle(h);
    return true;
  }
  lane->Unjoin();
  --threads_;
  if (watcherCount_ == 0 && threads_ == 0) noWatchers_.Set();
  return false;
}

int DKV_SOCKET_MONITOR::Place(SOCKET socket, DKV_WINSOCK_CONNECTION* connection, bool fresh, WatchLane* origin) {
  SocketList::Node* n = MakeNode(socket, connection, fresh);
  if (!n) return 0;
  const bool originAlive = origin && Alive(origin);
  WatchLane* target = originAlive && origin->HasRoom() ? origin : nullptr;
  for (int i = 0; !target && i < watcherCount_; ++i) {
    if (!watchers_[i]->HasRoom()) continue;
    target = watchers_[i]->LaneForSocket(this);
  }
  // The socket stays registered in the set it was reported from; another
  // lane's set takes it only once that one has let go.
  if (originAlive && target != origin) kvplat_readyset_remove(origin->ready_, socket);
  KVPLAT_READYSET* refused = nullptr;
  if (target) {
    LockGuard own(&target->lock_);
    const int position = target->own_.AppendNode(n);
    n->state = SocketList::Node::kArmed;
    n->lane = target;
    // Followed once the node is listed: its report may come at once.
    if (kvplat_readyset_follow(target->ready_, socket, n) == 0) {
      Count(target, 1);
      if (fresh) target->unheard_.fetch_add(1, std::memory_order_relaxed);
      return position;
    }
    target->own_.Unlink(n);
    refused = target->ready_;
  }
  // No watcher has room (or its lane could not take the socket): a lane
  // with room, or a new watcher, takes it from the pending list.
  const int position = ToPending(n, refused);
  EnsureWatcher();
  return position;
}

int DKV_SOCKET_MONITOR::ToPending(SocketList::Node* node, KVPLAT_READYSET* from) {
  // A set that could not arm the socket lets go of it, so that it is
  // registered only where it is armed next.
  if (from) kvplat_readyset_remove(from, node->socket);
  node->state = SocketList::Node::kPending;
  node->lane = nullptr;
  InterlockedIncrement(&pendingCount_);
  return pending_.AppendNode(node);
}

int DKV_SOCKET_MONITOR::EnsureWatcher() {
  LockGuard guard(&lock_);
  if (accepting_ == 0 && !pending_.Empty() && !stop_ && watcherCount_ < kMaxWatchers) {
    auto* w = new (std::nothrow) DKV_SOCKET_WATCHER(this);
    if (w && !w->Made()) {
      delete w;
      w = nullptr;
    }
    if (w) {
      ++accepting_;
      watchers_[watcherCount_++] = w;
      // The first lane's thread takes the pending sockets.
      if (!StartWatcherThread(&w->lanes_[0])) {
        --accepting_;
        WatcherEnded(w);
        delete w;
      }
    }
  }
  return accepting_;
}

void DKV_SOCKET_MONITOR::WatcherEnded(DKV_SOCKET_WATCHER* watcher) {
  for (int i = 0; i < watcherCount_; ++i) {
    if (watchers_[i] != watcher) continue;
    watchers_[i] = watchers_[--watcherCount_];
    watchers_[watcherCount_] = nullptr;
    break;
  }
  if (watcherCount_ == 0 && threads_ == 0) noWatchers_.Set();
}

void DKV_SOCKET_MONITOR::ThreadEnded() {
  LockGuard guard(&lock_);
  --threads_;
  if (watcherCount_ == 0 && threads_ == 0) noWatchers_.Set();
}

int DKV_SOCKET_MONITOR::Watchers() {
  LockGuard guard(&lock_);
  return watcherCount_;
}

int DKV_SOCKET_MONITOR::WatchedSockets(int* counts, int max) {
  LockGuard guard(&lock_);
  int n = 0;
  for (; n < watcherCount_ && n < max; ++n) counts[n] = watchers_[n]->sockets_.load(std::memory_order_relaxed);
  return n;
}

int DKV_SOCKET_MONITOR::ParkedSockets() { return parkedCount_.load(); }

int DKV_SOCKET_MONITOR::Reports() {
  LockGuard guard(&lock_);
  int n = 0;
  for (int i = 0; i < watcherCount_; ++i) {
    for (const WatchLane& lane : watchers_[i]->lanes_) n += lane.reports_.load(std::memory_order_relaxed);
  }
  return n;
}

int DKV_SOCKET_MONITOR::WatchingThreads() {
  LockGuard guard(&lock_);
  int n = 0;
  for (int i = 0; i < watcherCount_; ++i) {
    for (const WatchLane& lane : watchers_[i]->lanes_) n += lane.watching_.load();
  }
  return n;
}

DWORD WINAPI DKV_SOCKET_MONITOR::WatcherThread(LPVOID lane) {
  auto* l = static_cast<WatchLane*>(lane);
  // The monitor outlives every thread it counts; the lane may not outlive
  // the role.
  DKV_SOCKET_MONITOR* m = l->monitor_;
  l->Watch();
  m->ThreadEnded();
  return 0;
}

void WatchLane::Watch() {
  while (Round()) {
  }
}

void DKV_SOCKET_MONITOR::ReadAndRejoin(SocketList::Node* node, WatchLane* origin, bool held) {
  DKV_WINSOCK_CONNECTION* c = node->connection;
  const bool again = c->PooledReceive(held, true) && !stop_;
  if (!again) {
    // The connection is finished, or the monitor stops: the socket leaves
    // the lane, and the thread waits there again (a stopping lane's wait
    // ends at once).
    DKV_WINSOCK_CONNECTION* released = nullptr;
    {
      LockGuard guard(&lock_);
      LockGuard own(&origin->lock_);
      origin->watching_.fetch_add(1);
      Count(origin, -1);
      released = Recycle(node);
    }
    released->Release();
    return;
  }
  bool missed = false;
  {
    // One hold of the lane's lock lets the thread in again and gives the
    // socket back into the lane, in its own node; parked there when the
    // session thread has begun its idle wait on it meanwhile. The socket
    // has stayed registered in the lane's set, which reports its next
    // bytes as they come.
    LockGuard own(&origin->lock_);
    origin->watching_.fetch_add(1);
    missed = node->missed != 0;
    node->missed = 0;
    if (c->ReadTaken() || node->parkOnReturn) {
      node->parkOnReturn = 0;
      node->fresh = 0;
      ParkLocked(node, origin);
      return;
    }
    // An accepted socket that has still sent nothing (its report told of
    // nothing) keeps its first frame's time-out.
    node->fresh = c->FirstFramePending() ? 1 : 0;
    if (node->fresh) origin->unheard_.fetch_add(1, std::memory_order_relaxed);
    origin->own_.AppendNode(node);
    node->state = SocketList::Node::kArmed;
    node->lane = origin;
  }
  // Bytes whose report came while this thread read are reported again by
  // registering the socket anew; outside the lock, as one of the lane's
  // threads this one keeps the watcher from ending. A session thread may
  // park the listed node meanwhile: a report of it is then dropped, and the
  // socket registered again when the session thread gives it back.
  if (missed && kvplat_readyset_follow(origin->ready_, node->socket, node) != 0) {
    LockGuard guard(&lock_);
    LockGuard own(&origin->lock_);
    // The node may have been reported already (a session thread parked and
    // gave it back meanwhile): only a listed one moves.
    if (node->state == SocketList::Node::kArmed && node->lane == origin) {
      origin->own_.Unlink(node);
      Count(origin, -1);
      if (node->fresh) origin->unheard_.fetch_sub(1, std::memory_order_relaxed);
      ToPending(node, origin->ready_);
    }
  }
}

void WatchLane::TakePending() {
  DKV_SOCKET_MONITOR* m = monitor_;
  DKV_SOCKET_WATCHER* watcher = watcher_;
  while (watcher->HasRoom() && !m->pending_.Empty()) {
    WatchLane* lane = watcher->LaneForSocket(m);
    if (!lane) break;
    SocketList::Node* n = m->pending_.TakeFirst();
    InterlockedDecrement(&m->pendingCount_);
    LockGuard own(&lane->lock_);
    lane->own_.AppendNode(n);
    n->state = SocketList::Node::kArmed;
    n->lane = lane;
    if (kvplat_readyset_follow(lane->ready_, n->socket, n) != 0) {
      // Left pending for a later round.
      lane->own_.Unlink(n);
      m->ToPending(n, lane->ready_);
      break;
    }
    m->Count(lane, 1);
    if (n->fresh) lane->unheard_.fetch_add(1, std::memory_order_relaxed);
  }
  m->EnsureWatcher();
}

bool WatchLane::Round() {
  DKV_SOCKET_MONITOR* m = monitor_;
  if (watcher_->HasRoom() && m->pendingCount_ > 0) {
    LockGuard guard(&m->lock_);
    TakePending();
  }
  if (unheard_.load(std::memory_order_relaxed) > 0 && !m->stop_ && !ServeOverdue()) return false;
  void* key = nullptr;
  const int r =
      kvplat_readyset_wait(ready_, sockets_.load(std::memory_order_relaxed) > 0 ? kSliceMs : kEmptyWaitMs, &key, 1);
  if (r == 1 && !m->stop_) {
    // The report makes this thread the socket's only reader; the other
    // waiters watch on. The last waiter hands its place to a pool thread
    // first, so that the lane is never left unwatched while a message is
    // read.
    auto* n = static_cast<SocketList::Node*>(key);
    bool alone = false;
    ReadTurn::PoolTake take = ReadTurn::kPoolRead;
    {
      LockGuard own(&lock_);
      reports_.fetch_add(1, std::memory_order_relaxed);
      // A report that was on its way while the socket was parked, or that
      // names a node used again since: nothing of this lane's to read.
      // Bytes that came while the node's reader has it are its reader's to
      // look for when it comes back.
      if (n->lane != this || n->state != SocketList::Node::kArmed) {
        if (n->lane == this && n->state == SocketList::Node::kTaken) n->missed = 1;
        return true;
      }
      own_.Unlink(n);
      take = n->connection->TakeForPool();
      if (n->fresh) {
        n->fresh = 0;
        unheard_.fetch_sub(1, std::memory_order_relaxed);
      }
      if (take == ReadTurn::kPoolLent) {
        // The session thread waits on the socket and reads it itself.
        m->ParkLocked(n, this);
        return true;
      }
      // Still counted in the lane while it is read.
      n->state = SocketList::Node::kTaken;
      idleRounds_ = 0;
      alone = watching_.load() == 1;
      // Alone, this thread's place passes to the successor; either way it
      // stays one of the lane's threads.
      if (alone) {
        members_.fetch_add(1);
      } else {
        watching_.fetch_sub(1);
      }
    }
    if (alone) {
      auto* job = new (std::nothrow) WatchJob(this);
      if (!job || !m->pool_.Submit(job)) {
        delete job;
        // Every pool thread is busy: the message is read all the same, and
        // the lane is watched again when a reader comes back.
        LockGuard own(&lock_);
        Unjoin();
      }
    }
    m->ReadAndRejoin(n, this, take == ReadTurn::kPoolRead);
    return true;
  }
  DKV_SOCKET_WATCHER* watcher = watcher_;
  bool ended = false;
  bool stay = false;
  {
    LockGuard guard(&m->lock_);
    stay = Quiet(&ended);
  }
  // The lane goes with its watcher.
  if (ended) delete watcher;
  return stay;
}

bool WatchLane::Quiet(bool* ended) {
  DKV_SOCKET_MONITOR* m = monitor_;
  {
    LockGuard own(&lock_);
    if (!m->stop_) {
      // A waiter beside others goes back to the pool: one wait suffices
      // for a quiet lane, and a busy one gets a thread back when a reader
      // of its sockets returns or its last waiter hands its place on.
      if (watching_.load() > 1) {
        Unjoin();
        return false;
      }
      idleRounds_ = sockets_.load(std::memory_order_relaxed) == 0 ? idleRounds_ + 1 : 0;
      if (idleRounds_ < kIdleRounds) return true;
    }
    // Stopping, or idle: the last thread out leaves the lane unwatched (a
    // socket placed in it later starts a thread for it); the last one out
    // of every lane ends the watcher. A reader away comes back first.
    Unjoin();
    if (members_.load() > 0) return false;
    idleRounds_ = 0;
  }
  DKV_SOCKET_WATCHER* watcher = watcher_;
  if (watcher->Members() > 0 || (!m->stop_ && watcher->sockets_.load(std::memory_order_relaxed) > 0)) return false;
  const bool hadRoom = watcher->HasRoom();
  for (WatchLane& lane : watcher->lanes_) {
    while (SocketList::Node* n = lane.own_.TakeFirst()) m->Recycle(n)->Release();
    lane.sockets_.store(0, std::memory_order_relaxed);
  }
  if (hadRoom) --m->accepting_;
  watcher->sockets_.store(0, std::memory_order_relaxed);
  m->WatcherEnded(watcher);
  // A socket that arrived while this watcher was ending finds another.
  m->EnsureWatcher();
  *ended = true;
  return false;
}

void WatchLane::Offer(SocketList::Node* n) {
  DKV_SOCKET_MONITOR* m = monitor_;
  auto* item = new (std::nothrow) ReadWorkItem(m, n->connection, this);
  if (item && m->pool_.Submit(item)) {
    DKV_WINSOCK_CONNECTION* released = nullptr;
    {
      LockGuard guard(&m->lock_);
      released = m->Recycle(n);
    }
    released->Release();
    return;
  }
  delete item;
  // The pool takes nothing now: the socket is watched again and offered on
  // a later round.
  LockGuard guard(&m->lock_);
  LockGuard own(&lock_);
  own_.AppendNode(n);
  n->state = SocketList::Node::kArmed;
  if (kvplat_readyset_follow(ready_, n->socket, n) == 0) {
    m->Count(this, 1);
    if (n->fresh) unheard_.fetch_add(1, std::memory_order_relaxed);
  } else {
    own_.Unlink(n);
    m->ToPending(n, ready_);
  }
}

bool WatchLane::ServeOverdue() {
  DKV_SOCKET_MONITOR* m = monitor_;
  SocketList overdue;
  {
    LockGuard guard(&m->lock_);
    LockGuard own(&lock_);
    const DWORD tick = GetTickCount();
    if (tick - lastScan_ < kSliceMs) return true;
    lastScan_ = tick;
    const uint32_t now = smi_now();
    bool found = false;
    for (SocketList::Node* n = own_.Head(); n && !found; n = n->next) {
      found = n->fresh && n->connection->FirstFrameOverdue(now);
    }
    if (!found) return true;
    if (watching_.load() > 1) {
      Unjoin();
      return false;
    }
    SocketList::Node* n = own_.Head();
    while (n) {
      SocketList::Node* next = n->next;
      if (n->fresh && n->connection->FirstFrameOverdue(now)) {
        // Out of the set first, so that no report of it can come.
        kvplat_readyset_remove(ready_, n->socket);
        own_.Unlink(n);
        n->state = SocketList::Node::kTaken;
        m->Count(this, -1);
        unheard_.fetch_sub(1, std::memory_order_relaxed);
        overdue.AppendNode(n);
      }
      n = next;
    }
  }
  while (SocketList::Node* n = overdue.TakeFirst()) Offer(n);
  return true;
}
