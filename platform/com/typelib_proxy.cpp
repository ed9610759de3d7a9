// Proxies of interfaces a registered type library describes: each slot's
// arguments are measured from its description, copied, and the object's
// slot called with them on its thread through the process's call thunk.
// Interface values cross as proxies: an object argument going in, and an
// object or a VARIANT holding one coming back through an out pointer; a
// failing member's error object is handed to the calling thread.
// A dual interface's first four slots after IUnknown are IDispatch's.
#include <stdlib.h>
#include <string.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "com_local.h"
#include "kvplat_call.h"
#include "proxy_local.h"
#include "winreg.h"

extern "C" const char kvcom_proxy_slots[];

namespace kvcom {

namespace {

constexpr unsigned kSlotBytes = 16;  // one entry of kvcom_proxy_slots
constexpr unsigned kMaxSlots = 64;

enum class Carry { kRaw, kInterfaceIn, kInterfaceOut, kVariantIn, kVariantOut };

struct ParamShape {
  unsigned offset;  // from the first argument after the interface pointer
  Carry carry;
  IID iid;
};

struct SlotShape {
  bool described = false;
  unsigned bytes = 0;  // of the arguments after the interface pointer
  std::vector<ParamShape> params;
};

}  // namespace

struct ProxyShape {
  IID iid;
  std::vector<SlotShape> slots;
  std::vector<const void*> table;
};

namespace {

// The interface a user-defined type names, when it is one.
bool interface_of(ITypeInfo* info, HREFTYPE ref, IID* iid, unsigned* bytes) {
  ITypeInfo* other = nullptr;
  if (FAILED(info->lpVtbl->GetRefTypeInfo(info, ref, &other))) return false;
  TYPEATTR* ta = nullptr;
  bool itf = false;
  if (SUCCEEDED(other->lpVtbl->GetTypeAttr(other, &ta))) {
    itf = ta->typekind == TKIND_INTERFACE || ta->typekind == TKIND_DISPATCH;
    *iid = ta->guid;
    if (bytes) *bytes = ta->typekind == TKIND_RECORD ? (ta->cbSizeInstance + 3) & ~3u : 4;
    other->lpVtbl->ReleaseTypeAttr(other, ta);
  }
  other->lpVtbl->Release(other);
  return itf;
}

// How one parameter is carried, and its bytes on the stack.
ParamShape shape_of(ITypeInfo* info, const ELEMDESC& e, unsigned offset, unsigned* bytes) {
  ParamShape p{offset, Carry::kRaw, IID_IUnknown};
  const TYPEDESC& t = e.tdesc;
  const bool out = (e.paramdesc.wParamFlags & PARAMFLAG_FOUT) != 0;
  *bytes = 4;
  switch (t.vt) {
    case VT_UNKNOWN:
    case VT_DISPATCH:
      p.carry = Carry::kInterfaceIn;
      p.iid = t.vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown;
      return p;
    case VT_VARIANT:
      *bytes = 16;
      p.carry = Carry::kVariantIn;
      return p;
    case VT_USERDEFINED: {
      IID iid;
      interface_of(info, t.hreftype, &iid, bytes);
      return p;
    }
    case VT_PTR: {
      const TYPEDESC& to = *t.lptdesc;
      if (to.vt == VT_USERDEFINED && interface_of(info, to.hreftype, &p.iid, nullptr)) {
        p.carry = Carry::kInterfaceIn;  // an object by its interface pointer
      } else if (out && (to.vt == VT_UNKNOWN || to.vt == VT_DISPATCH)) {
        p.carry = Carry::kInterfaceOut;
        p.iid = to.vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown;
      } else if (out && to.vt == VT_PTR && to.lptdesc->vt == VT_USERDEFINED &&
                 interface_of(info, to.lptdesc->hreftype, &p.iid, nullptr)) {
        p.carry = Carry::kInterfaceOut;
      } else if (out && to.vt == VT_VARIANT) {
        p.carry = Carry::kVariantOut;
      }
      return p;
    }
    default:
      *bytes = (element_size(t.vt) + 3) & ~3u;
      if (*bytes == 0) *bytes = 4;
      return p;
  }
}

// The library that describes the interface, from the registry.
ITypeInfo* described_by(const IID& iid) {
  std::string lib_text;
  GUID lib;
  if (!class_value("Interface\\" + guid_text(iid) + "\\TypeLib", &lib_text) || !parse_guid(lib_text.c_str(), &lib))
    return nullptr;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ("TypeLib\\" + lib_text).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return nullptr;
  char version[32] = {};
  const LONG found = RegEnumKeyA(key, 0, version, sizeof version);
  RegCloseKey(key);
  char* dot = nullptr;
  const unsigned long major = strtoul(version, &dot, 16);
  if (found != ERROR_SUCCESS || !dot || *dot != '.') return nullptr;
  const unsigned long minor = strtoul(dot + 1, nullptr, 16);
  ITypeLib* library = nullptr;
  if (FAILED(LoadRegTypeLib(&lib, (WORD)major, (WORD)minor, 0, &library))) return nullptr;
  ITypeInfo* info = nullptr;
  library->lpVtbl->GetTypeInfoOfGuid(library, &iid, &info);
  library->lpVtbl->Release(library);
  if (!info) return nullptr;
  TYPEATTR* ta = nullptr;
  if (SUCCEEDED(info->lpVtbl->GetTypeAttr(info, &ta))) {
    const bool dispatch_view = ta->typekind == TKIND_DISPATCH;
    const bool usable = ta->typekind == TKIND_INTERFACE || dispatch_view;
    info->lpVtbl->ReleaseTypeAttr(info, ta);
    HREFTYPE ref = 0;
    ITypeInfo* vtable = nullptr;
    // A dual interface's dispatch view: its table part.
    if (dispatch_view && SUCCEEDED(info->lpVtbl->GetRefTypeOfImplType(info, (UINT)-1, &ref)) &&
        SUCCEEDED(info->lpVtbl->GetRefTypeInfo(info, ref, &vtable))) {
      info->lpVtbl->Release(info);
      return vtable;
    }
    if (usable && !dispatch_view) return info;
  }
  info->lpVtbl->Release(info);
  return nullptr;
}

ProxyShape* make_shape(const IID& iid) {
  ITypeInfo* info = described_by(iid);
  if (!info) return nullptr;
  TYPEATTR* ta = nullptr;
  if (FAILED(info->lpVtbl->GetTypeAttr(info, &ta))) {
    info->lpVtbl->Release(info);
    return nullptr;
  }
  const unsigned slots = ta->cbSizeVft / 4;
  const bool dual = (ta->wTypeFlags & TYPEFLAG_FDUAL) != 0;
  const WORD funcs = ta->cFuncs;
  info->lpVtbl->ReleaseTypeAttr(info, ta);
  auto* shape = new ProxyShape;
  shape->iid = iid;
  shape->slots.resize(slots < kMaxSlots ? slots : kMaxSlots);
  for (WORD i = 0; i < funcs; ++i) {
    FUNCDESC* fd = nullptr;
    if (FAILED(info->lpVtbl->GetFuncDesc(info, i, &fd))) continue;
    const unsigned slot = (unsigned)fd->oVft / 4;
    if (fd->callconv == CC_STDCALL && slot >= 3 && slot < shape->slots.size()) {
      SlotShape& s = shape->slots[slot];
      s.described = true;
      for (SHORT k = 0; k < fd->cParams; ++k) {
        unsigned bytes = 4;
        s.params.push_back(shape_of(info, fd->lprgelemdescParam[k], s.bytes, &bytes));
        s.bytes += bytes;
      }
    }
    info->lpVtbl->ReleaseFuncDesc(info, fd);
  }
  info->lpVtbl->Release(info);
  shape->table.assign(shape->slots.size(), nullptr);
  const void* const unknown[3] = {(const void*)proxy_qi, (const void*)proxy_add_ref, (const void*)proxy_release};
  const void* const dispatch[4] = {
      (const void*)kDispatchProxyVtbl.GetTypeInfoCount, (const void*)kDispatchProxyVtbl.GetTypeInfo,
      (const void*)kDispatchProxyVtbl.GetIDsOfNames, (const void*)kDispatchProxyVtbl.Invoke};
  for (unsigned i = 0; i < shape->table.size(); ++i) {
    if (i < 3)
      shape->table[i] = unknown[i];
    else if (dual && i < 7 && !shape->slots[i].described)
      shape->table[i] = dispatch[i - 3];
    else
      shape->table[i] = kvcom_proxy_slots + i * kSlotBytes;
  }
  return shape;
}

// The interface pointer among the copied arguments at the offset.
IUnknown*& word_at(std::vector<uint8_t>& bytes, unsigned offset) {
  return *reinterpret_cast<IUnknown**>(bytes.data() + 4 + offset);
}

uint64_t answer(uint32_t eax, unsigned bytes) { return ((uint64_t)bytes << 32) | eax; }

}  // namespace

const void* typelib_proxy_table(const IID& iid, const ProxyShape** out) {
  static std::mutex lock;
  static auto* shapes = new std::map<std::string, ProxyShape*>;  // lives with the process
  std::lock_guard<std::mutex> hold(lock);
  const std::string key = guid_text(iid);
  auto it = shapes->find(key);
  ProxyShape* shape = it != shapes->end() ? it->second : ((*shapes)[key] = make_shape(iid));
  *out = shape;
  return shape ? shape->table.data() : nullptr;
}

}  // namespace kvcom

