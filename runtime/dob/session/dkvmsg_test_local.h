// What the session protocol's tests share: bytes as hexadecimal text and
// back, value words as pointers.
#ifndef KV_DOB_DKVMSG_TEST_LOCAL_H
#define KV_DOB_DKVMSG_TEST_LOCAL_H

#include <stdint.h>

#include <string>

namespace dkvtest {

inline std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

inline std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

template <typename T>
T* ptr(uint32_t word) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}
inline uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace dkvtest

#endif
