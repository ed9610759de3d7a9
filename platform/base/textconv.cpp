// Text conversion at the operating-system boundary: CP932 to UTF-8 and back,
// and CP932 text written to standard error.
#include <string.h>

#include "errhandlingapi.h"
#include "hostio.h"
#include "kvplat_base.h"
#include "textcodec.h"
#include "winerror.h"

namespace {

using Convert = kvplat::text::Sized (*)(const char*, size_t, char*, size_t);

// Puts the C calling rules around the codec: arguments are checked, a length of -1 means a
// terminated text, and failures return -1 with the last error set. The result is the length
// without the terminator.
int convert(Convert fn, const char* in, int inlen, char* out, int outsize) {
  if (!in || inlen < -1 || outsize < 0 || (outsize > 0 && !out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  size_t n = inlen == -1 ? strlen(in) : (size_t)inlen;
  size_t cap = outsize > 0 ? (size_t)outsize - 1 : 0;
  kvplat::text::Sized r = fn(in, n, out, cap);
  // Terminated before the size check, so even a failed call leaves a usable beginning of the text
  // in the buffer.
  if (outsize > 0) out[r.written] = '\0';
  // Size 0 has no room for a terminator and fails even for an empty text; size 1 is enough for
  // that.
  if (outsize == 0 || r.needed > cap) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return -1;
  }
  return (int)r.written;
}

}  // namespace

int kvplat_cp932_to_utf8(const char* in, int inlen, char* out, int outsize) {
  return convert(kvplat::text::cp932_to_utf8, in, inlen, out, outsize);
}

int kvplat_utf8_to_cp932(const char* in, int inlen, char* out, int outsize) {
  return convert(kvplat::text::utf8_to_cp932, in, inlen, out, outsize);
}

void kvplat_stderr_cp932(const char* text) {
  if (!text) return;
  std::string utf8 = kvplat::text::cp932_to_utf8(text, strlen(text));
  kvplat::write_all(2, utf8.data(), utf8.size());
}
