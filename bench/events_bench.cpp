// A button's clicked event against a Lua function: 100 000 BN_CLICKED
// commands sent to the window of a button whose clicked script counts them
// (the window's procedure maps the command to the button's object and runs
// its event routine), against the same commands sent to a bare window
// procedure that calls a Lua 5.4 function through lua_pcall.
// The goal is at most 1.5 times the peer per click: medians of interleaved
// rounds are 1.45 and 1.47 at loads of ~90 and ~75 (1.61 and 1.60 for the
// code before in the same rounds); 1411 machine instructions a click
// against the peer's 917 (1555 before), a margin that a slower road would
// use up. The window layer's own road of a click (~510): the command road
// (~300: the control's and the window's records kept by the thread with
// the platform's count of property changes ~20 each, the command's event
// and role ~40, the object held by a packet ~20, the window's own command
// event from the slot the firing's room keeps ~25, the collection's check
// at the end ~22), the firing (~170: the event's slot from the room ~20,
// the message object's four fields with the bits the room keeps ~25, the
// event window kept and checked again ~45). The rest is the host call's
// opening, lazy run and closing in ob_invoke_kept_route (~390) and the
// clicked script's run in the loop with its field store (~380), which the
// loop's calls and field stores share. The firing taken in line into the
// command road saved nothing (1659 -> 1661) and was left out.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "shell/api/fnactive.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "shell/api/libhooks.h"
#include "core/api/obevent.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "pasm.h"
#include "lua_peer.h"
#include "ratio_reporter.h"
#include "window_session.h"
#include "foundation/api/rtentry.h"
#include "core/api/rtvmstate.h"
#include "shdbg.h"
#include "windows.h"
#include "winbtn.h"

namespace {

constexpr int kClicks = 100000;
constexpr int kButtonId = 1000;

const char* const kGroup =
    "class w_host : window\nendclass\n"
    "class cb_go : commandbutton\n  field long il_clicks\n"
    "  event long clicked()\n"
    "    push_this\n    push_const_ref member cb_go.il_clicks\n    dot_lv 1\n"
    "    push_this\n    push_const_ref member cb_go.il_clicks\n    dot 0\n"
    "    push_const_long 1\n    add_long\n    assign_long 2\n"
    "    push_const_long 0\n    return 1, 0\n  end\nendclass\n";

// A session with its window layer over the runtime library's system type
// group, an open window and a button on it whose clicked script counts.
struct Runtime {
  WindowSession session;
  obThis* C = nullptr;
  KVSTG_POOL* pool = nullptr;
  OB_OBJECT* button_object = nullptr;
  HWND host = nullptr, button = nullptr;

  bool open() {
    if (!session.open("events", kGroup)) return false;
    C = session.C;
    pool = session.pool;
    const obtest::Assembly& a = session.assembly;
    const OB_CLASS_HNDL host_class = OB_HNDL(a.group_id, a.classes.at("w_host"));
    const OB_CLASS_HNDL button_class = OB_HNDL(a.group_id, a.classes.at("cb_go"));
    if (ob_modify_event(C, button_class, "clicked", "kvm_bnclicked") != 1) return false;
    OB_OBJECT* host_object = ob_create_obinst(C, host_class);
    if (FN_WndOpen(C, host_object, nullptr) != 1) return false;
    host = FN_CtlFromObj(C, host_object)->window;
    // The button as control creation makes it: a record tied to its window
    // and the button procedure in place of the class's.
    button_object = ob_create_obinst(C, button_class);
    button = CreateWindowExA(0, "button", "Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, host,
                             (HMENU)(uintptr_t)kButtonId, nullptr, nullptr);
    auto* rec = (FN_CTLDATA*)kvstg_alc(pool, sizeof(FN_CTLDATA), nullptr);
    if (!button || !rec) return false;
    memset(rec, 0, sizeof *rec);
    rec->class_id = KV_SYSCLASS_COMMANDBUTTON;
    rec->object = button_object;
    rec->window = button;
    rec->owns_object = 1;
    FN_CtlActivate(C, rec, host);
    FN_CtlProcSlotSet(FN_PROC_BUTTON, (WNDPROC)(uintptr_t)SetWindowLongA(
                                          button, GWL_WNDPROC, (LONG)(uintptr_t)FN_CommandButtonWnd));
    return true;
  }
  int32_t clicks() { return ob_get_long_field(C, button_object, ob_get_first_user_field(C, button_object)); }
  ~Runtime() {
    if (IsWindow(host)) DestroyWindow(host);
  }
};
Runtime* g_runtime = nullptr;

void BM_ClickedScript(benchmark::State& state) {
  if (!g_runtime) {
    state.SkipWithError("no session with a scripted button");
    return;
  }
  const WPARAM clicked = MAKEWPARAM(kButtonId, BN_CLICKED);
  for (auto _ : state) {
    const int32_t before = g_runtime->clicks();
    for (int i = 0; i < kClicks; ++i) SendMessageA(g_runtime->host, WM_COMMAND, clicked, (LPARAM)g_runtime->button);
    if (g_runtime->clicks() - before != kClicks) {
      state.SkipWithError("the script did not count every click");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kClicks);
}
BENCHMARK(BM_ClickedScript)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LuaFunction(benchmark::State& state) {
  if (!LuaPeer::open()) {
    state.SkipWithError("the Lua function did not load");
    return;
  }
  HWND host = LuaPeer::window("KvBenchLuaHost", WM_COMMAND, BN_CLICKED);
  HWND button = CreateWindowExA(0, "button", "Go", WS_CHILD | BS_PUSHBUTTON, 0, 0, 10, 10, host,
                                (HMENU)(uintptr_t)kButtonId, nullptr, nullptr);
  const WPARAM clicked = MAKEWPARAM(kButtonId, BN_CLICKED);
  for (auto _ : state) {
    for (int i = 0; i < kClicks; ++i) SendMessageA(host, WM_COMMAND, clicked, (LPARAM)button);
  }
  if (LuaPeer::clicks() != (long long)state.iterations() * kClicks)
    state.SkipWithError("the Lua function did not count every click");
  DestroyWindow(host);
  LuaPeer::close();
  state.SetItemsProcessed(state.iterations() * kClicks);
}
BENCHMARK(BM_LuaFunction)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Runtime runtime;
  if (runtime.open()) g_runtime = &runtime;
  return run_with_ratio("BM_ClickedScript/iterations:5", "BM_LuaFunction/iterations:5");
}
