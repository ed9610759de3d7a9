// A raw TCP client of a Winsock listener's frames, for the transport's
// tests.
#ifndef KV_DOB_TRANSPORTS_FRAME_CLIENT_H
#define KV_DOB_TRANSPORTS_FRAME_CLIENT_H

#include <stdlib.h>
#include <winsock.h>

#include <string>

#include "winsock_frames.h"

namespace transporttest {

// A socket connected to the port at the address, or INVALID_SOCKET.
inline SOCKET ConnectRaw(const char* address, const std::string& port) {
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = ws_inet_addr(address);
  a.sin_port = ws_htons(static_cast<u_short>(atoi(port.c_str())));
  SOCKET s = ws_socket(AF_INET, SOCK_STREAM, 0);
  if (ws_connect(s, reinterpret_cast<SOCKADDR*>(&a), sizeof a) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

// A raw client of the listener's frames; its receives give up after 30 s.
class FrameClient {
 public:
  explicit FrameClient(const std::string& port) : s_(ConnectRaw("127.0.0.1", port)) {
    const int wait_ms = 30000;
    if (s_ != INVALID_SOCKET)
      ws_setsockopt(s_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait_ms), sizeof wait_ms);
  }
  ~FrameClient() { Close(); }
  bool Connected() const { return s_ != INVALID_SOCKET; }
  // Bodies are made 32 bytes long, a message's routing header at least:
  // the echo gives back a message of that length.
  bool Send(std::string body) {
    body.resize(32, ' ');
    std::string frame(16, '\0');
    winsock_encode_header({kWinsockProtocol, static_cast<uint32_t>(body.size()), 0, 0},
                          reinterpret_cast<uint8_t*>(&frame[0]));
    frame += body;
    return ws_send(s_, frame.data(), static_cast<int>(frame.size()), 0) == static_cast<int>(frame.size());
  }
  // The body of the next frame, or "" when none came.
  std::string Receive() {
    uint8_t header[16];
    if (!ReceiveAll(header, sizeof header)) return "";
    std::string body(winsock_decode_header(header).length, '\0');
    if (!ReceiveAll(reinterpret_cast<uint8_t*>(&body[0]), body.size())) return "";
    return body.erase(body.find_last_not_of(' ') + 1);
  }
  std::string Echo(const std::string& body) { return Send(body) ? Receive() : ""; }
  void Close() {
    if (s_ != INVALID_SOCKET) closesocket(s_);
    s_ = INVALID_SOCKET;
  }

 private:
  bool ReceiveAll(uint8_t* p, size_t n) {
    size_t got = 0;
    while (got < n) {
      const int r = ws_recv(s_, reinterpret_cast<char*>(p) + got, static_cast<int>(n - got), 0);
      if (r <= 0) return false;
      got += static_cast<size_t>(r);
    }
    return true;
  }
  SOCKET s_;
};

}  // namespace transporttest

#endif
