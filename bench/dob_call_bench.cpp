// Calls f(long, string) -> long through a proxy of a script connection
// object to a server application in a process of its own, over the
// "Winsock" transport, against a listener with a reader thread per
// connection and against one with watchers over the pool
// ("ThreadPooling" = 1). The floor in the same run: a plain C++ TCP echo
// (a thread per connection, in a process of its own) answering a request
// of the call's size. The server processes are this program again
// ("--serve PORT POOLING LIBRARY", "--echo PORT"); each prints one line
// when it listens and ends when its input closes. The peer: the same call
// over gRPC C++ (tools/grpcpeer, a 64-bit program: a synchronous unary
// server in a process of its own, and its clients, a channel and a thread
// each, in another that times its rounds as the crowd here does). The
// ratios (ours / gRPC, ours / the echo) are printed at the end.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app_server.h"
#include "call_crowd.h"
#include "piped_child.h"
#include "core/api/obinst.h"
#include "core/api/oblocalsession.h"
#include "core/api/otvalue.h"
#include "dob/api/dkvconn.h"
#include "dob/transports/transport_test_support.h"
#include "kvsysslots.h"
#include "ratio_reporter.h"
#include "runtime_group.h"
#include "winsock.h"

namespace {

constexpr const char* kText = "twelve bytes";
// The echo's request and reply: about the size of the call's request.
constexpr int kEchoBytes = 96;

// The server application: every client is let in with privilege 1; f
// answers its long plus one.
const char* const kServer =
    "class calcapp : application\n"
    "endclass\n"
    "class n_calc : nonvisualobject\n"
    "  function long f(long a, string b)\n"
    "    push_local_var a\n    push_const_long 1\n    add_long\n    return 1, 0\n"
    "  end\n"
    "endclass\n";

// The client's classes: the proxy's local class and the script connection.
const char* const kClient =
    "class n_calc : nonvisualobject\n"
    "  function long f(long a, string b)\n    push_const_long 0\n    return 1, 0\n  end\n"
    "endclass\n"
    "class u_conn : connection\n"
    "endclass\n";

int serve(const std::string& port, const std::string& pooling, const std::string& library) {
  const std::string error = kvtest::serve_app_until_input_ends(library, "calcapp", kServer, port, pooling.c_str());
  if (error.empty()) return 0;
  fprintf(stderr, "dob_call_bench: %s\n", error.c_str());
  return 1;
}

bool exactly(SOCKET s, char* p, int n, bool sending) {
  while (n > 0) {
    const int r = sending ? ws_send(s, p, n, 0) : ws_recv(s, p, n, 0);
    if (r <= 0) return false;
    p += r;
    n -= r;
  }
  return true;
}

SOCKADDR_IN loopback(int port) {
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = ws_htonl(INADDR_LOOPBACK);
  a.sin_port = ws_htons(static_cast<u_short>(port));
  return a;
}

void no_delay(SOCKET s) {
  const int one = 1;
  ws_setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
}

// The floor: a thread per connection echoing each request.
int echo(int port) {
  WSADATA data;
  WSAStartup(MAKEWORD(1, 1), &data);
  const SOCKET l = ws_socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN a = loopback(port);
  if (ws_bind(l, reinterpret_cast<SOCKADDR*>(&a), sizeof a) != 0 || ws_listen(l, 128) != 0) return 1;
  printf("listening\n");
  fflush(stdout);
  std::thread([] {
    char ignored;
    while (read(0, &ignored, 1) > 0) {
    }
    _exit(0);
  }).detach();
  for (;;) {
    const SOCKET s = ws_accept(l, nullptr, nullptr);
    if (s == INVALID_SOCKET) return 0;
    no_delay(s);
    std::thread([s] {
      char buffer[kEchoBytes];
      while (exactly(s, buffer, kEchoBytes, false) && exactly(s, buffer, kEchoBytes, true)) {
      }
      closesocket(s);
    }).detach();
  }
}

// A server process started and listening.
bool start(kvtest::Child& child, const std::vector<std::string>& argv) {
  return kvtest::spawn(child, argv) && child.line() == "listening";
}

// A client session's proxy of n_calc in one server process.
struct Client {
  obtest::RuntimeGroupSession session{kvtest::kRuntimeLibrary};
  OB_OBJECT* script = nullptr;
  CONNECT_OBJECT* connection = nullptr;
  OB_OBJECT* proxy = nullptr;

