// The Rowscriber bindings benchmark's library, called by its program's
// scripts (external functions, stdcall). kv_rb_syntax gives the control's
// source with its rows in memory; kv_rb_micros the process's CPU time.
// kv_rb_pcode takes the time of one run of the script's own loop.
// kv_rb_peers then runs the same loop over the same control three more
// ways, each several times: the compiled form of the script in a session
// with native binding (the session the control's window belongs to, its
// system class group bound to its native method tables, the calls made
// through the control class's runtime class), Lua 5.4 calling C functions
// that call rzGetItemDouble and rzSetItemDouble, and those two calls in a
// bare C++ loop. Every run's sum of the items it read is checked against a
// model of the column that follows every run's writes; the best times and
// their ratios to Lua's are printed.
//
// The loop, n times for i = 0 .. n - 1: row = i mod rows + 1; v = the item
// of column 1; the item set to v + 1 (a long); the sum grows by v.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "app_probe.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obinvoke.h"
#include "core/api/obloader.h"
#include "core/api/obthis.h"
#include "core/api/otvalue.h"
#include "kvrzentries.h"
#include "kvsysclass.h"
#include "libloaderapi.h"
#include "shell/api/fnactive.h"
#include "shell/api/fnctldata.h"
#include "windows.h"

namespace {

// The control's slots the compiled script calls: getitemnumber(long,
// integer) and setitem(long, integer, any).
constexpr uint16_t kGetItemNumberSlot = 266;
constexpr uint16_t kSetItemSlot = 334;
constexpr int16_t kColumn = 1;
// Each way runs its loop this many times; its best time counts.
constexpr int kRuns = 3;

using GetItemDouble = int32_t(KVAPI*)(HWND, int32_t, int16_t, double*, int16_t, int32_t);
using SetItemDouble = int32_t(KVAPI*)(HWND, int32_t, int16_t, const double*);

// What the column holds after every run so far, and the rows.
struct Model {
  std::vector<double> column;
  bool ok = true;
  // The sum a run of n steps reads, the column then as the run leaves it.
  double run(int32_t n) {
    double sum = 0;
    for (int32_t i = 0; i < n; ++i) {
      double& v = column[i % column.size()];
      sum += v;
      v += 1;
    }
    return sum;
  }
};
Model g_model;
double g_pcode_best = -1;
std::string g_syntax;

// One run's sum against the model's; a mismatch is reported and kept.
bool checked(const char* way, double sum, int32_t n) {
  const double want = g_model.run(n);
  if (sum == want) return true;
  printf("%-8s FAIL: the run read a sum of %.0f, not %.0f\n", way, sum, want);
  g_model.ok = false;
  return false;
}

// The engine's item functions, found in the engine library the session
// loaded for the control.
struct Items {
  GetItemDouble get = nullptr;
  SetItemDouble set = nullptr;
  HWND window = nullptr;
  bool find(HWND w) {
    HMODULE engine = GetModuleHandleA("kvrze70j.dll");
    if (!engine) return false;
    get = reinterpret_cast<GetItemDouble>(reinterpret_cast<void*>(GetProcAddress(engine, "rzGetItemDouble")));
    set = reinterpret_cast<SetItemDouble>(reinterpret_cast<void*>(GetProcAddress(engine, "rzSetItemDouble")));
    window = w;
    return get && set;
  }
};
Items g_items;

double bare_loop(int32_t n) {
  double sum = 0;
  const int32_t rows = static_cast<int32_t>(g_model.column.size());
  for (int32_t i = 0; i < n; ++i) {
    const int32_t row = i % rows + 1;
    double v = 0;
    g_items.get(g_items.window, row, kColumn, &v, 0, 0);
    const double next = v + 1;
    g_items.set(g_items.window, row, kColumn, &next);
    sum += v;
  }
  return sum;
}

int lua_get(lua_State* L) {
  double v = 0;
  g_items.get(g_items.window, static_cast<int32_t>(luaL_checkinteger(L, 1)), kColumn, &v, 0, 0);
  lua_pushnumber(L, v);
  return 1;
}

int lua_set(lua_State* L) {
  const double v = luaL_checknumber(L, 2);
  g_items.set(g_items.window, static_cast<int32_t>(luaL_checkinteger(L, 1)), kColumn, &v);
  return 0;
}

const char kLuaLoop[] =
    "function run(n, rows)\n"
    "  local s = 0\n"
    "  for i = 0, n - 1 do\n"
    "    local r = i % rows + 1\n"
    "    local v = get(r)\n"
    "    set(r, v + 1)\n"
    "    s = s + v\n"
    "  end\n"
    "  return s\n"
    "end\n";

// The Lua loop's sum, -1 when it did not run.
double lua_loop(lua_State* L, int32_t n) {
  lua_getglobal(L, "run");
  lua_pushinteger(L, n);
  lua_pushinteger(L, static_cast<lua_Integer>(g_model.column.size()));
  if (lua_pcall(L, 2, 1, 0) != LUA_OK) {
    printf("lua5.4   FAIL: %s\n", lua_tostring(L, -1));
    lua_pop(L, 1);
    return -1;
  }
  const double sum = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return sum;
}

// The compiled script's loop in a session with native binding: the calls
// go through the control class's native method table, as a compiled
// script's do.
struct Native {
  obThis* ctx = nullptr;
  OB_OBJECT* control = nullptr;
  OB_RUNTIME_CLASS* rc = nullptr;

