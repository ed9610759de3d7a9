// The socket watch manager of a pooling Winsock listener: sockets waiting
// for a watcher, the watchers (each selects on up to 64 sockets) and the
// pool whose workers read one message from each readable connection and
// give the socket back.
#ifndef KV_DOB_TRANSPORTS_SOCKET_MONITOR_H
#define KV_DOB_TRANSPORTS_SOCKET_MONITOR_H

#include <winsock.h>

#include "syncobjects.h"
#include "threadpool.h"

class DKV_WINSOCK_CONNECTION;
class DKV_SOCKET_WATCHER;

// A singly linked list of {socket, counted connection}.
class SocketList {
 public:
  struct Node {
    SOCKET socket;
    DKV_WINSOCK_CONNECTION* connection;
    Node* next;
  };
  ~SocketList();
  // The new node's 1-based position; 0 when no memory. Takes a reference.
  int Append(SOCKET socket, DKV_WINSOCK_CONNECTION* connection);
  // Unlinks the first node (its reference moves to the caller's node).
  Node* TakeFirst();
  void AppendNode(Node* node);
  // Unlinks and frees the node of the socket, releasing its connection;
  // its former 1-based position, or 0.
  int Remove(SOCKET socket);
  bool Empty() const { return head_ == nullptr; }
  Node* Head() const { return head_; }

 private:
  Node* head_ = nullptr;
};

class DKV_SOCKET_MONITOR {
 public:
  DKV_SOCKET_MONITOR();
  ~DKV_SOCKET_MONITOR();
  DKV_SOCKET_MONITOR(const DKV_SOCKET_MONITOR&) = delete;
  DKV_SOCKET_MONITOR& operator=(const DKV_SOCKET_MONITOR&) = delete;

  // Queues the socket for a watcher; the position in the pending list.
  int AddSocket(SOCKET socket, DKV_WINSOCK_CONNECTION* connection);
  // Starts a watcher when none has room and sockets are pending; the
  // number of watchers with room.
  int EnsureWatcher();

  // Watchers now running, and the sockets each holds (for the tests).
  int Watchers();
  int WatchedSockets(int* counts, int max);

 private:
  friend class DKV_SOCKET_WATCHER;
  void WatcherEnded(DKV_SOCKET_WATCHER* watcher);

  SocketList pending_;
  SyncLock lock_;
  int32_t accepting_ = 0;
  volatile int32_t stop_ = 0;
  // Set on every new pending socket: an empty watcher waits for it.
  SyncEvent pendingEvent_;
  // A loopback datagram socket connected to itself: a watcher with room
  // selects on it beside its sockets, so a new pending socket (a datagram
  // sent to it) ends the select at once. INVALID_SOCKET when it could not
  // be made: the watchers then find pending sockets by the select's slice.
  // Closed when the monitor's last member goes, after the pool's workers,
  // who may still hand sockets back, have been joined.
  struct OwnedSocket {
    SOCKET socket = INVALID_SOCKET;
    ~OwnedSocket() {
      if (socket != INVALID_SOCKET) closesocket(socket);
    }
  };
  OwnedSocket wake_;
  // 1 while a wake datagram is on its way, so that one suffices.
  volatile LONG wakeSent_ = 0;
  void Wake();
  // Takes the wake datagram; a later pending socket sends a new one.
  void ClearWake();
  // Set when the last watcher has ended.
  SyncEvent noWatchers_;
  static constexpr int32_t kMaxWatchers = 1024;
  DKV_SOCKET_WATCHER* watchers_[kMaxWatchers] = {};
  int32_t watcherCount_ = 0;
  // Last, so that it goes first: its workers may still hand sockets back.
  ThreadPool pool_;
};

#endif
