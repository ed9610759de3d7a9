// The session thread of an accepted link in the transport's tests: waits
// through the link's idle reader until told to stop, counting its waits,
// their returns and the window messages it found after them. Held, it
// stays away from its wait (busy) until let go.
#ifndef KV_DOB_TRANSPORTS_IDLE_SESSION_THREAD_H
#define KV_DOB_TRANSPORTS_IDLE_SESSION_THREAD_H

#include <winuser.h>

#include <atomic>
#include <thread>

#include "dob/api/smi.h"

namespace transporttest {

class IdleSessionThread {
 public:
  // The window message counted in messages().
  static constexpr UINT kCounted = WM_USER + 3;

  explicit IdleSessionThread(SMI_IDLE_READER* reader) : reader_(reader) {
    thread_ = std::thread([this] {
      MSG m;
      PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
      tid_ = GetCurrentThreadId();
      while (!stop_) {
        if (hold_) {
          away_ = true;
          WaitForSingleObject(gate_, INFINITE);
          away_ = false;
          continue;
        }
        ++waits_;
        if (reader_->WaitIdle(work_) == WAIT_FAILED) {
          failed_ = true;
          break;
        }
        ++returns_;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
          if (m.message == kCounted) ++messages_;
        }
      }
    });
    while (!tid_) std::this_thread::yield();
  }
  ~IdleSessionThread() { Stop(); }
  IdleSessionThread(const IdleSessionThread&) = delete;
  IdleSessionThread& operator=(const IdleSessionThread&) = delete;
  void Stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    SetEvent(gate_);
    SetEvent(work_);
    thread_.join();
    CloseHandle(work_);
    CloseHandle(gate_);
  }
  // Work for the thread ends its wait; held, it stays busy.
  void Hold() {
    ResetEvent(gate_);
    hold_ = true;
    SetEvent(work_);
    while (!away_) std::this_thread::yield();
  }
  void LetGo() {
    hold_ = false;
    SetEvent(gate_);
  }
  DWORD tid() const { return tid_; }
  HANDLE work() const { return work_; }
  // The waits begun and returned so far.
  int waits() const { return waits_; }
  int returns() const { return returns_; }
  int messages() const { return messages_; }
  bool failed() const { return failed_; }

 private:
  SMI_IDLE_READER* reader_;
  HANDLE work_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE gate_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread thread_;
  std::atomic<DWORD> tid_{0};
  std::atomic<bool> stop_{false}, hold_{false}, away_{false}, failed_{false};
  std::atomic<int> waits_{0}, returns_{0}, messages_{0};
};

}  // namespace transporttest

#endif
