/* Kernel object handles. Every kernel object (file, find, event, mutex,
 * semaphore, thread, process ...) starts with a KVPLAT_KOBJ header and is
 * reference-counted: each open handle holds one reference, and an operation
 * that uses an object holds one more for its length, so that a handle closed
 * by another thread meanwhile never frees an object still in use.
 *
 * Handle values are multiples of 4, never 0 and never INVALID_HANDLE_VALUE:
 * (generation << 20) | (slot << 2), slot 1 to 2^18-1. The generation of a
 * slot (11 bits) counts its reuses, so a handle kept after its close is
 * refused even when the slot serves a new object; closed slots are reused
 * oldest first. The pseudo-handles
 * GetCurrentProcess() ((HANDLE)-1) and GetCurrentThread() ((HANDLE)-2) are
 * not in the table. */
#ifndef KVPLAT_HANDLES_H
#define KVPLAT_HANDLES_H
#include "windef.h"

enum KVPLAT_KIND {
  KVH_ANY = 0,
  KVH_FILE = 1,
  KVH_FIND = 2,
  KVH_EVENT = 3,
  KVH_MUTEX = 4,
  KVH_SEMAPHORE = 5,
  KVH_THREAD = 6,
  KVH_PROCESS = 7,
  KVH_FILEMAPPING = 8,
  KVH_PIPE = 9,
  KVH_OTHER = 100
};

struct KVPLAT_WAIT_OPS;
struct KVPLAT_WAIT_LINK;

typedef struct KVPLAT_KOBJ {
  int kind;
  volatile long refs; /* set to 1 by the creator, who then opens a handle and releases it */
  void (*destroy)(struct KVPLAT_KOBJ* self); /* frees the object at the last release */
  /* NULL unless the object was made waitable by kvplat_waitable_init. */
  const struct KVPLAT_WAIT_OPS* wait;
  /* The threads waiting on the object, in the order they began to wait
   * (under the wait lock; kept by the waits themselves). */
  struct KVPLAT_WAIT_LINK* waiters_first;
  struct KVPLAT_WAIT_LINK* waiters_last;
  /* -1, or a descriptor whose readability is what signals the object: a
   * wait that includes such objects sleeps in poll() on their descriptors
   * (and on the thread's wake descriptor) instead of on its futex word, so
   * that it also ends when one of them becomes readable. */
  int poll_fd;
} KVPLAT_KOBJ;

/* Initialises the header (refs = 1, not waitable, poll_fd -1). */
KVPLAT_API void kvplat_kobj_init(KVPLAT_KOBJ* obj, int kind, void (*destroy)(KVPLAT_KOBJ*));
KVPLAT_API void kvplat_kobj_addref(KVPLAT_KOBJ* obj);
KVPLAT_API void kvplat_kobj_release(KVPLAT_KOBJ* obj);
/* A new handle for the object; adds a reference. NULL when the table is full
 * (last error ERROR_NOT_ENOUGH_MEMORY). */
KVPLAT_API HANDLE kvplat_handle_open(KVPLAT_KOBJ* obj);
/* The object behind a handle, with a reference added (release it when done);
 * kind KVH_ANY accepts every kind. NULL with last error ERROR_INVALID_HANDLE
 * when the handle is unknown or of another kind. GetCurrentThread() gives the
 * calling thread's object (kinds KVH_ANY and KVH_THREAD). */
KVPLAT_API KVPLAT_KOBJ* kvplat_handle_get(HANDLE h, int kind);
/* Closes a handle only when its object is of the kind (KVH_ANY: any kind);
 * FALSE with ERROR_INVALID_HANDLE otherwise. CloseHandle is the KVH_ANY form;
 * closers of their own kind (FindClose) use this one. */
KVPLAT_API BOOL kvplat_handle_close(HANDLE h, int kind);

#ifndef DUPLICATE_CLOSE_SOURCE
#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002
#endif

/* Closing a pseudo-handle succeeds and does nothing. */
WINBASEAPI BOOL WINAPI CloseHandle(HANDLE hObject);
/* Within the current process only: both process handles must be
 * GetCurrentProcess(). GetCurrentThread() as the source gives a real handle
 * to the calling thread; GetCurrentProcess() as the source is refused with
 * ERROR_NOT_SUPPORTED (there is no process object of the process itself).
 * Access rights and inheritance are not kept per handle. */
WINBASEAPI BOOL WINAPI DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle,
                                       HANDLE hTargetProcessHandle, LPHANDLE lpTargetHandle,
                                       DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwOptions);

