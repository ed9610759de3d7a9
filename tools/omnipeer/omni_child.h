// Test support: an omniORB peer in a child process, serving at a free
// loopback end point until its input closes; its first line of output is
// the served object's IOR.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace omnitest {

// A free loopback port for the peer's end point.
inline uint16_t free_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

struct Child {
  pid_t pid = -1;
  int to_child = -1;
  uint16_t port = 0;
  std::string ior;

  // Starts the program; false when it printed no reference.
  bool start(const char* program) {
    port = free_port();
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return false;
    pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      // The peer keeps omniORB's objects until it exits: an instrumented
      // build does not count them as leaks.
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      const std::string endpoint = "giop:tcp:127.0.0.1:" + std::to_string(port);
      execl(program, program, "-ORBendPoint", endpoint.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_child = in[1];
    FILE* f = fdopen(out[0], "r");
    char line[4096] = {};
    const bool got = fgets(line, sizeof line, f) != nullptr;
    fclose(f);
    ior = line;
    while (!ior.empty() && (ior.back() == '\n' || ior.back() == '\r')) ior.pop_back();
    return got && !ior.empty();
  }
  // Closes its input and waits for it to end.
  void stop() {
    if (to_child >= 0) close(to_child);
    to_child = -1;
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    pid = -1;
  }
};

}  // namespace omnitest
