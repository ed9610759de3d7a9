// The recursive fib routine of the benchmark programs, in p-code text:
// k < 2 ? k : fib(k - 1) + fib(k - 2), two calls per level, a comparison
// and a return. `cls` names the class the routine belongs to, which its
// calls go through.
#pragma once

#include <string>

inline std::string fib_routine(const std::string& cls) {
  const std::string call = "    eventcall " + cls + ".of_fib, 1, 0, 0\n";
  return "  function long of_fib(long al_k)\n"
         "    push_local_var al_k\n"
         "    push_const_long 2\n"
         "    lt_long\n"
         "    jumpfalse recurse\n"
         "    push_local_var al_k\n"
         "    return 1, 0\n"
         "  recurse:\n"
         "    push_local_var al_k\n"
         "    push_const_long 1\n"
         "    sub_long\n" +
         call +
         "    pop_n_times 1\n"
         "    push_local_var al_k\n"
         "    push_const_long 2\n"
         "    sub_long\n" +
         call +
         "    pop_n_times 1\n"
         "    add_long\n"
         "    return 1, 0\n"
         "  end\n";
}
