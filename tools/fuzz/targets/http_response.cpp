// The HTTP response reader over any bytes, fed at once and in pieces of
// sizes taken from the first byte: both feeds reach the same outcome, a
// body stays within the limit, and a body is there only when the response
// is complete.
#include <stdlib.h>

#include "../fuzz_target.h"
#include "httpresponse.h"

namespace {

constexpr size_t kLimit = 4096;

kvinet::HttpResponseReader::State read(const uint8_t* data, size_t size, size_t piece,
                                       kvinet::HttpResponseReader* reader) {
  for (size_t i = 0; i < size; i += piece) reader->feed(reinterpret_cast<const char*>(data) + i,
                                                        size - i < piece ? size - i : piece);
  return reader->finish();
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = data[0] % 17 + 1;
  kvinet::HttpResponseReader whole(kLimit), pieces(kLimit);
  const auto a = read(data + 1, size - 1, size, &whole);
  const auto b = read(data + 1, size - 1, piece, &pieces);
  if (a != b || whole.body() != pieces.body() || whole.status() != pieces.status()) abort();
  if (whole.body().size() > kLimit) abort();
  if (a != kvinet::HttpResponseReader::State::kDone && !whole.body().empty()) abort();
  return 0;
}
