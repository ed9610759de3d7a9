// Calls f(long, string) -> long through a proxy of a script connection
// object to a server application in a process of its own, over the
// "Winsock" transport, against a listener with a reader thread per
// connection and against one with watchers over the pool
// ("ThreadPooling" = 1). The floor in the same run: a plain C++ TCP echo
// (a thread per connection, in a process of its own) answering a request
// of the call's size. The server processes are this program again
// ("--serve PORT POOLING LIBRARY", "--echo PORT"); each prints one line
// when it listens and ends when its input closes. The ratios (ours / the
// echo) are printed at the end.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app_server.h"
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

// One server process listening; "" when it did not start.
bool start(kvtest::Child& child, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/proc/self/exe"};
  argv.insert(argv.end(), args.begin(), args.end());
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

// Clients of one kind, each opened and called on a thread of its own (a
// client session belongs to its thread). A round: every client makes
// kRoundCalls calls at once; the round ends when the last is answered.
constexpr int kRoundCalls = 20;

template <typename C>
class Crowd {
 public:
  Crowd(int count, const std::string& port) {
    for (int i = 0; i < count; i++) threads_.emplace_back([this, port] { work(port); });
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return ready_ == static_cast<int>(threads_.size()); });
  }
  ~Crowd() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  // Whether every client opened and answered every call so far.
  bool ok() const { return ok_; }
  void round() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_ = 0;
    round_++;
    changed_.notify_all();
    changed_.wait(lock, [&] { return done_ == static_cast<int>(threads_.size()); });
  }

 private:
  void work(const std::string& port) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The clients are opened one at a time.
    C client;
    bool ok = client.open(port) && client.call(30) == 31;
    ok_ = ok_ && ok;
    ready_++;
    changed_.notify_all();
    for (int seen = 0;;) {
      changed_.wait(lock, [&] { return stop_ || round_ != seen; });
      if (stop_) break;
      seen = round_;
      lock.unlock();
      for (int i = 0; ok && i < kRoundCalls; i++) ok = client.call(i) == i + 1;
      lock.lock();
      ok_ = ok_ && ok;
      done_++;
      changed_.notify_all();
    }
    lock.unlock();
    client.close();
  }
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int ready_ = 0, done_ = 0, round_ = 0;
  bool stop_ = false;
  bool ok_ = true;
};

std::string g_ports[2];
std::string g_echo_port;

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
BENCHMARK(BM_ThreadPerConnection)->Arg(1)->Arg(64)->Iterations(kRounds)->UseRealTime();
BENCHMARK(BM_Pooled)->Arg(1)->Arg(64)->Iterations(kRounds)->UseRealTime();
BENCHMARK(BM_TcpEcho)->Arg(1)->Arg(64)->Iterations(kRounds)->UseRealTime();

// UNFINISHED: the peer of the same calls over gRPC C++ (sync unary calls,
// 1 and 64 channels, server in its own process) is not written: on this
// distribution the i386 gRPC development package cannot be installed beside
// g++-multilib (the install removes it), so the peer would have to be a
// 64-bit program built apart from this tree. The figures compare the proxy
// calls with the TCP echo floor only.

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
  kvtest::Child servers[3];
  int status = 0;
  if (!start(servers[0], {"--serve", g_ports[0], "0", obtest::program_dir() + "/threads.kvl"}) ||
      !start(servers[1], {"--serve", g_ports[1], "1", obtest::program_dir() + "/pooled.kvl"}) ||
      !start(servers[2], {"--echo", g_echo_port})) {
    fprintf(stderr, "dob_call_bench: a server process did not start\n");
    status = 1;
  } else {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* clients : {"/1", "/64"}) {
      const std::string tail = std::string(clients) + "/iterations:" + std::to_string(kRounds) + "/real_time";
      for (const char* ours : {"BM_ThreadPerConnection", "BM_Pooled"})
        reporter.print_ratio(ours + tail, "BM_TcpEcho" + tail);
    }
  }
  for (kvtest::Child& s : servers) s.end(false);
  WSACleanup();
  return status;
}
