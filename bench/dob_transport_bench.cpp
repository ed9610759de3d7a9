// Round trips of a 100-byte service-manager message through an echo
// service over the "Winsock" driver: a manager connection sends a request
// and waits for its reply from a manager listener, with a reader thread per
// connection and with watchers over the pool ("ThreadPooling" = 1), over 1
// and 64 connections at once. The peer in the same run is a
// thread-per-connection echo of the same frames on plain sockets, with a
// plain-socket client; the peer's client against both of our server modes
// ("_server") tells the server's share, and our client against the peer's
// echo ("winsock/client") the client's. The same over the "NamedPipes"
// driver, against a thread-per-connection echo of its frames (a 24-byte
// header write and the body write each way) over the same pipes, whose
// listening thread hands each client to a thread of its own. The
// ratios (our time / peer time) are printed at the end; the goal is at
// most 1.25 (at least 0.8 of the peer's rate). "namedpipes/first_call"
// times the first call on a pipe connection just made, and its Connect.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dob/api/smi.h"
#include "dob/transports/transport_test_support.h"
#include "ratio_reporter.h"

namespace {

constexpr uint32_t kMessageSize = 100;

SMI_SERVICE_MANAGER* manager() {
  SMI_SERVICE_MANAGER* m = nullptr;
  smi_get_service_manager(&m);
  return m;
}

struct OurServer {
  SMI_LISTENER* listener = nullptr;
  std::string driver = "Winsock";
  std::string location = "127.0.0.1";
  std::string port;
  void Start(const char* pooling) {
    port = transporttest::FreePort();
    manager()->CreateLocalListener(&listener);
    listener->SetProperty("__DriverName", driver.c_str());
    listener->SetProperty("__Location", location.c_str());
    listener->SetProperty("__ApplicationName", port.c_str());
    listener->SetProperty("ThreadPooling", pooling);
    listener->SetProperty("MaxListeningThreads", "16");
    listener->StartListening(0);
  }
};

OurServer g_threads;
OurServer g_pooled;
OurServer g_pipes;

// The peer: a thread per accepted connection echoing whole frames.
bool receive_all(SOCKET s, char* p, int n) {
  while (n > 0) {
    const int r = ws_recv(s, p, n, 0);
    if (r <= 0) return false;
    p += r;
    n -= r;
  }
  return true;
}

bool send_all(SOCKET s, const char* p, int n) {
  while (n > 0) {
    const int r = ws_send(s, p, n, 0);
    if (r <= 0) return false;
    p += r;
    n -= r;
  }
  return true;
}

std::string g_peer_port;
// The peer's echo for our client: the same, with each frame's reply bit set
// (at g_reply_flag of the frame), so that it comes back as the reply.
OurServer g_peer_replies;
size_t g_reply_flag = 0;

// Where a reply's bytes first differ from its request's: the flags byte
// that holds the reply bit.
size_t reply_flag_offset() {
  SMIMSG* messages[2] = {smi_new_message(0), smi_new_message(0)};
  messages[0]->InitRequest(transporttest::kEchoService, 7);
  messages[1]->InitReply(transporttest::kEchoService, 0, 7, 0);
  DataIter* a = messages[0]->GetBlobIterator();
  DataIter* b = messages[1]->GetBlobIterator();
  const uint8_t* p = shmi_DataIter_GetBlockPointer(a);
  const uint8_t* q = shmi_DataIter_GetBlockPointer(b);
  size_t at = 0;
  while (p[at] == q[at]) ++at;
  shmi_DataIter_Release(a);
  shmi_DataIter_Release(b);
  messages[0]->Release();
  messages[1]->Release();
  return 16 + at;
}

// The peer's listening socket on the port, listening before any run
// connects to it.
SOCKET peer_listen(const std::string& port) {
  SOCKET l = ws_socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = ws_htonl(INADDR_LOOPBACK);
  a.sin_port = ws_htons(static_cast<u_short>(atoi(port.c_str())));
  ws_bind(l, reinterpret_cast<SOCKADDR*>(&a), sizeof a);
  ws_listen(l, 128);
  return l;
}

void peer_server(SOCKET l, bool asReply) {
  for (;;) {
    SOCKET s = ws_accept(l, nullptr, nullptr);
    if (s == INVALID_SOCKET) return;
    const int one = 1;
    ws_setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    std::thread([s, asReply] {
      std::vector<char> buf(16 + 65536);
      for (;;) {
        if (!receive_all(s, buf.data(), 16)) break;
        u_long word;
        memcpy(&word, buf.data() + 4, 4);
        const u_long length = ws_ntohl(word);
        if (length > 65536 || !receive_all(s, buf.data() + 16, static_cast<int>(length))) break;
        if (asReply && 16 + length > g_reply_flag) buf[g_reply_flag] |= 1;
        if (!send_all(s, buf.data(), static_cast<int>(16 + length))) break;
      }
      closesocket(s);
    }).detach();
  }
}

// A connection of ours to the server, connected; null (the run skipped)
// when it could not connect.
SMI_CONNECTION* connect_to(benchmark::State& state, const OurServer* server) {
  SMI_CONNECTION* c = nullptr;
  manager()->CreateLocalConnection(&c);
  c->SetProperty("__DriverName", server->driver.c_str());
  c->SetProperty("__Location", server->location.c_str());
  c->SetProperty("__ApplicationName", server->port.c_str());
  if (c->Connect() == 0) return c;
  state.SkipWithError("no connection");
  c->Release();
  return nullptr;
}

// One request with a kMessageSize-byte message and its reply; whether the
// reply came.
bool round_trip(SMI_CONNECTION* c, uint32_t sequence) {
  static const std::string body(kMessageSize, 'b');
  SMIMSG* request = c->CreateMessage();
  request->InitRequest(transporttest::kEchoService, sequence);
  // The body is written as one block, as a caller with its bytes at hand
  // writes it.
  const uint32_t n = kMessageSize - request->GetSize();
  memcpy(shmi_DataBlob_GetBlockPointer(request->Blob(), n), body.data(), n);
  shmi_DataBlob_Advance(request->Blob(), n);
  SMIMSG* reply = nullptr;
  const bool answered = c->Send(request, 1) == 0 && c->WaitForReply(sequence, &reply) == 0 && reply;
  if (reply) reply->Release();
  request->Release();
  return answered;
}

void bm_ours(benchmark::State& state, OurServer* server) {
  SMI_CONNECTION* c = connect_to(state, server);
  if (!c) return;
  uint32_t sequence = 0;
  for (auto _ : state) round_trip(c, ++sequence);
  c->Disconnect();
  c->Release();
}

// A new connection each iteration: made, its first call timed (the time a
// call waits on a connection just made), given back. The counter "connect"
// is the time Connect took (seconds an iteration).
void bm_first_call(benchmark::State& state, OurServer* server) {
  double connecting = 0;
  for (auto _ : state) {
    const auto made = std::chrono::steady_clock::now();
    SMI_CONNECTION* c = connect_to(state, server);
    if (!c) return;
    const auto begin = std::chrono::steady_clock::now();
    connecting += std::chrono::duration<double>(begin - made).count();
    const bool answered = round_trip(c, 1);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    c->Disconnect();
    c->Release();
    if (!answered) {
      state.SkipWithError("no reply");
      return;
    }
  }
  state.counters["connect"] = benchmark::Counter(connecting, benchmark::Counter::kAvgIterations);
}

void bm_peer(benchmark::State& state) {
  SOCKET s = ws_socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = ws_htonl(INADDR_LOOPBACK);
  a.sin_port = ws_htons(static_cast<u_short>(atoi(g_peer_port.c_str())));
  ws_connect(s, reinterpret_cast<SOCKADDR*>(&a), sizeof a);
  const int one = 1;
  ws_setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  // The frame: protocol 0x6000, the length, code 0, reserved 0, big-endian.
  char frame[16 + kMessageSize] = {};
  const u_long words[4] = {ws_htonl(0x6000), ws_htonl(kMessageSize), 0, 0};
  memcpy(frame, words, sizeof words);
  char back[16 + kMessageSize];
  for (auto _ : state) {
    send_all(s, frame, sizeof frame);
    receive_all(s, back, sizeof back);
  }
  closesocket(s);
}

// A plain-socket client (the peer's) sending our request frames to one of
// our listeners: the server's share of a round trip without our client's.
void bm_plain_client(benchmark::State& state, OurServer* server) {
  SMIMSG* request = smi_new_message(kMessageSize);
  request->InitRequest(transporttest::kEchoService, 1);
  const uint32_t n = kMessageSize - request->GetSize();
  memset(shmi_DataBlob_GetBlockPointer(request->Blob(), n), 'b', n);
  shmi_DataBlob_Advance(request->Blob(), n);
  char frame[16 + kMessageSize] = {};
  const u_long words[4] = {ws_htonl(0x6000), ws_htonl(request->GetSize()), 0, 0};
  memcpy(frame, words, sizeof words);
  DataIter* bytes = request->GetBlobIterator();
  memcpy(frame + 16, shmi_DataIter_GetBlockPointer(bytes), request->GetSize());
  shmi_DataIter_Release(bytes);
  request->Release();
  SOCKET s = ws_socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = ws_htonl(INADDR_LOOPBACK);
  a.sin_port = ws_htons(static_cast<u_short>(atoi(server->port.c_str())));
  const int one = 1;
  if (ws_connect(s, reinterpret_cast<SOCKADDR*>(&a), sizeof a) != 0) {
    state.SkipWithError("no connection");
    closesocket(s);
    return;
  }
  ws_setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  char back[16 + kMessageSize];
  for (auto _ : state) {
    if (!send_all(s, frame, sizeof frame) || !receive_all(s, back, sizeof back)) {
      state.SkipWithError("echo failed");
      break;
    }
  }
  closesocket(s);
}

// The pipe peer: the same frames over the same pipes, echoed by one thread
// per connection.
constexpr const char* kPeerPipe = "\\\\.\\PIPE\\benchpeer";

struct PipeFrames {
  uint32_t header[6] = {kMessageSize, 1, 0, 0, 0, 0};
  char body[kMessageSize] = {};
};

bool read_pipe(HANDLE p, void* to, DWORD n) {
  DWORD got = 0;
  while (got < n) {
    DWORD k = 0;
    if (!ReadFile(p, static_cast<char*>(to) + got, n - got, &k, nullptr) && GetLastError() != ERROR_MORE_DATA)
      return false;
    got += k;
  }
  return true;
}

bool pipe_out(HANDLE p, PipeFrames& f) {
  DWORD n = 0;
  return WriteFile(p, f.header, sizeof f.header, &n, nullptr) && WriteFile(p, f.body, f.header[0], &n, nullptr);
}

bool pipe_in(HANDLE p, PipeFrames& f) {
  return read_pipe(p, f.header, sizeof f.header) && f.header[0] <= kMessageSize && read_pipe(p, f.body, f.header[0]);
}

// The peer's pipe server as such a server is written: a listening thread
// makes an instance, waits for its client and hands it to a thread of its
// own, which echoes that client, then makes the next instance. (A server
// thread started by its own client would begin on that client's processor,
// which no listener gives its connections.)
void pipe_peer_listener() {
  for (;;) {
    HANDLE s = CreateNamedPipeA(kPeerPipe, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                                PIPE_UNLIMITED_INSTANCES, 512, 512, 1000, nullptr);
    if (s == INVALID_HANDLE_VALUE) return;
    if (!ConnectNamedPipe(s, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
      CloseHandle(s);
      continue;
    }
    std::thread([s] {
      PipeFrames f;
      while (pipe_in(s, f) && pipe_out(s, f)) {
      }
      CloseHandle(s);
    }).detach();
  }
}

// A client of the peer's pipe: its one listening instance may be taken by
// another client, or not made yet.
HANDLE pipe_peer_client() {
  for (int tries = 0; tries < 5000; ++tries) {
    HANDLE c = CreateFileA(kPeerPipe, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (c != INVALID_HANDLE_VALUE) return c;
    if (!WaitNamedPipeA(kPeerPipe, 100)) Sleep(1);
  }
  return INVALID_HANDLE_VALUE;
}

void bm_pipe_peer(benchmark::State& state) {
  HANDLE c = pipe_peer_client();
  if (c == INVALID_HANDLE_VALUE) {
    state.SkipWithError("no pipe");
    return;
  }
  PipeFrames f;
  for (auto _ : state) {
    pipe_out(c, f);
    pipe_in(c, f);
  }
  CloseHandle(c);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  WSADATA data;
  WSAStartup(MAKEWORD(1, 1), &data);
  auto* echo = new transporttest::EchoService;
  manager()->SetService(transporttest::kEchoService, echo);
  echo->Release();
  g_threads.Start("0");
  g_pooled.Start("1");
  // Pipes in a private directory of the run.
  static char pipes[] = "/tmp/kvbench-pipes-XXXXXX";
  const bool ownPipes = mkdtemp(pipes) != nullptr;
  if (ownPipes) setenv("XDG_RUNTIME_DIR", pipes, 1);
  g_pipes.driver = "NamedPipes";
  g_pipes.location = "";
  g_pipes.Start("0");
  std::thread(pipe_peer_listener).detach();
  g_peer_port = transporttest::FreePort();
  std::thread(peer_server, peer_listen(g_peer_port), false).detach();
  g_reply_flag = reply_flag_offset();
  g_peer_replies.port = transporttest::FreePort();
  std::thread(peer_server, peer_listen(g_peer_replies.port), true).detach();
  for (int threads : {1, 64}) {
    benchmark::RegisterBenchmark("winsock/reader_threads", bm_ours, &g_threads)->Threads(threads)->UseRealTime();
    benchmark::RegisterBenchmark("winsock/pooled", bm_ours, &g_pooled)->Threads(threads)->UseRealTime();
    benchmark::RegisterBenchmark("peer/thread_per_connection", bm_peer)->Threads(threads)->UseRealTime();
    benchmark::RegisterBenchmark("winsock/reader_threads_server", bm_plain_client, &g_threads)
        ->Threads(threads)
        ->UseRealTime();
    benchmark::RegisterBenchmark("winsock/pooled_server", bm_plain_client, &g_pooled)->Threads(threads)->UseRealTime();
    benchmark::RegisterBenchmark("winsock/client", bm_ours, &g_peer_replies)->Threads(threads)->UseRealTime();
    benchmark::RegisterBenchmark("namedpipes", bm_ours, &g_pipes)->Threads(threads)->UseRealTime();
    benchmark::RegisterBenchmark("peer/pipe_thread_per_connection", bm_pipe_peer)->Threads(threads)->UseRealTime();
  }
  benchmark::RegisterBenchmark("namedpipes/first_call", bm_first_call, &g_pipes)->UseManualTime();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* t : {"/real_time/threads:1", "/real_time/threads:64"}) {
    const std::string peer = std::string("peer/thread_per_connection") + t;
    reporter.print_ratio(std::string("winsock/reader_threads") + t, peer);
    reporter.print_ratio(std::string("winsock/pooled") + t, peer);
    reporter.print_ratio(std::string("winsock/reader_threads_server") + t, peer);
    reporter.print_ratio(std::string("winsock/pooled_server") + t, peer);
    reporter.print_ratio(std::string("winsock/client") + t, peer);
    reporter.print_ratio(std::string("namedpipes") + t, std::string("peer/pipe_thread_per_connection") + t);
  }
  benchmark::Shutdown();
  // The pipes' sockets go with the run's folder.
  if (ownPipes) std::filesystem::remove_all(pipes);
  return 0;
}
