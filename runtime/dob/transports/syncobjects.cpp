// The kernel-object wrappers keep the error of their creation so that a
// caller can tell a new named object from one that existed.
#include "syncobjects.h"

void SyncObject::Created(HANDLE handle, const char* name) {
  handle_ = handle;
  if (handle == nullptr) {
    lastError_ = ::GetLastError();
  } else {
    lastError_ = name ? ::GetLastError() : 0;
  }
}

void SyncObject::Opened(HANDLE handle) {
  handle_ = handle;
  lastError_ = handle ? 0 : ::GetLastError();
}

SyncEvent::SyncEvent(BOOL manualReset, BOOL initiallySignalled, const char* name, LPSECURITY_ATTRIBUTES security) {
  SetLastError(0);
  Created(CreateEventA(security, manualReset, initiallySignalled, name), name);
}

SyncEvent::SyncEvent(const char* name, BOOL inherit, DWORD access) { Opened(OpenEventA(access, inherit, name)); }

SyncSemaphore::SyncSemaphore(LONG initialCount, LONG maximumCount, const char* name,
                             LPSECURITY_ATTRIBUTES security) {
  SetLastError(0);
  Created(CreateSemaphoreA(security, initialCount, maximumCount, name), name);
}

SyncSemaphore::SyncSemaphore(const char* name, BOOL inherit, DWORD access) {
  Opened(OpenSemaphoreA(access, inherit, name));
}

SyncMutex::SyncMutex(BOOL initiallyOwned, const char* name, LPSECURITY_ATTRIBUTES security) {
  SetLastError(0);
  Created(CreateMutexA(security, initiallyOwned, name), name);
}

SyncMutex::SyncMutex(const char* name, BOOL inherit, DWORD access) { Opened(OpenMutexA(access, inherit, name)); }

WorkerThread::WorkerThread(Runnable* runnable, DWORD creationFlags, LPSECURITY_ATTRIBUTES security,
                           SIZE_T stackSize)
    : runnable_(runnable) {
  handle_ = CreateThread(security, stackSize, Start, this, creationFlags, &threadId_);
  lastError_ = handle_ ? 0 : ::GetLastError();
}

DWORD WINAPI WorkerThread::Start(LPVOID self) { return static_cast<WorkerThread*>(self)->runnable_->Run(); }

LockGuard::~LockGuard() {
  if (mutexHandle_) ReleaseMutex(mutexHandle_);
  if (mutex_) mutex_->Release();
  if (section_) LeaveCriticalSection(section_);
  if (lock_) lock_->Leave();
}

bool WaitSet::Add(HANDLE handle) {
  if (count_ >= MAXIMUM_WAIT_OBJECTS) return false;
  handles_[count_++] = handle;
  return true;
}