using kvcom::Carry;

// Called by a slot of kvcom_proxy_slots (see proxy_slots.S).
extern "C" __attribute__((visibility("hidden"))) uint64_t kvcom_proxy_call(void** frame, unsigned slot) {
  auto* p = static_cast<kvcom::Proxy*>(frame[0]);
  const kvcom::SlotShape& s = p->shape->slots[slot];
  if (!s.described) return kvcom::answer((uint32_t)E_NOTIMPL, 4);  // the table holds no such slot
  kvcom::Here here;
  if (!here.a) return kvcom::answer((uint32_t)CO_E_NOTINITIALIZED, 4 + s.bytes);
  std::vector<uint8_t> bytes(4 + s.bytes);
  memcpy(bytes.data() + 4, frame + 1, s.bytes);
  *reinterpret_cast<IUnknown**>(bytes.data()) = p->object;
  std::vector<IUnknown*> carried;  // made for the call, let go after it
  for (const kvcom::ParamShape& param : s.params) {
    if (param.carry == Carry::kInterfaceIn) {
      IUnknown*& word = kvcom::word_at(bytes, param.offset);
      word = kvcom::carried(here.a, p->home, word, param.iid);
      carried.push_back(word);
    } else if (param.carry == Carry::kVariantIn) {
      auto* v = reinterpret_cast<VARIANT*>(bytes.data() + 4 + param.offset);
      if (v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) {
        v->punkVal = kvcom::carried(here.a, p->home, v->punkVal, v->vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown);
        carried.push_back(v->punkVal);
      }
    }
  }
  struct Call {
    const void* fn;
    std::vector<uint8_t>* bytes;
    KVPLAT_CALL_RAW raw;
    IErrorInfo* error;  // what a failing member left on its thread
  } call{(*reinterpret_cast<const void* const* const*>(p->object))[slot], &bytes, {}, nullptr};
  HRESULT hr = kvcom::apartment_call(
      p->home, [](void* a) -> HRESULT {
        auto* c = static_cast<Call*>(a);
        kvplat_call_raw(c->fn, c->bytes->data(), (unsigned)c->bytes->size(), &c->raw);
        if (FAILED((HRESULT)c->raw.eax)) GetErrorInfo(0, &c->error);
        return (HRESULT)c->raw.eax;
      },
      &call);
  // The failure's error object reaches the caller's thread.
  if (call.error) {
    SetErrorInfo(0, call.error);
    call.error->lpVtbl->Release(call.error);
  }
  for (IUnknown* value : carried)
    if (value) value->lpVtbl->Release(value);
  // Objects handed back through out pointers, usable here.
  for (const kvcom::ParamShape& param : s.params) {
    void* where = *reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(frame + 1) + param.offset);
    if (!where || FAILED(hr)) continue;
    if (param.carry == Carry::kInterfaceOut) {
      auto** cell = static_cast<IUnknown**>(where);
      IUnknown* back = nullptr;
      if (*cell) kvcom::proxy_into(p->home, here.a, *cell, param.iid, &back);
      *cell = back;
    } else if (param.carry == Carry::kVariantOut) {
      auto* v = static_cast<VARIANT*>(where);
      if ((v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) && v->punkVal) {
        IUnknown* back = nullptr;
        kvcom::proxy_into(p->home, here.a, v->punkVal, v->vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &back);
        v->punkVal = back;
        if (!back) v->vt = VT_EMPTY;
      }
    }
  }
  return kvcom::answer((uint32_t)hr, 4 + s.bytes);
}
