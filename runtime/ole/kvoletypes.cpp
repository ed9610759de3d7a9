// Automation types in script terms: a VT, or a full type description with
// pointers, arrays and the user-defined types it leads to.
#include "ole/api/kvolevariant.h"
#include "ole/kvolevariant_local.h"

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

uint16_t KVOLE_UserDefinedToType(ITypeInfo* info, HREFTYPE ref, int32_t* by_ref, int32_t* array) {
  ITypeInfo* target = nullptr;
  if (info == nullptr || FAILED(info->lpVtbl->GetRefTypeInfo(info, ref, &target)) || target == nullptr) return 0;
  TYPEATTR* attr = nullptr;
  uint16_t type = 0;
  if (SUCCEEDED(target->lpVtbl->GetTypeAttr(target, &attr)) && attr != nullptr) {
    switch (attr->typekind) {
      case TKIND_ENUM: type = OT_INTEGER; break;
      case TKIND_RECORD: case TKIND_DISPATCH: case TKIND_COCLASS: type = KVOLE_CLASS_OLEOBJECT; break;
      case TKIND_ALIAS: type = KVOLE_TypeDescToType(target, &attr->tdescAlias, attr->tdescAlias.vt, by_ref, array); break;
      default: break;
    }
    target->lpVtbl->ReleaseTypeAttr(target, attr);
  }
  target->lpVtbl->Release(target);
  return type;
}

uint16_t KVOLE_TypeDescToType(ITypeInfo* info, const TYPEDESC* desc, VARTYPE vt, int32_t* by_ref, int32_t* array) {
  // A chain of pointers is bounded: a damaged description cannot loop.
  for (int depth = 0; depth < 16; ++depth) {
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
    if (base == VT_USERDEFINED) return desc != nullptr ? KVOLE_UserDefinedToType(info, desc->hreftype, by_ref, array) : 0;
    return KVOLE_VarTypeToType(vt);
  }
  return 0;
}
