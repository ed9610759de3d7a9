// The socket watch manager of a pooling Winsock listener: sockets waiting
// for a watcher, the watchers (each watches up to 64 sockets) and the pool
// whose threads read one message from each readable connection and give
// the socket back.
//
// A watcher's sockets are spread over its lanes, each with a ready set of
// its own (a quarter of the watcher's sockets), so that the threads of one
// lane do not contend with the others' for one set. A lane's sockets are
// watched by the threads waiting on its set (leader and followers). The
// thread that is reported a socket reads that socket's message itself, so
// the socket is never handed over between threads, while the others watch
// on; the last waiting thread first hands its place to a pool thread. The
// reader then arms the socket again in the lane's ready set, which reports
// it to a waiting thread without waking any, and waits again itself.
#ifndef KV_DOB_TRANSPORTS_SOCKET_MONITOR_H
#define KV_DOB_TRANSPORTS_SOCKET_MONITOR_H

#include <winsock.h>

#include "syncobjects.h"
#include "threadpool.h"

class DKV_WINSOCK_CONNECTION;
struct KVPLAT_READYSET;
class DKV_SOCKET_WATCHER;
class WatchLane;
class ReadWorkItem;

// A list of {socket, counted connection}, linked both ways so that a node
// is appended and unlinked without a walk.
class SocketList {
 public:
  struct Node {
    SOCKET socket;
    DKV_WINSOCK_CONNECTION* connection;
    Node* next;
    Node* prev;
    // An accepted socket that has sent nothing yet, whose first frame is
    // due within the time-out.
    int32_t fresh;
  };
  ~SocketList();
  // A new node holding a reference to the connection, not linked; null
  // when no memory.
  static Node* MakeNode(SOCKET socket, DKV_WINSOCK_CONNECTION* connection, bool fresh);
  // Frees an unlinked node, releasing its connection.
  static void FreeNode(Node* node);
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

 private:
  friend class DKV_SOCKET_WATCHER;
  friend class WatchLane;
  friend class ReadWorkItem;
  // The tests hold the lock to order the watchers' steps.
  friend struct SocketMonitorTestAccess;
  // Reads one message of the connection whose socket came from the lane
  // (on the calling thread) and gives the socket back to be watched unless
  // the connection is finished.
  void ReadOne(DKV_WINSOCK_CONNECTION* connection, WatchLane* origin);
  // ReadOne for the node a waiter of the lane was reported, freed after;
  // then the thread waits on the lane again: false when its watcher has
  // ended.
  bool ReadAndRejoin(SocketList::Node* node, WatchLane* origin);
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

  SocketList pending_;
  // The pending list's length, read without the lock as a hint.
  volatile LONG pendingCount_ = 0;
  SyncLock lock_;
  int32_t accepting_ = 0;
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
