// The internet calls against a loopback HTTP server: bodies whole, by
// length and by chunks, redirects, the http-only rule, the time-out and
// body limit, posts with their port, query and header lines, and the URL
// canonicalisation and cracking.
#include "wininet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errhandlingapi.h"
#include "http_test_server.h"
#include "httpresponse.h"
#include "scoped_env.h"
#include "winerror.h"

namespace {

std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((i * 7 + 3) % 251);
  return out;
}

class Internet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new HttpTestServer;
    ASSERT_TRUE(server_->start(KV_TOOLS_DIR "/testsupport/http_test_server.py"));
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    session_ = InternetOpenA("Korvanthemis", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    ASSERT_NE(nullptr, session_);
  }
  void TearDown() override { EXPECT_TRUE(InternetCloseHandle(session_)); }

  // The body read in small pieces; false with the error when a read fails.
  static bool read_all(HINTERNET h, std::vector<uint8_t>* out, DWORD* error) {
    uint8_t piece[777];
    DWORD n = 0;
    for (;;) {
      if (!InternetReadFile(h, piece, sizeof piece, &n)) {
        *error = GetLastError();
        return false;
      }
      if (n == 0) return true;
      out->insert(out->end(), piece, piece + n);
    }
  }
  // GET of the path: the opened handle's body, or the error of the open or
  // of the read.
  DWORD get(const std::string& path, std::vector<uint8_t>* body) {
    HINTERNET h = InternetOpenUrlA(session_, server_->url(path).c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
    if (h == nullptr) return GetLastError();
    DWORD error = 0;
    read_all(h, body, &error);
    InternetCloseHandle(h);
    return error;
  }

  static HttpTestServer* server_;
  HINTERNET session_ = nullptr;
};
HttpTestServer* Internet::server_ = nullptr;

TEST_F(Internet, BodiesArriveWhole) {
  struct Case {
    const char* path;
    size_t size;
  } cases[] = {{"/bytes/20000", 20000}, {"/chunked/20000", 20000}, {"/empty", 0}, {"/redirect/4", 10}};
  for (const Case& c : cases) {
    std::vector<uint8_t> body;
    EXPECT_EQ(DWORD{0}, get(c.path, &body)) << c.path;
    EXPECT_EQ(pattern(c.size), body) << c.path;
  }
  // Six redirects are one too many; only http is served.
  std::vector<uint8_t> body;
  EXPECT_EQ(DWORD{ERROR_HTTP_REDIRECT_FAILED}, get("/redirect/5", &body));
  EXPECT_EQ(nullptr, InternetOpenUrlA(session_, "https://127.0.0.1/", nullptr, 0, 0, 0));
  EXPECT_EQ(DWORD{ERROR_INTERNET_UNRECOGNIZED_SCHEME}, GetLastError());
  EXPECT_EQ(nullptr, InternetOpenUrlA(session_, "ftp://127.0.0.1/", nullptr, 0, 0, 0));
}

TEST_F(Internet, TheLimitsFailTheWholeBody) {
  {
    ScopedEnv limit("KVINET_BODY_LIMIT", "1000");
    for (const char* path : {"/bytes/1001", "/chunked/1001"}) {
      std::vector<uint8_t> body;
      EXPECT_EQ(DWORD{ERROR_INTERNET_BODY_TOO_LARGE}, get(path, &body)) << path;
      EXPECT_TRUE(body.empty()) << path;
    }
    std::vector<uint8_t> body;
    EXPECT_EQ(DWORD{0}, get("/bytes/1000", &body));
    EXPECT_EQ(1000u, body.size());
  }
  // A server that stops answering: the read ends with the time-out.
  ScopedEnv timeout("KVINET_TIMEOUT_MS", "200");
  std::vector<uint8_t> body;
  EXPECT_EQ(DWORD{ERROR_INTERNET_TIMEOUT}, get("/hang", &body));
  EXPECT_TRUE(body.empty());
}

