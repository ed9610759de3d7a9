// The assembler's reading of its source text: any bytes as a program's text.
// The reading answers true, or false with a message naming the line.
#include <string>

#include "pasm_source.h"
#include "../fuzz_target.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  pasm::GroupDecl group;
  std::string error;
  if (!pasm::parse_source(text, &group, &error) && error.empty()) abort();
  return 0;
}
