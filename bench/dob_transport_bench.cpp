// Round trips of a 100-byte service-manager message through an echo
// service over the "Winsock" driver: a manager connection sends a request
// and waits for its reply from a manager listener, with a reader thread per
// connection and with watchers over the pool ("ThreadPooling" = 1), over 1
// and 64 connections at once. The peer in the same run is a
// thread-per-connection echo of the same frames on plain sockets, with a
// plain-socket client. The ratios (our time / peer time) are printed at the
// end; the goal is at most 1.25 (at least 0.8 of the peer's rate).
#include <benchmark/benchmark.h>
#include <string.h>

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
  std::string port;
  void Start(const char* pooling) {
    port = transporttest::FreePort();
    manager()->CreateLocalListener(&listener);
    listener->SetProperty("__DriverName", "Winsock");
    listener->SetProperty("__Location", "127.0.0.1");
    listener->SetProperty("__ApplicationName", port.c_str());
    listener->SetProperty("ThreadPooling", pooling);
    listener->SetProperty("MaxListeningThreads", "16");
    listener->StartListening(0);
  }
};

OurServer g_threads;
OurServer g_pooled;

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

void peer_server() {
  SOCKET l = ws_socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = ws_htonl(INADDR_LOOPBACK);
  a.sin_port = ws_htons(static_cast<u_short>(atoi(g_peer_port.c_str())));
  ws_bind(l, reinterpret_cast<SOCKADDR*>(&a), sizeof a);
  ws_listen(l, 128);
  for (;;) {
    SOCKET s = ws_accept(l, nullptr, nullptr);
    if (s == INVALID_SOCKET) return;
    const int one = 1;
    ws_setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    std::thread([s] {
      std::vector<char> buf(16 + 65536);
      for (;;) {
        if (!receive_all(s, buf.data(), 16)) break;
        u_long word;
        memcpy(&word, buf.data() + 4, 4);
        const u_long length = ws_ntohl(word);
        if (length > 65536 || !receive_all(s, buf.data() + 16, static_cast<int>(length))) break;
        if (!send_all(s, buf.data(), static_cast<int>(16 + length))) break;
      }
      closesocket(s);
    }).detach();
  }
}

void bm_ours(benchmark::State& state, OurServer* server) {
  SMI_CONNECTION* c = nullptr;
  manager()->CreateLocalConnection(&c);
  c->SetProperty("__DriverName", "Winsock");
  c->SetProperty("__Location", "127.0.0.1");
  c->SetProperty("__ApplicationName", server->port.c_str());
  if (c->Connect() != 0) {
    state.SkipWithError("no connection");
    c->Release();
    return;
  }
  uint32_t sequence = 0;
  for (auto _ : state) {
    SMIMSG* request = c->CreateMessage();
    request->InitRequest(transporttest::kEchoService, ++sequence);
    while (request->GetSize() < kMessageSize) shmi_DataBlob_addByte(request->Blob(), 'b');
    SMIMSG* reply = nullptr;
    if (c->Send(request, 1) == 0 && c->WaitForReply(sequence, &reply) == 0 && reply) reply->Release();
    request->Release();
  }
  c->Disconnect();
  c->Release();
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
  g_peer_port = transporttest::FreePort();
  std::thread(peer_server).detach();
  for (int threads : {1, 64}) {
    benchmark::RegisterBenchmark("winsock/reader_threads", bm_ours, &g_threads)->Threads(threads)->UseRealTime();
    benchmark::RegisterBenchmark("winsock/pooled", bm_ours, &g_pooled)->Threads(threads)->UseRealTime();
    benchmark::RegisterBenchmark("peer/thread_per_connection", bm_peer)->Threads(threads)->UseRealTime();
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* t : {"/real_time/threads:1", "/real_time/threads:64"}) {
    const std::string peer = std::string("peer/thread_per_connection") + t;
    reporter.print_ratio(std::string("winsock/reader_threads") + t, peer);
    reporter.print_ratio(std::string("winsock/pooled") + t, peer);
  }
  benchmark::Shutdown();
  return 0;
}
