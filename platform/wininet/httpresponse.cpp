// The HTTP response reader.
#include "httpresponse.h"

#include <string.h>
#include <algorithm>
#include <strings.h>

namespace kvinet {

namespace {

// The longest status or header line, and the most header lines, taken.
constexpr size_t kLongestLine = 16384;
constexpr size_t kMostHeaders = 256;

std::string trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// A decimal or hexadecimal number of digits only; false for none, other
// characters or an overflow.
bool parse_number(const std::string& text, int base, uint64_t* out) {
  if (text.empty()) return false;
  uint64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    if (value > (UINT64_MAX - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) return false;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  *out = value;
  return true;
}

}  // namespace

std::string HttpResponseReader::header(const char* name) const {
  for (const auto& h : headers_)
    if (strcasecmp(h.first.c_str(), name) == 0) return h.second;
  return std::string();
}

bool HttpResponseReader::take_head_line(const std::string& line) {
  if (status_ == 0) {
    // "HTTP/1.x NNN reason"
    if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || line[8] != ' ') return false;
    uint64_t code = 0;
    if (!parse_number(line.substr(9, 3), 10, &code) || code < 100 || code > 999) return false;
    if (line.size() > 12 && line[12] != ' ') return false;
    status_ = static_cast<int>(code);
    return true;
  }
  const size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0 || headers_.size() >= kMostHeaders) return false;
  std::string name = line.substr(0, colon);
  for (char c : name)
    if (c <= ' ' || c >= 0x7F) return false;
  headers_.emplace_back(std::move(name), trimmed(line.substr(colon + 1)));
  return true;
}

bool HttpResponseReader::head_done() {
  // An interim answer (1xx) is followed by the real one.
  if (status_ >= 100 && status_ < 200) {
    status_ = 0;
    headers_.clear();
    return true;
  }
  const std::string encoding = header("Transfer-Encoding");
  const std::string length = header("Content-Length");
  if (head_only_ || status_ == 204 || status_ == 304) {
    state_ = State::kDone;
    return true;
  }
  if (!encoding.empty()) {
    if (strcasecmp(encoding.c_str(), "chunked") != 0) return false;
    body_kind_ = Body::kChunked;
  } else if (!length.empty()) {
    if (!parse_number(length, 10, &remaining_)) return false;
    if (remaining_ > limit_) {
      too_large_ = true;
      return false;
    }
    body_kind_ = Body::kLength;
    body_.reserve(static_cast<size_t>(remaining_));
    if (remaining_ == 0) {
      state_ = State::kDone;
      return true;
    }
  } else {
    body_kind_ = Body::kToEnd;
  }
  state_ = State::kBody;
  return true;
}

bool HttpResponseReader::append(const char* data, size_t size) {
  if (size > limit_ - body_.size()) {
    too_large_ = true;
    fail();
    return false;
  }
  body_.insert(body_.end(), data, data + size);
  return true;
}

void HttpResponseReader::feed_chunked(const char* data, size_t size) {
  size_t i = 0;
  while (i < size && state_ == State::kBody) {
    if (chunk_ == Chunk::kData) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(remaining_, size - i));
      if (!append(data + i, n)) return;
      i += n;
      remaining_ -= n;
      if (remaining_ == 0) chunk_ = Chunk::kDataEnd;
      continue;
    }
    const char c = data[i++];
    if (c != '\n') {
      if (line_.size() >= kLongestLine) return fail();
      line_ += c;
      continue;
    }
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    std::string line;
    line.swap(line_);
    if (chunk_ == Chunk::kDataEnd) {
      if (!line.empty()) return fail();
      chunk_ = Chunk::kSize;
    } else if (chunk_ == Chunk::kSize) {
      const size_t ext = line.find(';');
      uint64_t n = 0;
      if (!parse_number(trimmed(line.substr(0, ext)), 16, &n)) return fail();
      if (n > limit_ - body_.size()) {
        too_large_ = true;
        return fail();
      }
      remaining_ = n;
      chunk_ = n == 0 ? Chunk::kTrailer : Chunk::kData;
    } else if (line.empty()) {
      state_ = State::kDone;
    }
  }
}

HttpResponseReader::State HttpResponseReader::feed(const char* data, size_t size) {
  size_t i = 0;
  while (i < size && state_ == State::kHead) {
    const char c = data[i++];
    if (c != '\n') {
      if (line_.size() >= kLongestLine || c == '\0') {
        fail();
        return state_;
      }
      line_ += c;
      continue;
    }
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    std::string line;
    line.swap(line_);
    if (line.empty() ? !(status_ != 0 && head_done()) : !take_head_line(line)) {
      fail();
      return state_;
    }
  }
  if (state_ != State::kBody || i >= size) return state_;
  data += i;
  size -= i;
  switch (body_kind_) {
    case Body::kLength: {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(remaining_, size));
      if (append(data, n)) {
        remaining_ -= n;
        if (remaining_ == 0) state_ = State::kDone;
      }
      break;
    }
    case Body::kChunked:
      feed_chunked(data, size);
      break;
    case Body::kToEnd:
      append(data, size);
      break;
  }
  return state_;
}

HttpResponseReader::State HttpResponseReader::finish() {
  if (state_ == State::kBody && body_kind_ == Body::kToEnd)
    state_ = State::kDone;
  else if (state_ != State::kDone)
    fail();
  return state_;
}

}  // namespace kvinet
