// One HTTP/1.1 exchange over a TCP connection of its own: the request
// written, the response read whole, both within the time-out for the
// connection and for every read.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "httpresponse.h"

namespace kvinet {

struct HttpLimits {
  int timeout_ms;
  size_t body_limit;
};
// From the settings KVINET_TIMEOUT_MS and KVINET_BODY_LIMIT.
HttpLimits limits_from_settings();

struct HttpRequest {
  std::string method;
  std::string host;
  uint16_t port = 80;
  std::string target;   // path and query, "/" at least
  std::string headers;  // "Name: value\r\n" lines, checked
  std::vector<uint8_t> body;
};

struct HttpResult {
  int status = 0;
  std::string location;
  std::vector<uint8_t> body;
};

// 0 with the result; else the WinINet error: name not resolved, cannot
// connect, time-out, aborted, invalid response, body too large.
long http_exchange(const HttpRequest& request, const HttpLimits& limits, HttpResult* out);

// True when the text is made of "Name: value" lines (CR LF or LF ended,
// the last one may end without), names of token characters, values
// without control characters.
bool valid_header_lines(const char* text, size_t length, std::string* normalised);

}  // namespace kvinet
