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

// "Linked %s" with the type name, as multibyte text of at most 256
// characters, back in 16-bit text.
std::u16string linked_type_name(const char16_t* type_name) {
  char type[512] = "";
  WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(type_name), -1, type, sizeof type, nullptr, nullptr);
  type[sizeof type - 1] = 0;
  const std::string whole = std::string("Linked ") + type;
  // At most 256 bytes, cut on a character boundary.
  size_t keep = 0;
  while (keep < whole.size()) {
    const size_t next = keep + (IsDBCSLeadByte(static_cast<BYTE>(whole[keep])) ? 2 : 1);
    if (next > 256 || next > whole.size()) break;
    keep = next;
  }
  const std::string text = whole.substr(0, keep);
  const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::u16string out(n > 0 ? n - 1 : 0, u'\0');
  if (n > 1) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, reinterpret_cast<LPWSTR>(out.data()), n);
  return out;
}

}  // namespace

HGLOBAL KvMakeObjectDescriptor(const CLSID* clsid, uint32_t aspect, int32_t cx, int32_t cy, int32_t x, int32_t y,
                               uint32_t status, const char16_t* type_name, const char16_t* source_of_copy) {
  // The type name alone also serves as the source of the copy.
  if (source_of_copy == nullptr) source_of_copy = type_name;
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
  IOleLink* link = nullptr;
  if (FAILED(object->lpVtbl->QueryInterface(object, &IID_IOleLink, reinterpret_cast<void**>(&link)))) link = nullptr;
  IViewObject2* view = nullptr;
  if (FAILED(object->lpVtbl->QueryInterface(object, &IID_IViewObject2, reinterpret_cast<void**>(&view)))) view = nullptr;
  CLSID clsid{};
  if (FAILED(object->lpVtbl->GetUserClassID(object, &clsid))) clsid = CLSID{};
  LPOLESTR type_name = nullptr;
  object->lpVtbl->GetUserType(object, USERCLASSTYPE_FULL, &type_name);
  std::u16string type = type_name != nullptr ? std::u16string(type_name) : std::u16string();
  if (link != nullptr && type_name != nullptr) type = linked_type_name(type_name);
  // The source of the copy: a link's source, else the given text, else the
  // object's full moniker.
  LPOLESTR source = nullptr;
  if (link != nullptr) {
    link->lpVtbl->GetSourceDisplayName(link, &source);
  } else if (source_of_copy == nullptr) {
    IMoniker* moniker = nullptr;
    if (SUCCEEDED(object->lpVtbl->GetMoniker(object, OLEGETMONIKER_TEMPFORUSER, OLEWHICHMK_OBJFULL,
                                             reinterpret_cast<void**>(&moniker))) &&
        moniker != nullptr) {
      IBindCtx* bc = nullptr;
      if (SUCCEEDED(CreateBindCtx(0, &bc))) {
        moniker->lpVtbl->GetDisplayName(moniker, bc, nullptr, &source);
        bc->lpVtbl->Release(bc);
      }
      moniker->lpVtbl->Release(moniker);
    }
  }
  const char16_t* source_text = source != nullptr ? source : (link == nullptr ? source_of_copy : nullptr);
  SIZEL size = {0, 0};
  if (extent != nullptr) size = SIZEL{extent->cx, extent->cy};
  else if (view == nullptr || FAILED(view->lpVtbl->GetExtent(view, aspect, -1, nullptr, &size))) size = SIZEL{0, 0};
  DWORD status = 0;
  if (FAILED(object->lpVtbl->GetMiscStatus(object, aspect, &status))) status = 0;
  HGLOBAL block = KvMakeObjectDescriptor(&clsid, aspect, size.cx, size.cy, x, y, status,
                                         type_name != nullptr ? type.c_str() : nullptr, source_text);
  CoTaskMemFree(type_name);
  CoTaskMemFree(source);
  if (view != nullptr) view->lpVtbl->Release(view);
  if (link != nullptr) link->lpVtbl->Release(link);
  return block;
}
