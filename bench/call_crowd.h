// Clients of one kind, each opened and called on a thread of its own (a
// client session belongs to its thread). A round: every client makes
// kRoundCalls calls at once; the round ends when the last is answered.
// A client kind has open(port) -> bool, call(n) -> n + 1 when answered (else
// anything else) and close(). Standard C++ only: the 64-bit peers of the
// call benchmark run their clients in the same crowd.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

constexpr int kRoundCalls = 20;

template <typename C>
class Crowd {
 public:
  Crowd(int count, const std::string& port) {
    for (int i = 0; i < count; i++) threads_.emplace_back([this, port] { work(port); });
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return ready_ == static_cast<int>(threads_.size()); });
  }
  ~Crowd() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  // Whether every client opened and answered every call so far.
  bool ok() const { return ok_; }
  void round() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_ = 0;
    round_++;
    changed_.notify_all();
    changed_.wait(lock, [&] { return done_ == static_cast<int>(threads_.size()); });
  }

 private:
  void work(const std::string& port) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The clients are opened one at a time.
    C client;
    bool ok = client.open(port) && client.call(30) == 31;
    ok_ = ok_ && ok;
    ready_++;
    changed_.notify_all();
    for (int seen = 0;;) {
      changed_.wait(lock, [&] { return stop_ || round_ != seen; });
      if (stop_) break;
      seen = round_;
      lock.unlock();
      for (int i = 0; ok && i < kRoundCalls; i++) ok = client.call(i) == i + 1;
      lock.lock();
      ok_ = ok_ && ok;
      done_++;
      changed_.notify_all();
    }
    lock.unlock();
    client.close();
  }
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int ready_ = 0, done_ = 0, round_ = 0;
  bool stop_ = false;
  bool ok_ = true;
};
