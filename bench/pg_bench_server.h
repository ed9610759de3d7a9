// A PostgreSQL server of the benchmark run's own (tools/pgtest.sh), started
// in a temporary directory and stopped when the program exits or is
// interrupted.
#pragma once

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "pg_server.h"

namespace pgbench {

inline std::string g_dir;
inline const char* g_who = "bench";

inline void stop_server() {
  if (g_dir.empty()) return;
  const std::string stop = std::string("bash ") + KV_TOOLS_DIR + "/pgtest.sh stop '" + g_dir + "'";
  if (system(stop.c_str()) != 0) fprintf(stderr, "%s: the server did not stop\n", g_who);
  rmdir(g_dir.c_str());
  g_dir.clear();
}

// Ends the run with the server stopped (exit runs stop_server).
[[noreturn]] inline void fail(const std::string& what) {
  fprintf(stderr, "%s: %s\n", g_who, what.c_str());
  exit(1);
}

inline void on_signal(int sig) {
  stop_server();
  signal(sig, SIG_DFL);
  raise(sig);
}

// The server, with PGPASSFILE set for its clients; null when no server can
// run here (the reason is printed).
inline const PgServer* start_server(const char* who) {
  g_who = who;
  char dir[] = "/tmp/kvpgbenchXXXXXX";
  if (!mkdtemp(dir)) fail("no temporary directory");
  g_dir = dir;
  atexit(stop_server);
  signal(SIGINT, on_signal);
  signal(SIGTERM, on_signal);
  const std::string start = std::string("bash ") + KV_TOOLS_DIR + "/pgtest.sh start '" + g_dir + "'";
  if (system(start.c_str()) != 0) fail("the server did not start");
  const PgServer* server = new PgServer(g_dir + "/env");
  if (!server->available()) {
    printf("%s: %s\n", who, server->reason().c_str());
    return nullptr;
  }
  setenv("PGPASSFILE", server->passfile().c_str(), 1);
  return server;
}

}  // namespace pgbench
