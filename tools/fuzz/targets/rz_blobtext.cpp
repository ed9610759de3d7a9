// Any text read as the text form of a blob, which scripts keep in strings:
// a text the size check accepts decodes into exactly the bytes it names or
// is refused, and a decoded blob written as text again gives the input
// back in upper case.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "../fuzz_target.h"
#include "api/api/rzblobtext.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  // The text in a block of exactly its size: a read past it shows.
  const FuzzText input(data, size);
  const char* text = input.get();
  uint32_t n = 0;
  if (rzScriptBlobTextSize(text, &n) != 0) return 0;
  if (6 + 2 * static_cast<size_t>(n) != strlen(text)) abort();
  std::vector<uint8_t> bytes(n);
  if (rzScriptBlobTextDecode(text, n, bytes.data()) != 0) return 0;
  static const char kDigits[] = "0123456789ABCDEF";
  for (uint32_t i = 0; i < n; ++i)
    if (kDigits[bytes[i] >> 4] != toupper(text[6 + 2 * i]) || kDigits[bytes[i] & 15] != toupper(text[7 + 2 * i]))
      abort();
  return 0;
}
