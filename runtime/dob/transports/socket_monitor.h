// The socket watch manager of a pooling Winsock listener: sockets waiting
// for a watcher, the watchers (each watches up to 64 sockets) and the pool
// whose threads read one message from each readable connection and give
// the socket back.
//
// A watcher's sockets fill its lanes, four each, each lane with a ready set
// and a lock of its own, so that the threads of one lane do not contend
// with the others' for one set or one lock. A new socket joins a watched
// lane with room first, so that quiet sockets share few threads; when the
// pool has no thread left for another lane, the watched lanes take more
// than their share. A lane's sockets
// are watched by the threads waiting on its set (leader and followers).
// The thread that is reported a socket reads that socket's message itself,
// so the socket is never handed over between threads, while the others
// watch on; the last waiting thread first hands its place to a pool
// thread. The socket stays registered in the lane's ready set, which
// reports each arrival of bytes once, so the reader gives it back to the
// lane's list with no call to the set and waits again itself. A message
// read and its socket given back take only the lane's
// lock: the socket stays counted in its lane, and its reader a thread of
// the lane, while the message is read.
//
// While a connection's session thread waits idle on the socket itself (it
// reads its next request), the socket is parked: out of its lane's set,
// still counted in the lane, and watched again when that thread leaves its
// wait. A report of it that was already on its way when it was parked is
// dropped, so a node's memory stays the manager's until the manager goes.
#ifndef KV_DOB_TRANSPORTS_SOCKET_MONITOR_H
#define KV_DOB_TRANSPORTS_SOCKET_MONITOR_H

#include <winsock.h>

#include "syncobjects.h"
#include "threadpool.h"

#include <atomic>

class DKV_WINSOCK_CONNECTION;
struct KVPLAT_READYSET;
class DKV_SOCKET_WATCHER;
class DKV_SOCKET_MONITOR;
class WatchLane;
class ReadWorkItem;

// {socket, counted connection} where the manager keeps it.
struct WatchNode {
  enum State : int32_t {
    kFree,     // in the manager's spare nodes
    kPending,  // in the pending list
    kArmed,    // in its lane's list, followed in the lane's set
    kTaken,    // with the thread reading its message
    kParked,   // with the idle session thread, counted in its lane
  };
  SOCKET socket;
  DKV_WINSOCK_CONNECTION* connection;
  WatchNode* next;
  WatchNode* prev;
  // An accepted socket that has sent nothing yet, whose first frame is
  // due within the time-out.
  int32_t fresh;
  // The session thread began its idle wait while the node was with its
  // reader: the reader parks it when it comes back (under the lane's lock).
  int32_t parkOnReturn;
  // Bytes came while the node was with its reader, and their report was
  // dropped: the reader registers the socket again when it comes back,
  // which reports what is still unread (under the lane's lock).
  int32_t missed;
  // Changed under the lock of the lane that holds the node (and the
  // manager's when the node moves between lanes); a report on its way may
  // read them under another lane's lock, which only tells it that the node
  // is no longer its own.
  std::atomic<State> state;
  // The lane whose list holds it (armed), whose thread reads it (taken
  // from a lane) or that counts it (parked).
  std::atomic<WatchLane*> lane;
  // Every node the manager made, for its end.
  WatchNode* made;
};

// A list of nodes, linked both ways so that a node is appended and
// unlinked without a walk.
class SocketList {
 public:
  using Node = WatchNode;
  // Unlinks the first node (its reference moves to the caller's node).
  Node* TakeFirst();
  // Links the node at the end; its 1-based position.
  int AppendNode(Node* node);
  // Unlinks a node the list holds (its reference moves to the caller).
  void Unlink(Node* node);
  bool Empty() const { return head_ == nullptr; }
  Node* Head() const { return head_; }

 private:
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int32_t length_ = 0;
};

// How an accepted connection's session thread reaches the manager: it
// lives while any connection holds it and lets nobody in once the manager
// is going.
class WatchLink {
 public:
  explicit WatchLink(DKV_SOCKET_MONITOR* monitor) : monitor_(monitor) {}
  WatchLink(const WatchLink&) = delete;
  WatchLink& operator=(const WatchLink&) = delete;
  void AddRef() { refs_.fetch_add(1); }
  void Release() {
    if (refs_.fetch_sub(1) == 1) delete this;
  }
  // The socket out of its lane's set while the session thread waits on it
  // itself, and watched again (or let go, once the link is no longer read
  // or closing) when that thread has left its wait.
  void Park(DKV_WINSOCK_CONNECTION* connection);
  void Rewatch(DKV_WINSOCK_CONNECTION* connection, bool closing);
  // The manager goes: waits for the threads inside.
  void Close();

 private:
  ~WatchLink() = default;
  bool Enter();
  void Leave() { inside_.fetch_sub(1); }

  std::atomic<int32_t> refs_{1};
  std::atomic<int32_t> inside_{0};
  std::atomic<bool> closed_{false};
  DKV_SOCKET_MONITOR* const monitor_;
};

class DKV_SOCKET_MONITOR {
 public:
  DKV_SOCKET_MONITOR();
  ~DKV_SOCKET_MONITOR();
  DKV_SOCKET_MONITOR(const DKV_SOCKET_MONITOR&) = delete;
  DKV_SOCKET_MONITOR& operator=(const DKV_SOCKET_MONITOR&) = delete;

