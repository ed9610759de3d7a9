// Call-chain identifiers: random 128-bit values in the version 4 layout, and
// their braced text form.
#include <string.h>
#include <sys/random.h>

#include "core/api/obreqqueue.h"

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

OBEXPORT void OBAPI ob_new_call_chain_id(KVIID* out) {
  size_t got = 0;
  while (got < sizeof out->bytes) {
    ssize_t n = getrandom(out->bytes + got, sizeof out->bytes - got, 0);
    if (n <= 0) {
      memset(out->bytes, 0, sizeof out->bytes);
      return;
    }
    got += static_cast<size_t>(n);
  }
  out->bytes[6] = static_cast<uint8_t>((out->bytes[6] & 0x0F) | 0x40);
  out->bytes[8] = static_cast<uint8_t>((out->bytes[8] & 0x3F) | 0x80);
}

OBEXPORT int OBAPI ob_equal_call_chain_id(const KVIID* a, const KVIID* b) {
  return memcmp(a->bytes, b->bytes, sizeof a->bytes) == 0;
}

// The text form writes the first three groups as little-endian numbers
// (4, 2 and 2 bytes) and the last eight bytes in order.
OBEXPORT int32_t OBAPI ob_call_chain_id_from_text(const char* text, KVIID* out) {
  static const char kShape[] = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
  static const int kByteAt[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  if (!text || strlen(text) != sizeof kShape - 1) return OB_E_FAIL;
  uint8_t bytes[16];
  int index = 0;
  for (size_t i = 0; i < sizeof kShape - 1; ++i) {
    if (kShape[i] != 'x') {
      if (text[i] != kShape[i]) return OB_E_FAIL;
      continue;
    }
    int high = hex_digit(text[i]), low = hex_digit(text[i + 1]);
    if (high < 0 || low < 0) return OB_E_FAIL;
    bytes[kByteAt[index++]] = static_cast<uint8_t>(high << 4 | low);
    ++i;
  }
  memcpy(out->bytes, bytes, sizeof bytes);
  return 0;
}
