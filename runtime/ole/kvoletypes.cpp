// Automation types in script terms: a VT, or a full type description with
// pointers, arrays and the user-defined types it leads to.
#include <string.h>

#include "ole/api/kvolevariant.h"
#include "ole/kvolevariant_local.h"
#include "ole/api/kvroiapp.h"

uint16_t KVOLE_VarTypeToType(VARTYPE vt) {
  switch (vt & VT_TYPEMASK) {
    case VT_EMPTY: case VT_NULL: case VT_VARIANT: return OT_ANY;
    case VT_I2: case VT_INT: return OT_INTEGER;
    case VT_I4: case VT_ERROR: case VT_I8: return OT_LONG;
    case VT_R4: return OT_REAL;
    case VT_R8: return OT_DOUBLE;
    case VT_DATE: return OT_DATETIME;
    case VT_BSTR: case VT_LPSTR: case VT_LPWSTR: return OT_STRING;
    case VT_DISPATCH: return KVOLE_CLASS_OLEOBJECT;
    case VT_BOOL: case VT_BLOB_OBJECT: return OT_BOOLEAN;
    case VT_I1: case VT_UI1: return OT_CHARACTER;
    case VT_UI2: case VT_UINT: return OT_UINT;
    case VT_UI4: case VT_UI8: return OT_ULONG;
    case VT_BLOB: return OT_BLOB;
    case VT_STREAM: case VT_STREAMED_OBJECT: return KVOLE_CLASS_OLESTREAM;
    case VT_STORAGE: case VT_STORED_OBJECT: return KVOLE_CLASS_OLESTORAGE;
    default: return 0;
  }
}

namespace {

// How deep pointers and aliases may lead: a damaged library whose alias
// names itself ends there.
constexpr int kDeepest = 16;

uint16_t user_defined_type(ITypeInfo* info, HREFTYPE ref, int32_t* by_ref, int32_t* array, int depth);

uint16_t type_of(ITypeInfo* info, const TYPEDESC* desc, VARTYPE vt, int32_t* by_ref, int32_t* array, int depth) {
  for (; depth <= kDeepest; ++depth) {
    if (vt & VT_BYREF) *by_ref = 1;
    if (vt & VT_ARRAY) *array = 1;
    const VARTYPE base = vt & VT_TYPEMASK;
    if (base == VT_PTR) {
      *by_ref = 1;
      if (desc == nullptr || desc->lptdesc == nullptr) return 0;
      desc = desc->lptdesc;
      vt = desc->vt;
      continue;
    }
    if (base == VT_USERDEFINED)
      return desc != nullptr ? user_defined_type(info, desc->hreftype, by_ref, array, depth + 1) : 0;
    return KVOLE_VarTypeToType(vt);
  }
  return 0;
}

uint16_t user_defined_type(ITypeInfo* info, HREFTYPE ref, int32_t* by_ref, int32_t* array, int depth) {
  ITypeInfo* target = nullptr;
  if (depth > kDeepest || info == nullptr || FAILED(info->lpVtbl->GetRefTypeInfo(info, ref, &target)) ||
      target == nullptr)
    return 0;
  TYPEATTR* attr = nullptr;
  uint16_t type = 0;
  if (SUCCEEDED(target->lpVtbl->GetTypeAttr(target, &attr)) && attr != nullptr) {
    switch (KVOLE_TypeKind(attr)) {
      case TKIND_ENUM: type = OT_INTEGER; break;
      case TKIND_RECORD: case TKIND_DISPATCH: case TKIND_COCLASS: type = KVOLE_CLASS_OLEOBJECT; break;
      case TKIND_ALIAS: type = type_of(target, &attr->tdescAlias, attr->tdescAlias.vt, by_ref, array, depth + 1); break;
      default: break;
    }
    target->lpVtbl->ReleaseTypeAttr(target, attr);
  }
  target->lpVtbl->Release(target);
  return type;
}

}  // namespace

uint16_t KVOLE_UserDefinedToType(ITypeInfo* info, HREFTYPE ref, int32_t* by_ref, int32_t* array) {
  return user_defined_type(info, ref, by_ref, array, 0);
}

