// Round trips of a 100-byte service-manager message through the Winsock
// transport: a client connection to a listener whose connections echo what
// they receive, with a reader thread per connection and with watchers over
// the pool ("ThreadPooling" = 1), over 1 and 64 connections at once. The
// peer in the same run is a thread-per-connection echo of the same frames
// on plain sockets, with a plain-socket client. The ratios (our time / peer
// time) are printed at the end; the goal is at most 1.25 (at least 0.8 of
// the peer's rate).
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "dob/transports/transport_test_support.h"
#include "dob/transports/winsock_connection.h"
#include "dob/transports/winsock_listener.h"
#include "ratio_reporter.h"

namespace {

constexpr uint32_t kMessageSize = 100;

// Signals each reply.
class ReplySink : public SMI_RECEIVE_SINK {
 public:
  SMIMSG* CreateMessage(uint32_t n) override { return smi_new_message(n); }
  int32_t MessageReceived(SMIMSG*) override {
    done_.release();
    return 0;
  }
  void ConnectionLost() override { done_.release(); }
  void Wait() { done_.acquire(); }

 private:
  std::binary_semaphore done_{0};
};

struct OurServer {
  transporttest::Owner owner;
  transporttest::Acceptor acceptor;
  DKV_WINSOCK_LISTENER* listener = nullptr;
  std::string port;
  SMI_CONNECT_INFO info{};
  void Start(const char* pooling) {
    owner.Set("ThreadPooling", pooling);
    owner.Set("MaxListeningThreads", "16");
    acceptor.keepMessages = false;
    port = transporttest::FreePort();
    info = {10, "127.0.0.1", port.c_str()};
    listener = new DKV_WINSOCK_LISTENER(&owner);
    listener->AddRef();
    listener->SetAcceptSink(&acceptor);
    listener->Listen(&info);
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
        const WinsockHeader h = winsock_decode_header(reinterpret_cast<uint8_t*>(buf.data()));
        if (h.length > 65536 || !receive_all(s, buf.data() + 16, static_cast<int>(h.length))) break;
        if (!send_all(s, buf.data(), static_cast<int>(16 + h.length))) break;
      }
      closesocket(s);
    }).detach();
  }
}

SMIMSG* hundred_byte_message() {
  SMIMSG* m = smi_new_message(0);
  m->InitRequest(9, 1);
  while (m->GetSize() < kMessageSize) shmi_DataBlob_addByte(m->Blob(), 'b');
  return m;
}

void bm_ours(benchmark::State& state, OurServer* server) {
  transporttest::Owner owner;
  ReplySink sink;
  auto* c = new DKV_WINSOCK_CONNECTION(&owner);
  c->AddRef();
  c->SetReceiveSink(&sink);
  c->Connect(&server->info);
  SMIMSG* m = hundred_byte_message();
  for (auto _ : state) {
    c->Send(m);
    sink.Wait();
  }
  m->Release();
  c->Disconnect();
  c->WaitForDisconnect();
  c->Release();
  while (owner.references() != 1) std::this_thread::yield();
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
  char frame[16 + kMessageSize] = {};
  winsock_encode_header({kWinsockProtocol, kMessageSize, 0, 0}, reinterpret_cast<uint8_t*>(frame));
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
