// The record of a thread: the object behind its handle. Every thread that
// waits, owns a mutex or asks for its handle gets one, also threads not made
// by CreateThread; it ends (becomes signalled) when the thread ends.
#ifndef KV_SYNC_THREAD_RECORD_H
#define KV_SYNC_THREAD_RECORD_H
#include <pthread.h>
#include <stdint.h>

#include "kvplat_handles.h"
#include "processthreadsapi.h"

struct KThread {
  KVPLAT_KOBJ hdr;  // KVH_THREAD, waitable: signalled once ended
  DWORD tid = 0;
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID param = nullptr;
  DWORD pending_code = 0;  // set by the thread itself: its routine's result or ExitThread's code
  // The fields below are guarded by the wait lock.
  DWORD exit_code = STILL_ACTIVE;  // pending_code once ended
  bool ended = false;
  DWORD suspend = 0;  // CREATE_SUSPENDED count; the start gate waits for 0
  int priority = 0;
  pthread_cond_t cv;  // the start gate's sleep (under the wait lock)
  // The futex word of the thread's waits: 0 armed, 1 woken, 2 asleep in the
  // kernel, 3 asleep in poll() (so a waker makes the system call only then,
  // the one that fits).
  uint32_t wake = 0;
  // The eventfd a waker writes while the thread sleeps in poll(); made by
  // the thread on its first such wait, -1 until then.
  int wake_fd = -1;
};

// The calling thread's record, made on first use; no reference is added.
KThread* kv_thread_self();

#endif
