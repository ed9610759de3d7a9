// Object reference texts: "IOR:" hex, corbaloc and iiop forms; what parses
// is written out again and must parse to the same address.
#include <stdlib.h>

#include "../fuzz_target.h"
#include "ior.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  occ::Ior ior;
  if (!occ::parse_ior_text(text, ior) && !occ::parse_corbaloc(text, ior) && !occ::parse_iiop_url(text, ior)) return 0;
  occ::Ior back;
  if (!occ::parse_ior_text(occ::ior_text(ior), back) || back.host != ior.host || back.port != ior.port ||
      back.key != ior.key || back.type_id != ior.type_id)
    abort();
  return 0;
}
