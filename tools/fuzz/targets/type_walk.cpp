// A class's type information read in script terms: the input, its check
// sum made right, loaded as a type library; every coclass walked for its
// declarations and counts, every function's parameter description built
// and every parameter's script type found. Damaged descriptions (an alias
// that names itself, pointers without a pointed-to type) must end cleanly.
#include <vector>

#include <oleauto.h>

#include "../fuzz_target.h"
#include "kvplat_crc32.h"
#include "kvroi.h"
#include "ole/api/kvoletypeinfo.h"
#include "ole/api/kvolevariant.h"

namespace {

// A type's kind as a number: a damaged library may hold any value there.
unsigned kind_of(const TYPEATTR* attr) {
  unsigned kind = 0;
  memcpy(&kind, &attr->typekind, sizeof kind);
  return kind;
}

int32_t count_text(const char* text, void* data) {
  if (text != nullptr) *static_cast<size_t*>(data) += strlen(text);
  return 0;
}

void walk_functions(ITypeInfo* info, const TYPEATTR* attr) {
  for (WORD i = 0; i < attr->cFuncs; ++i) {
    FUNCDESC* f = nullptr;
    if (FAILED(info->lpVtbl->GetFuncDesc(info, i, &f)) || f == nullptr) continue;
    for (SHORT p = 0; p < f->cParams; ++p) {
      int32_t by_ref = 0, array = 0;
      const TYPEDESC& d = f->lprgelemdescParam[p].tdesc;
      KVOLE_TypeDescToType(info, &d, d.vt, &by_ref, &array);
    }
    KVOLE_PARAMDESC desc{};
    if (KVOLE_EnumTypeInfo(info, &desc, f->memid) == 0) KVOLE_FreeParamDesc(&desc);
    info->lpVtbl->ReleaseFuncDesc(info, f);
  }
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  static const bool ole = KVROI_Init() >= 0;  // the descriptions' blocks are the thread's
  if (!ole) return 0;
  std::vector<uint8_t> sealed(data, data + size);
  // The form's check sum, its last word, over all before it.
  const uint32_t sum = kvplat_crc32(sealed.data(), size - 4);
  memcpy(sealed.data() + size - 4, &sum, 4);
  char path[64];
  snprintf(path, sizeof path, "/tmp/kv_fuzz_type_walk_%d.tlb", (int)getpid());
  FILE* f = fopen(path, "wb");
  if (f == nullptr) return 0;
  fwrite(sealed.data(), 1, size, f);
  fclose(f);
  OLECHAR wide[64];
  for (size_t i = 0; i <= strlen(path); ++i) wide[i] = (OLECHAR)path[i];
  ITypeLib* lib = nullptr;
  if (SUCCEEDED(LoadTypeLib(wide, &lib)) && lib != nullptr) {
    const UINT count = lib->lpVtbl->GetTypeInfoCount(lib);
    for (UINT i = 0; i < count; ++i) {
      ITypeInfo* info = nullptr;
      if (FAILED(lib->lpVtbl->GetTypeInfo(lib, i, &info)) || info == nullptr) continue;
      TYPEATTR* attr = nullptr;
      if (SUCCEEDED(info->lpVtbl->GetTypeAttr(info, &attr)) && attr != nullptr) {
        if (kind_of(attr) == TKIND_COCLASS) {
          for (int32_t kind = KVOLE_ENUM_METHODS; kind <= KVOLE_ENUM_PROP_COUNTS; ++kind) {
            size_t length = 0;
            KVOLE_ENUMREQUEST request{kind, count_text, &length, 0, nullptr, nullptr, 0};
            KVOLE_EnumCoClassTypeInfo(info, &request);
          }
        }
        walk_functions(info, attr);
        info->lpVtbl->ReleaseTypeAttr(info, attr);
      }
      info->lpVtbl->Release(info);
    }
    lib->lpVtbl->Release(lib);
  }
  remove(path);
  return 0;
}
