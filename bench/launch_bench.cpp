// Applications started as a user starts them: p-code programs written with
// `pasm exe` over the launcher and run as processes, against `lua5.4 -e`
// and `python3 -c` running the same algorithm, start-up included. Each
// program's exit code (the code its close event leaves in
// message.longparm, the peers' os.exit / sys.exit) is its result modulo 256,
// and the three must agree. A program that only opens and closes measures
// the process start on its own: the launcher, the library's load, the
// system type group and the application's open event, which does nothing.
//
// The machine is shared, so the sides run interleaved in rounds (the side
// that goes first rotating) and each figure is the median of the rounds;
// the ratio printed is the median of the rounds' ratios. Times are the
// child's processor time (user and system, from wait4), beside its
// elapsed time.
//
//   launch_bench [rounds [name]]   every program (or the one named),
//                                  default 7 rounds
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fib_program.h"

extern char** environ;

namespace {

// The application's frame: a message object created before open, the exit
// code from the global gl_code at close; the program's own events and
// functions, and the open event's body, come between.
std::string application(const std::string& functions, const std::string& open_body) {
  return std::string(R"(group "launch.kvl" "launch.apl"
global message message
global long gl_code
class launch : application
  event long create()
    push_shared_var_lv message
    push_const_string "message"
    create_using 0
    assign_obinst 0
    push_const_long 0
    return 1, 0
  end
)") + functions + "  event long open(string commandline)\n" + open_body +
         R"(    push_const_long 0
    return 1, 0
  end
  event long close()
    push_shared_var message
    push_const_ref member message.longparm
    dot_lv 1
    push_shared_var gl_code
    push_const_long 256
    mod_long
    assign_long 2
    push_const_long 0
    return 1, 0
  end
endclass
)";
}

// open sets gl_code to fib(27), of the application's own class.
const char* const kFibOpen = R"(    push_shared_var_lv gl_code
    push_const_long 27
    eventcall launch.of_fib, 1, 0, 0
    pop_n_times 1
    assign_long 0
)";

// The branchy loop: for i = 1 to 3000000, s + i when i mod 3 is 0, else
// s - 1 when i mod 5 is 0, else s + 2; s kept modulo 1000003.
const char* const kBranchyOpen = R"(    local long ll_i
    local long ll_s
    push_local_var_lv ll_s
    push_const_long 0
    assign_long 0
    push_local_var_lv ll_i
    push_const_long 1
    assign_long 0
  top:
    push_local_var ll_i
    push_const_long 3000000
    le_long
    jumpfalse done
    push_local_var ll_i
    push_const_long 3
    mod_long
    push_const_long 0
    eq_long
    jumpfalse not3
    push_local_var_lv ll_s
    push_local_var ll_s
    push_local_var ll_i
    add_long
    push_const_long 1000003
    mod_long
    assign_long 0
    jump next
  not3:
    push_local_var ll_i
    push_const_long 5
    mod_long
    push_const_long 0
    eq_long
    jumpfalse other
    push_local_var_lv ll_s
    push_local_var ll_s
    push_const_long 1
    sub_long
    assign_long 0
    jump next
  other:
    push_local_var_lv ll_s
    push_local_var ll_s
    push_const_long 2
    add_long
    assign_long 0
  next:
    push_local_var_lv ll_i
    incr_long 0, 0
    jump top
  done:
    push_shared_var_lv gl_code
    push_local_var ll_s
    assign_long 0
)";

struct Program {
  const char* name;
  std::string pasm;  // the application's text
  const char* lua;   // the peers' programs, ending the process with the result's exit code
  const char* py;
};

std::vector<Program> programs() {
  return {
      {"start_only", application("", ""), nullptr, nullptr},
      {"fib_27", application(fib_routine("launch"), kFibOpen),
       "local function fib(k) if k < 2 then return k end return fib(k - 1) + fib(k - 2) end "
       "os.exit(fib(27) % 256)",
       "import sys\n"
       "def fib(k):\n  return k if k < 2 else fib(k - 1) + fib(k - 2)\n"
       "sys.exit(fib(27) % 256)\n"},
      {"branchy_loop", application("", kBranchyOpen),
       "local s = 0 for i = 1, 3000000 do "
       "if i % 3 == 0 then s = (s + i) % 1000003 elseif i % 5 == 0 then s = s - 1 else s = s + 2 end end "
       "os.exit(s % 256)",
       "import sys\n"
       "def run():\n  s = 0\n  for i in range(1, 3000001):\n"
       "    if i % 3 == 0:\n      s = (s + i) % 1000003\n    elif i % 5 == 0:\n      s = s - 1\n"
       "    else:\n      s = s + 2\n  return s\n"
       "sys.exit(run() % 256)\n"},
  };
}

