// Test support: an omniORB peer in a child process listening on a free
// loopback port. The peer prints one line when it is ready (its first line
// is kept) and ends when its input closes, which the holder's end does.
#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "loopback_port.h"

namespace kvtest {

class OmniPeerProcess {
 public:
  // Starts the program with "-ORBendPoint giop:tcp:127.0.0.1:<port>" and
  // the arguments; started() tells whether it printed its line.
  OmniPeerProcess(const char* program, const std::vector<std::string>& args) : port_(free_loopback_port()) {
    int in[2], out[2];
    if (access(program, X_OK) != 0 || pipe(in) != 0 || pipe(out) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      // The peer keeps omniORB's objects until it exits: an instrumented
      // build does not count them as leaks.
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      const std::string endpoint = "giop:tcp:127.0.0.1:" + std::to_string(port_);
      std::vector<char*> argv{const_cast<char*>(program), const_cast<char*>("-ORBendPoint"),
                              const_cast<char*>(endpoint.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program, argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_child_ = in[1];
    FILE* f = fdopen(out[0], "r");
    char line[4096] = {};
    if (fgets(line, sizeof line, f)) {
      first_line_ = line;
      while (!first_line_.empty() && (first_line_.back() == '\n' || first_line_.back() == '\r')) first_line_.pop_back();
    }
    fclose(f);
  }
  ~OmniPeerProcess() {
    if (child_ <= 0) return;
    close(to_child_);
    int status = 0;
    waitpid(child_, &status, 0);
  }
  OmniPeerProcess(const OmniPeerProcess&) = delete;
  OmniPeerProcess& operator=(const OmniPeerProcess&) = delete;

  bool started() const { return !first_line_.empty(); }
  const std::string& first_line() const { return first_line_; }
  uint16_t port() const { return port_; }

 private:
  pid_t child_ = -1;
  int to_child_ = -1;
  uint16_t port_;
  std::string first_line_;
};

}  // namespace kvtest
