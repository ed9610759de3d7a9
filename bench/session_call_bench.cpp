// A synchronous call between two sessions against a ping-pong of two
// threads over a pthread condition variable, in the same run. The call reads
// a long field of an instance that a second session exports; that session
// serves its request queue on a thread of its own, so every call is a
// request handed over, executed there, and a reply waited for. The ratio
// (ours / ping-pong, below 1 means ours is faster) is printed at the end.
#include <benchmark/benchmark.h>
#include <pthread.h>

#include <thread>

#include "bench_session.h"
#include "core/api/obcall.h"
#include "core/api/obfield.h"
#include "core/api/oblocalsession.h"
#include "core/api/obref.h"
#include "core/api/obsession.h"
#include "ratio_reporter.h"

namespace {

constexpr int kRoundTrips = 20000;
constexpr int32_t kFieldValue = 4711;

struct Sessions {
  BenchSession serving;      // session B, on its own thread
  KVSTG_POOL* pool = nullptr; // session A, the caller, on the benchmark's thread
  obThis* caller = nullptr;
  OB_OBJECT* target = nullptr;
  uint32_t holder = 0;
  OB_INSTANCE_HANDLE* handle = nullptr;
  uint16_t field = 0;
  bool active = false;

  bool open() {
    if (!serving.open()) return false;
    target = ob_create_obinst(serving.ctx, serving.cls);
    if (!target) return false;
    holder = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(target));
    ob_insert_instance_ref(serving.ctx, target, &holder);
    field = static_cast<uint16_t>(ob_get_first_user_field(serving.ctx, target));
    if (ob_set_long_field(serving.ctx, target, field, kFieldValue) != 0) return false;
    if (ob_get_local_session(serving.ctx)->GetInstanceHandle(target, &handle, OB_HANDLE_KIND_PLAIN) != 0) return false;
    pool = kvstg_begin(0);
    caller = ob_mgr_init_ex(nullptr, pool, nullptr);
    if (!caller || ob_activate_session(serving.ctx) != 0) return false;
    active = true;
    return true;
  }
  // Reads the field through the serving session; its value, or -1.
  int32_t read_field() {
    OT_DATA_NODE result{};
    if (ob_call_session(caller, ob_get_local_session(serving.ctx), OB_CALL_KIND_GET_FIELD, handle->GetNumber(), 0,
                        nullptr, field, 0, nullptr, 1, &result) != 0)
      return -1;
    return static_cast<int32_t>(result.value);
  }
  ~Sessions() {
    if (active) ob_deactivate_session(serving.ctx, 0);
    if (handle) handle->Release();
    if (holder) ob_clear_instance_ref(serving.ctx, &holder);
    if (caller) ob_mgr_terminate(caller);
    if (pool) kvstg_end(pool);
  }
};

Sessions* g_sessions = nullptr;

void BM_SessionCall(benchmark::State& state) {
  for (auto _ : state) {
    if (g_sessions->read_field() != kFieldValue) {
      state.SkipWithError("the call did not reach the field");
      break;
    }
  }
}
BENCHMARK(BM_SessionCall)->Iterations(kRoundTrips)->UseRealTime();

// Two threads handing a turn back and forth under one mutex.
struct PingPong {
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t turn = PTHREAD_COND_INITIALIZER;
  int state = 0;  // 0 idle, 1 request, 2 reply, 3 end

  void serve() {
    pthread_mutex_lock(&lock);
    for (;;) {
      while (state != 1 && state != 3) pthread_cond_wait(&turn, &lock);
      if (state == 3) break;
      state = 2;
      pthread_cond_broadcast(&turn);
    }
    pthread_mutex_unlock(&lock);
  }
  void call() {
    pthread_mutex_lock(&lock);
    state = 1;
    pthread_cond_broadcast(&turn);
    while (state != 2) pthread_cond_wait(&turn, &lock);
    state = 0;
    pthread_mutex_unlock(&lock);
  }
  void end() {
    pthread_mutex_lock(&lock);
    state = 3;
    pthread_cond_broadcast(&turn);
    pthread_mutex_unlock(&lock);
  }
};

void BM_CondVarPingPong(benchmark::State& state) {
  PingPong pp;
  std::thread server([&] { pp.serve(); });
  for (auto _ : state) pp.call();
  pp.end();
  server.join();
}
BENCHMARK(BM_CondVarPingPong)->Iterations(kRoundTrips)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  Sessions sessions;
  if (!sessions.open()) {
    fprintf(stderr, "session_call_bench: the sessions could not be set up\n");
    return 1;
  }
  if (sessions.read_field() != kFieldValue) {
    fprintf(stderr, "session_call_bench: the call does not reach the field\n");
    return 1;
  }
  g_sessions = &sessions;
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string it = "/iterations:" + std::to_string(kRoundTrips) + "/real_time";
  reporter.print_ratio("BM_SessionCall" + it, "BM_CondVarPingPong" + it);
  g_sessions = nullptr;
  return 0;
}
