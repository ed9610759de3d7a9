// Automation types named as a script writes them: "REF " for an out or
// by-reference parameter, the type's name by its VT (string resources of
// the runtime library), "[]" for an array; pointers, enumerations,
// records, interfaces and aliases by what they lead to.
#include <stdlib.h>
#include <string.h>

#include <windows.h>

#include "foundation/api/rtentry.h"
#include "ole/api/kvolevariant.h"
#include "ole/kvolevariant_local.h"

namespace {

constexpr UINT kRef = 9100, kArray = 9101, kString = 9008, kLong = 9003, kPointer = 9026, kInt = 9022,
               kOleObject = 9032, kUserDefined = 9029, kUnsignedChar = 9017, kSignedChar = 9016, kVoid = 9024;

// The resource of a VT's name; 0 where the type has no name.
UINT name_id(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY: return 9000;
    case VT_NULL: case VT_VARIANT: return 9033;
    case VT_I2: case VT_INT: return kInt;
    case VT_I4: case VT_ERROR: return kLong;
    case VT_UI2: case VT_UINT: return 9023;
    case VT_SAFEARRAY: case VT_CARRAY: return 0;
    case VT_FILETIME: return 9064;
    case VT_BLOB: return 9065;
    case VT_CLSID: return 9072;
    default:
      if ((vt >= VT_R4 && vt <= VT_BSTR) || vt == VT_DISPATCH || vt == VT_BOOL || (vt >= VT_I1 && vt <= VT_UI8) ||
          vt == VT_VOID || vt == VT_HRESULT || vt == VT_LPSTR || vt == VT_LPWSTR)
        return vt == VT_DISPATCH ? kOleObject : 9000u + vt;
      if (vt >= 66 && vt <= 71) return 0;
      return 9013;
  }
}

void append(char* text, uint32_t size, UINT id) {
  if (id == 0) return;
  char part[64] = "";
  LoadStringA(rt_lib_instance(), id, part, sizeof part);
  strncat(text, part, size - strlen(text) - 1);
}

// The name id of a user-defined type (an alias named by what it stands
// for); value names of an enumeration listed when asked.
UINT user_defined(ITypeInfo* info, HREFTYPE ref, KVOLE_TYPENAME* request, int depth);

// Pointers and aliases lead at most this deep: a damaged library whose
// alias names itself ends there.
constexpr int kDeepest = 16;

UINT named(ITypeInfo* info, const TYPEDESC* desc, KVOLE_TYPENAME* request, int depth = 0) {
  if (depth > kDeepest) return kUserDefined;
  const VARTYPE vt = desc->vt & VT_TYPEMASK;
  if (vt == VT_PTR) {
    const UINT inner = desc->lptdesc != nullptr ? named(info, desc->lptdesc, request, depth + 1) : 0;
    return KVOLE_PointerTypeName(inner);
  }
  if (vt == VT_USERDEFINED)
    return info != nullptr ? user_defined(info, desc->hreftype, request, depth + 1) : kUserDefined;
  return name_id(vt);
}

UINT user_defined(ITypeInfo* info, HREFTYPE ref, KVOLE_TYPENAME* request, int depth) {
  ITypeInfo* target = nullptr;
  if (FAILED(info->lpVtbl->GetRefTypeInfo(info, ref, &target)) || target == nullptr) return kUserDefined;
  TYPEATTR* attr = nullptr;
  UINT id = kUserDefined;
  if (SUCCEEDED(target->lpVtbl->GetTypeAttr(target, &attr)) && attr != nullptr) {
    switch (KVOLE_TypeKind(attr)) {
      case TKIND_ENUM:
        id = kInt;
        if ((request->options & KVOLE_TYPENAME_LIST_VALUES) && attr->cVars > 0 && request->values == nullptr) {
          request->values = static_cast<BSTR*>(calloc(attr->cVars, sizeof(BSTR)));
          for (WORD i = 0; request->values != nullptr && i < attr->cVars; ++i) {
            VARDESC* var = nullptr;
            if (FAILED(target->lpVtbl->GetVarDesc(target, i, &var)) || var == nullptr) continue;
            target->lpVtbl->GetDocumentation(target, var->memid, &request->values[request->value_count++], nullptr,
                                             nullptr, nullptr);
            target->lpVtbl->ReleaseVarDesc(target, var);
          }
          request->options |= KVOLE_TYPENAME_VALUES_LISTED;
        }
        break;
      case TKIND_RECORD: case TKIND_DISPATCH: case TKIND_COCLASS: id = kOleObject; break;
      case TKIND_ALIAS: id = named(target, &attr->tdescAlias, request, depth + 1); break;
      default: break;
    }
    target->lpVtbl->ReleaseTypeAttr(target, attr);
  }
  target->lpVtbl->Release(target);
  return id;
}

}  // namespace

UINT KVOLE_PointerTypeName(UINT id) {
  if (id == kUnsignedChar || id == kSignedChar) return kString;
  if (id == kVoid) return kLong;
  return id == 0 ? kPointer : id;
}

int32_t KVOLE_TypeDescText(KVOLE_TYPENAME* request) {
  char* text = request->text;
  if (text == nullptr || request->size == 0) return 0;
  text[0] = '\0';
  const VARTYPE vt = request->desc->vt;
  if ((request->param_flags & PARAMFLAG_FOUT) || (request->param_flags == 0 && (vt & VT_BYREF))) {
    append(text, request->size, kRef);
    strncat(text, " ", request->size - strlen(text) - 1);
  }
  append(text, request->size, named(request->info, request->desc, request));
  if (vt & VT_ARRAY) append(text, request->size, kArray);
  return 0;
}

void KVOLE_FreeTypeNameValues(KVOLE_TYPENAME* request) {
  for (int32_t i = 0; i < request->value_count; ++i) SysFreeString(request->values[i]);
  free(request->values);
  request->values = nullptr;
  request->value_count = 0;
}
