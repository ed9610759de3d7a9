// The object descriptor as Paste Special reads it.
#include "descriptor_read.h"

#include <string.h>

#include <vector>

#include "ole2.h"
#include "winnls.h"

namespace kvoledlg {

namespace {

#pragma pack(push, 1)
// 4 + 16 + 4 + 16 + 12 bytes make 52.
struct Head {  // the published object descriptor's first 52 bytes
  uint32_t size;
  CLSID clsid;
  uint32_t aspect;
  int32_t cx, cy, x, y;
  uint32_t status, type_name, source_of_copy;
};
#pragma pack(pop)
static_assert(sizeof(Head) == 52, "object descriptor header");

}  // namespace

bool read_descriptor(const uint8_t* bytes, size_t size, DescriptorInfo* out) {
  *out = DescriptorInfo{};
  if (bytes == nullptr || size < sizeof(Head)) return false;
  Head head;
  memcpy(&head, bytes, sizeof head);
  out->clsid = head.clsid;
  out->extent = SIZEL{head.cx, head.cy};
  // The class and extent are already set, so a bad name offset still answers true. An offset below
  // 52 would point into the header itself.
  if (head.type_name < sizeof head || head.type_name >= size || (head.type_name & 1) != 0) return true;
  // The extra zero unit ends a text that has no NUL. With size 61 and offset 52, four units are
  // copied and the odd last byte is dropped.
  std::vector<char16_t> text((size - head.type_name) / 2 + 1, u'\0');
  memcpy(text.data(), bytes + head.type_name, (text.size() - 1) * 2);
  const int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(text.data()), -1, nullptr, 0, nullptr, nullptr);
  // The measured length counts the NUL, so 1 is an empty text and 0 a failed conversion.
  if (n > 1) {
    out->type_name.assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(text.data()), -1, out->type_name.data(), n, nullptr,
                        nullptr);
    out->type_name.resize(static_cast<size_t>(n - 1));
  }
  return true;
}

}  // namespace kvoledlg
