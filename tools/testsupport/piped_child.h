// Test support: a child process whose standard input and output are pipes
// of the test: its lines are read one by one, and it ends when its input
// closes (or is killed).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace kvtest {

// A process the test started: its id, the write end of its standard input
// and its standard output.
struct Child {
  pid_t pid = -1;
  int input = -1;
  FILE* output = nullptr;

  std::string line() {
    char text[8192];
    if (!output || !fgets(text, sizeof text, output)) return "";
    return std::string(text, strcspn(text, "\n"));
  }
  // Ends it: SIGKILL when `kill_it`, else by closing its input.
  void end(bool kill_it) {
    if (pid > 0) {
      if (kill_it) kill(pid, SIGKILL);
      if (input >= 0) close(input);
      input = -1;
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
    if (output) fclose(output);
    output = nullptr;
  }
  ~Child() { end(true); }
};

// Starts `argv` with its standard input and output piped to the test and
// the variables of `extra` added to the environment.
inline bool spawn(Child& child, const std::vector<std::string>& argv, const std::vector<std::string>& extra = {}) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> variables(extra);
  for (char** e = environ; *e; e++) variables.emplace_back(*e);
  std::vector<char*> env;
  for (std::string& v : variables) env.push_back(v.data());
  env.push_back(nullptr);
  const int rc = posix_spawnp(&child.pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  child.input = in[1];
  child.output = fdopen(out[0], "r");
  if (rc != 0) child.pid = -1;
  return rc == 0;
}

}  // namespace kvtest
