// Test support: the PostgreSQL server that the CTest fixture "pgserver"
// starts (tools/pgtest.sh). Its address and user come from the environment
// file the fixture writes (KV_PGTEST_ENV), its password from the 0600 file
// that names; a test takes a database of its own, dropped again when it
// ends, so that test programs run side by side, and reads it back through
// psql. Where no server can run, the environment file says why and the tests
// skip with that text.
#pragma once
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>

#include "command_output.h"

class PgServer {
 public:
  // The server of this test run, read once.
  static const PgServer& get() {
#ifdef KV_PGTEST_ENV
    static const PgServer server(KV_PGTEST_ENV);
#else
    static const PgServer server("");
#endif
    return server;
  }
  // The server an environment file names.
  explicit PgServer(const std::string& envfile) {
    std::ifstream env(envfile);
    if (!env) {
      reason_ = "no test server: the tests that need one run under ctest, whose fixture pgserver starts it";
      return;
    }
    for (std::string line; std::getline(env, line);) {
      if (line.rfind("unavailable: ", 0) == 0) reason_ = line;
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
      if (key == "host") host_ = value;
      if (key == "port") port_ = value;
      if (key == "user") user_ = value;
      if (key == "passfile") passfile_ = value;
    }
    // The password file: host:port:database:user:password.
    std::ifstream pass(passfile_);
    std::string entry;
    if (reason_.empty() && (!pass || !std::getline(pass, entry) || host_.empty()))
      reason_ = "the test server's environment file is incomplete";
    password_ = entry.substr(entry.rfind(':') + 1);
  }
  bool available() const { return reason_.empty(); }
  // Why there is no server ("" when there is one).
  const std::string& reason() const { return reason_; }
  // The server name of a connection, "host:port".
  std::string servername() const { return host_ + ":" + port_; }
  const std::string& user() const { return user_; }
  const std::string& password() const { return password_; }
  const std::string& passfile() const { return passfile_; }
  // The options of psql that reach the server as the user.
  std::string psql_options() const { return "-X -h " + host_ + " -p " + port_ + " -U " + user_; }

  // What psql prints for the commands on the database, rows as "a|b" lines
  // (errors too).
  std::string psql(const std::string& database, const std::string& commands) const {
    std::string quoted;
    for (char c : commands) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const std::string line = "PGPASSFILE='" + passfile_ + "' psql " + psql_options() + " -q -At -v ON_ERROR_STOP=1 -d " +
                             database + " -c '" + quoted + "' 2>&1";
    return kvtest::CommandOutput(line);
  }

 private:
  std::string reason_, host_, port_, user_, passfile_, password_;
};

// A database of the test's own on the server, made empty at construction and
// dropped at destruction.
class PgDatabase {
 public:
  PgDatabase() {
    static std::atomic<int> count{0};
    name_ = "kvtest_" + std::to_string(getpid()) + "_" + std::to_string(++count);
    created_ = PgServer::get().psql("postgres", "CREATE DATABASE " + name_);
  }
  ~PgDatabase() { PgServer::get().psql("postgres", "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)"); }
  PgDatabase(const PgDatabase&) = delete;
  PgDatabase& operator=(const PgDatabase&) = delete;

  const std::string& name() const { return name_; }
  // What psql said when it made the database: empty on success.
  const std::string& created() const { return created_; }
  std::string psql(const std::string& commands) const { return PgServer::get().psql(name_, commands); }

 private:
  std::string name_, created_;
};
