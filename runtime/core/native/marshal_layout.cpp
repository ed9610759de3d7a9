// The layout of values in a marshalling buffer and the structure test.
#include "marshal_local.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"

namespace dllmarshal {

namespace {

// One entry per type code: how a value of that type is marshalled.
constexpr Layout kLayouts[OT_TYPE_COUNT] = {
    {kNone, 0},     // void
    {kInt, 2},      // integer
    {kLong, 4},     // long
    {kReal, 4},     // real
    {kDouble, 8},   // double
    {kDecimal, 8},  // decimal
    {kText, 4},     // string
    {kWord16, 2},   // boolean
    {kNone, 0},     // any
    {kUint, 2},     // unsignedinteger
    {kUlong, 4},    // unsignedlong
    {kBlob, 4},     // blob
    {kTime, 4},     // date
    {kTime, 4},     // time
    {kTime, 4},     // datetime
    {kNone, 0},     // cursor
    {kNone, 0},     // dbproc
    {kNone, 0},     // basictype
    {kChar, 1},     // character
    {kNone, 0},     // objhandle
};

}  // namespace

Layout layout_of(uint16_t type) { return type < OT_TYPE_COUNT ? kLayouts[type] : Layout{kNone, 0}; }

bool is_fixed_blob(const OT_DATA_NODE& item) { return OT_FLAG_SCALE(item.flags) == OT_BLOB_FIXED; }

const void* data_of(obThis* ctx, const OT_DATA_NODE& item) {
  const uint16_t style = OT_STYLE(item.flags);
  if (style == OT_STYLE_WORD || (style != OT_STYLE_CONST && !item.value)) return nullptr;
  return ot_get_valptr(ctx, &item);
}

OB_NARRAY* descriptor_of(const OT_DATA_NODE& item) { return static_cast<OB_NARRAY*>(ptr_of(item.value)); }

}  // namespace dllmarshal

extern "C" {

int ot_dll_is_structure(const OT_DATA_NODE* item) {
  if (!item) return 0;
  const bool class_typed = (item->type & 0xC000u) != 0;
  const bool owned = OT_STYLE(item->flags) == OT_STYLE_HEAP;
  const bool packet = (item->flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK;
  const bool array = (item->flags & OT_FLAG_ARRAY) != 0;
  const bool autoinst = (item->flags & OT_FLAG_AUTOINST) != 0;
  return class_typed && owned && !packet && !array && autoinst ? 1 : 0;
}

OB_OBJECT* ot_dll_structure_instance(const OT_DATA_NODE* item) {
  return ot_dll_is_structure(item) ? static_cast<OB_OBJECT*>(dllmarshal::ptr_of(item->value)) : nullptr;
}

}  // extern "C"
