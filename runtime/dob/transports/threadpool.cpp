// The thread pool. The idle semaphore counts workers free for an item: a
// unit is taken by Submit and given back by the worker that finished one;
// when none is free, Submit starts a worker while the maximum allows. The
// work semaphore counts queued items, so a worker pops only after a unit
// proves an item is there. Every worker is always one of: an idle unit, a
// queued item or a running item; so the queue never holds more items than
// there are workers to take them, and neither semaphore can overflow.
#include "threadpool.h"

#include <new>

namespace {
class NoWork final : public Runnable {
 public:
  DWORD Run() override { return 0; }
};
NoWork g_no_work;
}  // namespace

ThreadPool::ThreadPool(int initialWorkers, int maxWorkers, DWORD idleTimeoutMs)
    : stop_(TRUE, FALSE),
      idleTimeout_(idleTimeoutMs),
      threads_(new (std::nothrow) ThreadEntry[maxWorkers > 0 ? maxWorkers : 1]()),
      workUnits_(0, maxWorkers > 0 ? maxWorkers : 1),
      initialWorkers_(initialWorkers),
      maxWorkers_(maxWorkers),
      idleUnits_(0, maxWorkers > 0 ? maxWorkers : 1) {
  LockGuard guard(&lock_);
  int started = 0;
  while (currentWorkers_ < initialWorkers_ && StartWorker()) ++started;
  if (started > 0) idleUnits_.Release(started);
}

ThreadPool::~ThreadPool() {
  BlockingList leaving;
  {
    LockGuard guard(&lock_);
    void* w = nullptr;
    while (workers_.PopFront(&w, 0)) leaving.PushBack(w);
    // The workers now belong to this destructor: one that times out from
    // here on finds no entry and leaves its object alone.
    for (int i = 0; i < maxWorkers_ && threads_; ++i) threads_[i] = {};
    stop_.Set();
  }
  void* w = nullptr;
  while (leaving.PopFront(&w, 0)) {
    WorkerThread* round[MAXIMUM_WAIT_OBJECTS];
    WaitSet set;
    int n = 0;
    do {
      round[n++] = static_cast<WorkerThread*>(w);
      set.Add(static_cast<WorkerThread*>(w)->GetHandle());
    } while (n < MAXIMUM_WAIT_OBJECTS && leaving.PopFront(&w, 0));
    set.Wait(TRUE, INFINITE);
    for (int i = 0; i < n; ++i) delete round[i];
  }
  void* item = nullptr;
  while (workQueue_.PopFront(&item, 0)) delete static_cast<Runnable*>(item);
  delete[] threads_;
}

WorkerThread* ThreadPool::StartWorker() {
  auto* worker = new (std::nothrow) WorkerThread(static_cast<Runnable*>(this), CREATE_SUSPENDED);
  if (!worker) return nullptr;
  if (worker->GetLastError() != 0 || !workers_.PushBack(worker)) {
    // The thread has not run yet: it is let run a job that does nothing and
    // waited for, so that it never enters the worker loop unregistered.
    if (worker->GetLastError() == 0) {
      worker->Divert(&g_no_work);
      worker->Resume();
      WaitForSingleObject(worker->GetHandle(), INFINITE);
    }
    delete worker;
    return nullptr;
  }
  AddThread(worker->ThreadId(), worker);
  ++currentWorkers_;
  worker->Resume();
  return worker;
}

int ThreadPool::Submit(Runnable* item) {
  const bool idle = TakeIdleUnit();
  LockGuard guard(&lock_);
  if (!idle && !(currentWorkers_ < maxWorkers_ && StartWorker())) return 0;
  if (workQueue_.PushBack(item) && workUnits_.Release(1)) return 1;
  // The item could not be queued: the worker it was meant for is idle
  // again. One started for it is left running: it ends after its idle
  // time-out as every extra worker does. Destroying its object here, as a
  // running thread still registered, would leave the thread table pointing
  // at freed memory.
  workQueue_.Remove(item);
  idleUnits_.Release(1);
  return 0;
}

int ThreadPool::CurrentWorkers() {
  LockGuard guard(&lock_);
  return currentWorkers_;
}

DWORD ThreadPool::Run() {
  HANDLE waits[2] = {stop_.GetHandle(), workUnits_.GetHandle()};
  for (;;) {
    const DWORD r = WaitForMultipleObjects(2, waits, FALSE, idleTimeout_);
    if (r == WAIT_OBJECT_0 + 1) {
      void* item = nullptr;
      if (workQueue_.PopFront(&item)) {
        auto* job = static_cast<Runnable*>(item);
        job->Run();
        delete job;
      }
      idleUnits_.Release(1);
      continue;
    }
    if (r == WAIT_OBJECT_0) return 0;
    LockGuard guard(&lock_);
    if (WaitForSingleObject(stop_.GetHandle(), 0) == WAIT_OBJECT_0) return 0;
    if (r == WAIT_TIMEOUT) {
      // An extra worker leaves with the idle unit that stands for it. When
      // there is none, a Submit has just taken it and queues an item that
      // no busy worker may be free to take: this one stays for it.
      if (currentWorkers_ > initialWorkers_ && TakeIdleUnit()) {
        if (RemoveCurrentWorker()) {
          --currentWorkers_;
          return 0;
        }
        idleUnits_.Release(1);
      }
      continue;
    }
    // A failed wait: this worker gives up.
    TakeIdleUnit();
    if (RemoveCurrentWorker()) --currentWorkers_;
    return 0;
  }
}

bool ThreadPool::TakeIdleUnit() { return WaitForSingleObject(idleUnits_.GetHandle(), 0) == WAIT_OBJECT_0; }

bool ThreadPool::RemoveCurrentWorker() {
  WorkerThread* self = FindThread(GetCurrentThreadId());
  if (!self) return false;
  RemoveThread(GetCurrentThreadId());
  workers_.Remove(self);
  delete self;
  return true;
}

void ThreadPool::AddThread(DWORD id, WorkerThread* worker) {
  if (!threads_) return;
  for (int i = 0; i < maxWorkers_; ++i) {
    if (threads_[i].used) continue;
    threads_[i] = {1, id, worker};
    return;
  }
}

WorkerThread* ThreadPool::FindThread(DWORD id) {
  if (!threads_) return nullptr;
  for (int i = 0; i < maxWorkers_; ++i) {
    if (threads_[i].used && threads_[i].threadId == id) return threads_[i].worker;
  }
  return nullptr;
}

void ThreadPool::RemoveThread(DWORD id) {
  if (!threads_) return;
  for (int i = 0; i < maxWorkers_; ++i) {
    if (threads_[i].used && threads_[i].threadId == id) threads_[i] = {};
  }
}
