// The peers of the loop benchmarks: a Lua or Python script that defines
// run(n), called repetitions times and timed around the call with the
// interpreter's process CPU clock (os.clock, time.process_time), prints one
// line that the benchmark reads back. Our side is timed the same way.
#pragma once

#include <stdio.h>
#include <time.h>

#include <string>

inline double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The peer's printed line, or false with the error in *line.
inline bool run_peer_script(const std::string& interpreter, const std::string& path, const std::string& script,
                            int n, int repetitions, std::string* line) {
  FILE* f = fopen(path.c_str(), "w");
  if (!f) {
    *line = "cannot write " + path;
    return false;
  }
  fputs(script.c_str(), f);
  fclose(f);
  const std::string command =
      interpreter + " " + path + " " + std::to_string(n) + " " + std::to_string(repetitions) + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    *line = "cannot start " + interpreter;
    return false;
  }
  char text[4096] = {};
  const bool read = fgets(text, sizeof text, pipe) != nullptr;
  const int status = pclose(pipe);
  std::string out = text;
  if (!out.empty() && out.back() == '\n') out.pop_back();
  *line = read && status == 0 ? out : interpreter + " failed: " + out;
  return read && status == 0;
}

// The script around a definition of run(n): result and best are the last
// result and the best time; print is the Lua expression of the line.
inline std::string lua_peer_script(const std::string& definition, const std::string& print) {
  return definition +
         "\nlocal n, reps = tonumber(arg[1]), tonumber(arg[2])\n"
         "local best, result = math.huge, nil\n"
         "for r = 1, reps do\n"
         "  local t0 = os.clock()\n"
         "  result = run(n)\n"
         "  local t = os.clock() - t0\n"
         "  if t < best then best = t end\n"
         "end\n"
         "print(" + print + ")\n";
}
inline std::string python_peer_script(const std::string& definition, const std::string& print) {
  return "import sys, time\n" + definition +
         "n, reps = int(sys.argv[1]), int(sys.argv[2])\n"
         "best, result = float('inf'), None\n"
         "for r in range(reps):\n"
         "  t0 = time.process_time()\n"
         "  result = run(n)\n"
         "  best = min(best, time.process_time() - t0)\n"
         "print(" + print + ")\n";
}