  bool open(HWND window) {
    ctx = FN_WndRt(window);
    const FN_CTLDATA* rec = FN_CtlFromWnd(window);
    if (!ctx || !rec || !rec->object) return false;
    control = rec->object;
    ctx->native_binding = 1;
    if (ob_group_loaded(ctx, ctx->system_group, "_typedef.grp", "kvvm70j.dll", OB_LOAD_COMPLETE) != 1 ||
        ctx->rt_error_id)
      return false;
    rc = ob_get_runtime_class(ctx, ctx->system_group, KV_SYSCLASS_ROWSCRIBER);
    return rc != nullptr;
  }
  // The session runs p-code again once the loops are done.
  void close() {
    if (ctx) ctx->native_binding = 0;
  }
  // The loop's sum, -1 when a call failed.
  double loop(int32_t n) {
    double sum = 0;
    const int32_t rows = static_cast<int32_t>(g_model.column.size());
    for (int32_t i = 0; i < n; ++i) {
      const int32_t row = i % rows + 1;
      OT_DATA_NODE get_args[2] = {{static_cast<uint32_t>(row), 0x0900, OT_LONG},
                                  {static_cast<uint32_t>(kColumn), 0x0900, OT_INTEGER}};
      OT_DATA_NODE result{};
      if (ob_invoke_runtime_class(rc, ctx, control, kGetItemNumberSlot, 2, get_args, &result) != OB_S_OK ||
          result.type != OT_DOUBLE || (result.flags & OT_FLAG_NULL))
        return -1;
      double v = 0;
      memcpy(&v, ot_get_valptr(ctx, &result), sizeof v);
      OT_DATA_NODE set_args[3] = {{static_cast<uint32_t>(row), 0x0900, OT_LONG},
                                  {static_cast<uint32_t>(kColumn), 0x0900, OT_INTEGER},
                                  {static_cast<uint32_t>(static_cast<int32_t>(v) + 1), 0x0900, OT_LONG}};
      if (ob_invoke_runtime_class(rc, ctx, control, kSetItemSlot, 3, set_args, &result) != OB_S_OK) return -1;
      sum += v;
    }
    return sum;
  }
};

void report(const char* way, int32_t n, double best) {
  printf("%-8s %d getitemnumber and %d setitem calls: best of %d runs %.3f s (%.0f ns a pair)\n", way, n, n, kRuns,
         best, best / n * 1e9);
}

}  // namespace

