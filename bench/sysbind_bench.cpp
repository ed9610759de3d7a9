// A global function bound to a handler of the runtime library, called from a
// script loop in a session with native binding against the same loop in a
// session without it. A binding session runs compiled scripts: its loop is
// the compiled form of the script, which calls the function's slot of
// systemfunctions through the runtime class, and the call goes through the
// system class group's native method table. The p-code session runs the
// script's p-code in the execution loop, and the call goes through the
// library and native name of the function's prototype. Both sessions build
// the system type group from the declarations; the program itself stands
// for the runtime library, so both reach the same handler. The loop adds
// up Abs(-i) for i = 1 to n; the ratio (binding / p-code) is printed only
// when both sums equal n (n + 1) / 2.
//
//   sysbind_bench [n]     n iterations (default 2000000), best of 3 runs
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/api/obinst.h"
#include "core/api/obinvoke.h"
#include "core/api/otvalue.h"
#include "pasm.h"
#include "peer_script.h"
#include "foundation/api/rtentry.h"
#include "core/api/rtexec.h"
#include "system_session.h"

namespace {

// The class of the global functions, and the slot of Abs in it.
constexpr uint16_t kSystemFunctions = 16565;
constexpr uint16_t kAbsSlot = 0;

// The script: ld_s += Abs(-ll_i) for ll_i = 1 to al_n.
const char* const kLoop = R"(
  function double of_sum(long al_n)
    local long ll_i
    local double ld_s
    push_local_var_lv ld_s
    push_const_double 0.0
    assign_double 0
    push_local_var_lv ll_i
    push_const_long 1
    assign_long 0
  top:
    push_local_var ll_i
    push_local_var al_n
    le_long
    jumpfalse done
    push_local_var_lv ld_s
    push_local_var_double ld_s
    push_local_var ll_i
    negate_long
    push_func_class systemfunctions
    class_call 0, 1, 0
    pop_n_times 1
    add_double
    assign_double 0
    push_local_var_lv ll_i
    incr_long 0, 0
    jump top
  done:
    push_local_var_double ld_s
    return 1, 0
  end
)";

// One session over the delivered system type group, with or without native
// binding, running the loop of its own instance.
class Side {
 public:
  ~Side() {
    if (self_) ob_destroy_rtinst(ctx_, self_);
  }

  bool open(const std::string& dir, bool binding, std::string* error) {
    if (!session_.open(dir + (binding ? "/bound_system.kvl" : "/pcode_system.kvl"), error)) return false;
    ctx_ = session_.ctx;
    system_ = session_.system;
    // The binding session binds the system class group's native tables; its
    // loop is compiled. The p-code session assembles the script.
    if (binding) {
      ctx_->native_binding = 1;
      return ob_group_loaded(ctx_, system_, "_typedef.grp", "kvvm70j.dll", OB_LOAD_COMPLETE) == 1 && !ctx_->rt_error_id
                 ? true
                 : fail(error, "the system class group cannot be bound");
    }
    const std::string text = "group \"" + dir + "/pcode.kvl\" \"u_loop.udo\"\nclass u_loop : nonvisualobject\n" +
                             kLoop + "endclass\n";
    obtest::Assembly a = pasm_assemble(ctx_, text, error);
    if (!a.ok) return false;
    cls_ = OB_HNDL(a.group_id, a.classes.at("u_loop"));
    self_ = ob_create_obinst(ctx_, cls_);
    if (!self_) return fail(error, "no instance of u_loop");
    OT_DATA_NODE arg = count_item(1);
    if (rtRoutineSearch(ctx_, cls_, self_, RT_MODE_CLASS_OBJECT, 0, "of_sum", &arg, 1, 0, &slot_) != 1)
      return fail(error, "of_sum not found");
    return true;
  }

