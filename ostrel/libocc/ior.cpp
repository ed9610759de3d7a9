/*
 * Turns object references into an Ior and back: from CDR bytes, from "IOR:" hex text, and from
 * corbaloc and iiop URLs. Hex text is decoded to bytes and handed on to the binary reader, while
 * the URL parsers fill the fields straight from the address and the escaped key. Writing runs the
 * other way, the text form being built on the byte form. Each public parser works on a local Ior
 * and moves it out only on success, so a refused input leaves the caller's value as it was. The
 * internal helpers write their results as they go and rely on that.
 */
#include "ior.h"

#include <ctype.h>
#include <stdlib.h>
#include <strings.h>

#include "cdr.h"

namespace occ {

namespace {

constexpr uint32_t kTagInternetIop = 0;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the profile body through a reader of its own, since an encapsulation has its own byte
// order and alignment origin. A failure in the component list comes after the host, port and key
// are already set in out.
bool parse_profile(const uint8_t* data, size_t size, Ior& out) {
  CdrIn in = CdrIn::encapsulation(data, size);
  uint8_t major = 0, minor = 0;
  uint16_t port = 0;
  std::string host;
  std::vector<uint8_t> key;
  if (!in.octet(major) || !in.octet(minor) || !in.string(host) || !in.ushort(port) || !in.octets(key)) return false;
  if (major != 1 || host.empty()) return false;
  out.major = major;
  out.minor = minor;
  out.host = host;
  out.port = port;
  out.key = std::move(key);
  out.components.clear();
  // A 1.0 profile has no component list, and a later one that ends after its key is accepted
  // without one.
  if (minor >= 1 && in.left()) {
    // Kept as received, after a check that each component lies inside.
    if (!in.align(4)) return false;
    const size_t from = in.pos();
    uint32_t n = 0;
    // Eight bytes is the least a component takes: a four-byte tag and a four-byte length.
    if (!in.count(n, 8)) return false;
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t tag = 0;
      const uint8_t* p;
      uint32_t len;
      if (!in.ulong(tag) || !in.octets_view(p, len)) return false;
    }
    // Kept only in this machine's order, in which they are written again.
    if (!in.big_endian()) out.components.assign(data + from, data + in.pos());
  }
  return true;
}

// Host and port of "host[:port]", an IPv6 host in brackets.
bool split_address(const std::string& a, std::string& host, uint16_t& port, bool port_required) {
  size_t colon;
  if (!a.empty() && a[0] == '[') {
    const size_t close = a.find(']');
    if (close == std::string::npos) return false;
    host = a.substr(1, close - 1);
    // For "[::1]:2809" the bracket closes at 4 and the colon is at 5; for "[::1]" nothing follows,
    // so no port was given.
    colon = close + 1 < a.size() ? close + 1 : std::string::npos;
    if (colon != std::string::npos && a[colon] != ':') return false;
  } else {
    colon = a.rfind(':');
    host = a.substr(0, colon);
  }
  // A host name or address: printable characters without blanks.
  if (host.empty()) return false;
  // Where char is signed, bytes from 0x80 up are negative and fall to the first test; where it is
  // unsigned, the second catches them.
  for (char c : host)
    if (c <= ' ' || c >= 0x7F || c == '/' || c == '@' || c == '[' || c == ']' || c == ',') return false;
  if (colon == std::string::npos) {
    if (port_required) return false;
    port = 2809;
    return true;
  }
  const std::string digits = a.substr(colon + 1);
  // Five digits at most keep strtol far from overflow; the range check then refuses 0 and 65536 to
  // 99999.
  if (digits.empty() || digits.size() > 5) return false;
  for (char c : digits)
    if (!isdigit(static_cast<unsigned char>(c))) return false;
  const long p = strtol(digits.c_str(), nullptr, 10);
  if (p <= 0 || p > 65535) return false;
  port = static_cast<uint16_t>(p);
  return true;
}

bool unescape_key(const std::string& s, std::vector<uint8_t>& key) {
  key.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      key.push_back(static_cast<uint8_t>(s[i]));
      continue;
    }
    // Both digits must be there: "%41" passes with i 0 and size 3 and gives 0x41, "%4" is refused.
    if (i + 2 >= s.size()) return false;
    const int hi = hex_digit(s[i + 1]), lo = hex_digit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    key.push_back(static_cast<uint8_t>(hi << 4 | lo));
    i += 2;
  }
  return true;
}

}  // namespace

