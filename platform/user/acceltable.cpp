// Accelerator table resources: 8-byte entries of flags, key, command and a
// padding WORD; the last entry's flags carry 0x80.
#include "tpl_cursor.h"

namespace {
constexpr uint16_t kLast = 0x80;
}

int kvplat_acceltable_read(const void* data, DWORD size, KVACCEL_ENTRY* out, int max) {
  if (data == nullptr) return -1;
  TplCursor in(data, size);
  for (int n = 0; in.left() >= 8; ++n) {
    uint16_t flags = in.word();
    KVACCEL_ENTRY e{static_cast<BYTE>(flags & ~kLast), in.word(), in.word()};
    in.word();
    if (out != nullptr && n < max) out[n] = e;
    if (flags & kLast) return n + 1;
  }
  return -1;
}