  // The compiled loop: the function's slot called through the runtime class
  // of systemfunctions with the argument built for the call, its double
  // result added. A double result lies in the room of the call's return
  // slot, which the runtime keeps: the item owns no block to release.
  double run_compiled(int32_t n, int runs, double* best) {
    OB_RUNTIME_CLASS* rc = ob_get_runtime_class(ctx_, system_, kSystemFunctions);
    if (!rc) return -1;
    double sum = -1;
    for (int r = 0; r < runs; ++r) {
      ctx_->rt_error_id = 0;
      const double start = cpu_seconds();
      double s = 0;
      for (int32_t i = 1; i <= n; ++i) {
        OT_DATA_NODE arg = count_item(-i);
        OT_DATA_NODE result{};
        if (ob_invoke_runtime_class(rc, ctx_, nullptr, kAbsSlot, 1, &arg, &result) != OB_S_OK ||
            result.type != OT_DOUBLE || (result.flags & OT_FLAG_NULL)) {
          fprintf(stderr, "the call failed at %d (runtime error %d)\n", i, +ctx_->rt_error_id);
          return -1;
        }
        double d = 0;
        memcpy(&d, ot_get_valptr(ctx_, &result), sizeof d);
        s += d;
      }
      const double seconds = cpu_seconds() - start;
      sum = s;
      if (r == 0 || seconds < *best) *best = seconds;
    }
    return sum;
  }

  // The p-code loop's sum, or -1 when it failed; the best time of the runs.
  double run(int32_t n, int runs, double* best) {
    double sum = -1;
    for (int r = 0; r < runs; ++r) {
      ctx_->rt_error_id = 0;
      ctx_->stop = 0;
      OT_DATA_NODE arg = count_item(n);
      const double start = cpu_seconds();
      const int32_t answer =
          rtRoutineExec(ctx_, cls_, self_, RT_MODE_CLASS_OBJECT, 1, &arg, 1, slot_, RT_KIND_FUNCTION, 1);
      const double seconds = cpu_seconds() - start;
      const OT_STACK_NODE* ret = rtReturnValGet(ctx_);
      if (answer != RT_EXEC_RAN || !ret || ret->item.type != OT_DOUBLE || (ret->item.flags & OT_FLAG_NULL)) {
        fprintf(stderr, "the loop failed (answer %d, runtime error %d)\n", answer, +ctx_->rt_error_id);
        return -1;
      }
      memcpy(&sum, ot_get_valptr(ctx_, &ret->item), sizeof sum);
      rtReturnValFree(ctx_);
      if (r == 0 || seconds < *best) *best = seconds;
    }
    return sum;
  }

 private:
  static bool fail(std::string* error, const char* what) {
    *error = what;
    return false;
  }
  static OT_DATA_NODE count_item(int32_t n) { return OT_DATA_NODE{static_cast<uint32_t>(n), 0x0900, OT_LONG}; }

  SystemSession session_;
  obThis* ctx_ = nullptr;
  OB_CLASS_HNDL cls_ = 0;
  OB_OBJECT* self_ = nullptr;
  OB_GROUP* system_ = nullptr;
  uint32_t slot_ = RT_NO_ROUTINE;
};

}  // namespace

int main(int argc, char** argv) {
  const int32_t n = argc > 1 ? atoi(argv[1]) : 2000000;
  if (n <= 0) {
    fprintf(stderr, "usage: sysbind_bench [iterations]\n");
    return 2;
  }
  char tmp[] = "/tmp/kvsysbind.XXXXXX";
  if (!mkdtemp(tmp)) return 1;
  const std::string dir = tmp;
  setenv("KVROOT", dir.c_str(), 1);
  rt_attach_sequence(nullptr, nullptr, 0);
  const double expected = static_cast<double>(n) * (static_cast<double>(n) + 1) / 2;
  double seconds[2] = {0, 0};
  double sums[2] = {-1, -1};
  int rc = 0;
  for (int k = 0; k < 2; ++k) {
    const bool binding = k == 1;
    Side side;
    std::string error;
    if (!side.open(dir, binding, &error)) {
      fprintf(stderr, "%s session: %s\n", binding ? "binding" : "p-code", error.c_str());
      rc = 1;
      break;
    }
    sums[k] = binding ? side.run_compiled(n, 3, &seconds[k]) : side.run(n, 3, &seconds[k]);
    printf("%-8s session: %d calls of Abs in %.3f s, sum %.0f\n", binding ? "binding" : "p-code", n, seconds[k],
           sums[k]);
  }
  std::filesystem::remove_all(dir);
  if (rc != 0) return rc;
  if (sums[0] != expected || sums[1] != expected) {
    fprintf(stderr, "the sums differ from %.0f: no ratio\n", expected);
    return 1;
  }
  printf("ratio binding / p-code = %.3f (goal <= 1.1)\n", seconds[1] / seconds[0]);
  return 0;
}
