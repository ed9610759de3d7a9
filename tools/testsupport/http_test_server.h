// Test support: the loopback HTTP server of http_test_server.py as a child
// process for the scope of a fixture; it ends when its input closes.
#pragma once
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

class HttpTestServer {
 public:
  // False when the server cannot be started; its port otherwise.
  bool start(const std::string& script) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char python[] = "/usr/bin/python3";
    std::string path = script;
    char* argv[] = {python, &path[0], nullptr};
    const int rc = posix_spawn(&pid_, python, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    if (rc != 0) return false;
    FILE* answers = fdopen(out[0], "r");
    if (answers == nullptr || fscanf(answers, "%d", &port_) != 1) port_ = 0;
    if (answers) fclose(answers);
    return port_ > 0;
  }
  ~HttpTestServer() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int port_ = 0;
};
