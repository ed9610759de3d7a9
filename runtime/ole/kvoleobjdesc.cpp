// Object descriptors: what the clipboard and drag and drop say of a
// transferred object (its class, aspect, extent, position, status, type
// name and the source of the copy) in the published layout.
#include <string.h>

#include <string>

#include "ole/kvoleobject_local.h"

namespace {

// The published descriptor header: 52 bytes before the texts.
#pragma pack(push, 1)
struct Descriptor {
  uint32_t size;
  CLSID clsid;
  uint32_t aspect;
  int32_t cx, cy;
  int32_t x, y;
  uint32_t status;
  uint32_t type_name;       // offset, 0 for none
  uint32_t source_of_copy;  // offset, 0 for none
};
#pragma pack(pop)
static_assert(sizeof(Descriptor) == 52, "object descriptor header");

}  // namespace

HGLOBAL KvMakeObjectDescriptor(const CLSID* clsid, uint32_t aspect, int32_t cx, int32_t cy, int32_t x, int32_t y,
                               uint32_t status, const char16_t* type_name, const char16_t* source_of_copy) {
  const size_t type_bytes = type_name != nullptr ? (std::char_traits<char16_t>::length(type_name) + 1) * 2 : 0;
  const size_t source_bytes = source_of_copy != nullptr ? (std::char_traits<char16_t>::length(source_of_copy) + 1) * 2 : 0;
  const size_t size = sizeof(Descriptor) + type_bytes + source_bytes;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, size);
  auto* bytes = block != nullptr ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
  if (bytes == nullptr) {
    if (block != nullptr) GlobalFree(block);
    return nullptr;
  }
  Descriptor d{};
  d.size = static_cast<uint32_t>(size);
  d.clsid = clsid != nullptr ? *clsid : CLSID{};
  d.aspect = aspect;
  d.cx = cx, d.cy = cy, d.x = x, d.y = y;
  d.status = status;
  d.type_name = type_bytes ? sizeof(Descriptor) : 0;
  d.source_of_copy = source_bytes ? static_cast<uint32_t>(sizeof(Descriptor) + type_bytes) : 0;
  memcpy(bytes, &d, sizeof d);
  if (type_bytes) memcpy(bytes + sizeof d, type_name, type_bytes);
  if (source_bytes) memcpy(bytes + sizeof d + type_bytes, source_of_copy, source_bytes);
  GlobalUnlock(block);
  return block;
}

HGLOBAL KvObjectDescriptorFromObject(IOleObject* object, const char16_t* source_of_copy, uint32_t aspect, int32_t x,
                                     int32_t y, const SIZE* extent) {
  CLSID clsid{};
  object->lpVtbl->GetUserClassID(object, &clsid);
  SIZE size{};
  if (extent != nullptr) size = *extent;
  else object->lpVtbl->GetExtent(object, aspect, &size);
  DWORD status = 0;
  object->lpVtbl->GetMiscStatus(object, aspect, &status);
  LPOLESTR type_name = nullptr;
  object->lpVtbl->GetUserType(object, USERCLASSTYPE_FULL, &type_name);
  HGLOBAL block = KvMakeObjectDescriptor(&clsid, aspect, size.cx, size.cy, x, y, status, type_name, source_of_copy);
  CoTaskMemFree(type_name);
  return block;
}

