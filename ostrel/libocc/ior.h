// Object references as texts: "IOR:" (the hex of the reference's
// encapsulation), "corbaloc:" addresses and "iiop://" locations, and the
// IIOP profile they come down to.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace occ {

class CdrIn;
class CdrOut;

struct Ior {
  std::string type_id;             // repository identifier; empty when not known
  uint8_t major = 1, minor = 2;    // IIOP version of the profile
  std::string host;
  uint16_t port = 0;
  std::vector<uint8_t> key;        // the object key
  std::vector<uint8_t> components; // the profile's tagged components as received (count first)
  bool nil() const { return host.empty(); }
};

// "IOR:" followed by an even number of hex digits (either case) whose bytes
// are the reference's encapsulation; the first IIOP profile is taken. A
// reference without one (a nil reference) parses with an empty host.
bool parse_ior_text(const std::string& text, Ior& out);
// The encapsulation's bytes of a reference (one IIOP profile).
std::vector<uint8_t> ior_bytes(const Ior& ior);
bool parse_ior_bytes(const uint8_t* data, size_t size, Ior& out);
std::string ior_text(const Ior& ior);
// A reference inline in a stream: the repository identifier and the
// profiles (no byte-order octet of its own).
bool read_ior(CdrIn& in, Ior& out);
void write_ior(CdrOut& out, const Ior& ior);

// "corbaloc:iiop:[major.minor@]host[:port]/key" or "corbaloc::host...", the
// first of several addresses; the key's %XX escapes decoded; port 2809 when
// none.
bool parse_corbaloc(const std::string& text, Ior& out);
// "iiop://host:port[/key]"; the key "SessionManager" when none.
bool parse_iiop_url(const std::string& text, Ior& out);

}  // namespace occ
