// Helpers of this module's tests.
#ifndef KV_SYNC_TESTING_H
#define KV_SYNC_TESTING_H
#include <functional>
#include <memory>

#include "windows.h"

using ThreadJob = std::function<DWORD()>;

inline DWORD WINAPI run_thread_job(LPVOID p) {
  std::unique_ptr<ThreadJob> job((ThreadJob*)p);  // freed also when the job calls ExitThread
  return (*job)();
}

// Starts fn in a thread made by CreateThread; its result is the exit code.
inline HANDLE start_thread(ThreadJob fn, DWORD flags = 0, DWORD* tid = nullptr) {
  return CreateThread(nullptr, 0, run_thread_job, new ThreadJob(std::move(fn)), flags, tid);
}

// Waits for a thread, closes its handle and answers its exit code.
inline DWORD join_thread(HANDLE h) {
  DWORD code = 0xDEAD;
  if (WaitForSingleObject(h, INFINITE) == WAIT_OBJECT_0) GetExitCodeThread(h, &code);
  CloseHandle(h);
  return code;
}

#endif
