// Threads over pthreads, and thread ids. A thread's record (thread_record.h)
// is held by the thread itself through a pthread key, whose destructor runs
// however the thread ends (return from its routine, ExitThread,
// pthread_exit): it abandons the mutexes the thread still owns, publishes the
// exit code and signals the thread's handle.
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include "errhandlingapi.h"
#include "kvplat_handles.h"
#include "syncobj.h"
#include "thread_record.h"
#include "winerror.h"

namespace {

// Read by every critical section's entry and exit: a plain number, read
// through the build's thread storage descriptors without a lookup call.
__thread DWORD t_tid = 0;
thread_local KThread* t_self = nullptr;
volatile DWORD g_last_tid = 0;
pthread_key_t g_key;
pthread_once_t g_key_once = PTHREAD_ONCE_INIT;

DWORD next_tid() { return __atomic_add_fetch(&g_last_tid, 4, __ATOMIC_RELAXED); }

BOOL thread_signalled(KVPLAT_KOBJ* obj, DWORD) { return ((KThread*)obj)->ended; }

const KVPLAT_WAIT_OPS kThreadOps = {thread_signalled, nullptr};

void destroy_thread(KVPLAT_KOBJ* obj) {
  auto* t = (KThread*)obj;
  pthread_cond_destroy(&t->cv);
  if (t->wake_fd >= 0) close(t->wake_fd);
  delete t;
}

KThread* new_record(DWORD tid) {
  auto* t = new KThread;
  kvplat_waitable_init(&t->hdr, KVH_THREAD, destroy_thread, &kThreadOps);
  t->tid = tid;
  pthread_condattr_t attr;
  pthread_condattr_init(&attr);
  pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  pthread_cond_init(&t->cv, &attr);
  pthread_condattr_destroy(&attr);
  return t;
}

void thread_ended(void* p) {
  auto* t = (KThread*)p;
  kvplat_wait_lock();
  kv_mutex_abandon_owned(t->tid);
  t->exit_code = t->pending_code;
  t->ended = true;
  kvplat_waitable_wake(&t->hdr);
  kvplat_wait_unlock();
  if (t_self == t) t_self = nullptr;
  kvplat_kobj_release(&t->hdr);  // the thread's own reference
}

void make_key() { pthread_key_create(&g_key, thread_ended); }

// Makes t the calling thread's record; the thread keeps the reference it
// was given.
void bind_self(KThread* t) {
  pthread_once(&g_key_once, make_key);
  t_tid = t->tid;
  t_self = t;
  pthread_setspecific(g_key, t);
}

void* thread_main(void* p) {
  auto* t = (KThread*)p;
  bind_self(t);
  kvplat_wait_lock();
  while (t->suspend > 0) kv_wait_cond(&t->cv);
  kvplat_wait_unlock();
  t->pending_code = t->start(t->param);
  return nullptr;
}

size_t stack_size_for(SIZE_T requested) {
  size_t page = (size_t)sysconf(_SC_PAGESIZE);
  size_t least = (size_t)PTHREAD_STACK_MIN;
  size_t size = requested < least ? least : requested;
  return (size + page - 1) / page * page;
}

}  // namespace

KThread* kv_thread_self() {
  if (!t_self) bind_self(new_record(GetCurrentThreadId()));
  return t_self;
}

DWORD WINAPI GetCurrentThreadId(void) {
  if (!t_tid) t_tid = next_tid();
  return t_tid;
}

HANDLE WINAPI GetCurrentThread(void) { return (HANDLE)(LONG_PTR)-2; }

HANDLE WINAPI GetCurrentProcess(void) { return (HANDLE)(LONG_PTR)-1; }

DWORD WINAPI GetCurrentProcessId(void) { return (DWORD)getpid(); }

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                           LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                           DWORD dwCreationFlags, LPDWORD lpThreadId) {
  if (!lpStartAddress) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  KThread* t = new_record(next_tid());  // its first reference becomes the thread's own
  t->start = lpStartAddress;
  t->param = lpParameter;
  t->suspend = (dwCreationFlags & CREATE_SUSPENDED) ? 1 : 0;
  DWORD tid = t->tid;
  HANDLE h = kvplat_handle_open(&t->hdr);
  if (!h) {
    kvplat_kobj_release(&t->hdr);
    return nullptr;
  }
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (dwStackSize) pthread_attr_setstacksize(&attr, stack_size_for(dwStackSize));
  pthread_t pt;
  int rc = pthread_create(&pt, &attr, thread_main, t);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    CloseHandle(h);
    kvplat_kobj_release(&t->hdr);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (lpThreadId) *lpThreadId = tid;
  return h;
}

void WINAPI ExitThread(DWORD dwExitCode) {
  kv_thread_self()->pending_code = dwExitCode;
  pthread_exit(nullptr);
}
