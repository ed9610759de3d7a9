// A lock of one futex word: taking and releasing it without contention is
// one atomic operation; the waits are futex waits. Constant-initialised and
// trivially destroyed, so usable before and after every static object.
#pragma once

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

class FutexLock {
 public:
  void lock() {
    int free = 0;
    if (!word_.compare_exchange_strong(free, 1, std::memory_order_acquire)) wait();
  }
  void unlock() {
    if (word_.exchange(0, std::memory_order_release) == 2) wake();
  }

 private:
  // Marked as waited for; whoever releases it then wakes one waiter.
  [[gnu::noinline]] void wait() {
    while (word_.exchange(2, std::memory_order_acquire) != 0) futex(FUTEX_WAIT, 2);
  }
  [[gnu::noinline]] void wake() { futex(FUTEX_WAKE, 1); }
  long futex(int op, int value) {
    return syscall(SYS_futex, (int*)&word_, op | FUTEX_PRIVATE_FLAG, value, nullptr, nullptr, 0);
  }
  std::atomic<int> word_{0};  // 0 free, 1 held, 2 held and waited for
};
