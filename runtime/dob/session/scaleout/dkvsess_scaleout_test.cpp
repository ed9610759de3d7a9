// Scaling out: two server processes of one application behind a TCP
// balancer (haproxy in TCP mode, installed by tools/setup.sh), twenty
// clients of the independent peer (tools/dobpeer/drive.py) logging on
// through it. A connection is one session of one process, so every call of
// a connection reaches the process that took its logon; both processes
// serve; an administrator's connection list covers only its own process;
// when one process dies its clients see their link end and new clients
// reach the other. The server processes are this program again, running
// only ScaleOutServer.Serve with the address it is given in the
// environment.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dob/transports/transport_test_support.h"
#include "app_server.h"
#include "piped_child.h"
#include "winsock.h"

namespace {

constexpr const char* kServeVariable = "KV_SCALEOUT_SERVE";

// The application: "admin" logs on with privilege 2, everybody else with 1;
// n_where answers the number of the process that holds it (NUMBER is
// replaced per process).
const char* const kServer =
    "class farmapp : application\n"
    "  event long connectionbegin(string userid, string password, string connectstring)\n"
    "    push_local_var userid\n    push_const_string \"admin\"\n    eq_string 0, 0\n    jumpfalse plain\n"
    "    push_const_long 2\n    return 1, 0\n"
    "  plain:\n"
    "    push_const_long 1\n    return 1, 0\n"
    "  end\n"
    "endclass\n"
    "class n_where : nonvisualobject\n"
    "  function long of_where()\n"
    "    push_const_long NUMBER\n    return 1, 0\n"
    "  end\n"
    "endclass\n";

bool starts(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

// A dobpeer client through the balancer running `steps`.
bool client(kvtest::Child& child, const std::string& port, const std::vector<std::string>& steps) {
  std::vector<std::string> argv = {"python3", KV_TOOLS_DIR "/dobpeer/drive.py", "tcp", port};
  argv.insert(argv.end(), steps.begin(), steps.end());
  return kvtest::spawn(child, argv);
}

// The server process: the application of the given number on the given
// port until its input ends. Run only by ScaleOut below.
TEST(ScaleOutServer, Serve) {
  const char* address = getenv(kServeVariable);
  if (!address) GTEST_SKIP() << "started by ScaleOut.TwentyClientsThroughABalancer in a process of its own";
  // PORT:NUMBER:LIBRARY
  std::string text = address;
  const size_t first = text.find(':'), second = text.find(':', first + 1);
  const std::string port = text.substr(0, first), number = text.substr(first + 1, second - first - 1);
  const std::string library = text.substr(second + 1);
  std::string source = kServer;
  source.replace(source.find("NUMBER"), 6, number);
  EXPECT_EQ(kvtest::serve_app_until_input_ends(library, "farmapp", source, port), "");
}

// The balancer: haproxy in TCP mode, round robin over the two servers; a
// connection refused by a dead server is dispatched to the other. In daemon
// mode the command returns once the front port is bound.
struct Balancer {
  std::string pidfile;
  bool start(const obtest::Scratch& scratch, const std::string& front, const std::string& a, const std::string& b) {
    const std::string config = scratch.file("haproxy.cfg");
    pidfile = scratch.file("haproxy.pid");
    std::ofstream out(config);
    out << "global\n  maxconn 256\n"
        << "defaults\n  mode tcp\n  timeout connect 2s\n  timeout client 120s\n  timeout server 120s\n"
        << "  retries 3\n  option redispatch 1\n"
        << "frontend front\n  bind 127.0.0.1:" << front << "\n  default_backend farm\n"
        << "backend farm\n  balance roundrobin\n"
        << "  server one 127.0.0.1:" << a << "\n  server two 127.0.0.1:" << b << "\n";
    out.close();
    const std::string command = "haproxy -q -D -p '" + pidfile + "' -f '" + config + "'";
    return system(command.c_str()) == 0;
  }
  ~Balancer() {
    std::ifstream in(pidfile);
    pid_t pid = 0;
    while (in >> pid)
      if (pid > 0) kill(pid, SIGTERM);
  }
};

bool have_haproxy() { return system("command -v haproxy >/dev/null 2>&1") == 0; }

TEST(ScaleOut, TwentyClientsThroughABalancer) {
  if (getenv(kServeVariable)) GTEST_SKIP() << "a server process";
  ASSERT_TRUE(have_haproxy()) << "haproxy is installed by tools/setup.sh";
  WSADATA data;
  WSAStartup(MAKEWORD(1, 1), &data);
  obtest::Scratch scratch;
  const std::string ports[2] = {transporttest::FreePort(), transporttest::FreePort()};
  ASSERT_NE(ports[0], ports[1]);
  kvtest::Child servers[2];
  for (int i = 0; i < 2; i++) {
    const std::string serve = std::string(kServeVariable) + "=" + ports[i] + ":" + std::to_string(i + 1) + ":" +
                              scratch.file("farm" + std::to_string(i + 1) + ".kvl");
    ASSERT_TRUE(kvtest::spawn(servers[i], {"/proc/self/exe", "--gtest_filter=ScaleOutServer.Serve"}, {serve}));
  }
  for (kvtest::Child& s : servers) {
    std::string line;
    // gtest's own lines come before the server's.
    do line = s.line();
    while (!line.empty() && line != "listening");
    ASSERT_EQ(line, "listening");
  }
  const std::string front = transporttest::FreePort();
  Balancer balancer;
  ASSERT_TRUE(balancer.start(scratch, front, ports[0], ports[1]));

  // Twenty clients, each logging on, making an instance, calling it three
  // times and holding its connection open.
  constexpr int kClients = 20;
  kvtest::Child clients[kClients];
  std::map<std::string, std::set<std::string>> users_of;  // process number → its clients
  int of_client[kClients];
  for (int i = 0; i < kClients; i++) {
    const std::string user = "c" + std::to_string(i);
    ASSERT_TRUE(client(clients[i], front,
                       {"logon:" + user, "create:n_where", "invoke:1:of_where", "invoke:1:of_where",
                        "invoke:1:of_where", "wait"}));
    EXPECT_TRUE(starts(clients[i].line(), "session ")) << user;
    EXPECT_TRUE(starts(clients[i].line(), "instance ")) << user;
    const std::string first = clients[i].line();
    ASSERT_TRUE(first == "result 2:1" || first == "result 2:2") << user << ": " << first;
    // Every call of the connection reaches the process of its logon.
    for (int call = 0; call < 2; call++) EXPECT_EQ(clients[i].line(), first) << user;
    of_client[i] = first.back() - '0';
    users_of[first.substr(first.size() - 1)].insert(user);
  }
  // Both processes serve.
  ASSERT_EQ(users_of.size(), 2u);
  EXPECT_FALSE(users_of["1"].empty());
  EXPECT_FALSE(users_of["2"].empty());

  // An administrator's connection list is its process's alone: the clients
  // that process holds, no others.
  {
    kvtest::Child admin;
    ASSERT_TRUE(client(admin, front, {"logon:admin", "create:n_where", "invoke:1:of_where", "info:1", "disconnect"}));
    EXPECT_EQ(admin.line().substr(0, 8), "session ");
    admin.line();
    const std::string where = admin.line();
    ASSERT_TRUE(where == "result 2:1" || where == "result 2:2") << where;
    const std::string info = admin.line();
    ASSERT_TRUE(starts(info, "info ")) << info;
    std::set<std::string> listed;
    std::istringstream records(info.substr(5));
    for (std::string record; records >> record;) {
      // CLIENTID|SYSTEMUSER|LOGONUSER|CALLS
      const size_t second = record.find('|', record.find('|') + 1);
      const std::string user = record.substr(second + 1, record.find('|', second + 1) - second - 1);
      if (user != "admin") listed.insert(user);
    }
    EXPECT_EQ(listed, users_of[where.substr(where.size() - 1)]) << info;
    EXPECT_EQ(admin.line(), "done");
  }

  // The first process dies: each of its clients sees its link end.
  servers[0].end(true);
  for (int i = 0; i < kClients; i++) {
    if (of_client[i] != 1) continue;
    EXPECT_TRUE(starts(clients[i].line(), "eof")) << "c" << i;
  }

  // New clients reach the other process.
  for (int i = 0; i < 4; i++) {
    kvtest::Child late;
    ASSERT_TRUE(client(late, front, {"logon:d" + std::to_string(i), "create:n_where", "invoke:1:of_where", "disconnect"}));
    EXPECT_TRUE(starts(late.line(), "session ")) << i;
    EXPECT_TRUE(starts(late.line(), "instance ")) << i;
    EXPECT_EQ(late.line(), "result 2:2") << i;
    EXPECT_EQ(late.line(), "done") << i;
  }

  // The second process dies too; its clients see their links end.
  servers[1].end(true);
  for (int i = 0; i < kClients; i++) {
    if (of_client[i] != 2) continue;
    EXPECT_TRUE(starts(clients[i].line(), "eof")) << "c" << i;
  }
  for (kvtest::Child& c : clients) c.end(false);
  WSACleanup();
}

}  // namespace