uint16_t KVOLE_TypeDescToType(ITypeInfo* info, const TYPEDESC* desc, VARTYPE vt, int32_t* by_ref, int32_t* array) {
  return type_of(info, desc, vt, by_ref, array, 0);
}

namespace {

bool fill_desc(const FUNCDESC* f, KVOLE_PARAMDESC* desc) {
  const int32_t n = f->cParams;
  void* block = nullptr;
  if (n > 0 && (KVROI_Alloc(&block, (uint32_t)n * 2u * sizeof(ELEMDESC), "pKVfDesc->pNames in KVOLE_EnumTypeInfo") != 0 ||
                block == nullptr))
    return false;
  auto* entries = static_cast<ELEMDESC*>(block);
  desc->result = f->elemdescFunc;
  desc->result.tdesc.lptdesc = nullptr;
  desc->result.paramdesc.pparamdescex = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    const ELEMDESC& from = f->lprgelemdescParam[i];
    ELEMDESC& to = entries[i];
    ELEMDESC& pointee = entries[n + i];
    memset(&to, 0, sizeof to);
    memset(&pointee, 0, sizeof pointee);
    to.tdesc.vt = from.tdesc.vt;
    to.paramdesc.wParamFlags = from.paramdesc.wParamFlags;
    const VARTYPE base = from.tdesc.vt & VT_TYPEMASK;
    if ((base == VT_PTR || base == VT_SAFEARRAY) && from.tdesc.lptdesc != nullptr) {
      pointee.tdesc.vt = from.tdesc.lptdesc->vt;
      to.tdesc.lptdesc = &pointee.tdesc;
    } else if (base == VT_USERDEFINED) {
      to.tdesc.hreftype = from.tdesc.hreftype;
    }
  }
  desc->count = n;
  desc->params = entries;
  return true;
}

}  // namespace

int32_t KVOLE_EnumTypeInfo(ITypeInfo* info, KVOLE_PARAMDESC* desc, MEMBERID id) {
  if (info == nullptr || desc == nullptr) return KVOLE_E_NO_MEMBER_DESC;
  TYPEATTR* attr = nullptr;
  if (FAILED(info->lpVtbl->GetTypeAttr(info, &attr)) || attr == nullptr) return KVOLE_E_NO_MEMBER_DESC;
  bool filled = false;
  ITypeInfo2* info2 = nullptr;
  if (SUCCEEDED(info->lpVtbl->QueryInterface(info, &IID_ITypeInfo2, (void**)&info2)) && info2 != nullptr) {
    UINT index = 0;
    FUNCDESC* f = nullptr;
    if (SUCCEEDED(info2->lpVtbl->GetFuncIndexOfMemId(info2, id, INVOKE_FUNC, &index)) &&
        SUCCEEDED(info2->lpVtbl->GetFuncDesc(info2, index, &f)) && f != nullptr) {
      filled = f->memid == id && fill_desc(f, desc);
      info2->lpVtbl->ReleaseFuncDesc(info2, f);
    }
    info2->lpVtbl->Release(info2);
  }
  if (!filled && attr->cFuncs <= 128) {
    for (WORD i = 0; i < attr->cFuncs && !filled; ++i) {
      FUNCDESC* f = nullptr;
      if (FAILED(info->lpVtbl->GetFuncDesc(info, i, &f)) || f == nullptr) continue;
      if ((KVOLE_InvokeKind(f) & INVOKE_FUNC) && f->memid == id) filled = fill_desc(f, desc);
      info->lpVtbl->ReleaseFuncDesc(info, f);
    }
  }
  info->lpVtbl->ReleaseTypeAttr(info, attr);
  return filled ? 0 : KVOLE_E_NO_MEMBER_DESC;
}

void KVOLE_FreeParamDesc(KVOLE_PARAMDESC* desc) {
  if (desc == nullptr) return;
  void* block = desc->params;
  if (block != nullptr) KVROI_Free(&block);
  desc->params = nullptr;
  desc->count = 0;
}
