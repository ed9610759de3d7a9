// Assignments of a button's x against the moves they make: a script whose
// loop assigns x 100 000 times (40 and 80 units by turns, each a move of
// the button's window), against 100 000 MoveWindow calls from C++ on a
// plain button of the same size. Each assignment ends with the button
// repainted with erase, which the moves from C++ never ask for: under
// callgrind that repaint is about two thirds of an assignment's
// instructions.
#include <benchmark/benchmark.h>

#include "shell/api/fnactive.h"
#include "core/api/fnsysevt.h"
#include "shell/api/fnwindow.h"
#include "core/api/obevent.h"
#include "core/api/obfield.h"
#include "ratio_reporter.h"
#include "window_session.h"
#include "windows.h"

namespace {

constexpr int kMoves = 100000;

// The loop runs kMoves / 2 times with two assignments each.
const char* const kGroup =
    "class cb_move : commandbutton\n"
    "  init width = 400\n"
    "  init height = 100\n"
    "  event long clicked()\n"
    "    local long ll_i\n"
    "    push_local_var_lv ll_i\n    push_const_long 1\n    assign_long 0\n"
    "  top:\n"
    "    push_local_var ll_i\n    push_const_long 50000\n    le_long\n    jumpfalse done\n"
    "    push_this\n    push_const_ref member cb_move.x\n    dot_lv 2\n    push_const_int 40\n    assign_int 2\n"
    "    push_this\n    push_const_ref member cb_move.x\n    dot_lv 2\n    push_const_int 80\n    assign_int 2\n"
    "    push_local_var_lv ll_i\n    incr_long 0, 0\n    jump top\n"
    "  done:\n"
    "    push_const_long 0\n    return 1, 0\n  end\nendclass\n"
    "class w_move : window\n  init width = 2400\n  init height = 1600\n  control cb_move\nendclass\n";

struct Runtime {
  WindowSession session;
  OB_OBJECT* button = nullptr;
  HWND host = nullptr;

  bool open() {
    if (!session.open("attrs", kGroup)) return false;
    obThis* C = session.C;
    session.rt->active = 1;
    if (ob_modify_event(C, session.cls("cb_move"), "clicked", "kvm_bnclicked") != 1) return false;
    OB_OBJECT* w = ob_create_obinst(C, session.cls("w_move"));
    if (!w || FN_WndOpen(C, w, nullptr) != 1) return false;
    host = FN_CtlFromObj(C, w)->window;
    uint32_t count = 0;
    OB_NARRAY* controls = ob_get_array_field(C, w, FNF_WINDOW_CONTROL, &count);
    if (count != 1) return false;
    button = (OB_OBJECT*)(uintptr_t)ob_array_item(C, controls, 1)->value;
    return FN_CtlFromObj(C, button) != nullptr;
  }
  // Where the button's window stands, in its window's client coordinates.
  LONG left() const {
    RECT r;
    HWND b = FN_CtlFromObj(session.C, button)->window;
    GetWindowRect(b, &r);
    MapWindowPoints(nullptr, host, (POINT*)&r, 1);
    return r.left;
  }
  ~Runtime() {
    if (IsWindow(host)) DestroyWindow(host);
  }
};
Runtime* g_runtime = nullptr;

void BM_ScriptAssignsX(benchmark::State& state) {
  if (!g_runtime) {
    state.SkipWithError("no session with a scripted button");
    return;
  }
  const uint32_t clicked = (uint32_t)FN_SysEvtSrch("kvm_bnclicked");
  for (auto _ : state) {
    if (FN_EvtFireToken(g_runtime->session.C, g_runtime->button, 0, 0, clicked) != FN_EVT_RAN ||
        g_runtime->left() != 20) {
      state.SkipWithError("the script did not move the button");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_ScriptAssignsX)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MoveWindow(benchmark::State& state) {
  HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr, nullptr,
                              nullptr);
  HWND button = CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 100, 24, host, nullptr,
                                nullptr, nullptr);
  for (auto _ : state) {
    for (int i = 0; i < kMoves; i += 2) {
      MoveWindow(button, 10, 0, 100, 24, TRUE);
      MoveWindow(button, 20, 0, 100, 24, TRUE);
    }
  }
  DestroyWindow(host);
  state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_MoveWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Runtime runtime;
  if (runtime.open()) g_runtime = &runtime;
  return run_with_ratio("BM_ScriptAssignsX/iterations:5", "BM_MoveWindow/iterations:5");
}
