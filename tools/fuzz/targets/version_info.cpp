// The version-resource reader over the input as the block that
// GetFileVersionInfoA fills (the tree, then as much room again): every value
// it answers lies inside the block and its texts end inside the room.
#include <vector>

#include "../fuzz_target.h"
#include "winver.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  if (size < 2 || size > 0xFFFF) return 0;
  std::vector<uint8_t> block(size * 2, 0);
  memcpy(block.data(), data, size);
  // The tree's length is the block's own word, kept inside the input.
  const size_t tree = block[0] | (block[1] << 8);
  if (tree > size) {
    block[0] = (uint8_t)size;
    block[1] = (uint8_t)(size >> 8);
  }
  static const char* const paths[] = {"\\",
                                      "\\VarFileInfo\\Translation",
                                      "\\StringFileInfo\\041104B0\\OLESelfRegister",
                                      "\\StringFileInfo\\041104B0\\FileDescription",
                                      "\\StringFileInfo",
                                      "\\\\StringFileInfo\\\\041104b0"};
  for (const char* path : paths) {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), path, &value, &length) || value == nullptr) continue;
    const uint8_t* at = static_cast<const uint8_t*>(value);
    if (at < block.data() || at + length > block.data() + block.size()) abort();
  }
  return 0;
}
