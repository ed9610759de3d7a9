// DDE bridge frames: the input as bytes from a peer's socket, cut into
// frames. Every frame read, written again, must read back the same.
#include "../fuzz_target.h"
#include "ddewire.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  kvdde::Reader reader;
  reader.feed(data, size);
  kvdde::Frame f;
  while (reader.next(&f) == kvdde::Reader::kFrame) {
    const std::vector<uint8_t> bytes = kvdde::encode(f);
    kvdde::Frame again;
    if (!kvdde::parse_body(bytes.data() + 4, bytes.size() - 4, &again)) abort();
    if (again.name1 != f.name1 || again.name2 != f.name2 || again.data != f.data || again.msg != f.msg ||
        again.handle != f.handle || again.seq != f.seq)
      abort();
  }
  return 0;
}
