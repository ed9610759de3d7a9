// The message queue against a plain one: PostMessageA, GetMessageA and
// DispatchMessageA of one window against a deque behind a mutex and a
// condition variable whose records are dispatched through a function
// pointer, one message at a time on one thread.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "ratio_reporter.h"
#include "windows.h"

namespace {

const int kMessages = 1000000;

long g_handled = 0;

LRESULT CALLBACK counting_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER) {
    g_handled += (long)wp;
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

void BM_WindowQueue(benchmark::State& state) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = counting_proc;
  wc.lpszClassName = "KvBenchCounter";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "KvBenchCounter", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!h) state.SkipWithError("no window");
  MSG m;
  for (auto _ : state) {
    PostMessageA(h, WM_USER, 1, 0);
    GetMessageA(&m, nullptr, 0, 0);
    DispatchMessageA(&m);
  }
  DestroyWindow(h);
  UnregisterClassA("KvBenchCounter", nullptr);
  benchmark::DoNotOptimize(g_handled);
}
BENCHMARK(BM_WindowQueue)->Iterations(kMessages);

// The peer: what a queue of messages needs at the least.
struct Record {
  void (*handler)(long);
  long value;
};

void count(long v) { g_handled += v; }

struct PlainQueue {
  std::mutex mu;
  std::condition_variable ready;
  std::deque<Record> records;
  void post(Record r) {
    {
      std::lock_guard<std::mutex> l(mu);
      records.push_back(r);
    }
    ready.notify_one();
  }
  Record get() {
    std::unique_lock<std::mutex> l(mu);
    ready.wait(l, [this] { return !records.empty(); });
    Record r = records.front();
    records.pop_front();
    return r;
  }
};

void BM_MutexDeque(benchmark::State& state) {
  PlainQueue q;
  for (auto _ : state) {
    q.post(Record{count, 1});
    Record r = q.get();
    r.handler(r.value);
  }
  benchmark::DoNotOptimize(g_handled);
}
BENCHMARK(BM_MutexDeque)->Iterations(kMessages);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.print_ratio("BM_WindowQueue/iterations:1000000", "BM_MutexDeque/iterations:1000000");
  return 0;
}
