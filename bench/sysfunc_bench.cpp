// Global functions called from p-code loops against Lua 5.4 and CPython 3
// in the same run: (a) Mid, Pos and Replace on a 100-byte text (Lua
// string.sub, string.find without patterns, sub .. sub; Python slices and
// find), (b) String of a double with "#,##0.00" and of a datetime with
// "yyyy/mm/dd hh:mm:ss" (Python format(d, ",.2f") and strftime). Each loop
// is a routine assembled from p-code text, run through the host interface
// in a session over the delivered system type group; its calls go through
// the slots of systemfunctions to the handlers. Every side hands back the
// texts of its last iteration and a sum over all of them; a ratio is
// printed only when they equal ours byte for byte.
//
//   sysfunc_bench [repetitions]     best of the repetitions (default 3)
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>

#include "core/api/obinst.h"
#include "core/api/otvalue.h"
#include "pasm.h"
#include "peer_script.h"
#include "foundation/api/rtentry.h"
#include "core/api/rtexec.h"
#include "system_session.h"

namespace {

// The text the string functions work on: 100 bytes, "xyz" twice.
const char* const kText =
    "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJxyzKLMNOPQRSTUVWXYZ"
    "abcdefghijklmnopqrstuvwxyz01xyz56";

struct Program {
  const char* name;
  const char* routine;
  const char* locals;  // beside ll_i
  const char* init;    // p-code before the loop
  const char* body;    // p-code of one iteration
  const char* result;  // p-code pushing the string result
  int iterations;
  const char* lua;  // a function run(n) returning the same text, or null
  const char* py;   // the same in Python
  const char* goal;
};

// k = mod(i, 50) + 1, j = mod(i, 30) + 1, q = mod(i, 60) + 1:
// m = Mid(s, k, 20); p = p + Pos(s, "xyz", j); r = Replace(s, q, 5, "ABCDE").
// Result: m + "|" + r + "|" + String(p).
const Program kPrograms[] = {
    {"mid_pos_replace", "of_pieces", "local string ls_s\n    local string ls_m\n    local string ls_r\n    local long ll_p",
     R"(
    push_local_var_lv ls_s
    push_const_string "TEXT"
    copy_const_string 1
    assign_string 0
    push_local_var_lv ll_p
    push_const_long 0
    assign_long 0
)",
     R"(
    push_local_var_lv ls_m
    push_local_var ls_s
    copy_lvalue_string 1
    push_local_var ll_i
    push_const_long 50
    mod_long
    push_const_long 1
    add_long
    push_const_long 20
    push_func_class systemfunctions
    class_call 130, 3, 0
    pop_n_times 3
    assign_string 0
    push_local_var_lv ll_p
    push_local_var ll_p
    push_local_var ls_s
    copy_lvalue_string 1
    push_const_string "xyz"
    copy_const_string 1
    push_local_var ll_i
    push_const_long 30
    mod_long
    push_const_long 1
    add_long
    push_func_class systemfunctions
    class_call 181, 3, 0
    pop_n_times 3
    add_long
    assign_long 0
    push_local_var_lv ls_r
    push_local_var ls_s
    copy_lvalue_string 1
    push_local_var ll_i
    push_const_long 60
    mod_long
    push_const_long 1
    add_long
    push_const_long 5
    push_const_string "ABCDE"
    copy_const_string 1
    push_func_class systemfunctions
    class_call 360, 4, 0
    pop_n_times 4
    assign_string 0
)",
     R"(
    push_local_var ls_m
    push_const_string "|"
    cat_string
    pop_pop
    push_local_var ls_r
    cat_string
    pop_pop
    push_const_string "|"
    cat_string
    pop_pop
    push_local_var ll_p
    push_func_class systemfunctions
    class_call 364, 1, 0
    pop_n_times 1
    cat_string
    pop_pop
)",
     1000000,
     "local s = 'TEXT'\n"
     "local function run(n)\n"
     "  local m, r, p = '', '', 0\n"
     "  for i = 1, n do\n"
     "    local k = i % 50 + 1\n"
     "    m = s:sub(k, k + 19)\n"
     "    p = p + (s:find('xyz', i % 30 + 1, true) or 0)\n"
     "    local q = i % 60 + 1\n"
     "    r = s:sub(1, q - 1) .. 'ABCDE' .. s:sub(q + 5)\n"
     "  end\n"
     "  return m .. '|' .. r .. '|' .. p\n"
     "end\n",
     "s = 'TEXT'\n"
     "def run(n):\n"
     "  m, r, p = '', '', 0\n"
     "  for i in range(1, n + 1):\n"
     "    k = i % 50 + 1\n"
     "    m = s[k - 1:k + 19]\n"
     "    p += s.find('xyz', i % 30) + 1\n"
     "    q = i % 60 + 1\n"
     "    r = s[:q - 1] + 'ABCDE' + s[q + 4:]\n"
     "  return m + '|' + r + '|' + str(p)\n",
     "<= 2x lua5.4"},
    // d = i * 1.25 + 1000: a = String(d, "#,##0.00"); b = String(dt,
    // "yyyy/mm/dd hh:mm:ss") of a fixed datetime. Result: a + "|" + b.
    {"string_formats", "of_formats", "local string ls_a\n    local string ls_b\n    local double ld_d", "",
     R"(
    push_local_var_lv ld_d
    push_local_var ll_i
    cnv_long_to_double 1
    push_const_double 1.25
    mult_double
    push_const_double 1000.0
    add_double
    assign_double 0
    push_local_var_lv ls_a
    push_local_var_double ld_d
    push_const_string "#,##0.00"
    copy_const_string 1
    push_func_class systemfunctions
    class_call 365, 2, 0
    pop_n_times 2
    assign_string 0
    push_local_var_lv ls_b
    push_const_time datetime 2024-01-31 10:20:30
    copy_const_datetime 1
    push_const_string "yyyy/mm/dd hh:mm:ss"
    copy_const_string 1
    push_func_class systemfunctions
    class_call 365, 2, 0
    pop_n_times 2
    assign_string 0
)",
     R"(
    push_local_var ls_a
    push_const_string "|"
    cat_string
    pop_pop
    push_local_var ls_b
    cat_string
    pop_pop
)",
     300000, nullptr,
     "import datetime\n"
     "dt = datetime.datetime(2024, 1, 31, 10, 20, 30)\n"
     "def run(n):\n"
     "  a, b = '', ''\n"
     "  for i in range(1, n + 1):\n"
     "    a = format(i * 1.25 + 1000.0, ',.2f')\n"
     "    b = dt.strftime('%Y/%m/%d %H:%M:%S')\n"
     "  return a + '|' + b\n",
     "<= 2x python3"},
};

