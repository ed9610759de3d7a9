// The watch manager and its watchers. A socket of a pooling listener is
// always in exactly one place: the pending list, one watcher's list, or a
// read work item being run, whose run puts it back in the pending list.
#include "socket_monitor.h"

#include <new>

#include "wake_socket.h"
#include "winsock_connection.h"

namespace {

constexpr int kWatcherSockets = WS_FD_SETSIZE;
constexpr int kIdleRounds = 20;
constexpr long kSelectMicroseconds = 500;
// A watcher that also selects on the wake socket learns of pending sockets
// at once: its select is only a slice for the first-frame and stop checks.
constexpr long kWakeSelectMicroseconds = 20000;

// A watcher without sockets waits this long for a pending one per round.
constexpr DWORD kEmptyWaitMs = 1;

// One message of a readable connection, on a pool worker.
class ReadWorkItem final : public Runnable {
 public:
  explicit ReadWorkItem(DKV_WINSOCK_CONNECTION* c) : connection_(c) { connection_->AddRef(); }
  ~ReadWorkItem() override { connection_->Release(); }
  DWORD Run() override {
    connection_->PooledReceive();
    return 0;
  }

 private:
  DKV_WINSOCK_CONNECTION* connection_;
};

}  // namespace

class DKV_SOCKET_WATCHER {
 public:
  explicit DKV_SOCKET_WATCHER(DKV_SOCKET_MONITOR* monitor) : monitor_(monitor), pool_(&monitor->pool_) {}
  ~DKV_SOCKET_WATCHER() = default;
  static DWORD WINAPI Thread(LPVOID self);
  void Poll();
  volatile long socketCount_ = 0;

 private:
  int32_t idleRounds_ = 0;
  SocketList own_;
  ws_fd_set readSet_{};
  int32_t running_ = 1;
  DKV_SOCKET_MONITOR* monitor_;
  WorkPool* pool_;
};

SocketList::~SocketList() {
  while (Node* n = TakeFirst()) {
    n->connection->Release();
    delete n;
  }
}

int SocketList::Append(SOCKET socket, DKV_WINSOCK_CONNECTION* connection) {
  Node* n = new (std::nothrow) Node{socket, connection, nullptr};
  if (!n) return 0;
  connection->AddRef();
  Node** at = &head_;
  int position = 1;
  while (*at) {
    at = &(*at)->next;
    ++position;
  }
  *at = n;
  return position;
}

SocketList::Node* SocketList::TakeFirst() {
  Node* n = head_;
  if (n) {
    head_ = n->next;
    n->next = nullptr;
  }
  return n;
}

void SocketList::AppendNode(Node* node) {
  Node** at = &head_;
  while (*at) at = &(*at)->next;
  node->next = nullptr;
  *at = node;
}

int SocketList::Remove(SOCKET socket) {
  int position = 1;
  for (Node** at = &head_; *at; at = &(*at)->next, ++position) {
    if ((*at)->socket != socket) continue;
    Node* n = *at;
    *at = n->next;
    n->connection->Release();
    delete n;
    return position;
  }
  return 0;
}

DKV_SOCKET_MONITOR::DKV_SOCKET_MONITOR()
    : pendingEvent_(FALSE, FALSE), wake_{transport_wake_socket()}, noWatchers_(TRUE, TRUE), pool_(10, 50, 100) {}

DKV_SOCKET_MONITOR::~DKV_SOCKET_MONITOR() {
  stop_ = 1;
  pendingEvent_.Set();
  Wake();
  WaitForSingleObject(noWatchers_.GetHandle(), INFINITE);
  // The last watcher may still be leaving the lock.
  { LockGuard guard(&lock_); }
  // The pool's destructor joins its workers; the pending list and its
  // connections go after it.
}

int DKV_SOCKET_MONITOR::AddSocket(SOCKET socket, DKV_WINSOCK_CONNECTION* connection) {
  int position = 0;
  {
    LockGuard guard(&lock_);
    position = pending_.Append(socket, connection);
    EnsureWatcher();
  }
  // The watchers are told outside the lock, which they need to take the
  // socket.
  pendingEvent_.Set();
  Wake();
  return position;
}

void DKV_SOCKET_MONITOR::Wake() {
  if (wake_.socket == INVALID_SOCKET || InterlockedExchange(&wakeSent_, 1) != 0) return;
  // A datagram that could not go leaves the watchers to their select's
  // slice; the next pending socket tries again.
  if (ws_send(wake_.socket, "w", 1, 0) != 1) InterlockedExchange(&wakeSent_, 0);
}

void DKV_SOCKET_MONITOR::ClearWake() {
  // The datagram is taken before the flag is cleared: cleared first, a
  // datagram sent in between would be taken here with the flag left set,
  // and no later pending socket would send one again. A socket whose wake
  // found the flag still set was queued before this watcher's next round,
  // which takes it; one sent after the flag is cleared ends the next select.
  char datagram[16];
  ws_recv(wake_.socket, datagram, sizeof datagram, 0);
  InterlockedExchange(&wakeSent_, 0);
}