  CONNECT_OBJECT* handle() {
    return reinterpret_cast<CONNECT_OBJECT*>(
        static_cast<uintptr_t>(ob_get_ulong_field(session.ctx(), script, KV_SYSFIELD_CONNECTOBJECT_HANDLE)));
  }
  bool open(const std::string& port) {
    obThis* ctx = session.ctx();
    if (!session.opened() || !ob_get_local_session(ctx)) return false;
    rt_vm_state(ctx)->error_no_box = 1;
    static std::atomic<int> serial{0};
    const std::string library = obtest::program_dir() + "/client" + std::to_string(++serial) + ".kvl";
    std::string error;
    const obtest::Assembly a = pasm_assemble(ctx, "group \"" + library + "\" \"n_calc.udo\"\n" + kClient, &error);
    if (!a.ok) return false;
    if (ob_add_glbsym_class(ctx, a.group, "n_calc", OB_GLB_DECL, 0, a.group_id, a.classes.at("n_calc"),
                            OB_SYS_USEROBJECT) == OB_NO_INDEX ||
        pasm_write_library(ctx, a.group_id) != 0)
      return false;
    const char* libraries[] = {a.library.c_str()};
    if (ob_set_liblist(ctx, libraries, 1) != 1) return false;
    script = ob_create_obinst(ctx, OB_HNDL(a.group_id, a.classes.at("u_conn")));
    if (!script) return false;
    CONNECT_OBJECT* c = handle();
    for (auto [name, value] : {std::pair<const char*, const char*>{"__DriverName", "Winsock"},
                               {"__Location", "127.0.0.1"},
                               {"__UserId", "clerk"},
                               {"__Password", "pw"}})
      c->SetProperty(name, value);
    c->SetProperty("__ApplicationName", port.c_str());
    if (c->Connect() != 0) return false;
    connection = handle();
    return connection->CreateInstance("n_calc", nullptr, &proxy, 0) == 0 && proxy;
  }
  // f(n, kText) on the proxy; -1 when it failed or answered null.
  int32_t call(int32_t n) {
    obThis* ctx = session.ctx();
    OT_DATA_NODE args[2] = {{static_cast<uint32_t>(n), OB_FLD_FLAGS_LONG, OT_LONG},
                            {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx, kText))),
                             OB_FLD_FLAGS_STRING, OT_STRING}};
    OT_DATA_NODE result{0, OT_FLAG_NULL, OT_ANY};
    const int32_t status = proxy->invoke_dynamic(nullptr, 0, "f", 2, args, &result);
    const int32_t value = status < 0 || (result.flags & OT_FLAG_NULL) ? -1 : static_cast<int32_t>(result.value);
    ot_free_out_node(ctx, &result);
    return value;
  }
  void close() {
    if (proxy) proxy->destroy(1, 1);
    proxy = nullptr;
    if (connection) connection->Disconnect();
    connection = nullptr;
    if (script) ob_destroy_obinst(session.ctx(), script);
    script = nullptr;
  }
};

// The floor's client: one connection to the echo.
struct EchoClient {
  SOCKET s = INVALID_SOCKET;
  bool open(const std::string& port) {
    s = ws_socket(AF_INET, SOCK_STREAM, 0);
    no_delay(s);
    SOCKADDR_IN a = loopback(atoi(port.c_str()));
    return ws_connect(s, reinterpret_cast<SOCKADDR*>(&a), sizeof a) == 0;
  }
  // n + 1 when the echo answered, as f does; else -1.
  int32_t call(int32_t n) {
    char buffer[kEchoBytes];
    memset(buffer, 'e', sizeof buffer);
    return exactly(s, buffer, kEchoBytes, true) && exactly(s, buffer, kEchoBytes, false) ? n + 1 : -1;
  }
  void close() {
    if (s != INVALID_SOCKET) closesocket(s);
    s = INVALID_SOCKET;
  }
};

std::string g_ports[2];
std::string g_echo_port;
std::string g_grpc_port;  // empty when the gRPC server did not start

// Rounds of calls from `clients` clients of the kind to the port.
template <typename C>
void rounds(benchmark::State& state, const std::string& port) {
  Crowd<C> crowd(static_cast<int>(state.range(0)), port);
  if (!crowd.ok()) {
    state.SkipWithError("a client could not connect or call");
    return;
  }
  for (auto _ : state) crowd.round();
  if (!crowd.ok()) state.SkipWithError("a call failed");
  state.SetItemsProcessed(state.iterations() * state.range(0) * kRoundCalls);
}

void BM_ThreadPerConnection(benchmark::State& state) { rounds<Client>(state, g_ports[0]); }
void BM_Pooled(benchmark::State& state) { rounds<Client>(state, g_ports[1]); }
void BM_TcpEcho(benchmark::State& state) { rounds<EchoClient>(state, g_echo_port); }

constexpr int kRounds = 100;

