// Winsock transport frames: the input is what a peer sends on an accepted
// connection before it closes its side. The connection's reader takes it
// apart into messages (no message longer than the size cap, every body as
// long as its header says) and ends; the connection then goes away.
#include "../fuzz_target.h"

#include <thread>

#include "transport_test_support.h"
#include "winsock_connection.h"

namespace {

// A connected loopback pair: the peer's end and the accepted end.
bool Pair(SOCKET* peer, SOCKET* accepted) {
  static SOCKET listening = INVALID_SOCKET;
  static SOCKADDR_IN address{};
  if (listening == INVALID_SOCKET) {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    listening = ws_socket(AF_INET, SOCK_STREAM, 0);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ws_htonl(INADDR_LOOPBACK);
    int n = sizeof address;
    if (ws_bind(listening, reinterpret_cast<SOCKADDR*>(&address), sizeof address) != 0 ||
        ws_listen(listening, 5) != 0 || ws_getsockname(listening, reinterpret_cast<SOCKADDR*>(&address), &n) != 0) {
      return false;
    }
  }
  *peer = ws_socket(AF_INET, SOCK_STREAM, 0);
  if (ws_connect(*peer, reinterpret_cast<SOCKADDR*>(&address), sizeof address) != 0) return false;
  *accepted = ws_accept(listening, nullptr, nullptr);
  return *accepted != INVALID_SOCKET;
}

constexpr uint32_t kCap = 64 * 1024;

class CheckingSink : public transporttest::Sink {
 public:
  SMIMSG* CreateMessage(uint32_t n) override {
    if (n > kCap) abort();
    return Sink::CreateMessage(n);
  }
};

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  SOCKET peer, accepted;
  if (!Pair(&peer, &accepted)) abort();
  transporttest::Owner owner;
  owner.Set("MaxMessageSize", "1");  // the smallest cap, 64 KiB
  CheckingSink sink;
  TransportOptions options;
  transport_read_options(&owner, true, &options);
  const long before = owner.references();
  auto* c = new DKV_WINSOCK_CONNECTION(accepted, &owner, nullptr, options);
  c->AddRef();
  c->SetReceiveSink(&sink);
  c->StartReader();
  size_t sent = 0;
  while (sent < size) {
    const int n = ws_send(peer, reinterpret_cast<const char*>(data) + sent, static_cast<int>(size - sent), 0);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  ws_shutdown(peer, SD_SEND);
  c->Release();
  // The reader ends at the end of the stream at the latest; the connection
  // then releases its owner.
  while (owner.references() != before) std::this_thread::yield();
  // The messages are exactly the whole data frames at the front of the
  // input, up to the first control frame, bad header or oversized length.
  std::vector<std::string> expected;
  for (size_t at = 0; at + kWinsockHeaderSize <= size;) {
    const WinsockHeader h = winsock_decode_header(data + at);
    if (winsock_frame_kind(h, kCap) != kWinsockData || size - at - kWinsockHeaderSize < h.length) break;
    expected.emplace_back(reinterpret_cast<const char*>(data + at + kWinsockHeaderSize), h.length);
    at += kWinsockHeaderSize + h.length;
  }
  if (sink.Messages() != expected) abort();
  closesocket(peer);
  return 0;
}