int DKV_SOCKET_MONITOR::EnsureWatcher() {
  LockGuard guard(&lock_);
  if (accepting_ == 0 && !pending_.Empty() && !stop_ && watcherCount_ < kMaxWatchers) {
    auto* w = new (std::nothrow) DKV_SOCKET_WATCHER(this);
    if (w) {
      ++accepting_;
      watchers_[watcherCount_++] = w;
      noWatchers_.Reset();
      HANDLE h = CreateThread(nullptr, 0, DKV_SOCKET_WATCHER::Thread, w, 0, nullptr);
      if (h) {
        CloseHandle(h);
      } else {
        --accepting_;
        WatcherEnded(w);
        delete w;
      }
    }
  }
  return accepting_;
}

void DKV_SOCKET_MONITOR::WatcherEnded(DKV_SOCKET_WATCHER* watcher) {
  LockGuard guard(&lock_);
  for (int i = 0; i < watcherCount_; ++i) {
    if (watchers_[i] != watcher) continue;
    watchers_[i] = watchers_[--watcherCount_];
    watchers_[watcherCount_] = nullptr;
    break;
  }
  if (watcherCount_ == 0) noWatchers_.Set();
}

int DKV_SOCKET_MONITOR::Watchers() {
  LockGuard guard(&lock_);
  return watcherCount_;
}

int DKV_SOCKET_MONITOR::WatchedSockets(int* counts, int max) {
  LockGuard guard(&lock_);
  int n = 0;
  for (; n < watcherCount_ && n < max; ++n) counts[n] = static_cast<int>(watchers_[n]->socketCount_);
  return n;
}

DWORD WINAPI DKV_SOCKET_WATCHER::Thread(LPVOID self) {
  auto* w = static_cast<DKV_SOCKET_WATCHER*>(self);
  while (w->running_) w->Poll();
  DKV_SOCKET_MONITOR* m = w->monitor_;
  {
    LockGuard guard(&m->lock_);
    while (SocketList::Node* n = w->own_.TakeFirst()) {
      n->connection->Release();
      delete n;
    }
    --m->accepting_;
    m->WatcherEnded(w);
    // A socket that arrived while this watcher was ending finds another.
    m->EnsureWatcher();
  }
  delete w;
  return 0;
}

void DKV_SOCKET_WATCHER::Poll() {
  DKV_SOCKET_MONITOR* m = monitor_;
  if (socketCount_ < kWatcherSockets) {
    LockGuard guard(&m->lock_);
    --m->accepting_;
    while (socketCount_ < kWatcherSockets && !m->pending_.Empty()) {
      own_.AppendNode(m->pending_.TakeFirst());
      InterlockedIncrement(&socketCount_);
    }
    if (socketCount_ < kWatcherSockets) ++m->accepting_;
    m->EnsureWatcher();
  }
  WS_FD_ZERO(&readSet_);
  for (SocketList::Node* n = own_.Head(); n && readSet_.fd_count < WS_FD_SETSIZE; n = n->next) {
    readSet_.fd_array[readSet_.fd_count++] = n->socket;
  }
  // Only a watcher with room takes pending sockets, and only it has a free
  // place in its set for the wake socket.
  const bool wakeable = m->wake_.socket != INVALID_SOCKET && readSet_.fd_count < WS_FD_SETSIZE;
  if (wakeable) readSet_.fd_array[readSet_.fd_count++] = m->wake_.socket;
  bool found = false;
  if (socketCount_ > 0) {
    ws_timeval wait{0, wakeable ? kWakeSelectMicroseconds : kSelectMicroseconds};
    if (ws_select(0, &readSet_, nullptr, nullptr, &wait) <= 0) WS_FD_ZERO(&readSet_);
    if (wakeable && WS_FD_ISSET(m->wake_.socket, &readSet_)) m->ClearWake();
    const uint32_t now = smi_now();
    SocketList::Node* n = own_.Head();
    while (n) {
      SocketList::Node* next = n->next;
      // A connection whose first frame is overdue is read too: its receive
      // step ends it.
      if (WS_FD_ISSET(n->socket, &readSet_) || n->connection->FirstFrameOverdue(now)) {
        found = true;
        auto* item = new (std::nothrow) ReadWorkItem(n->connection);
        if (item && pool_->Submit(item)) {
          const bool wasFull = socketCount_ == kWatcherSockets;
          own_.Remove(n->socket);
          if (wasFull) {
            LockGuard guard(&m->lock_);
            ++m->accepting_;
          }
          InterlockedDecrement(&socketCount_);
        } else {
          delete item;
        }
      }
      n = next;
    }
  } else {
    WaitForSingleObject(m->pendingEvent_.GetHandle(), kEmptyWaitMs);
  }
  if (socketCount_ == 0 && !found) {
    ++idleRounds_;
  } else {
    idleRounds_ = 0;
  }
  if (idleRounds_ >= kIdleRounds || m->stop_) running_ = 0;
}
