// The server side: a listening socket, the objects activated under their
// keys, and a loop that reads requests from every connection and hands
// each to its servant with a stream over the request and the reply.
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <new>
#include <vector>

#include "occ_local.h"

using occ::set_status;

namespace {

// Accepts connections and answers their requests on the one thread that runs the serve loop. The
// loop polls the listener and the clients, and serve_one reads a message, finds the object by its
// key and either answers itself or calls the servant with a stream over request and reply. What
// the servant leaves in that stream decides whether results, a user exception or a system
// exception go back. Objects and clients are kept without a lock; only the stop flag is made for
// use from another thread.
constexpr int32_t kBadParam = 4;
constexpr int32_t kBadInvOrder = 3;
constexpr int32_t kNoMemory = 20;
constexpr int32_t kObjectNotExist = 25;
constexpr int32_t kNoResources = 21;
constexpr uint32_t kUserException = 1;
constexpr uint32_t kSystemException = 2;

struct Activation {
  std::string repository_id;
  OstServant servant = nullptr;
  void* data = nullptr;
};

// The flag is set when the servant begins a user exception, and serve_one reads it after the
// servant returns to choose the reply status.
struct ServerStream : occ::ValueStream {
  bool user_exception = false;
};

int32_t sv_end_request(OstStream* s) {
  // Arguments can no longer be read after this, while the reply can still be written.
  static_cast<ServerStream*>(s)->can_read = false;
  return 0;
}

// The reply body written so far gives way to the exception's.
int32_t sv_begin_user_exception(OstStream* os) {
  auto* s = static_cast<ServerStream*>(os);
  s->user_exception = true;
  s->out = occ::CdrOut();
  return 0;
}

int32_t sv_invoke(OstStream* os) { return os->status = kBadInvOrder; }
// The stream is a local of serve_one, so there is nothing to free.
void sv_release(OstStream*) {}

const OstStreamOps kServerOps = [] {
  OstStreamOps ops = occ::kValueOps;
  ops.end_request = sv_end_request;
  ops.begin_user_exception = sv_begin_user_exception;
  ops.invoke = sv_invoke;
  ops.release = sv_release;
  return ops;
}();

// Uses the monotonic clock, so that setting the system time neither cuts short nor extends the
// idle wait. 2 s and 500000000 ns give 2500.
int64_t now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

struct OstServer {
  OstORB* orb = nullptr;
  int listener = -1;
  std::string host;
  uint16_t port = 0;
  std::map<std::vector<uint8_t>, Activation> objects;
  std::map<int, occ::ReadAhead> clients;  // by socket
  std::atomic<bool> stop{false};