bool read_ior(CdrIn& in, Ior& out) {
  Ior ior;
  uint32_t profiles = 0;
  if (!in.string(ior.type_id) || !in.count(profiles, 8)) return false;
  bool found = false;
  for (uint32_t i = 0; i < profiles; ++i) {
    uint32_t tag = 0;
    const uint8_t* p;
    uint32_t len;
    if (!in.ulong(tag) || !in.octets_view(p, len)) return false;
    // The first internet profile wins. Later ones are still stepped over, so that the reader ends
    // just behind the reference and the caller can read on.
    if (!found && tag == kTagInternetIop) {
      // The profile was read by another reader, so the failure is marked on this one too.
      if (!parse_profile(p, len, ior)) return in.fail(), false;
      found = true;
    }
  }
  out = std::move(ior);
  return true;
}

bool parse_ior_bytes(const uint8_t* data, size_t size, Ior& out) {
  CdrIn in = CdrIn::encapsulation(data, size);
  return in.ok() && read_ior(in, out);
}

bool parse_ior_text(const std::string& text, Ior& out) {
  if (text.size() < 4 || strncasecmp(text.c_str(), "IOR:", 4) != 0) return false;
  const size_t digits = text.size() - 4;
  if (digits == 0 || digits % 2) return false;
  std::vector<uint8_t> bytes(digits / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int hi = hex_digit(text[4 + 2 * i]), lo = hex_digit(text[5 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return parse_ior_bytes(bytes.data(), bytes.size(), out);
}

void write_ior(CdrOut& e, const Ior& ior) {
  e.string(ior.type_id);
  if (ior.nil()) {
    e.ulong(0);
    return;
  }
  e.ulong(1);
  e.ulong(kTagInternetIop);
  CdrEncapsulation profile;
  profile.octet(ior.major);
  profile.octet(ior.minor);
  profile.string(ior.host);
  profile.ushort(ior.port);
  profile.octets(ior.key);
  if (ior.minor >= 1) {
    if (ior.components.empty()) {
      profile.ulong(0);
    } else {
      // The saved bytes start at their count, which was 4-aligned when read; starting at a
      // multiple of 4 again keeps the padding inside them right.
      profile.align(4);
      profile.bytes().insert(profile.bytes().end(), ior.components.begin(), ior.components.end());
    }
  }
  e.octets(profile.bytes());
}

std::vector<uint8_t> ior_bytes(const Ior& ior) {
  CdrEncapsulation e;
  write_ior(e, ior);
  // bytes() belongs to the local e, so the move spares a copy.
  return std::move(e.bytes());
}

std::string ior_text(const Ior& ior) {
  static const char kHex[] = "0123456789abcdef";
  const std::vector<uint8_t> bytes = ior_bytes(ior);
  std::string text = "IOR:";
  text.reserve(4 + bytes.size() * 2);
  for (uint8_t b : bytes) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

bool parse_corbaloc(const std::string& text, Ior& out) {
  if (strncasecmp(text.c_str(), "corbaloc:", 9) != 0) return false;
  // The address ends at the first slash, so commas and further slashes after it belong to the key.
  const size_t slash = text.find('/', 9);
  if (slash == std::string::npos) return false;
  std::string address = text.substr(9, slash - 9);
  const size_t comma = address.find(',');
  // Of a list of addresses only the first is used.
  if (comma != std::string::npos) address.resize(comma);
  if (strncasecmp(address.c_str(), "iiop:", 5) == 0) {
    address.erase(0, 5);
  } else if (!address.empty() && address[0] == ':') {
    address.erase(0, 1);
  } else {
    return false;
  }
  Ior ior;
  // "iiop:1.2@host:2809" has become "1.2@host:2809" here: minor is 2 and "host:2809" goes on to be
  // split. Without a version the Ior's default stays.
  const size_t at = address.find('@');
  if (at != std::string::npos) {
    const std::string version = address.substr(0, at);
    if (version.size() != 3 || version[0] != '1' || version[1] != '.' || version[2] < '0' || version[2] > '2')
      return false;
    ior.minor = static_cast<uint8_t>(version[2] - '0');
    address.erase(0, at + 1);
  }
  if (!split_address(address, ior.host, ior.port, false)) return false;
  if (!unescape_key(text.substr(slash + 1), ior.key) || ior.key.empty()) return false;
  out = std::move(ior);
  return true;
}

bool parse_iiop_url(const std::string& text, Ior& out) {
  if (strncasecmp(text.c_str(), "iiop://", 7) != 0) return false;
  const size_t slash = text.find('/', 7);
  Ior ior;
  if (!split_address(text.substr(7, slash == std::string::npos ? std::string::npos : slash - 7), ior.host, ior.port,
                     true))
    return false;
  const std::string key = slash == std::string::npos ? std::string() : text.substr(slash + 1);
  if (!unescape_key(key.empty() ? std::string("SessionManager") : key, ior.key)) return false;
  out = std::move(ior);
  return true;
}

}  // namespace occ
