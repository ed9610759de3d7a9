// Posted events against posted window messages: 100 000 PostEvent calls on
// a button whose clicked script counts, the session's request queue served
// after every 1000 of them until each posted event ran, against 100 000
// PostMessageA calls to a bare window, dispatched to its procedure after
// every 1000 (a thread's message queue holds 10 000), which calls a Lua 5.4
// function through lua_pcall for each.
// The goal is at most 2 times the peer per post: medians of interleaved
// rounds are 1.67 at a load of ~8 and 1.66 at ~35, 1.48-1.59 at ~75 (3047
// machine instructions a post against the peer's ~1450). Of a post's cost, the
// host's call of postevent through the invoke road is ~690 around the
// function, the queue's filing and serving ~500, the event name's look-up
// (kept answers, compared as the name is given) ~200; posts to one object
// in a row share one hold on it.
#include <benchmark/benchmark.h>

#include "shell/api/fnrtctx.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obreqqueue.h"
#include "core/api/obsession.h"
#include "core/api/otdllcall.h"
#include "lua_peer.h"
#include "ratio_reporter.h"
#include "window_session.h"
#include "windows.h"

namespace {

constexpr int kPosts = 100000, kBatch = 1000;
// The root class's postevent with an event name.
constexpr uint32_t kPostByName = 3;
constexpr UINT kPing = WM_USER + 1;

const char* const kGroup =
    "class cb_go : commandbutton\n  field long il_clicks\n"
    "  event long clicked()\n"
    "    push_this\n    push_const_ref member cb_go.il_clicks\n    dot_lv 1\n"
    "    push_this\n    push_const_ref member cb_go.il_clicks\n    dot 0\n"
    "    push_const_long 1\n    add_long\n    assign_long 2\n"
    "    push_const_long 0\n    return 1, 0\n  end\nendclass\n";

struct Runtime {
  WindowSession session;
  obThis* C = nullptr;
  OB_OBJECT* button = nullptr;
  uint32_t held = 0;

  bool open() {
    if (!session.open("post", kGroup)) return false;
    C = session.C;
    if (ob_create_request_queue(C) != 0) return false;
    if (ot_add_loaded_dll(C, GetModuleHandleA(nullptr), "kvvm70j.dll") != 1) return false;
    button = ob_create_obinst(C, session.cls("cb_go"));
    if (!button) return false;
    // Held, so that the collection after each posted event keeps it.
    held = (uint32_t)(uintptr_t)button;
    ob_insert_instance_ref(C, button, &held);
    return true;
  }
  int32_t clicks() { return ob_get_long_field(C, button, ob_get_first_user_field(C, button)); }
  bool post() {
    char name[] = "clicked";
    OT_DATA_NODE arg{(uint32_t)(uintptr_t)name, 0x0D00, OT_STRING}, result{};
    return ob_invoke_static(button, nullptr, kPostByName, 1, &arg, &result) == OB_S_OK && result.value == 1;
  }
  void serve() {
    auto* queue = C->request_queue;
    for (int more = 0; queue->HasPending(OB_QUEUE_LOCAL);) ob_execute_single_message(C, 1, 0, &more);
  }
  ~Runtime() {
    if (held) ob_clear_instance_ref(C, &held);
    if (C) ob_release_request_queue(C);
  }
};
Runtime* g_runtime = nullptr;

void BM_PostEvent(benchmark::State& state) {
  if (!g_runtime) {
    state.SkipWithError("no session with a scripted button");
    return;
  }
  for (auto _ : state) {
    const int32_t before = g_runtime->clicks();
    for (int i = 0; i < kPosts; i += kBatch) {
      for (int k = 0; k < kBatch; ++k)
        if (!g_runtime->post()) {
          state.SkipWithError("an event was not posted");
          return;
        }
      g_runtime->serve();
    }
    if (g_runtime->clicks() - before != kPosts) {
      state.SkipWithError("the script did not run for every posted event");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kPosts);
}
BENCHMARK(BM_PostEvent)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LuaPostMessage(benchmark::State& state) {
  if (!LuaPeer::open()) {
    state.SkipWithError("the Lua function did not load");
    return;
  }
  HWND host = LuaPeer::window("KvBenchLuaPost", kPing);
  for (auto _ : state) {
    for (int i = 0; i < kPosts; i += kBatch) {
      for (int k = 0; k < kBatch; ++k) PostMessageA(host, kPing, 0, 0);
      for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
    }
  }
  if (LuaPeer::clicks() != (long long)state.iterations() * kPosts)
    state.SkipWithError("the Lua function did not run for every message");
  DestroyWindow(host);
  LuaPeer::close();
  state.SetItemsProcessed(state.iterations() * kPosts);
}
BENCHMARK(BM_LuaPostMessage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Runtime runtime;
  if (runtime.open()) g_runtime = &runtime;
  return run_with_ratio("BM_PostEvent/iterations:5", "BM_LuaPostMessage/iterations:5");
}
