// The library's memory: each block carries its size before it, so that
// OstMemory_size answers it and OstMemory__free takes only blocks of ours.
#include <stdlib.h>
#include <string.h>

#include "ostocc.h"

namespace {

// Hands out blocks with an eight-byte head in front that holds a mark and the size asked for. The
// caller gets the address after the head, and the free and size calls step back over it and go on
// only when the mark matches. Strings come from the same allocator, zero-filled.
constexpr uint32_t kMagic = 0x4F43434Du;  // "OCCM"

struct alignas(8) Head {
  uint32_t magic;
  uint32_t size;
};

Head* head_of(const void* block) {
  return block ? const_cast<Head*>(static_cast<const Head*>(block) - 1) : nullptr;
}

}  // namespace

extern "C" {

OSTEXPORT void* OstMemory__alloc(const void*, uint32_t size, int32_t) {
  if (size > UINT32_MAX - sizeof(Head)) return nullptr;
  auto* h = static_cast<Head*>(malloc(sizeof(Head) + size));
  if (!h) return nullptr;
  h->magic = kMagic;
  h->size = size;
  return h + 1;
}

OSTEXPORT void OstMemory__free(void* block, int32_t) {
  Head* h = head_of(block);
  if (!h || h->magic != kMagic) return;
  h->magic = 0;
  free(h);
}

OSTEXPORT uint32_t OstMemory_size(const void* block) {
  const Head* h = head_of(block);
  return h && h->magic == kMagic ? h->size : 0;
}

OSTEXPORT char* OstString_alloc(uint32_t length) {
  // The largest length would wrap to 0 once the ending zero is added.
  if (length == UINT32_MAX) return nullptr;
  auto* p = static_cast<char*>(OstMemory__alloc(nullptr, length + 1, 0));
  if (p) memset(p, 0, length + 1);
  return p;
}

OSTEXPORT char* OstString_dup(const char* text) {
  if (!text) return nullptr;
  const size_t n = strlen(text);
  char* p = OstString_alloc(static_cast<uint32_t>(n));
  // Copies no ending zero, since OstString_alloc has already cleared all n + 1 bytes.
  if (p) memcpy(p, text, n);
  return p;
}

}  // extern "C"
