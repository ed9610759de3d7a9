// A list of one-word values with a not-empty event: pops wait for a value
// (with a time-out and an optional cancel object). Nodes are recycled
// through a free list, so steady traffic allocates nothing.
#ifndef KV_DOB_TRANSPORTS_BLOCKINGLIST_H
#define KV_DOB_TRANSPORTS_BLOCKINGLIST_H

#include "syncobjects.h"

class BlockingList {
 public:
  BlockingList();
  ~BlockingList();
  BlockingList(const BlockingList&) = delete;
  BlockingList& operator=(const BlockingList&) = delete;

  // 1 when the value was linked in, 0 when no node could be had.
  int PushBack(void* value) { return Push(value, false); }
  int PushFront(void* value) { return Push(value, true); }
  // 1 with the value, 0 on a time-out, a signalled cancel object, a failed
  // wait or a list found empty.
  int PopFront(void** value, DWORD milliseconds = INFINITE, SyncObject* cancel = nullptr) {
    return Pop(value, milliseconds, cancel, true);
  }
  int PopBack(void** value, DWORD milliseconds = INFINITE, SyncObject* cancel = nullptr) {
    return Pop(value, milliseconds, cancel, false);
  }
  // Unlinks the first node holding the value; 1 when there was one.
  int Remove(void* value);
  // The answer of the last wait, or the error of the event's creation.
  DWORD LastWaitResult() const { return lastWaitResult_; }

 private:
  struct Node {
    Node* next;
    Node* previous;
    void* value;
  };
  int Push(void* value, bool front);
  int Pop(void** value, DWORD milliseconds, SyncObject* cancel, bool front);
  void Unlink(Node* n);
  void Recycle(Node* n);
  bool Empty() const { return head_.next == &head_; }

  Node head_;
  Node free_;
  SyncLock lock_;
  SyncEvent notEmpty_;
  DWORD lastWaitResult_ = 0;
};

#endif
