// The flag word a fresh item of a type gets.
#include "core/api/obfield.h"
#include "core/api/otvalue.h"

namespace {

const uint16_t kNoDecimalPlaces = 0x003Eu;  // bits 1-5 all set

// The storage style of a type code; 0 for a word the class must decide.
uint16_t style_of_code(uint16_t type) {
  switch (type) {
    case OT_INTEGER:
    case OT_BOOLEAN:
    case OT_ANY:
    case OT_UINT:
    case OT_CHARACTER:
      return OT_STYLE_U16;
    case OT_LONG:
    case OT_ULONG:
    case OT_OBJHANDLE:
      return OT_STYLE_WORD;
    case OT_REAL:
      return OT_STYLE_U32;
    case OT_DOUBLE:
    case OT_DECIMAL:
    case OT_STRING:
    case OT_BLOB:
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
      return OT_STYLE_HEAP;
    case OT_CURSOR:
    case OT_DBPROC:
      return OT_STYLE_CONST;
    default:
      return 0;
  }
}

uint16_t style_flags(uint16_t style) { return static_cast<uint16_t>(style << OT_STYLE_SHIFT); }

}  // namespace

OBEXPORT uint16_t OBAPI ot_type_default_flags(obThis* ctx, OB_CLASS_HNDL cls) {
  const uint16_t type = OB_HNDL_CLASS(cls);
  const uint16_t style = style_of_code(type);
  if (style) return static_cast<uint16_t>(style_flags(style) | (type == OT_DECIMAL ? kNoDecimalPlaces : 0));
  if (ob_is_class_enum(ctx, cls)) return static_cast<uint16_t>(style_flags(OT_STYLE_U16) | OT_FLAG_CONST_CLASSREF);
  const uint16_t autoinst = obIsClassAutoinstantiate(ctx, cls) ? OT_FLAG_AUTOINST : 0;
  return static_cast<uint16_t>(style_flags(OT_STYLE_HEAP) | autoinst);
}