// The source of a control with one number column and rows rows, item r
// holding r.
KV_PROBE_EXPORT const char* kv_rb_syntax(int32_t rows) {
  g_model.column.clear();
  g_syntax =
      "release 7;\nrowscriber(units=1 processing=0)\nheader(height=0)\nsummary(height=0)\nfooter(height=0)\n"
      "detail(height=20)\ntable(column=(type=number name=v dbname=\"v\")\n retrieve=\"SELECT v FROM t\")\ndata(";
  for (int32_t r = 1; r <= rows; ++r) {
    g_syntax += (r > 1 ? ", " : "") + std::to_string(r);
    g_model.column.push_back(r);
  }
  g_syntax += ")\ncolumn(band=detail id=1 name=v x=\"0\" y=\"0\" height=\"20\" width=\"80\")\n";
  return g_syntax.c_str();
}

KV_PROBE_EXPORT int32_t kv_rb_micros() { return probe_micros(); }

// One run of the script's loop: its time in microseconds and its sum.
KV_PROBE_EXPORT int32_t kv_rb_pcode(int32_t micros, double sum, int32_t n) {
  if (!checked("p-code", sum, n)) return 1;
  const double seconds = micros * 1e-6;
  if (g_pcode_best < 0 || seconds < g_pcode_best) g_pcode_best = seconds;
  return 0;
}

// The other ways over the control's window; 0 when every run read what the
// model says, 1 otherwise.
KV_PROBE_EXPORT int32_t kv_rb_peers(uint32_t window_word, int32_t n) {
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(window_word));
  if (g_pcode_best < 0 || !g_model.ok) {
    printf("FAIL: no p-code run to compare with\n");
    return 1;
  }
  if (!g_items.find(window)) {
    printf("FAIL: the engine's item functions are not loaded\n");
    return 1;
  }
  report("p-code", n, g_pcode_best);

  double best[3] = {-1, -1, -1};  // native binding, Lua, bare C++
  Native native;
  if (!native.open(window)) {
    printf("native   FAIL: the session's system class group cannot be bound natively\n");
    native.close();
    return 1;
  }
  for (int r = 0; r < kRuns; ++r) {
    const double start = probe_cpu_seconds();
    const double sum = native.loop(n);
    const double seconds = probe_cpu_seconds() - start;
    if (sum < 0) {
      printf("native   FAIL: a call through the native table failed (runtime error %d)\n", +native.ctx->rt_error_id);
      native.close();
      return 1;
    }
    if (!checked("native", sum, n)) break;
    if (best[0] < 0 || seconds < best[0]) best[0] = seconds;
  }
  native.close();

  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_register(L, "get", lua_get);
  lua_register(L, "set", lua_set);
  if (luaL_dostring(L, kLuaLoop) != LUA_OK) {
    printf("lua5.4   FAIL: %s\n", lua_tostring(L, -1));
    lua_close(L);
    return 1;
  }
  for (int r = 0; r < kRuns; ++r) {
    const double start = probe_cpu_seconds();
    const double sum = lua_loop(L, n);
    const double seconds = probe_cpu_seconds() - start;
    if (!checked("lua5.4", sum, n)) break;
    if (best[1] < 0 || seconds < best[1]) best[1] = seconds;
  }
  lua_close(L);

  for (int r = 0; r < kRuns; ++r) {
    const double start = probe_cpu_seconds();
    const double sum = bare_loop(n);
    const double seconds = probe_cpu_seconds() - start;
    if (!checked("C++", sum, n)) break;
    if (best[2] < 0 || seconds < best[2]) best[2] = seconds;
  }
  if (!g_model.ok) return 1;
  report("native", n, best[0]);
  report("lua5.4", n, best[1]);
  report("C++", n, best[2]);
  printf("ratio p-code / lua5.4 = %.3f (goal <= 2)\n", g_pcode_best / best[1]);
  printf("ratio native / lua5.4 = %.3f (goal <= 2)\n", best[0] / best[1]);
  printf("ratio lua5.4 / C++    = %.3f (the bare loop beside)\n", best[1] / best[2]);
  return 0;
}
