// Type libraries: the input read as a library in the platform's binary
// form, once as it is and once with its check sum made right (so that the
// mutations reach the records behind it); what was read is written again
// and must be the same bytes.
#include <vector>

#include "../fuzz_target.h"
#include "tlb_model.h"

namespace {

void read_and_rewrite(const uint8_t* data, size_t size) {
  kvtlb::Library lib;
  if (!kvtlb::read_library(data, size, &lib)) return;
  const std::vector<uint8_t> again = kvtlb::write_library(lib);
  if (again.size() != size || memcmp(again.data(), data, size) != 0) abort();
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  read_and_rewrite(data, size);
  if (size < 12) return 0;
  std::vector<uint8_t> sealed(data, data + size);
  const uint32_t sum = kvtlb::check_sum(sealed.data(), size - 4);
  memcpy(sealed.data() + size - 4, &sum, 4);
  read_and_rewrite(sealed.data(), size);
  return 0;
}