/* ---- Waitable objects ----------------------------------------------------
 * An object becomes waitable (WaitForSingleObject, WaitForMultipleObjects,
 * kvplat_wait_objects) through two operations. All waitable state lives
 * under one process-wide wait lock: the operations are called with it held,
 * from the waiting thread or from the thread that signals, and are given
 * the id of the waiting thread.
 *   signalled(obj, tid)  would a wait by thread tid be satisfied now?
 *   acquire(obj, tid)    the wait of tid is satisfied by this object: consume
 *                        the signal (auto-reset, count, ownership ...). May be
 *                        NULL for objects that stay signalled. Returns TRUE
 *                        when the object was abandoned (WAIT_ABANDONED_0).
 * The operations must not wait, nor take a lock that is held by anybody who
 * calls kvplat_wait_lock (lock order: wait lock first).
 *
 * A module changes the waitable state of its object under the wait lock and
 * calls kvplat_waitable_wake before unlocking whenever the object may have
 * become signalled:
 *     kvplat_wait_lock(); obj->ready = 1; kvplat_waitable_wake(&obj->hdr);
 *     kvplat_wait_unlock();
 * A module with its own lock may change the state under that lock and then
 * do kvplat_wait_lock / kvplat_waitable_wake / kvplat_wait_unlock. Waiters are
 * satisfied in the order they began to wait; wait-all takes all its objects
 * in one step under the lock. Each object keeps its own list of waiters, so
 * a wake looks only at the threads waiting on that object; the satisfied
 * threads are woken by kvplat_wait_unlock, after the lock is released, and
 * do not take the lock again to return. */
typedef struct KVPLAT_WAIT_OPS {
  BOOL (*signalled)(KVPLAT_KOBJ* obj, DWORD tid);
  BOOL (*acquire)(KVPLAT_KOBJ* obj, DWORD tid);
} KVPLAT_WAIT_OPS;

/* kvplat_kobj_init, then the object is waitable through ops (kept, not copied). */
KVPLAT_API void kvplat_waitable_init(KVPLAT_KOBJ* obj, int kind, void (*destroy)(KVPLAT_KOBJ*),
                                     const KVPLAT_WAIT_OPS* ops);
KVPLAT_API void kvplat_wait_lock(void);
KVPLAT_API void kvplat_wait_unlock(void);
/* With the wait lock held: satisfies the waiters on obj that can be satisfied now. */
KVPLAT_API void kvplat_waitable_wake(KVPLAT_KOBJ* obj);
/* Waits on objects the caller holds references to (count 1 to 64, the
 * convention of WaitForMultipleObjects): WAIT_OBJECT_0 + i, WAIT_ABANDONED_0 + i,
 * WAIT_TIMEOUT, or WAIT_FAILED with the last error set (ERROR_INVALID_HANDLE
 * for an object that is not waitable, ERROR_INVALID_PARAMETER for a bad count
 * or an object given twice to a wait-all). MsgWaitForMultipleObjects adds
 * the thread's queue object to the handles' objects and waits here. */
KVPLAT_API DWORD kvplat_wait_objects(DWORD count, KVPLAT_KOBJ* const* objs, BOOL wait_all,
                                     DWORD milliseconds);

/* ---- Named objects ---------------------------------------------------------
 * One namespace within the process for the names of events, mutexes,
 * semaphores and file mappings. Names are compared byte for byte (case
 * matters). The table holds no reference: a named object calls
 * kvplat_named_remove from its destroy function. */

/* Registers obj (refs held by the caller) under name. When the name is taken
 * by a live object of the same kind, returns that object with a reference
 * added and sets *existed (obj is left as it is, unregistered); of another
 * kind, NULL with ERROR_INVALID_HANDLE. Otherwise returns obj, *existed FALSE. */
KVPLAT_API KVPLAT_KOBJ* kvplat_named_insert(LPCSTR name, KVPLAT_KOBJ* obj, BOOL* existed);
/* The live object of the name and kind, with a reference added; NULL with
 * ERROR_FILE_NOT_FOUND, or ERROR_INVALID_HANDLE when it is of another kind. */
KVPLAT_API KVPLAT_KOBJ* kvplat_named_lookup(LPCSTR name, int kind);
/* Drops the name of obj, if it has one. */
KVPLAT_API void kvplat_named_remove(KVPLAT_KOBJ* obj);

#endif
