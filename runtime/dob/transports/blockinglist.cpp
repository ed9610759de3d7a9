// The blocking list: a circular list behind a sentinel node, guarded by its
// lock; the not-empty event is set by every push and reset when the last
// value leaves.
#include "blockinglist.h"

#include <initializer_list>
#include <new>

BlockingList::BlockingList() : notEmpty_(TRUE, FALSE) {
  head_ = {&head_, &head_, nullptr};
  free_ = {&free_, &free_, nullptr};
  if (notEmpty_.GetLastError() != 0 && notEmpty_.GetLastError() != ERROR_ALREADY_EXISTS) {
    lastWaitResult_ = notEmpty_.GetLastError();
  }
}

BlockingList::~BlockingList() {
  for (Node* list : {&head_, &free_}) {
    Node* n = list->next;
    while (n != list) {
      Node* next = n->next;
      delete n;
      n = next;
    }
  }
}

void BlockingList::Unlink(Node* n) {
  n->previous->next = n->next;
  n->next->previous = n->previous;
}

void BlockingList::Recycle(Node* n) {
  n->value = nullptr;
  n->next = free_.next;
  n->previous = &free_;
  free_.next->previous = n;
  free_.next = n;
}

int BlockingList::Push(void* value, bool front) {
  LockGuard guard(&lock_);
  Node* n = nullptr;
  if (free_.next != &free_) {
    n = free_.next;
    Unlink(n);
  } else {
    n = new (std::nothrow) Node;
    if (!n) return 0;
  }
  n->value = value;
  Node* after = front ? &head_ : head_.previous;
  n->previous = after;
  n->next = after->next;
  after->next->previous = n;
  after->next = n;
  notEmpty_.Set();
  return 1;
}

int BlockingList::Pop(void** value, DWORD milliseconds, SyncObject* cancel, bool front) {
  if (cancel) {
    HANDLE handles[2] = {cancel->GetHandle(), notEmpty_.GetHandle()};
    lastWaitResult_ = WaitForMultipleObjects(2, handles, FALSE, milliseconds);
    if (lastWaitResult_ != WAIT_OBJECT_0 + 1) return 0;
  } else {
    lastWaitResult_ = WaitForSingleObject(notEmpty_.GetHandle(), milliseconds);
    if (lastWaitResult_ != WAIT_OBJECT_0) return 0;
  }
  LockGuard guard(&lock_);
  if (Empty()) return 0;
  Node* n = front ? head_.next : head_.previous;
  Unlink(n);
  if (Empty()) notEmpty_.Reset();
  *value = n->value;
  Recycle(n);
  return 1;
}

int BlockingList::Remove(void* value) {
  LockGuard guard(&lock_);
  for (Node* n = head_.next; n != &head_; n = n->next) {
    if (n->value != value) continue;
    Unlink(n);
    Recycle(n);
    if (Empty()) notEmpty_.Reset();
    return 1;
  }
  return 0;
}
