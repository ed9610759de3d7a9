// The internet calls: handles of sessions, connections and requests, URL
// canonicalisation and cracking, and the exchanges of the HTTP client
// behind InternetOpenUrlA and HttpSendRequestA.
#include "wininet.h"

#include <string.h>
#include <ctype.h>
#include <stdlib.h>
#include <strings.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "errhandlingapi.h"
#include "httpclient.h"
#include "winerror.h"

namespace {

using kvinet::HttpRequest;
using kvinet::HttpResult;

constexpr int kMostRedirects = 5;

enum class Kind { kSession, kConnection, kRequest };

struct Handle {
  Kind kind;
  // A connection's server; a request's too.
  std::string host;
  uint16_t port = INTERNET_DEFAULT_HTTP_PORT;
  // A request's method and target.
  std::string method;
  std::string target;
  // A request's response once exchanged, and how far it has been read; a
  // read error to answer instead when the response broke the limits.
  bool sent = false;
  std::vector<uint8_t> body;
  size_t read = 0;
  long read_error = 0;
};

std::mutex g_lock;
std::set<Handle*> g_handles;

HINTERNET add(std::unique_ptr<Handle> h) {
  std::lock_guard<std::mutex> hold(g_lock);
  Handle* raw = h.release();
  g_handles.insert(raw);
  return raw;
}

Handle* find(HINTERNET h, Kind kind) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto* handle = static_cast<Handle*>(h);
  if (g_handles.count(handle) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (handle->kind != kind) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return nullptr;
  }
  return handle;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The parts of a URL: scheme, user, password, host, port (0: none given),
// path and the query or fragment after it.
struct Url {
  std::string scheme, user, password, host, path, extra;
  uint16_t port = 0;
};

bool crack(const std::string& url, Url* out) {
  const size_t colon = url.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  out->scheme = url.substr(0, colon);
  for (char c : out->scheme)
    if (!isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  const size_t start = colon + 3;
  size_t end = url.find_first_of("/?#", start);
  if (end == std::string::npos) end = url.size();
  std::string authority = url.substr(start, end - start);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) {
    const std::string login = authority.substr(0, at);
    const size_t sep = login.find(':');
    out->user = login.substr(0, sep);
    if (sep != std::string::npos) out->password = login.substr(sep + 1);
    authority = authority.substr(at + 1);
  }
  const size_t port_sep = authority.rfind(':');
  if (port_sep != std::string::npos && authority.find(']', port_sep) == std::string::npos) {
    const std::string digits = authority.substr(port_sep + 1);
    unsigned long port = 0;
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
      return false;
    port = strtoul(digits.c_str(), nullptr, 10);
    if (port == 0 || port > 65535) return false;
    out->port = static_cast<uint16_t>(port);
    authority = authority.substr(0, port_sep);
  }
  if (authority.empty()) return false;
  out->host = authority;
  const size_t extra = url.find_first_of("?#", end);
  out->path = url.substr(end, (extra == std::string::npos ? url.size() : extra) - end);
  if (extra != std::string::npos) out->extra = url.substr(extra);
  return true;
}

// One component into the caller's record: copied into its buffer when it
// has one (false when it does not fit), else pointed at within the URL.
bool give(const std::string& part, size_t offset, const char* url, LPSTR* buffer, DWORD* length) {
  if (*buffer != nullptr) {
    if (part.size() + 1 > *length) {
      *length = static_cast<DWORD>(part.size() + 1);
      return false;
    }
    memcpy(*buffer, part.c_str(), part.size() + 1);
    *length = static_cast<DWORD>(part.size());
  } else if (*length != 0) {
    *buffer = const_cast<LPSTR>(url + offset);
    *length = static_cast<DWORD>(part.size());
  }
  return true;
}

bool is_http(const std::string& scheme) { return strcasecmp(scheme.c_str(), "http") == 0; }

// The exchange of the request, following redirects to http addresses; the
// request's response, or a read error kept when the body broke the limits.
BOOL exchange(Handle* request, const std::string& headers, std::vector<uint8_t> body) {
  const kvinet::HttpLimits limits = kvinet::limits_from_settings();
  HttpRequest r;
  r.method = request->method;
  r.host = request->host;
  r.port = request->port;
  r.target = request->target.empty() ? "/" : request->target;
  r.headers = headers;
  r.body = std::move(body);
  for (int redirects = 0;; ++redirects) {
    HttpResult result;
    const long error = kvinet::http_exchange(r, limits, &result);
    if (error == ERROR_INTERNET_BODY_TOO_LARGE || error == ERROR_INTERNET_TIMEOUT) {
      // An exchange that broke the limits opens all the same, and its body
      // reads as the error: a caller gets nothing of it.
      request->sent = true;
      request->read_error = error;
      return TRUE;
    }
    if (error != 0) {
      SetLastError(static_cast<DWORD>(error));
      return FALSE;
    }
    const bool redirect = (result.status == 301 || result.status == 302 || result.status == 303 ||
                           result.status == 307 || result.status == 308) &&
                          !result.location.empty();
    if (!redirect) {
      request->sent = true;
      request->body = std::move(result.body);
      return TRUE;
    }
    Url next;
    std::string location = result.location;
    if (location[0] == '/') location = "http://" + r.host + ":" + std::to_string(r.port) + location;
    if (redirects == kMostRedirects || !crack(location, &next) || !is_http(next.scheme)) {
      SetLastError(ERROR_HTTP_REDIRECT_FAILED);
      return FALSE;
    }
    r.host = next.host;
    r.port = next.port ? next.port : INTERNET_DEFAULT_HTTP_PORT;
    r.target = (next.path.empty() ? "/" : next.path) + (next.extra.find('?') == 0 ? next.extra : "");
    if (result.status != 307 && result.status != 308) {
      r.method = "GET";
      r.body.clear();
    }
  }
}

// Text of at most that length, or up to its terminator when the length is
// -1 (or 0 for a terminated text).
std::string text_of(LPCSTR text, DWORD length) {
  if (text == nullptr) return std::string();
  if (length == 0 || length == static_cast<DWORD>(-1)) return std::string(text);
  return std::string(text, strnlen(text, length));
}

}  // namespace

