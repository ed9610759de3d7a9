// Common data representation: the aligned, typed encoding of GIOP bodies
// and encapsulations. Written in this machine's order (little-endian, the
// byte-order flag 1); read in either order. Alignment counts from an
// origin: the message's first byte, or an encapsulation's byte-order octet.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

namespace occ {

class CdrOut {
 public:
  explicit CdrOut(size_t origin = 0) : origin_(origin) {}
  std::vector<uint8_t>& bytes() { return buf_; }
  const std::vector<uint8_t>& bytes() const { return buf_; }
  size_t size() const { return buf_.size(); }

  // Zero octets up to the next multiple of n (a power of two) from the
  // origin.
  void align(size_t n) {
    const size_t pad = (origin_ - buf_.size()) & (n - 1);
    if (pad) buf_.resize(buf_.size() + pad);
  }
  void octet(uint8_t v) { buf_.push_back(v); }
  void ushort(uint16_t v) { put(v); }
  void ulong(uint32_t v) { put(v); }
  void float32(float v) { put(v); }
  void float64(double v) { put(v); }
  // A string: its length with the terminating zero, the bytes, the zero.
  void string(const char* text, size_t length) {
    ulong(static_cast<uint32_t>(length + 1));
    buf_.insert(buf_.end(), text, text + length);
    buf_.push_back(0);
  }
  void string(const std::string& s) { string(s.data(), s.size()); }
  void octets(const uint8_t* data, size_t length) {
    ulong(static_cast<uint32_t>(length));
    if (length) buf_.insert(buf_.end(), data, data + length);
  }
  void octets(const std::vector<uint8_t>& v) { octets(v.data(), v.size()); }
  // Patches a ulong written earlier at the offset.
  void patch_ulong(size_t at, uint32_t v) { memcpy(&buf_[at], &v, sizeof v); }

 private:
  // The value after its padding, in one growth of the buffer.
  template <typename T>
  void put(T v) {
    const size_t at = buf_.size() + ((origin_ - buf_.size()) & (sizeof v - 1));
    buf_.resize(at + sizeof v);
    memcpy(&buf_[at], &v, sizeof v);
  }
  std::vector<uint8_t> buf_;
  size_t origin_;
};

// An encapsulation's bytes: the byte-order octet, then the content aligned
// from that octet.
class CdrEncapsulation : public CdrOut {
 public:
  CdrEncapsulation() : CdrOut(0) { octet(1); }
};

class CdrIn {
 public:
  // The bytes [data, data + size); position `start` within them; alignment
  // from `origin`; big-endian when `big`.
  CdrIn(const uint8_t* data, size_t size, bool big, size_t start = 0, size_t origin = 0)
      : data_(data), size_(size), pos_(start), origin_(origin), swap_(big) {}
  // An encapsulation's bytes: the byte order from its first octet.
  static CdrIn encapsulation(const uint8_t* data, size_t size) {
    CdrIn in(data, size, false);
    uint8_t order = 0;
    if (!in.octet(order) || order > 1) in.ok_ = false;
    in.swap_ = order == 0;
    return in;
  }

  bool ok() const { return ok_; }
  void fail() { ok_ = false; }
  size_t pos() const { return pos_; }
  size_t left() const { return ok_ && pos_ <= size_ ? size_ - pos_ : 0; }
  bool big_endian() const { return swap_; }
  const uint8_t* at() const { return data_ + pos_; }

  bool align(size_t n) {
    size_t pad = (n - (pos_ - origin_) % n) % n;
    if (!ok_ || pad > size_ - pos_) return ok_ = false;
    pos_ += pad;
    return true;
  }
  bool octet(uint8_t& v) { return get(v); }
  bool ushort(uint16_t& v) { return get(v); }
  bool ulong(uint32_t& v) { return get(v); }
  bool float32(float& v) { return get(v); }
  bool float64(double& v) { return get(v); }
  // A string: a length of at least 1 that the bytes left hold, ending in
  // its one zero (none before it).
  bool string(std::string& out) {
    uint32_t n = 0;
    if (!ulong(n) || n == 0 || n > left()) return ok_ = false;
    const char* p = reinterpret_cast<const char*>(data_ + pos_);
    if (p[n - 1] != 0 || memchr(p, 0, n - 1)) return ok_ = false;
    out.assign(p, n - 1);
    pos_ += n;
    return true;
  }
  // An octet sequence: its count bounded by the bytes left.
  bool octets(std::vector<uint8_t>& out) {
    uint32_t n = 0;
    if (!ulong(n) || n > left()) return ok_ = false;
    out.assign(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return true;
  }
  // The place and count of an octet sequence, without copying.
  bool octets_view(const uint8_t*& p, uint32_t& n) {
    if (!ulong(n) || n > left()) return ok_ = false;
    p = data_ + pos_;
    pos_ += n;
    return true;
  }
  // A count of elements of at least `each` bytes that the bytes left can hold.
  bool count(uint32_t& n, size_t each) {
    if (!ulong(n)) return false;
    if (each && n > left() / each) return ok_ = false;
    return true;
  }

 private:
  template <typename T>
  bool get(T& v) {
    if (!align(sizeof v) || sizeof v > size_ - pos_) return ok_ = false;
    uint8_t b[sizeof v];
    memcpy(b, data_ + pos_, sizeof v);
    if (swap_)
      for (size_t i = 0; i < sizeof v / 2; ++i) {
        uint8_t t = b[i];
        b[i] = b[sizeof v - 1 - i];
        b[sizeof v - 1 - i] = t;
      }
    memcpy(&v, b, sizeof v);
    pos_ += sizeof v;
    return true;
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_;
  size_t origin_;
  bool swap_;
  bool ok_ = true;
};

}  // namespace occ