  // One request of a client: false when its connection is to close.
  bool serve_one(int fd, occ::ReadAhead& ahead);
  void reply(int fd, uint32_t id, uint32_t status, const std::vector<uint8_t>& body) {
    const std::vector<uint8_t> m = occ::reply_message(id, status, body);
    occ::write_all(fd, m.data(), m.size());
  }
  void system_exception(int fd, uint32_t id, int32_t number) {
    // The body is the exception's identifier, its minor code and its completion status, in the
    // order a client reads them.
    occ::CdrOut body;
    body.string(occ::sysexc_id(number));
    body.ulong(0);
    body.ulong(1);
    reply(fd, id, kSystemException, body.bytes());
  }
};

bool OstServer::serve_one(int fd, occ::ReadAhead& ahead) {
  occ::GiopMessage m;
  if (occ::read_message(fd, ahead, orb->limits, m) != occ::ReadResult::kOk) return false;
  if (m.type == occ::kCloseConnection) return false;
  if (m.type == occ::kLocateRequest) {
    // Whether an object has the key: 1 here, 0 unknown.
    occ::CdrIn in = m.reader();
    uint32_t id = 0;
    uint16_t disposition = 0;
    std::vector<uint8_t> key;
    // Only a target given by its key, disposition 0, is understood; other forms end the
    // connection.
    if (!in.ulong(id) || !in.ushort(disposition) || disposition != 0 || !in.octets(key)) return false;
    const std::vector<uint8_t> r = occ::locate_reply_message(id, objects.count(key) ? 1 : 0);
    occ::write_all(fd, r.data(), r.size());
    return true;
  }
  // A cancel is ignored and the connection kept: requests are served one after another, so an
  // earlier one is already finished. Other message types close it.
  if (m.type != occ::kRequest) return m.type == occ::kCancelRequest;
  occ::CdrIn in = m.reader();
  occ::RequestHeader h;
  if (!occ::read_request_header(in, h)) return false;
  // The lowest bit says whether the client waits for a reply. Without it nothing may be sent, not
  // even an exception.
  const bool answer = (h.response_flags & 1) != 0;
  const auto found = objects.find(h.key);
  if (found == objects.end()) {
    if (answer) system_exception(fd, h.request_id, kObjectNotExist);
    return true;
  }
  const Activation& a = found->second;
  occ::CdrOut out;
  if (h.operation == "_is_a") {
    std::string id;
    if (!in.string(id)) return answer ? system_exception(fd, h.request_id, 18), true : true;
    // True for the activated identifier itself and for the base of all CORBA objects; other base
    // interfaces of the servant get a "no".
    out.octet(id == a.repository_id || id == "IDL:omg.org/CORBA/Object:1.0");
    if (answer) reply(fd, h.request_id, 0, out.bytes());
    return true;
  }
  if (h.operation == "_non_existent" || h.operation == "_not_existent") {
    // The key was found above, so the object exists and the answer is false.
    out.octet(0);
    if (answer) reply(fd, h.request_id, 0, out.bytes());
    return true;
  }
  ServerStream s;
  s.ops = &kServerOps;
  s.status = 0;
  s.reply_status = 0;
  // The reply goes back on the server's own connection, through no ORB;
  // references the request carries belong to the server's.
  s.orb = nullptr;
  s.refs_orb = orb;
  s.server = true;
  s.can_read = true;
  s.can_write = true;
  // The reader already stands past the request header, so the servant's first read gets the first
  // argument.
  s.in = in;
  // The operation name and the stream last only for this call, so a servant must not keep either.
  a.servant(a.data, h.operation.c_str(), &s);
  if (!answer) return true;
  // A status from 2 to 30 is a system exception, and results already written are then dropped: 18
  // sends the identifier for number 18. A user exception, once begun, goes first.
  if (s.status >= 2 && s.status <= 30 && !s.user_exception) {
    system_exception(fd, h.request_id, s.status);
    return true;
  }
  reply(fd, h.request_id, s.user_exception ? kUserException : 0, s.out.bytes());
  return true;
}

extern "C" {

OSTEXPORT OstServer* new_OstServer(OstStatus* st, OstORB* orb, const char* host, uint16_t port) {
  if (!orb) return set_status(st, kBadParam), nullptr;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  // Takes a numeric IPv4 address only; a host name is refused as a bad parameter.
  if (inet_pton(AF_INET, host ? host : "127.0.0.1", &a.sin_addr) != 1) return set_status(st, kBadParam), nullptr;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  if (fd < 0) return set_status(st, kNoResources), nullptr;
  // Lets a restarted server bind its port while old connections on it are still winding down.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  socklen_t len = sizeof a;
  // Reading the address back matters for port 0, where the system picks the port: references must
  // carry the real one.
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    close(fd);
    return set_status(st, kNoResources), nullptr;
  }
  auto* server = new (std::nothrow) OstServer;
  if (!server) {
    close(fd);
    return set_status(st, kNoMemory), nullptr;
  }
  server->orb = orb;
  server->listener = fd;
  server->host = host ? host : "127.0.0.1";
  server->port = ntohs(a.sin_port);
  set_status(st, 0);
  return server;
}

OSTEXPORT uint16_t OstServer_port(OstServer* server) { return server ? server->port : 0; }

OSTEXPORT OstObjectRef* OstServer_activate(OstStatus* st, OstServer* server, const char* key,
                                           const char* repository_id, OstServant servant, void* data) {
  if (!server || !key || !*key || !repository_id || !servant) return set_status(st, kBadParam), nullptr;
  const std::vector<uint8_t> k(key, key + strlen(key));
  // A key activated before gets the new servant. The data pointer is only passed along, so it
  // stays the caller's and must outlive the activation.
  server->objects[k] = Activation{repository_id, servant, data};
  auto* ref = new (std::nothrow) OstObjectRef;
  if (!ref) return set_status(st, kNoMemory), nullptr;
  ref->orb = server->orb;
  ref->ior.type_id = repository_id;
  ref->ior.host = server->host;
  ref->ior.port = server->port;
  ref->ior.key = k;
  set_status(st, 0);
  return ref;
}

// Runs until a stop, a failed poll, or timeout_ms without client activity; zero or less means no
// time limit. Clients left open stay in the map for the next serve.
OSTEXPORT int32_t OstServer_serve(OstStatus* st, OstServer* server, int32_t timeout_ms) {
  if (!server) return set_status(st, kBadParam), -1;
  int64_t idle_since = now_ms();
  while (!server->stop) {
    std::vector<pollfd> fds;
    fds.push_back({server->listener, POLLIN, 0});
    for (const auto& c : server->clients) fds.push_back({c.first, POLLIN, 0});
    // Waits at most 200 ms at a time, since a stop only sets a flag and does not wake the poll.
    int wait = 200;
    if (timeout_ms > 0) {
      const int64_t left = idle_since + timeout_ms - now_ms();
      if (left <= 0) break;
      // With a timeout of 500 and 450 ms already idle, the wait shrinks to 50.
      if (left < wait) wait = static_cast<int>(left);
    }
    const int r = poll(fds.data(), fds.size(), wait);
    if (r < 0 && errno != EINTR) break;
    if (r <= 0) continue;
    if (fds[0].revents & POLLIN) {
      const int c = accept4(server->listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) {
        const int one = 1;
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Makes the client's entry with nothing read ahead. It is polled from the next round on,
        // as fds was filled before the accept.
        server->clients[c].clear();
      }
    }
    // Walks the poll list rather than the map, so erasing a client does not disturb the loop.
    // Entry 0 is the listener.
    for (size_t i = 1; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      idle_since = now_ms();
      // Requests that came with the one read are served before the
      // socket is polled again: their bytes are no longer the socket's.
      occ::ReadAhead& ahead = server->clients[fds[i].fd];
      bool open = true;
      do open = server->serve_one(fds[i].fd, ahead);
      while (open && ahead.held());
      if (!open) {
        close(fds[i].fd);
        // This also ends the buffer that ahead refers to, so it comes after the last use.
        server->clients.erase(fds[i].fd);
      }
    }
  }
  // A stop asked for before the serve began (its thread may start after
  // the stopper has run) ends it at once; it is taken here, so that a
  // later serve runs until a stop of its own.
  server->stop = false;
  set_status(st, 0);
  return 0;
}

// Returns at once; the loop sees the flag after its current wait or servant call.
OSTEXPORT void OstServer_stop(OstServer* server) {
  if (server) server->stop = true;
}

// Not to be called while a serve is still running on this server. The ORB is left alone, being
// owned elsewhere.
OSTEXPORT void delete_OstServer(OstServer* server) {
  if (!server) return;
  for (const auto& c : server->clients) close(c.first);
  close(server->listener);
  delete server;
}

}  // extern "C"
