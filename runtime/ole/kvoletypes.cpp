// Automation types in script terms.
// UNFINISHED: the parameter descriptions of a member (KVOLE_EnumTypeInfo)
// and the script type of a full type description (KVOLE_TypeDescToType)
// wait on the type-information enumeration; until then calls pass their
// arguments untyped.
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
