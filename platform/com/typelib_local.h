// What the type-information files share: the library object over the
// records of a loaded library, and the type information of one of its
// types.
#pragma once

#include <atomic>
#include <memory>

#include "oleauto.h"
#include "tlb_model.h"

namespace kvcom {

struct TypeLibObject {
  ITypeLib iface;
  std::atomic<ULONG> refs{1};
  std::shared_ptr<const kvtlb::Library> lib;
};


struct TypeInfoObject {
  ITypeInfo2 iface;  // ITypeInfo is its first part
  std::atomic<ULONG> refs{1};
  TypeLibObject* owner;  // holds a reference
  uint32_t index;
  const kvtlb::Type& type() const { return owner->lib->types[index]; }
};

// The records of a library object of ours (a loaded or a library being
// made); null for any other ITypeLib.
const kvtlb::Library* records_of(ITypeLib* lib);
// A new library object over the records (one reference).
ITypeLib* make_type_lib(std::shared_ptr<const kvtlb::Library> lib);
// The built-in standard library's records: IUnknown and IDispatch.
std::shared_ptr<const kvtlb::Library> standard_library();
// The function of the type with that member id and one of the invocation
// kinds; null when none.
const kvtlb::Func* find_func(const kvtlb::Type& type, MEMBERID memid, unsigned invkinds, uint32_t* index);
// ITypeInfo::Invoke over the type's function table.
HRESULT invoke_member(TypeInfoObject* info, PVOID instance, MEMBERID memid, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* excepinfo, UINT* argerr);
// Names compare without regard to ASCII case, as automation names do.
bool same_name(const std::u16string& a, const OLECHAR* b);
// The name binders of a type and of a library (one reference each; the
// binder holds one on what it binds in).
ITypeComp* make_type_comp(ITypeInfo* info);
ITypeComp* make_lib_comp(ITypeLib* lib);

}  // namespace kvcom