// One run of a process: its exit code (-1 when it did not exit), its
// processor time and its elapsed time in seconds.
struct Ran {
  int code = -1;
  double cpu = 0;
  double wall = 0;
};

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Ran run(const std::vector<std::string>& argv, const std::string& dir) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  Ran out;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, (dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const double start = now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return out;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return out;
  out.wall = now() - start;
  out.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  if (WIFEXITED(status)) out.code = WEXITSTATUS(status);
  return out;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Where an interpreter lies, by the search path; empty when it is not
// installed.
std::string find_program(const char* name) {
  const char* path = getenv("PATH");
  std::string rest = path ? path : "/usr/bin:/bin";
  size_t at = 0;
  while (at <= rest.size()) {
    size_t end = rest.find(':', at);
    if (end == std::string::npos) end = rest.size();
    const std::string candidate = rest.substr(at, end - at) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return "";
}

// The interpreter that a name found on the search path runs: a wrapper
// script (a version manager's shim) would otherwise add its own start-up
// to every run of the peer.
std::string real_python(const std::string& found) {
  if (found.empty()) return found;
  const std::string command = found + " -c 'import sys; print(sys.executable)' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return found;
  char line[4096] = {0};
  const bool read = fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  std::string path = read ? line : "";
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  return !path.empty() && access(path.c_str(), X_OK) == 0 ? path : found;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? atoi(argv[1]) : 7;
  const char* only = argc > 2 ? argv[2] : nullptr;
  const std::string lua = find_program("lua5.4"), python = real_python(find_program("python3"));
  char pattern[] = "/tmp/launchbench.XXXXXX";
  const char* tmp = mkdtemp(pattern);
  if (!tmp || rounds < 1) {
    fprintf(stderr, "launch_bench: no scratch folder, or no rounds\n");
    return 1;
  }
  const std::string dir = tmp;
  // The programs' runtime state and scratch files stay in the bench's folder.
  setenv("KVROOT", dir.c_str(), 1);
  setenv("TMPDIR", dir.c_str(), 1);
  const std::string pasm = std::string(KV_BIN_DIR) + "/pasm", launcher = std::string(KV_BIN_DIR) + "/launcher.exe";
  int failed = 0;
  printf("launch_bench: %d rounds; times are medians of the rounds (child processor time, elapsed beside)\n",
         rounds);
  for (const Program& p : programs()) {
    if (only && strcmp(only, p.name) != 0) continue;
    const std::string source = dir + "/" + p.name + ".pasm", exe = dir + "/" + p.name + ".exe";
    std::ofstream(source) << p.pasm;
    const Ran built = run({pasm, "exe", launcher, exe, source}, dir);
    if (built.code != 0) {
      std::ifstream err(dir + "/stderr.txt");
      std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
      printf("%-13s FAIL: pasm exe answered %d: %s\n", p.name, built.code, text.c_str());
      ++failed;
      continue;
    }
    // The sides of a round: ours, then the peers that are installed.
    std::vector<std::pair<const char*, std::vector<std::string>>> sides = {{"ours", {exe}}};
    if (p.lua && !lua.empty()) sides.push_back({"lua5.4", {lua, "-e", p.lua}});
    if (p.py && !python.empty()) sides.push_back({"python3", {python, "-c", p.py}});
    std::vector<std::vector<double>> cpu(sides.size()), wall(sides.size()), ratios(sides.size());
    std::vector<int> codes(sides.size(), -2);
    bool agree = true;
    for (int r = 0; r < rounds && agree; ++r) {
      std::vector<Ran> round(sides.size());
      for (size_t k = 0; k < sides.size(); ++k) {
        const size_t side = (k + static_cast<size_t>(r)) % sides.size();
        round[side] = run(sides[side].second, dir);
      }
      for (size_t side = 0; side < sides.size(); ++side) {
        if (codes[side] == -2) codes[side] = round[side].code;
        if (round[side].code < 0 || round[side].code != codes[side] || codes[side] != codes[0]) agree = false;
        cpu[side].push_back(round[side].cpu);
        wall[side].push_back(round[side].wall);
        if (round[side].cpu > 0) ratios[side].push_back(round[0].cpu / round[side].cpu);
      }
    }
    printf("%-13s exit code %d\n", p.name, codes[0]);
    if (!agree) {
      printf("  FAIL: the exit codes differ or a process did not exit:");
      for (size_t side = 0; side < sides.size(); ++side) printf(" %s %d", sides[side].first, codes[side]);
      printf("\n");
      ++failed;
      continue;
    }
    for (size_t side = 0; side < sides.size(); ++side) {
      printf("  %-8s cpu %8.1f ms  elapsed %8.1f ms", sides[side].first, median(cpu[side]) * 1e3,
             median(wall[side]) * 1e3);
      if (side) printf("  ours / %s median of rounds = %.3f", sides[side].first, median(ratios[side]));
      printf("\n");
    }
  }
  std::filesystem::remove_all(dir);
  return failed ? 1 : 0;
}
