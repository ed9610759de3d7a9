/* Synchronisation: critical sections, events, mutexes, semaphores, waits,
 * sleeping and interlocked operations. Named objects live in one namespace
 * of the process (see kvplat_handles.h); they are not shared with other
 * processes. */
#ifndef KVPLAT_SYNCHAPI_H
#define KVPLAT_SYNCHAPI_H
#include "windef.h"

#ifndef INFINITE
#define INFINITE 0xFFFFFFFF
#endif
#define MAXIMUM_WAIT_OBJECTS 64
#define STATUS_WAIT_0 ((DWORD)0x00000000L)
#define STATUS_ABANDONED_WAIT_0 ((DWORD)0x00000080L)
#define WAIT_OBJECT_0 ((STATUS_WAIT_0) + 0)
#define WAIT_ABANDONED ((STATUS_ABANDONED_WAIT_0) + 0)
#define WAIT_ABANDONED_0 ((STATUS_ABANDONED_WAIT_0) + 0)
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
#define WAIT_IO_COMPLETION 0x000000C0L

#define SYNCHRONIZE 0x00100000L
#define STANDARD_RIGHTS_REQUIRED 0x000F0000L
#define EVENT_MODIFY_STATE 0x0002
#define EVENT_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3)
#define MUTEX_MODIFY_STATE 0x0001
#define MUTEX_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | MUTEX_MODIFY_STATE)
#define SEMAPHORE_MODIFY_STATE 0x0002
#define SEMAPHORE_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3)

/* The record has the size and fields of the 32-bit Windows one, because
 * records of the system embed it. The lock lives entirely in the record:
 *   LockCount       -1 free, 0 owned, 1 owned with possible waiters (futex word)
 *   RecursionCount  entries of the owner
 *   OwningThread    the owner's thread pointer (unique among live threads;
 *                   not its thread id), 0 when free
 *   SpinCount       spins before sleeping
 * DebugInfo and LockSemaphore are unused (NULL). Nothing is allocated, so
 * DeleteCriticalSection frees nothing. */
typedef struct _RTL_CRITICAL_SECTION {
  struct _RTL_CRITICAL_SECTION_DEBUG* DebugInfo;
  LONG LockCount;
  LONG RecursionCount;
  HANDLE OwningThread;
  HANDLE LockSemaphore;
  ULONG_PTR SpinCount;
} RTL_CRITICAL_SECTION, CRITICAL_SECTION, *PCRITICAL_SECTION, *LPCRITICAL_SECTION;

#ifdef __cplusplus
static_assert(sizeof(CRITICAL_SECTION) == 24, "CRITICAL_SECTION has the 32-bit Windows size");
#endif

WINBASEAPI void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WINBASEAPI BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection,
                                                             DWORD dwSpinCount);
WINBASEAPI void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WINBASEAPI BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
/* Leaving a section the caller does not own does nothing. */
WINBASEAPI void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WINBASEAPI void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

/* Creating an object whose name exists opens it (last error
 * ERROR_ALREADY_EXISTS; the initial-state arguments are then ignored); a name
 * taken by another kind fails with ERROR_INVALID_HANDLE. A new object leaves
 * last error ERROR_SUCCESS. Security attributes and access masks are
 * accepted and not checked. */
WINBASEAPI HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                                      BOOL bInitialState, LPCSTR lpName);
WINBASEAPI HANDLE WINAPI OpenEventA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName);
WINBASEAPI BOOL WINAPI SetEvent(HANDLE hEvent);
WINBASEAPI BOOL WINAPI ResetEvent(HANDLE hEvent);
/* Releases the threads waiting at this moment (manual reset) or one of them
 * (auto reset), then leaves the event unsignalled. */
WINBASEAPI BOOL WINAPI PulseEvent(HANDLE hEvent);

WINBASEAPI HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner,
                                      LPCSTR lpName);
WINBASEAPI HANDLE WINAPI OpenMutexA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName);
WINBASEAPI BOOL WINAPI ReleaseMutex(HANDLE hMutex);

WINBASEAPI HANDLE WINAPI CreateSemaphoreA(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes,
                                          LONG lInitialCount, LONG lMaximumCount, LPCSTR lpName);
WINBASEAPI HANDLE WINAPI OpenSemaphoreA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName);
WINBASEAPI BOOL WINAPI ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount,
                                        LPLONG lpPreviousCount);

/* Waitable handles: events, mutexes, semaphores, threads, and the objects of
 * other modules made waitable (kvplat_handles.h). GetCurrentThread() is
 * accepted (it never becomes signalled for its own thread); GetCurrentProcess()
 * is not (WAIT_FAILED, ERROR_INVALID_HANDLE). A wait-all gets all objects at
 * once or none. Time-outs run on the monotonic clock. */
WINBASEAPI DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
WINBASEAPI DWORD WINAPI WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles,
                                               BOOL bWaitAll, DWORD dwMilliseconds);

WINBASEAPI void WINAPI Sleep(DWORD dwMilliseconds);
/* There are no asynchronous procedure calls: an alertable sleep is an
 * ordinary one and always returns 0. */
WINBASEAPI DWORD WINAPI SleepEx(DWORD dwMilliseconds, BOOL bAlertable);

WINBASEAPI LONG WINAPI InterlockedIncrement(LONG volatile* Addend);
WINBASEAPI LONG WINAPI InterlockedDecrement(LONG volatile* Addend);
WINBASEAPI LONG WINAPI InterlockedExchange(LONG volatile* Target, LONG Value);
WINBASEAPI LONG WINAPI InterlockedExchangeAdd(LONG volatile* Addend, LONG Value);
WINBASEAPI LONG WINAPI InterlockedCompareExchange(LONG volatile* Destination, LONG Exchange,
                                                  LONG Comperand);
WINBASEAPI PVOID WINAPI InterlockedCompareExchangePointer(PVOID volatile* Destination,
                                                          PVOID Exchange, PVOID Comperand);
WINBASEAPI PVOID WINAPI InterlockedExchangePointer(PVOID volatile* Target, PVOID Value);

#endif