TEST_F(Internet, APostKeepsPortQueryAndHeaderLines) {
  HINTERNET connection = InternetConnectA(session_, "127.0.0.1", static_cast<INTERNET_PORT>(server_->port()),
                                          nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  ASSERT_NE(nullptr, connection);
  const char* accept[] = {"*/*", nullptr};
  HINTERNET request = HttpOpenRequestA(connection, "POST", "/echo?a=1&b=2", "HTTP/1.0", nullptr, accept, 0, 0);
  ASSERT_NE(nullptr, request);
  char data[] = "posted\0bytes";
  const char headers[] = "X-First: one\r\nX-Second: two";
  ASSERT_TRUE(HttpSendRequestA(request, headers, static_cast<DWORD>(strlen(headers)), data, sizeof data - 1));
  std::vector<uint8_t> body;
  DWORD error = 0;
  ASSERT_TRUE(read_all(request, &body, &error));
  const std::string text(body.begin(), body.end());
  EXPECT_EQ(0u, text.find("POST\n/echo?a=1&b=2\n")) << text;
  EXPECT_NE(std::string::npos, text.find("X-First: one\n")) << text;
  EXPECT_NE(std::string::npos, text.find("X-Second: two\n")) << text;
  EXPECT_EQ(std::string("posted\0bytes", 12), text.substr(text.find("\n\n") + 2));
  EXPECT_TRUE(InternetCloseHandle(request));

  // Anything but "Name: value" lines is refused before it is sent.
  for (const char* bad : {"no colon here", "X-A: a\r\nbroken", "X-A: a\rX-B: b", "X A: a", ": empty name",
                          "X-A: a\x01"}) {
    HINTERNET r = HttpOpenRequestA(connection, "POST", "/echo", nullptr, nullptr, accept, 0, 0);
    ASSERT_NE(nullptr, r);
    EXPECT_FALSE(HttpSendRequestA(r, bad, static_cast<DWORD>(strlen(bad)), nullptr, 0)) << bad;
    EXPECT_EQ(DWORD{ERROR_HTTP_INVALID_HEADER}, GetLastError()) << bad;
    InternetCloseHandle(r);
  }
  EXPECT_EQ(nullptr, HttpOpenRequestA(connection, "POST", "/a b", nullptr, nullptr, accept, 0, 0));
  EXPECT_TRUE(InternetCloseHandle(connection));
  // Handles of the wrong kind are refused.
  DWORD n = 0;
  char buffer[4];
  EXPECT_FALSE(InternetReadFile(session_, buffer, sizeof buffer, &n));
  EXPECT_EQ(DWORD{ERROR_INTERNET_INCORRECT_HANDLE_TYPE}, GetLastError());
  EXPECT_FALSE(InternetCloseHandle(connection));
}

TEST(InternetUrls, CanonicalisedAndCracked) {
  struct Case {
    const char* url;
    DWORD flags;
    const char* canonical;  // null: refused
  } cases[] = {
      {"http://host/a%20b?x=%41", ICU_DECODE, "http://host/a b?x=A"},
      {"http://host/a%20b", 0, "http://host/a%20b"},
      {"http://host", 0, "http://host/"},
      {"http://host?q", 0, "http://host/?q"},
      {"http://host/%0d%0a", ICU_DECODE, "http://host/\r\n"},
      {"no scheme", 0, nullptr},
      {"http://:80/", 0, nullptr},
  };
  for (const Case& c : cases) {
    char buffer[64];
    DWORD size = sizeof buffer;
    const BOOL ok = InternetCanonicalizeUrlA(c.url, buffer, &size, c.flags);
    EXPECT_EQ(c.canonical != nullptr, ok != FALSE) << c.url;
    if (ok) {
      EXPECT_STREQ(c.canonical, buffer) << c.url;
      EXPECT_EQ(strlen(c.canonical), size);
    }
  }
  char small[8];
  DWORD size = sizeof small;
  EXPECT_FALSE(InternetCanonicalizeUrlA("http://host/long", small, &size, 0));
  EXPECT_EQ(DWORD{ERROR_INSUFFICIENT_BUFFER}, GetLastError());
  EXPECT_EQ(DWORD{17}, size);

  const char url[] = "http://user:pass@127.0.0.1:8080/path/x?q=1#f";
  char scheme[32], host[32], user[32], password[32], path[32], extra[32];
  URL_COMPONENTS c{};
  c.dwStructSize = sizeof c;
  c.lpszScheme = scheme;
  c.dwSchemeLength = sizeof scheme;
  c.lpszHostName = host;
  c.dwHostNameLength = sizeof host;
  c.lpszUserName = user;
  c.dwUserNameLength = sizeof user;
  c.lpszPassword = password;
  c.dwPasswordLength = sizeof password;
  c.lpszUrlPath = path;
  c.dwUrlPathLength = sizeof path;
  c.lpszExtraInfo = extra;
  c.dwExtraInfoLength = sizeof extra;
  ASSERT_TRUE(InternetCrackUrlA(url, 0, ICU_ESCAPE, &c));
  EXPECT_STREQ("http", scheme);
  EXPECT_EQ(INTERNET_SCHEME_HTTP, c.nScheme);
  EXPECT_STREQ("127.0.0.1", host);
  EXPECT_EQ(INTERNET_PORT{8080}, c.nPort);
  EXPECT_STREQ("user", user);
  EXPECT_STREQ("pass", password);
  EXPECT_STREQ("/path/x", path);
  EXPECT_STREQ("?q=1#f", extra);
  c.dwHostNameLength = sizeof host;
  c.dwSchemeLength = sizeof scheme;
  c.dwUserNameLength = c.dwPasswordLength = c.dwUrlPathLength = c.dwExtraInfoLength = 32;
  ASSERT_TRUE(InternetCrackUrlA("https://example.org", 0, 0, &c));
  EXPECT_EQ(INTERNET_SCHEME_HTTPS, c.nScheme);
  EXPECT_EQ(INTERNET_PORT{443}, c.nPort);
  EXPECT_STREQ("", path);
  EXPECT_FALSE(InternetCrackUrlA("http://host:99999/", 0, 0, &c));
}

TEST(HttpResponseReader, RefusesWhatIsNotAResponse) {
  struct Case {
    const char* bytes;
    bool complete;
    const char* body;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", true, "abc"},
      {"HTTP/1.0 200 OK\nX: y\n\nto the end", true, "to the end"},
      {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", true, "ok"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\n0\r\nT: 1\r\n\r\n", true, "abc"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, ""},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", false, ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", false, ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", false, ""},
      {"HTTP/2 200\r\n\r\n", false, ""},
      {"HTTP/1.1 2000 OK\r\n\r\n", false, ""},
      {"HTTP/1.1 200 OK\r\nno colon\r\n\r\n", false, ""},
      {"HTTP/1.1 200 OK\r\nBad Name: x\r\n\r\n", false, ""},
  };
  for (const Case& c : cases) {
    kvinet::HttpResponseReader reader(1000);
    reader.feed(c.bytes, strlen(c.bytes));
    const auto state = reader.finish();
    EXPECT_EQ(c.complete, state == kvinet::HttpResponseReader::State::kDone) << c.bytes;
    EXPECT_EQ(std::string(c.body), std::string(reader.body().begin(), reader.body().end())) << c.bytes;
  }
  // Byte by byte as well as at once.
  const std::string whole = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n1\r\n!\r\n0\r\n\r\n";
  kvinet::HttpResponseReader reader(1000);
  for (char ch : whole) reader.feed(&ch, 1);
  EXPECT_EQ(kvinet::HttpResponseReader::State::kDone, reader.state());
  EXPECT_EQ("hello!", std::string(reader.body().begin(), reader.body().end()));
  // Beyond the limit, declared or sent.
  kvinet::HttpResponseReader capped(4);
  const char big[] = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n";
  EXPECT_EQ(kvinet::HttpResponseReader::State::kError, capped.feed(big, strlen(big)));
  EXPECT_TRUE(capped.too_large());
}

}  // namespace
