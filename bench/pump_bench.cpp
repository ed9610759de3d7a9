// The window layer's message loop against a bare one: batches of posted
// messages that no script handles, each batch ended by WM_QUIT, taken by
// FN_AppMessageLoop (the object manager's dispatch loop pumping one message
// at a time through the translation chain) into a window of the runtime's
// class, whose procedure is FN_WindowWnd, against a PeekMessageA /
// DispatchMessageA loop over a window with a plain procedure.
#include <benchmark/benchmark.h>

#include "bench_session.h"
#include "shell/api/fnmsgloop.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/libhooks.h"
#include "ratio_reporter.h"
#include "windows.h"

namespace {

const int kBatch = 1000;
// A message of the application's range that no script maps.
const UINT kUnhandled = WM_USER + 100;

long g_plain = 0;

LRESULT CALLBACK plain_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kUnhandled) ++g_plain;
  return DefWindowProcA(h, msg, wp, lp);
}

void post_batch(HWND window) {
  for (int i = 0; i < kBatch; ++i) PostMessageA(window, kUnhandled, (WPARAM)i, 0);
  PostQuitMessage(0);
}

// A loop that ended before its batch did measures nothing.
bool queue_empty(benchmark::State& state) {
  MSG m;
  if (!PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) return true;
  state.SkipWithError("the loop ended with messages left");
  return false;
}

// The session with its window layer, made once for every run: the layer's
// library attach happens once a process.
struct Runtime {
  BenchSession session;
  HWND window = nullptr;
  bool open() {
    if (!session.open() || !FN_LibAttach(GetModuleHandleA(nullptr)) || !FN_Init(session.ctx, session.pool, nullptr, 1))
      return false;
    window = CreateWindowExA(0, "FNWND370", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    return window != nullptr;
  }
  ~Runtime() {
    if (window) DestroyWindow(window);
    if (session.ctx) FN_Uninit(session.ctx);
  }
};
Runtime* g_runtime = nullptr;

void BM_RuntimeLoop(benchmark::State& state) {
  if (!g_runtime) {
    state.SkipWithError("no session with a window of the runtime's class");
    return;
  }
  for (auto _ : state) {
    post_batch(g_runtime->window);
    FN_AppMessageLoop(g_runtime->session.ctx);
    if (!queue_empty(state)) break;
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_RuntimeLoop)->Iterations(2000);

void BM_BareLoop(benchmark::State& state) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = plain_proc;
  wc.lpszClassName = "KvBenchPlain";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "KvBenchPlain", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!window) state.SkipWithError("no window");
  MSG m;
  for (auto _ : state) {
    post_batch(window);
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) && m.message != WM_QUIT) DispatchMessageA(&m);
    if (!queue_empty(state)) break;
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  DestroyWindow(window);
  UnregisterClassA("KvBenchPlain", nullptr);
  benchmark::DoNotOptimize(g_plain);
}
BENCHMARK(BM_BareLoop)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Runtime runtime;
  if (runtime.open()) g_runtime = &runtime;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  g_runtime = nullptr;
  reporter.print_ratio("BM_RuntimeLoop/iterations:2000", "BM_BareLoop/iterations:2000");
  return 0;
}