// At one client session a call used to pass four thread hand-overs
// (caller -> server reader -> session thread -> client reader -> caller),
// where gRPC's call makes two. The waiting caller reads its own reply and
// the idle server session thread its next request (ReadTurn, one message
// wait for the socket, the session's work and its window messages), and
// neither side's reader thread is woken by the calls any more (its socket
// is armed only while nobody else may read): with a reader thread per
// connection 0.77x gRPC against 1.00x before (five alternating runs, load
// 25-30) and 0.49x against 1.22x (three, load 40). At 64 sessions both
// stay near 0.25x, within the noise of those loads.
// The pooled listener now parks the socket of a session thread that waits
// idle (out of its lane's ready set, disarmed in place) and that thread
// reads its next request itself; the socket is armed again when the
// thread leaves its wait. A pooled call then takes the same system calls
// as one with a reader thread per connection (per call, both ends: 4
// epoll_ctl, 3 ppoll, 3 poll, 2 send, 2 recv, no epoll_wait, 0.5 futex;
// with the hand-over from a pool worker it was 4 epoll_ctl, 2 ppoll, 1.4
// epoll_wait and 5.5 futex): one session pooled 1.11x -> 0.81x gRPC
// (medians of five alternating runs, load 21-27; 0.84x -> 0.73x at load
// 50-70, 1.13x -> 0.82x at 64-92), processor time of both processes ~80 ->
// ~61 us a call (perf stat, three alternating runs). The socket disarmed
// in place spares each end one epoll_ctl a call (6 -> 4 for both, none of
// them failing now; the pooled figures above count it too): a reader
// thread per connection ~54 -> ~53 us of processor time a call, its ratio
// within the noise (0.63-0.82x before, 0.77-0.79x after). 64 sessions
// unchanged at 0.2-0.4x in both modes.

// The gRPC peer's rounds: its clients are a process of their own, which
// runs a round for each line it reads and answers the round's time.
void BM_Grpc(benchmark::State& state) {
#ifndef KV_GRPCPEER
  state.SkipWithError("the gRPC peer is not built: tools/setup.sh installs gRPC C++ and its code generator");
#else
  if (g_grpc_port.empty()) {
    state.SkipWithError("the gRPC server did not start");
    return;
  }
  kvtest::Child clients;
  if (!kvtest::spawn(clients, {KV_GRPCPEER, "--clients", g_grpc_port, std::to_string(state.range(0))}) ||
      clients.line() != "ready") {
    state.SkipWithError("a gRPC client could not connect or call");
    return;
  }
  for (auto _ : state) {
    const std::string took = write(clients.input, "r\n", 2) == 2 ? clients.line() : "";
    char* end = nullptr;
    const long long ns = strtoll(took.c_str(), &end, 10);
    if (took.empty() || *end) {
      state.SkipWithError("a gRPC call failed");
      break;
    }
    state.SetIterationTime(static_cast<double>(ns) * 1e-9);
  }
  clients.end(false);
  state.SetItemsProcessed(state.iterations() * state.range(0) * kRoundCalls);
#endif
}

BENCHMARK(BM_ThreadPerConnection)->Arg(1)->Arg(64)->Iterations(kRounds)->UseRealTime();
BENCHMARK(BM_Pooled)->Arg(1)->Arg(64)->Iterations(kRounds)->UseRealTime();
BENCHMARK(BM_Grpc)->Arg(1)->Arg(64)->Iterations(kRounds)->UseManualTime();
BENCHMARK(BM_TcpEcho)->Arg(1)->Arg(64)->Iterations(kRounds)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && strcmp(argv[1], "--serve") == 0) return serve(argv[2], argv[3], argv[4]);
  if (argc == 3 && strcmp(argv[1], "--echo") == 0) return echo(atoi(argv[2]));
  // The runtime library, whose handlers run the connections, stays mapped
  // to the end of the process: its transports' threads outlive a session.
  if (void* lib = dlopen(kvtest::kRuntimeLibrary, RTLD_NOW | RTLD_NODELETE)) dlclose(lib);
  WSADATA data;
  WSAStartup(MAKEWORD(1, 1), &data);
  g_ports[0] = transporttest::FreePort();
  g_ports[1] = transporttest::FreePort();
  g_echo_port = transporttest::FreePort();
  // A peer process that ends early must not end this one on a write.
  signal(SIGPIPE, SIG_IGN);
  const std::string self = "/proc/self/exe";
  kvtest::Child servers[4];
  int status = 0;
  if (!start(servers[0], {self, "--serve", g_ports[0], "0", obtest::program_dir() + "/threads.kvl"}) ||
      !start(servers[1], {self, "--serve", g_ports[1], "1", obtest::program_dir() + "/pooled.kvl"}) ||
      !start(servers[2], {self, "--echo", g_echo_port})) {
    fprintf(stderr, "dob_call_bench: a server process did not start\n");
    status = 1;
  } else {
#ifdef KV_GRPCPEER
    const std::string grpc_port = transporttest::FreePort();
    if (start(servers[3], {KV_GRPCPEER, "--serve", grpc_port}))
      g_grpc_port = grpc_port;
    else
      fprintf(stderr, "dob_call_bench: the gRPC server did not start\n");
#endif
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string rounds = "/iterations:" + std::to_string(kRounds);
    for (const char* clients : {"/1", "/64"}) {
      const std::string tail = clients + rounds;
      for (const char* ours : {"BM_ThreadPerConnection", "BM_Pooled"}) {
        reporter.print_ratio(ours + tail + "/real_time", "BM_Grpc" + tail + "/manual_time");
        reporter.print_ratio(ours + tail + "/real_time", "BM_TcpEcho" + tail + "/real_time");
      }
    }
  }
  for (kvtest::Child& s : servers) s.end(false);
  WSACleanup();
  return status;
}
