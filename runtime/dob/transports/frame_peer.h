// The Python frame peer of tools/dobpeer (frames.py) as a child process of
// a test, started with an argument vector; its output read line by line.
#ifndef KV_DOB_TRANSPORTS_FRAME_PEER_H
#define KV_DOB_TRANSPORTS_FRAME_PEER_H

#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace transporttest {

class FramePeer {
 public:
  // The peer script of tools/dobpeer (frames.py unless named).
  bool Start(const std::vector<std::string>& args, const char* script = "frames.py") {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> words = {"/usr/bin/python3", std::string(KV_TOOLS_DIR) + "/dobpeer/" + script};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
      close(out[0]);
      return false;
    }
    output_ = fdopen(out[0], "r");
    return output_ != nullptr;
  }
  // The port a listening peer printed first.
  int Port() {
    const std::string line = Line();
    return line.rfind("port ", 0) == 0 ? atoi(line.c_str() + 5) : 0;
  }
  std::string Line() {
    char buf[512];
    if (!output_ || !fgets(buf, sizeof buf, output_)) return "";
    std::string s(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }
  // The remaining lines up to "done" (or the end).
  std::vector<std::string> Rest() {
    std::vector<std::string> lines;
    for (std::string l = Line(); !l.empty(); l = Line()) {
      if (l == "done") break;
      lines.push_back(l);
    }
    return lines;
  }
  // Ends the peer (its connection closes with it).
  void Stop() {
    if (output_) fclose(output_);
    output_ = nullptr;
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  ~FramePeer() { Stop(); }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
};

}  // namespace transporttest

#endif