BOOL WINAPI InternetCanonicalizeUrlA(LPCSTR url, LPSTR buffer, LPDWORD length, DWORD flags) {
  if (url == nullptr || length == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Url parts;
  if (!crack(url, &parts)) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return FALSE;
  }
  std::string out;
  // The address itself, with a root path when it has none.
  const std::string whole(url);
  const size_t path_at = whole.find_first_of("/?#", whole.find("://") + 3);
  std::string text = path_at == std::string::npos ? whole + "/" : whole;
  if (path_at != std::string::npos && whole[path_at] != '/') text.insert(path_at, "/");
  for (const char* p = text.c_str(); *p; ++p) {
    if ((flags & ICU_DECODE) && *p == '%' && hex_digit(p[1]) >= 0 && hex_digit(p[2]) >= 0) {
      out += static_cast<char>(hex_digit(p[1]) * 16 + hex_digit(p[2]));
      p += 2;
    } else {
      out += *p;
    }
  }
  if (buffer == nullptr || out.size() + 1 > *length) {
    *length = static_cast<DWORD>(out.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memcpy(buffer, out.c_str(), out.size() + 1);
  *length = static_cast<DWORD>(out.size());
  return TRUE;
}

BOOL WINAPI InternetCrackUrlA(LPCSTR url, DWORD url_length, DWORD, URL_COMPONENTSA* c) {
  if (url == nullptr || c == nullptr || c->dwStructSize != sizeof(URL_COMPONENTSA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string text = text_of(url, url_length);
  Url parts;
  if (!crack(text, &parts)) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return FALSE;
  }
  c->nScheme = is_http(parts.scheme)                             ? INTERNET_SCHEME_HTTP
               : strcasecmp(parts.scheme.c_str(), "https") == 0 ? INTERNET_SCHEME_HTTPS
               : strcasecmp(parts.scheme.c_str(), "ftp") == 0   ? INTERNET_SCHEME_FTP
               : strcasecmp(parts.scheme.c_str(), "file") == 0  ? INTERNET_SCHEME_FILE
                                                                : INTERNET_SCHEME_UNKNOWN;
  c->nPort = parts.port ? parts.port
             : c->nScheme == INTERNET_SCHEME_HTTP  ? INTERNET_DEFAULT_HTTP_PORT
             : c->nScheme == INTERNET_SCHEME_HTTPS ? 443
                                                   : INTERNET_INVALID_PORT_NUMBER;
  const size_t host_at = text.find(parts.host, parts.scheme.size() + 3);
  const size_t path_at = parts.path.empty() ? text.size() - parts.extra.size() : text.find(parts.path, host_at);
  const bool fits = give(parts.scheme, 0, text.c_str(), &c->lpszScheme, &c->dwSchemeLength) &&
                    give(parts.host, host_at, text.c_str(), &c->lpszHostName, &c->dwHostNameLength) &&
                    give(parts.user, parts.scheme.size() + 3, text.c_str(), &c->lpszUserName, &c->dwUserNameLength) &&
                    give(parts.password, parts.scheme.size() + 4 + parts.user.size(), text.c_str(), &c->lpszPassword,
                         &c->dwPasswordLength) &&
                    give(parts.path, path_at, text.c_str(), &c->lpszUrlPath, &c->dwUrlPathLength) &&
                    give(parts.extra, text.size() - parts.extra.size(), text.c_str(), &c->lpszExtraInfo,
                         &c->dwExtraInfoLength);
  if (!fits) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  return TRUE;
}

HINTERNET WINAPI InternetOpenA(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD) {
  auto h = std::make_unique<Handle>();
  h->kind = Kind::kSession;
  return add(std::move(h));
}

HINTERNET WINAPI InternetConnectA(HINTERNET session, LPCSTR server, INTERNET_PORT port, LPCSTR, LPCSTR,
                                  DWORD service, DWORD, DWORD_PTR) {
  if (find(session, Kind::kSession) == nullptr) return nullptr;
  if (server == nullptr || *server == '\0' || service != INTERNET_SERVICE_HTTP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto h = std::make_unique<Handle>();
  h->kind = Kind::kConnection;
  h->host = server;
  h->port = port ? port : INTERNET_DEFAULT_HTTP_PORT;
  return add(std::move(h));
}

HINTERNET WINAPI HttpOpenRequestA(HINTERNET connection, LPCSTR verb, LPCSTR object, LPCSTR, LPCSTR, LPCSTR*, DWORD,
                                  DWORD_PTR) {
  Handle* c = find(connection, Kind::kConnection);
  if (c == nullptr) return nullptr;
  const std::string method = verb && *verb ? verb : "GET";
  const std::string target = object && *object ? object : "/";
  for (char ch : method + target) {
    if (static_cast<unsigned char>(ch) <= ' ' || ch == 0x7F) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  auto h = std::make_unique<Handle>();
  h->kind = Kind::kRequest;
  h->host = c->host;
  h->port = c->port;
  h->method = method;
  h->target = target[0] == '/' ? target : "/" + target;
  return add(std::move(h));
}

BOOL WINAPI HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headers_length, LPVOID optional,
                             DWORD optional_length) {
  Handle* r = find(request, Kind::kRequest);
  if (r == nullptr) return FALSE;
  std::string lines;
  const std::string given = text_of(headers, headers_length);
  if (!kvinet::valid_header_lines(given.data(), given.size(), &lines)) {
    SetLastError(ERROR_HTTP_INVALID_HEADER);
    return FALSE;
  }
  const auto* bytes = static_cast<const uint8_t*>(optional);
  return exchange(r, lines, bytes ? std::vector<uint8_t>(bytes, bytes + optional_length) : std::vector<uint8_t>());
}

HINTERNET WINAPI InternetOpenUrlA(HINTERNET session, LPCSTR url, LPCSTR headers, DWORD headers_length, DWORD,
                                  DWORD_PTR) {
  if (find(session, Kind::kSession) == nullptr) return nullptr;
  Url parts;
  if (url == nullptr || !crack(url, &parts)) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return nullptr;
  }
  if (!is_http(parts.scheme)) {
    SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    return nullptr;
  }
  std::string lines;
  const std::string given = text_of(headers, headers_length);
  if (!kvinet::valid_header_lines(given.data(), given.size(), &lines)) {
    SetLastError(ERROR_HTTP_INVALID_HEADER);
    return nullptr;
  }
  auto h = std::make_unique<Handle>();
  h->kind = Kind::kRequest;
  h->host = parts.host;
  h->port = parts.port ? parts.port : INTERNET_DEFAULT_HTTP_PORT;
  h->method = "GET";
  h->target = (parts.path.empty() ? "/" : parts.path) + (parts.extra.find('?') == 0 ? parts.extra : "");
  if (!exchange(h.get(), lines, {})) return nullptr;
  return add(std::move(h));
}

BOOL WINAPI InternetReadFile(HINTERNET file, LPVOID buffer, DWORD size, LPDWORD read) {
  Handle* r = find(file, Kind::kRequest);
  if (r == nullptr || read == nullptr || (buffer == nullptr && size != 0)) {
    if (r != nullptr) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *read = 0;
  if (r->read_error != 0) {
    SetLastError(static_cast<DWORD>(r->read_error));
    return FALSE;
  }
  const size_t n = std::min<size_t>(size, r->body.size() - r->read);
  if (n) memcpy(buffer, r->body.data() + r->read, n);
  r->read += n;
  *read = static_cast<DWORD>(n);
  return TRUE;
}

BOOL WINAPI InternetCloseHandle(HINTERNET h) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto* handle = static_cast<Handle*>(h);
  if (g_handles.erase(handle) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete handle;
  return TRUE;
}