  // Brings an accepted socket under watch: into a watcher with room, or
  // the pending list when none has room (a new watcher takes it). The
  // position in the list it joined.
  int AddSocket(SOCKET socket, DKV_WINSOCK_CONNECTION* connection);
  // Starts a watcher when none has room and sockets are pending; the
  // number of watchers with room.
  int EnsureWatcher();

  // Watchers now running, and the sockets each holds (for the tests).
  int Watchers();
  int WatchedSockets(int* counts, int max);
  // Threads waiting on the watchers' lanes, successors on their way
  // counted (for the tests).
  int WatchingThreads();
  // Threads of the monitor's pool (for the tests).
  int PoolThreads() { return pool_.CurrentWorkers(); }
  // Sockets parked with their idle session threads, and the reports the
  // running watchers' lanes have given their threads (for the tests).
  int ParkedSockets();
  int Reports();

 private:
  friend class DKV_SOCKET_WATCHER;
  friend class WatchLane;
  friend class ReadWorkItem;
  friend class WatchLink;
  // The tests hold the lock to order the watchers' steps.
  friend struct SocketMonitorTestAccess;
  // Reads one message of the connection whose socket came from the lane
  // (on the calling thread) and gives the socket back to be watched unless
  // the connection is finished.
  void ReadOne(DKV_WINSOCK_CONNECTION* connection, WatchLane* origin);
  // ReadOne for the node a waiter of the lane was reported (held: with the
  // connection's read turn), its socket watched in the lane again after it
  // (or let go when the connection is finished or the manager stops); then
  // the thread waits on the lane again.
  void ReadAndRejoin(SocketList::Node* node, WatchLane* origin, bool held);
  // Under the lock: a new node for the connection, holding a reference to
  // it, not linked; null when no memory.
  SocketList::Node* MakeNode(SOCKET socket, DKV_WINSOCK_CONNECTION* connection, bool fresh);
  // Under the lock: an unlinked node back to the spare ones; the
  // connection whose reference it held, for the caller to release.
  DKV_WINSOCK_CONNECTION* Recycle(SocketList::Node* node);
  // Under the lane's lock: an unlinked node (taken or reported) parked,
  // unarmed in the lane's set and counted in the lane.
  void ParkLocked(SocketList::Node* node, WatchLane* lane);
  // WatchLink's calls, under the lock.
  void ParkIdle(DKV_WINSOCK_CONNECTION* connection);
  DKV_WINSOCK_CONNECTION* Rewatch(DKV_WINSOCK_CONNECTION* connection, bool closing);
  // Under the lock: the read connection's socket back to be watched,
  // unless the monitor stops.
  void GiveBack(DKV_WINSOCK_CONNECTION* connection, WatchLane* origin);
  // Under the lock: the socket into a lane with room (the one it came from
  // first, else the emptiest lane of a watcher with room), armed there, or
  // into the pending list.
  int Place(SOCKET socket, DKV_WINSOCK_CONNECTION* connection, bool fresh, WatchLane* origin);
  // Under the lock: a pool thread for a lane that has no waiting thread;
  // false when the pool takes no more work.
  bool StartLane(WatchLane* lane);
  // Under the lock: a thread of the monitor's own for a new watcher's
  // first lane; false when none could be started.
  bool StartWatcherThread(WatchLane* lane);
  // Under the lock: the node at the end of the pending list, taken out of
  // the set that could not arm it first (when given); its position.
  int ToPending(SocketList::Node* node, KVPLAT_READYSET* from);
  // Under the lock: whether the lane's watcher is still running.
  bool Alive(const WatchLane* lane) const;
  // Under the lock: changes the socket count of the lane and its watcher,
  // keeping the count of watchers with room.
  void Count(WatchLane* lane, int delta);
  void WatcherEnded(DKV_SOCKET_WATCHER* watcher);
  // A thread of the monitor's own (not the pool's) has ended.
  void ThreadEnded();
  static DWORD WINAPI WatcherThread(LPVOID lane);

  // Every node the manager made (under the lock), and the spare ones. It
  // goes after the pool, whose threads may still give sockets back: a
  // report may name a node until its watcher's threads have ended.
  struct NodeStore {
    NodeStore() = default;
    NodeStore(const NodeStore&) = delete;
    NodeStore& operator=(const NodeStore&) = delete;
    // Frees every node, releasing the connections of those in use.
    ~NodeStore();
    SocketList::Node* made = nullptr;
    SocketList::Node* spare = nullptr;
  };
  NodeStore nodes_;
  WatchLink* link_;
  SocketList pending_;
  // The pending list's length, read without the lock as a hint.
  volatile LONG pendingCount_ = 0;
  SyncLock lock_;
  int32_t accepting_ = 0;
  std::atomic<int32_t> parkedCount_{0};
  volatile int32_t stop_ = 0;
  // Set when the last watcher and the last thread of the monitor's own
  // have ended.
  SyncEvent noWatchers_;
  static constexpr int32_t kMaxWatchers = 1024;
  DKV_SOCKET_WATCHER* watchers_[kMaxWatchers] = {};
  int32_t watcherCount_ = 0;
  // Threads started for new watchers that have not ended yet.
  int32_t threads_ = 0;
  // Last, so that it goes first: its threads may still give sockets back.
  ThreadPool pool_;
};

#endif
