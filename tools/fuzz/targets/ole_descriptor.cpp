// Object descriptors a source offers Paste Special: the input read as the
// descriptor block (in a heap block of exactly its size, so that a read past
// it shows), its type name converted.
#include "../fuzz_target.h"
#include "descriptor_read.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  uint8_t* block = static_cast<uint8_t*>(malloc(size ? size : 1));
  if (size) memcpy(block, data, size);
  kvoledlg::DescriptorInfo info;
  if (kvoledlg::read_descriptor(block, size, &info) && info.type_name.size() > size) abort();
  free(block);
  return 0;
}
