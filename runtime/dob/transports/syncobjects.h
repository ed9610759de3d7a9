// Thin objects over the kernel's synchronisation objects: critical
// sections, events, semaphores, mutexes and threads, a scoped lock guard
// and a set of at most 64 handles for one wait. The transports and their
// thread pool are built on them.
#ifndef KV_DOB_TRANSPORTS_SYNCOBJECTS_H
#define KV_DOB_TRANSPORTS_SYNCOBJECTS_H

#include <windows.h>

// A unit of work; a thread started by WorkerThread runs its Run and ends
// with Run's answer as its exit code.
class Runnable {
 public:
  virtual ~Runnable() = default;
  virtual DWORD Run() = 0;
};

// A critical section, re-entered by the thread that holds it.
class SyncLock {
 public:
  SyncLock() { InitializeCriticalSection(&section_); }
  virtual ~SyncLock() { DeleteCriticalSection(&section_); }
  SyncLock(const SyncLock&) = delete;
  SyncLock& operator=(const SyncLock&) = delete;
  void Enter() { EnterCriticalSection(&section_); }
  void Leave() { LeaveCriticalSection(&section_); }
  CRITICAL_SECTION* Section() { return &section_; }

 private:
  CRITICAL_SECTION section_;
};

// The base of the kernel-object wrappers: the handle and the error of its
// creation (ERROR_INVALID_HANDLE until a creation succeeds).
class SyncObject {
 public:
  virtual HANDLE GetHandle() { return handle_; }
  virtual DWORD GetLastError() { return lastError_; }
  virtual ~SyncObject() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  SyncObject(const SyncObject&) = delete;
  SyncObject& operator=(const SyncObject&) = delete;

 protected:
  SyncObject() = default;
  // Keeps a created object's handle: the error is 0 for an object without a
  // name, else the system's (ERROR_ALREADY_EXISTS for a named object that
  // existed).
  void Created(HANDLE handle, const char* name);
  // Keeps an opened object's handle: 0 on success, else the system's error.
  void Opened(HANDLE handle);

  HANDLE handle_ = nullptr;
  DWORD lastError_ = ERROR_INVALID_HANDLE;
};

class SyncEvent : public SyncObject {
 public:
  SyncEvent(BOOL manualReset, BOOL initiallySignalled, const char* name = nullptr,
            LPSECURITY_ATTRIBUTES security = nullptr);
  SyncEvent(const char* name, BOOL inherit, DWORD access);
  BOOL Set() { return SetEvent(handle_); }
  BOOL Reset() { return ResetEvent(handle_); }
};

class SyncSemaphore : public SyncObject {
 public:
  SyncSemaphore(LONG initialCount, LONG maximumCount, const char* name = nullptr,
                LPSECURITY_ATTRIBUTES security = nullptr);
  SyncSemaphore(const char* name, BOOL inherit, DWORD access);
  BOOL Release(LONG count, LONG* previous = nullptr) { return ReleaseSemaphore(handle_, count, previous); }
};

class SyncMutex : public SyncObject {
 public:
  SyncMutex(BOOL initiallyOwned, const char* name = nullptr, LPSECURITY_ATTRIBUTES security = nullptr);
  SyncMutex(const char* name, BOOL inherit, DWORD access);
  BOOL Release() { return ReleaseMutex(handle_); }
};

// A thread running a runnable's Run. Made with CREATE_SUSPENDED it waits for
// Resume; the handle is closed when the object is destroyed.
class WorkerThread : public SyncObject {
 public:
  WorkerThread(Runnable* runnable, DWORD creationFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr,
               SIZE_T stackSize = 0);
  DWORD ThreadId() const { return threadId_; }
  DWORD Resume() { return ResumeThread(handle_); }
  // Gives a thread made suspended another runnable before it runs.
  void Divert(Runnable* runnable) { runnable_ = runnable; }

 private:
  static DWORD WINAPI Start(LPVOID self);
  DWORD threadId_ = 0;
  Runnable* runnable_;
};

// Holds one lock for its scope: a mutex (handle or SyncMutex), waited for
// without time-out, or a critical section (raw or SyncLock), entered.
class LockGuard {
 public:
  explicit LockGuard(HANDLE mutex) : mutexHandle_(mutex) { WaitForSingleObject(mutex, INFINITE); }
  explicit LockGuard(CRITICAL_SECTION* section) : section_(section) { EnterCriticalSection(section); }
  explicit LockGuard(SyncMutex* mutex) : mutex_(mutex) { WaitForSingleObject(mutex->GetHandle(), INFINITE); }
  explicit LockGuard(SyncLock* lock) : lock_(lock) { lock->Enter(); }
  ~LockGuard();
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  HANDLE mutexHandle_ = nullptr;
  CRITICAL_SECTION* section_ = nullptr;
  SyncMutex* mutex_ = nullptr;
  SyncLock* lock_ = nullptr;
};

// Up to MAXIMUM_WAIT_OBJECTS handles for one wait.
class WaitSet {
 public:
  // False when the set is full.
  bool Add(HANDLE handle);
  DWORD Count() const { return count_; }
  DWORD Wait(BOOL all, DWORD milliseconds) { return WaitForMultipleObjects(count_, handles_, all, milliseconds); }

 private:
  HANDLE handles_[MAXIMUM_WAIT_OBJECTS] = {};
  DWORD count_ = 0;
};

#endif
