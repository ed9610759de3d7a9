// The reader of an HTTP/1.x response as it arrives: status line, header
// lines, then a body by Content-Length, by chunks or up to the end of the
// connection. It holds at most the body limit; anything malformed, or a
// body beyond the limit, is an error and nothing of the body counts.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace kvinet {

class HttpResponseReader {
 public:
  enum class State { kHead, kBody, kDone, kError };

  explicit HttpResponseReader(size_t body_limit, bool head_only = false)
      : limit_(body_limit), head_only_(head_only) {}

  // Takes the bytes received; the state after them. Bytes after a complete
  // response are ignored.
  State feed(const char* data, size_t size);
  // The connection ended: a body up to the end is complete now.
  State finish();

  State state() const { return state_; }
  int status() const { return status_; }
  // The first value of that header (name without regard to case); empty
  // when there is none.
  std::string header(const char* name) const;
  const std::vector<uint8_t>& body() const { return body_; }
  bool too_large() const { return too_large_; }

 private:
  enum class Body { kLength, kChunked, kToEnd };
  enum class Chunk { kSize, kData, kDataEnd, kTrailer };
  bool take_head_line(const std::string& line);
  bool head_done();
  void fail() { state_ = State::kError; body_.clear(); }
  bool append(const char* data, size_t size);
  void feed_chunked(const char* data, size_t size);

  size_t limit_;
  bool head_only_;
  State state_ = State::kHead;
  int status_ = 0;
  std::string line_;
  std::vector<std::pair<std::string, std::string>> headers_;
  Body body_kind_ = Body::kToEnd;
  uint64_t remaining_ = 0;
  Chunk chunk_ = Chunk::kSize;
  std::vector<uint8_t> body_;
  bool too_large_ = false;
};

}  // namespace kvinet
