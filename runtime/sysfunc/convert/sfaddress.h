// Texts at addresses that external functions return.
#ifndef KV_SFADDRESS_H
#define KV_SFADDRESS_H

#include <stdint.h>

#include <string>

namespace sf {

// The longest text copied from an address.
constexpr size_t kLongestAddressText = 511;

// The NUL-terminated text at the address, copied only as far as the
// process can read it: it stops at the NUL, after the longest text or at
// the first page that cannot be read, and never faults.
std::string readable_text_at(uintptr_t address);

}  // namespace sf

#endif