std::string with_text(const char* s) {
  std::string out = s;
  const size_t at = out.find("TEXT");
  if (at != std::string::npos) out.replace(at, 4, kText);
  return out;
}

std::string routine_text(const Program& p) {
  return std::string("  function string ") + p.routine + "(long al_n)\n    local long ll_i\n    " + p.locals + "\n" +
         with_text(p.init) +
         "\n    push_local_var_lv ll_i\n    push_const_long 1\n    assign_long 0\n  top:\n"
         "    push_local_var ll_i\n    push_local_var al_n\n    le_long\n    jumpfalse done\n" +
         p.body + "    push_local_var_lv ll_i\n    incr_long 0, 0\n    jump top\n  done:\n" + p.result +
         "    return 1, 0\n  end\n";
}

struct Outcome {
  bool ok = false;
  std::string text;
  double seconds = 0;
  std::string error;
};

class Machine {
 public:
  ~Machine() {
    if (self_) ob_destroy_rtinst(session_.ctx, self_);
  }

  bool open(const std::string& dir, std::string* error) {
    if (!session_.open(dir + "/system.kvl", error)) return false;
    std::string text = "group \"" + dir + "/sfbench.kvl\" \"u_sf.udo\"\nclass u_sf : nonvisualobject\n";
    for (const Program& p : kPrograms) text += routine_text(p);
    text += "endclass\n";
    obtest::Assembly a = pasm_assemble(session_.ctx, text, error);
    if (!a.ok) return false;
    cls_ = OB_HNDL(a.group_id, a.classes.at("u_sf"));
    self_ = ob_create_obinst(session_.ctx, cls_);
    if (!self_) *error = "no instance of u_sf";
    return self_ != nullptr;
  }

