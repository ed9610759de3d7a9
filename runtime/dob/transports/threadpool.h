// A pool of worker threads that grows on demand up to a maximum, shrinks
// back to its initial size after an idle time-out, and joins every worker
// when destroyed. Work items are Runnables; a queued item belongs to the
// pool, which runs and then deletes it.
#ifndef KV_DOB_TRANSPORTS_THREADPOOL_H
#define KV_DOB_TRANSPORTS_THREADPOOL_H

#include "blockinglist.h"
#include "syncobjects.h"

class WorkPool {
 public:
  virtual ~WorkPool() = default;
  // Non-zero when the item was queued; otherwise the caller keeps it.
  virtual int Submit(Runnable* item) = 0;
};

class ThreadPool final : public WorkPool, private Runnable {
 public:
  ThreadPool(int initialWorkers, int maxWorkers, DWORD idleTimeoutMs);
  ~ThreadPool() override;
  int Submit(Runnable* item) override;

  // Workers now running.
  int CurrentWorkers();

 private:
  struct ThreadEntry {
    int32_t used;
    DWORD threadId;
    WorkerThread* worker;
  };
  // The worker loop every worker thread runs.
  DWORD Run() override;
  // Under the lock: one more worker, registered before it can run.
  WorkerThread* StartWorker();
  // Takes one idle unit if there is one, without waiting.
  bool TakeIdleUnit();
  // Under the lock: forgets the calling thread's worker and destroys it;
  // false when the thread table does not know the thread.
  bool RemoveCurrentWorker();
  void AddThread(DWORD id, WorkerThread* worker);
  WorkerThread* FindThread(DWORD id);
  void RemoveThread(DWORD id);

  SyncLock lock_;
  SyncEvent stop_;
  DWORD idleTimeout_;
  ThreadEntry* threads_;
  BlockingList workQueue_;
  SyncSemaphore workUnits_;
  int32_t initialWorkers_;
  int32_t maxWorkers_;
  int32_t currentWorkers_ = 0;
  BlockingList workers_;
  SyncSemaphore idleUnits_;
};

#endif
