// The HTTP client's exchange over BSD sockets, with poll() time-outs.
#include "httpclient.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "wininet.h"

namespace kvinet {

namespace {

constexpr int kDefaultTimeoutMs = 30000;
constexpr size_t kDefaultBodyLimit = 64u << 20;

long setting(const char* name, long fallback) {
  const char* text = getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long value = strtol(text, &end, 10);
  return *end == '\0' && value > 0 ? value : fallback;
}

// A connection made within the time-out; -1 with the error.
int connect_to(const std::string& host, uint16_t port, int timeout_ms, long* error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
    *error = ERROR_INTERNET_NAME_NOT_RESOLVED;
    return -1;
  }
  *error = ERROR_INTERNET_CANNOT_CONNECT;
  int fd = -1;
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    if (errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int soerr = 0;
      socklen_t len = sizeof soerr;
      const int ready = poll(&p, 1, timeout_ms);
      if (ready > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &len) == 0 && soerr == 0) break;
      if (ready == 0) *error = ERROR_INTERNET_TIMEOUT;
    }
    close(fd);
    fd = -1;
  }
  freeaddrinfo(found);
  return fd;
}

bool send_all(int fd, const char* data, size_t size, int timeout_ms, long* error) {
  while (size > 0) {
    pollfd p{fd, POLLOUT, 0};
    const int ready = poll(&p, 1, timeout_ms);
    if (ready <= 0) {
      *error = ready == 0 ? ERROR_INTERNET_TIMEOUT : ERROR_INTERNET_CONNECTION_ABORTED;
      return false;
    }
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) {
      *error = ERROR_INTERNET_CONNECTION_ABORTED;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool is_token(char c) {
  return c > ' ' && c < 0x7F && !strchr("()<>@,;:\\\"/[]?={}", c);
}

}  // namespace

HttpLimits limits_from_settings() {
  return HttpLimits{static_cast<int>(setting("KVINET_TIMEOUT_MS", kDefaultTimeoutMs)),
                    static_cast<size_t>(setting("KVINET_BODY_LIMIT", static_cast<long>(kDefaultBodyLimit)))};
}

bool valid_header_lines(const char* text, size_t length, std::string* normalised) {
  normalised->clear();
  size_t i = 0;
  while (i < length) {
    size_t end = i;
    while (end < length && text[end] != '\n') ++end;
    size_t stop = end;
    if (stop > i && text[stop - 1] == '\r') --stop;
    if (stop > i) {
      size_t colon = i;
      while (colon < stop && is_token(text[colon])) ++colon;
      if (colon == i || colon == stop || text[colon] != ':') return false;
      for (size_t k = colon + 1; k < stop; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        if ((c < ' ' && c != '\t') || c == 0x7F) return false;
      }
      normalised->append(text + i, stop - i);
      normalised->append("\r\n");
    }
    i = end + 1;
  }
  return true;
}

long http_exchange(const HttpRequest& request, const HttpLimits& limits, HttpResult* out) {
  long error = 0;
  const int fd = connect_to(request.host, request.port, limits.timeout_ms, &error);
  if (fd < 0) return error;
  std::string head = request.method + " " + request.target + " HTTP/1.1\r\nHost: " + request.host;
  if (request.port != INTERNET_DEFAULT_HTTP_PORT) head += ":" + std::to_string(request.port);
  head += "\r\nConnection: close\r\n";
  if (!request.body.empty() || request.method == "POST")
    head += "Content-Length: " + std::to_string(request.body.size()) + "\r\n";
  head += request.headers + "\r\n";
  bool ok = send_all(fd, head.data(), head.size(), limits.timeout_ms, &error) &&
            send_all(fd, reinterpret_cast<const char*>(request.body.data()), request.body.size(), limits.timeout_ms,
                     &error);
  HttpResponseReader reader(limits.body_limit, request.method == "HEAD");
  char buffer[16384];
  while (ok && reader.state() != HttpResponseReader::State::kDone) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, limits.timeout_ms);
    if (ready == 0) {
      error = ERROR_INTERNET_TIMEOUT;
      ok = false;
      break;
    }
    const ssize_t n = ready < 0 ? -1 : recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    const HttpResponseReader::State state = n > 0 ? reader.feed(buffer, static_cast<size_t>(n)) : reader.finish();
    if (state == HttpResponseReader::State::kError) {
      error = reader.too_large() ? ERROR_INTERNET_BODY_TOO_LARGE
              : n == 0          ? ERROR_INTERNET_CONNECTION_ABORTED
                                : ERROR_HTTP_INVALID_SERVER_RESPONSE;
      ok = false;
    }
    if (n <= 0) break;
  }
  close(fd);
  if (!ok) return error ? error : ERROR_INTERNET_CONNECTION_ABORTED;
  out->status = reader.status();
  out->location = reader.header("Location");
  out->body = reader.body();
  return 0;
}

}  // namespace kvinet