  Outcome run(const Program& p, int repetitions) {
    obThis* ctx = session_.ctx;
    Outcome out;
    OT_DATA_NODE arg = count_item(p.iterations);
    uint32_t slot = RT_NO_ROUTINE;
    if (rtRoutineSearch(ctx, cls_, self_, RT_MODE_CLASS_OBJECT, 0, p.routine, &arg, 1, 0, &slot) != 1) {
      out.error = std::string("routine not found: ") + p.routine;
      return out;
    }
    for (int r = 0; r < repetitions; ++r) {
      ctx->rt_error_id = 0;
      ctx->stop = 0;
      arg = count_item(p.iterations);
      const double start = cpu_seconds();
      const int32_t answer = rtRoutineExec(ctx, cls_, self_, RT_MODE_CLASS_OBJECT, 1, &arg, 1, slot, RT_KIND_FUNCTION, 1);
      const double seconds = cpu_seconds() - start;
      const OT_STACK_NODE* ret = rtReturnValGet(ctx);
      if (answer != RT_EXEC_RAN || !ret || ret->item.type != OT_STRING || (ret->item.flags & OT_FLAG_NULL)) {
        out.error = "the routine failed (answer " + std::to_string(answer) + ", runtime error " +
                    std::to_string(+ctx->rt_error_id) + ")";
        return out;
      }
      const char* text = static_cast<const char*>(ot_get_valptr(ctx, &ret->item));
      out.text = text ? text : "";
      rtReturnValFree(ctx);
      if (r == 0 || seconds < out.seconds) out.seconds = seconds;
    }
    out.ok = true;
    return out;
  }

 private:
  static OT_DATA_NODE count_item(int32_t n) { return OT_DATA_NODE{static_cast<uint32_t>(n), 0x0900, OT_LONG}; }

  SystemSession session_;
  OB_CLASS_HNDL cls_ = 0;
  OB_OBJECT* self_ = nullptr;
};

// The peer prints "seconds text".
Outcome run_peer(const std::string& interpreter, const std::string& path, const std::string& script, int n,
                 int repetitions) {
  Outcome out;
  std::string line;
  if (!run_peer_script(interpreter, path, script, n, repetitions, &line)) {
    out.error = line;
    return out;
  }
  const size_t blank = line.find(' ');
  if (blank == std::string::npos || sscanf(line.c_str(), "%lf", &out.seconds) != 1) {
    out.error = interpreter + " printed: " + line;
    return out;
  }
  out.text = line.substr(blank + 1);
  out.ok = true;
  return out;
}

void report(const Program& p, const Outcome& ours, const char* side, const Outcome& peer) {
  if (!peer.ok) {
    printf("  %-8s FAILED: %s\n", side, peer.error.c_str());
    return;
  }
  printf("  %-8s cpu %.4f s  %s\n", side, peer.seconds, peer.text.c_str());
  if (!ours.ok) return;
  if (peer.text != ours.text) {
    printf("  FAILURE: %s's result differs from ours, no ratio\n", side);
    return;
  }
  printf("  ratio ours / %-8s = %.3f  (%.1f ns per iteration here; goal %s)\n", side, ours.seconds / peer.seconds,
         ours.seconds * 1e9 / p.iterations, p.goal);
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const int repetitions = argc > 1 ? atoi(argv[1]) : 3;
  if (repetitions <= 0) {
    fprintf(stderr, "usage: sysfunc_bench [repetitions]\n");
    return 2;
  }
  char tmp[] = "/tmp/kvsfbench.XXXXXX";
  if (!mkdtemp(tmp)) return 1;
  const std::string dir = tmp;
  setenv("KVROOT", dir.c_str(), 1);
  rt_attach_sequence(nullptr, nullptr, 0);
  int rc = 0;
  {
    Machine machine;
    std::string error;
    if (!machine.open(dir, &error)) {
      fprintf(stderr, "sysfunc_bench: %s\n", error.c_str());
      rc = 1;
    }
    for (const Program& p : kPrograms) {
      if (rc) break;
      const Outcome ours = machine.run(p, repetitions);
      printf("%-16s n=%d\n", p.name, p.iterations);
      if (ours.ok)
        printf("  %-8s cpu %.4f s  %s\n", "ours", ours.seconds, ours.text.c_str());
      else
        printf("  %-8s FAILED: %s\n", "ours", ours.error.c_str());
      if (p.lua) {
        const std::string lua = lua_peer_script(with_text(p.lua), "string.format('%.9f ', best) .. result");
        report(p, ours, "lua5.4", run_peer("lua5.4", dir + "/" + p.name + ".lua", lua, p.iterations, repetitions));
      }
      const std::string py = python_peer_script(with_text(p.py), "'%.9f ' % best + result");
      report(p, ours, "python3", run_peer("python3", dir + "/" + p.name + ".py", py, p.iterations, repetitions));
      if (!ours.ok) rc = 1;
    }
  }
  std::filesystem::remove_all(dir);
  return rc;
}
