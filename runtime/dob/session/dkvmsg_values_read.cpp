// Script values out of a session message. What a peer sends is checked
// before it becomes a value item: a tag the reader knows, counts the bytes
// left can hold, bounds that give the count, texts with their one zero
// byte last, decimals and date-times in range, nesting at most 32 deep.
// Of a flags word from the wire only the NULL bit is taken; storage,
// reference and array bits are always the reader's own.
#include <stdlib.h>
#include <string.h>

#include "core/api/obarray.h"
#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/obref.h"
#include "core/api/obremotecreate.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "devsupport/api/obdebug.h"
#include "dkvmsg_local.h"
#include "dob/api/dkvmsg.h"
#include "shdec.h"

namespace {


// Expects the tag with its 0x80 bit already stripped, as ReadValueAt and ReadArray do. Both ends
// of the excluded range, OT_CURSOR and OT_BASICTYPE, are refused too.
bool marshallable_simple(uint8_t tag) { return tag <= OT_OBJHANDLE && !(tag >= OT_CURSOR && tag <= OT_BASICTYPE); }

// Overwrites all three words and releases nothing, so the item must not own storage when this is
// called.
void set_item(OT_DATA_NODE* item, uint32_t value, uint16_t flags, uint16_t type) {
  item->value = value;
  item->flags = flags;
  item->type = type;
}

// The flags word a simple value of the type gets when read.
uint16_t simple_flags(uint8_t type) {
  // The NULL bit is not part of these words; ReadSimple and ReadArray OR it in. ReadArray also
  // calls this for class tags, which land in the default case, and then replaces the result.
  switch (type) {
    case OT_ANY:
      return 0;
    case OT_LONG:
    case OT_ULONG:
    case OT_OBJHANDLE:
      return 0x1D00;
    case OT_REAL:
      return 0x0900;
    case OT_DOUBLE:
    case OT_DECIMAL:
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
    case OT_STRING:
    case OT_BLOB:
      return 0x0D00;
    default:
      return 0x0500;
  }
}

// The type word a simple value of the tag reads back with.
uint16_t simple_type(uint8_t tag) { return tag == OT_OBJHANDLE ? static_cast<uint16_t>(OT_ULONG) : tag; }

// The smallest number of bytes one element of an array takes on the wire.
uint32_t min_element_bytes(uint8_t tag) { return tag == 0x7C ? 4u : 1u; }


// Callers pass the outcome to resolved() instead of checking for an error code. A null or empty
// name returns early and leaves *group as it was, so callers set it to OB_NO_GROUP first. On a
// lookup the group is taken from the handle found, not from g.
OB_CLASS_HNDL resolve(obThis* ctx, const char* name, uint16_t* group) {
  if (!name || !*name) return OB_HNDL(OB_NO_GROUP, OB_NO_CLASS);
  uint16_t g = OB_NO_GROUP;
  const OB_CLASS_HNDL found = ob_global_reference(ctx, name, &g);
  *group = OB_HNDL_GROUP(found);
  return found;
}

// Both halves of the handle must be real; a class number without a group does not count as found.
bool resolved(OB_CLASS_HNDL cls) { return OB_HNDL_CLASS(cls) != OB_NO_CLASS && OB_HNDL_GROUP(cls) != OB_NO_GROUP; }

}  // namespace

// Guards the recursion: arrays, structure fields and references come back through here, and depth
// counts the calls still open. The test comes before the increment, so a refused call leaves depth
// unchanged, and the single exit keeps the count balanced on failures as well. ReadArray calls
// ReadStructure directly for structure elements, so such an element adds no level itself, but its
// fields do.
int32_t DKV_MARSHALING::ReadValue(DataIter* reader, OT_DATA_NODE* item, int32_t counted, uint16_t* group,
                                  int32_t reference) {
  if (depth >= DKV_MAX_NESTING) return Fail(DKV_E_FORMAT, DKV_E_FORMAT, 0x501);
  depth++;
  const int32_t result = ReadValueAt(reader, item, counted, group, reference);
  depth--;
  return result;
}

// Splits the tag byte and hands the rest to the reader of that kind. The high bit means null and
// the low seven bits are the kind: 0xFA is kind 0x7A with the null bit, a null enumerated value.
int32_t DKV_MARSHALING::ReadValueAt(DataIter* reader, OT_DATA_NODE* item, int32_t counted, uint16_t* group,
                                    int32_t reference) {
  *group = OB_NO_GROUP;
  // The item starts as a void with value 0, and the readers store a value word only once they have
  // succeeded. ReadArray and ReadStructure rely on this: when a nested read fails they leave the
  // loop without freeing the temporary.
  set_item(item, 0, 0, OT_VOID);
  uint8_t tag = 0;
  if (const int32_t r = shmi_DataIter_GetByte(reader, &tag); r < 0) return r;
  const uint16_t nullFlag = (tag & 0x80u) ? OT_FLAG_NULL : 0;
  const uint8_t kind = tag & 0x7Fu;
  switch (kind) {
    case 0x78:
      // A by-reference argument stands only at the top of an argument list.
      if (!reference || nullFlag) return Fail(DKV_E_FORMAT, static_cast<uint32_t>(tag), 0x502);
      return ReadReference(reader, item, group);
    case 0x79:
      if (nullFlag) return Fail(DKV_E_FORMAT, static_cast<uint32_t>(tag), 0x503);
      return ReadArray(reader, item, counted, group);
    case 0x7A:
      return ReadEnum(reader, nullFlag, item, group);
    case 0x7C:
      if (nullFlag) return Fail(DKV_E_FORMAT, static_cast<uint32_t>(tag), 0x504);
      // The 0 for the known class makes ReadStructure take the class name from the message.
      return ReadStructure(reader, 0, item, counted, group);
    // A missing object has this kind of its own, which is why the null bit is refused on 0x7C and
    // 0x7E but accepted here.
    case 0x7D:
      return ReadNoObject(nullFlag, item, group);
    case 0x7E:
      if (nullFlag) return Fail(DKV_E_FORMAT, static_cast<uint32_t>(tag), 0x505);
      return ReadObjectReference(reader, item, counted, group);
    default:
      if (!marshallable_simple(kind)) return Fail(DKV_E_INTERNAL, 0x506);
      return ReadSimple(reader, kind, nullFlag, item);
  }
}

// Small values sit directly in the 32-bit value word. Doubles, decimals, strings, blobs and
// date-times get storage from ctx, and the word holds its address. Each of these is read and
// checked before allocating, so bad input leaves nothing to free.
int32_t DKV_MARSHALING::ReadSimple(DataIter* reader, uint8_t tag, uint16_t nullFlag, OT_DATA_NODE* item) {
  const char* nullText = nullFlag ? "NULL " : "";
  // Type and flags are final here; the cases below fill in only the value. An OT_OBJHANDLE tag
  // already becomes OT_ULONG at this point.
  set_item(item, 0, static_cast<uint16_t>(simple_flags(tag) | nullFlag), simple_type(tag));
  // A null value has no bytes after its tag, so nothing more may be read.
  if (nullFlag) {
    TraceLine("Read Simple: %stype(%d)\r\n", nullText, tag);
    return 0;
  }
  int32_t r = 0;
  switch (tag) {
    case OT_VOID:
      TraceLine("Read NO_TYPE:\r\n");
      return 0;
    case OT_ANY:
      TraceLine("Read ANY: EMPTY\r\n");
      return 0;
    case OT_INTEGER: {
      int16_t v = 0;
      if ((r = shmi_DataIter_GetShort(reader, &v)) < 0) return r;
      // The cast through uint16_t keeps the upper half of the word zero: -1 is stored as
      // 0x0000FFFF, not 0xFFFFFFFF.
      item->value = static_cast<uint16_t>(v);
      TraceLine("Read INT: %svalue(%d)\r\n", nullText, v);
      return 0;
    }
    case OT_UINT: {
      uint16_t v = 0;
      if ((r = shmi_DataIter_GetUShort(reader, &v)) < 0) return r;
      item->value = v;
      TraceLine("Read UINT: %svalue(%u)\r\n", nullText, v);
      return 0;
    }
    case OT_BOOLEAN: {
      int32_t v = 0;
      if ((r = shmi_DataIter_GetBool(reader, &v)) < 0) return r;
      // Any nonzero input is stored as exactly 1.
      item->value = v ? 1u : 0u;
      TraceLine("Read BOOL: %svalue(%s)\r\n", nullText, v ? "TRUE" : "FALSE");
      return 0;
    }
    case OT_CHARACTER: {
      uint8_t v = 0;
      if ((r = shmi_DataIter_GetByte(reader, &v)) < 0) return r;
      item->value = v;
      TraceLine("Read CHAR: %svalue(%d)\r\n", nullText, v);
      return 0;
    }
    case OT_LONG: {
      int32_t v = 0;
      if ((r = shmi_DataIter_GetLong(reader, &v)) < 0) return r;
      item->value = static_cast<uint32_t>(v);
      TraceLine("Read LONG: %svalue(%d)\r\n", nullText, v);
      return 0;
    }
    case OT_ULONG:
    case OT_OBJHANDLE: {
      uint32_t v = 0;
      if ((r = shmi_DataIter_GetULong(reader, &v)) < 0) return r;
      item->value = v;
      TraceLine("Read ULONG: %svalue(%u)\r\n", nullText, v);
      return 0;
    }
    case OT_REAL: {
      float v = 0;
      if ((r = shmi_DataIter_GetFloat(reader, &v)) < 0) return r;
      // Copies the bit pattern rather than converting the number: 1.0f becomes 0x3F800000, where
      // an assignment would store 1.
      memcpy(&item->value, &v, sizeof v);
      TraceLine("Read FLOAT: %s\r\n", nullText);
      return 0;
    }
    case OT_DOUBLE: {
      double v = 0;
      if ((r = shmi_DataIter_GetDouble(reader, &v)) < 0) return r;
      double* d = ob_alloc_double(ctx);
      if (!d) return Fail(SMI_E_NOMEMORY, "double", 0x510);
      *d = v;
      item->value = dkv_word(d);
      TraceLine("Read DOUBLE: %s\r\n", nullText);
      return 0;
    }
    case OT_DECIMAL: {
      SH_DEC v{};
      if ((r = shmi_DataIter_GetDecimal(reader, &v)) < 0) return r;
      // Only bit 0 of the flags may be set and the scale must be 0 to 28, so a scale of 29 is
      // refused before it reaches the runtime or the text conversion below.
      if ((v.flags & ~1u) != 0 || v.scale < 0 || v.scale > 28) return Fail(DKV_E_FORMAT, DKV_E_FORMAT, 0x511);
      auto* d = static_cast<SH_DEC*>(ob_alloc_dec(ctx));
      if (!d) return Fail(SMI_E_NOMEMORY, "decimal", 0x512);
      *d = v;
      item->value = dkv_word(d);
      // The conversion to text is done only when the trace will show it.
      if (trace && trace->IsEnabled(DKV_TRACE_DUMPARGS)) {
        char text[SHDEC_TEXT_SIZE];
        TraceLine("Read DECIMAL: value(%s)\r\n", ConvDecimalToAscii(text, &v));
      }
      return 0;
    }
    case OT_STRING: {
      // The check must come first and leave the reader at the length: the length read and the copy
      // below are not tested again.
      if ((r = dkvsess_check_text(reader)) < 0) return r == DKV_E_FORMAT ? Fail(r, r, 0x513) : r;
      uint32_t n = 0;
      shmi_DataIter_GetULong(reader, &n);
      // This length marks a null string and no text follows. The item keeps value 0 and the string
      // type, without the NULL bit that a null tag would give.
      if (n == 0xFFFFFFFFu) {
        TraceLine("Read STRING: NULL\r\n");
        return 0;
      }
      char* text = ob_alloc_string(ctx, n);
      if (!text) return Fail(SMI_E_NOMEMORY, "string", 0x514);
      // No zero byte is added after the copy; n already counts the one that ends the text.
      memcpy(text, shmi_DataIter_GetBlockPointer(reader), n);
      shmi_DataIter_Advance(reader, n);
      item->value = dkv_word(text);
      TraceLine("Read STRING: value(%.30s)\r\n", text);
      return 0;
    }
    case OT_BLOB: {
      uint32_t n = 0;
      if ((r = shmi_DataIter_GetULong(reader, &n)) < 0) return r;
      // Compared before allocating, so a length of 4000 with 10 bytes left fails without reserving
      // memory.
      if (n > dkvsess_bytes_left(reader)) return SHMI_E_UNDERRUN;
      auto* block = static_cast<uint8_t*>(ob_alloc_blob(ctx, n));
      if (!block) return Fail(SMI_E_NOMEMORY, "blob", 0x515);
      // The data starts four bytes into the block, after a leading 32-bit word that this code does
      // not write. An empty blob still gets a block, but nothing is copied.
      if (n) memcpy(block + sizeof n, shmi_DataIter_GetBlockPointer(reader), n);
      shmi_DataIter_Advance(reader, n);
      item->value = dkv_word(block);
      TraceLine("Read BLOB: %slength(%ld)\r\n", nullText, static_cast<long>(n));
      return 0;
    }
    // The three types share one wire form and one storage structure; only the type word set above
    // tells them apart.
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME: {
      SH_TIME v{};
      if ((r = dkvsess_read_time(reader, &v)) < 0) return r == DKV_E_FORMAT ? Fail(r, r, 0x516) : r;
      auto* t = static_cast<SH_TIME*>(ob_alloc_time(ctx));
      if (!t) return Fail(SMI_E_NOMEMORY, "date-time", 0x517);
      *t = v;
      item->value = dkv_word(t);
      // Months are held from 0 and years from 1900, so month 0 of year 124 is traced as month 1 of
      // 2024.
      TraceLine("Read DATETIME: value(%d/%d/%04.4d %d:%d:%d.%04.4d)\r\n", v.month + 1, v.day, v.year + 1900, v.hour,
                v.minute, v.second, static_cast<int>(v.microsecond));
      return 0;
    }
    default:
      return Fail(DKV_E_INTERNAL, 0x518);
  }
}

// A null value carries no class name, so its type is OB_NO_CLASS and the group stays as
// ReadValueAt set it. Otherwise a class name and a 16-bit value follow.
int32_t DKV_MARSHALING::ReadEnum(DataIter* reader, uint16_t nullFlag, OT_DATA_NODE* item, uint16_t* group) {
  if (nullFlag) {
    set_item(item, 0, 0x0503, OB_NO_CLASS);
    TraceLine("Read Enum: NULL\r\n");
    return 0;
  }
  DkvHeapText name;
  if (const int32_t r = dkvsess_read_text(reader, &name.text); r < 0) return r;
  uint16_t g = OB_NO_GROUP;
  const OB_CLASS_HNDL cls = resolve(ctx, name.text, &g);
  // Only an enumeration: any other class's word would be taken for one.
  if (!resolved(cls) || !ob_is_class_enum(ctx, cls)) return Fail(DKV_E_HEADER_LENGTH, name.str(), 0x520);
  int16_t v = 0;
  if (const int32_t r = shmi_DataIter_GetShort(reader, &v); r < 0) return r;
  // As with integers, the value passes through uint16_t, so a negative one leaves the upper half
  // of the word zero.
  set_item(item, static_cast<uint16_t>(v), 0x0502, OB_HNDL_CLASS(cls));
  *group = OB_HNDL_GROUP(cls);
  TraceLine("Read Enum: name(%s), value(%d)\r\n", name.str(), v);
  return 0;
}

// Works in two stages. The header (element tag, class names, flags, bounds, count) is read and
// checked in full before the array is created; then the elements are read into its slots one by
// one. Bounds on the wire make a static array, and without them a dynamic one is made.
int32_t DKV_MARSHALING::ReadArray(DataIter* reader, OT_DATA_NODE* item, int32_t counted, uint16_t* group) {
  uint8_t elementTag = 0;
  int32_t r = shmi_DataIter_GetByte(reader, &elementTag);
  if (r < 0) return r;
  // In an element tag the high bit says that bounds follow; it does not mean null as it does in a
  // value's tag.
  const bool bounded = (elementTag & 0x80u) != 0;
  const uint8_t tag = elementTag & 0x7Fu;
  const bool classElements = tag == 0x7A || tag == 0x7C || tag == 0x7E;
  if (!classElements && !marshallable_simple(tag)) return Fail(DKV_E_FORMAT, static_cast<uint32_t>(elementTag), 0x530);
  DkvHeapText className, asType;
  OB_CLASS_HNDL elementClass = OB_HNDL(OB_NO_GROUP, tag);
  uint16_t elementFlags = simple_flags(tag);
  if (classElements) {
    if ((r = dkvsess_read_text(reader, &className.text)) < 0) return r;
    if ((r = dkvsess_read_text(reader, &asType.text)) < 0) return r;
    uint16_t g = OB_NO_GROUP;
    elementClass = resolve(ctx, className.text, &g);
    // The second name is only a fallback, tried when the first does not resolve.
    if (!resolved(elementClass) && !asType.empty()) elementClass = resolve(ctx, asType.text, &g);
    if (!resolved(elementClass)) return Fail(DKV_E_NO_CLASS, asType.empty() ? className.str() : asType.str(), 0x531);
    // The element tag says what the class is; a class of another kind would
    // put one kind of value word under another's type.
    const bool isEnum = ob_is_class_enum(ctx, elementClass) != 0;
    const bool isStructure = obIsClassAutoinstantiate(ctx, elementClass) != 0;
    // For tag 0x7E both comparisons require the class to be neither an enumeration nor a
    // structure.
    if ((tag == 0x7A) != isEnum || (tag == 0x7C) != isStructure)
      return Fail(DKV_E_FORMAT, static_cast<uint32_t>(elementTag), 0x532);
    elementFlags = tag == 0x7A ? 0x0502 : 0x0D00;
  }
  uint16_t wireFlags = 0;
  if ((r = shmi_DataIter_GetUShort(reader, &wireFlags)) < 0) return r;
  elementFlags = static_cast<uint16_t>(elementFlags | (wireFlags & OT_FLAG_NULL));
  int16_t dims = 0;
  OB_ARRAY_DIM* bounds = nullptr;
  uint64_t extent = 1;
  if (bounded) {
    if ((r = shmi_DataIter_GetShort(reader, &dims)) < 0) return r;
    // Each dimension takes two longs, 8 bytes. With 20 bytes left at most 2 dimensions pass, so
    // the allocation below stays in proportion to the message.
    if (dims < 1 || static_cast<uint32_t>(dims) > dkvsess_bytes_left(reader) / 8)
      return Fail(DKV_E_FORMAT, static_cast<uint32_t>(static_cast<uint16_t>(dims)), 0x533);
    bounds = static_cast<OB_ARRAY_DIM*>(calloc(static_cast<size_t>(dims), sizeof(OB_ARRAY_DIM)));
    if (!bounds) return Fail(SMI_E_NOMEMORY, "array bounds", 0x534);
    // From here failures are kept in r instead of returned, so that the shared exit below can free
    // bounds.
    for (int16_t d = 0; r >= 0 && d < dims; d++) {
      int32_t lower = 0, upper = 0;
      if ((r = shmi_DataIter_GetLong(reader, &lower)) >= 0) r = shmi_DataIter_GetLong(reader, &upper);
      // Equal bounds are allowed and give one element; a dimension can never be empty.
      if (r >= 0 && lower > upper) r = Fail(DKV_E_FORMAT, static_cast<uint32_t>(d), 0x535);
      if (r >= 0) {
        bounds[d] = OB_ARRAY_DIM{lower, upper};
        // Widening to 64 bits keeps the subtraction from overflowing. Bounds 1 to 3 and 0 to 4
        // give 3 * 5 = 15. Since extent is held to 32 bits after each step, the next product
        // cannot wrap.
        extent *= static_cast<uint64_t>(static_cast<int64_t>(upper) - lower + 1);
        if (extent > 0xFFFFFFFFull) r = Fail(DKV_E_FORMAT, static_cast<uint32_t>(d), 0x536);
      }
    }
  }
  uint32_t count = 0;
  if (r >= 0) r = shmi_DataIter_GetULong(reader, &count);
  // Limits the count by the bytes left before anything is allocated. A structure element needs at
  // least its 4-byte field count, so 100 bytes allow 25 structures, or 100 elements of other
  // kinds.
  if (r >= 0 && count > dkvsess_bytes_left(reader) / min_element_bytes(tag)) r = Fail(DKV_E_FORMAT, count, 0x537);
  // The slots are sized by count while the bounds describe the extent, so the two must agree.
  if (r >= 0 && bounded && extent != count) r = Fail(DKV_E_FORMAT, count, 0x538);
  if (r < 0) {
    free(bounds);
    return r;
  }
  if (classElements)
    TraceLine("Read Array: type(%s), asType(%s)%s\r\n", className.str(), asType.str(), bounded ? "Bounded" : "Unbounded");
  else
    TraceLine("Read Array: type(%d), %s\r\n", tag, bounded ? "Bounded" : "Unbounded");
  for (int16_t d = 0; d < dims; d++) TraceLine("Dimension[%d]: low(%d), high(%d)\r\n", d, bounds[d].lower, bounds[d].upper);
  TraceLine("NumItems(%u)\r\n", count);
  const uint16_t elementType = classElements ? OB_HNDL_CLASS(elementClass) : tag;
  const uint32_t itemType = classElements ? elementClass : OB_HNDL(OB_NO_GROUP, tag);
  OB_NARRAY* array = nullptr;
  if (bounded) {
    array = ob_narray_create_static(ctx, ctx->lvalue_subpool, count, itemType, OB_ARRAY_ITEM_SIZE,
                                    static_cast<uint16_t>(dims), bounds, elementFlags, 0, 1, nullptr);
  } else {
    array = ob_narray_create_dynamic(ctx, ctx->lvalue_subpool, itemType, OB_ARRAY_ITEM_SIZE, elementFlags, 0, 1,
                                     ob_array_item_init_callback);
    // A dynamic array starts without the wanted slots. If growing fails, the array is freed and
    // the null check below reports it.
    if (array && !ob_dynarray_grow(ctx, static_cast<OB_DYNARRAY*>(array->items), count, 1)) {
      ob_narray_free(ctx, array);
      array = nullptr;
    }
  }
  free(bounds);
  if (!array) return Fail(SMI_E_NOMEMORY, "array", 0x539);
  // From here the array is released through this node, together with the elements already stored
  // in it.
  OT_DATA_NODE result{dkv_word(array), 0x2D00, elementType};
  if (trace) trace->Indent(DKV_TRACE_DUMPARGS);
  for (uint32_t i = 0; r >= 0 && i < count; i++) {
    // Static items are one contiguous run of nodes; dynamic ones must be reached through the index
    // call.
    auto* element = static_cast<OT_DATA_NODE*>(
        bounded ? static_cast<void*>(static_cast<OT_DATA_NODE*>(array->items) + i)
                : ob_dynarray_index(ctx, static_cast<OB_DYNARRAY*>(array->items), i, 0));
    if (!element) {
      r = Fail(DKV_E_INTERNAL, 0x53A);
      break;
    }
    // Gives the slot a typed value of 0, so releasing the array is well defined if this element's
    // read fails.
    set_item(element, 0, elementFlags, elementType);
    OT_DATA_NODE read{};
    uint16_t g = OB_NO_GROUP;
    // Structure elements have no tag or class name of their own, so they are read with the array's
    // class. Counted is 0 because read is a temporary; a reference has to be registered on the
    // slot instead.
    r = tag == 0x7C ? ReadStructure(reader, elementClass, &read, 0, &g) : ReadValue(reader, &read, 0, &g, 0);
    if (r < 0) break;
    // Each element is of the array's type: a value of another kind is
    // refused, not stored under the element type.
    bool fits = true;
    // Elements of an any array keep the type they were read with, arrays included.
    if (tag == OT_ANY) {
      fits = true;
    } else if (classElements) {
      // The storage kind must match the tag: enumerated values are held in the word, objects and
      // structures by address.
      fits = dkv_class_typed(read.type) && !(read.flags & OT_FLAG_ARRAY) && dkv_heap_storage(read.flags) == (tag != 0x7A);
    } else {
      fits = !(read.flags & OT_FLAG_ARRAY) && read.type == simple_type(tag);
    }
    if (!fits) {
      // The refused value is not in the array yet, so freeing the array would miss it.
      ot_free_out_node(ctx, &read);
      r = Fail(DKV_E_FORMAT, i, 0x53B);
      break;
    }
    // An objhandle element came back as OT_ULONG and takes the array's own type again here.
    if (tag != OT_ANY) read.type = elementType;
    *element = read;
    // Objects held by the array are counted from the element's word.
    if (classElements && tag != 0x7A && read.value) {
      // Must follow the store, because the address registered is that of the slot.
      auto* instance = dkv_pointer<OB_OBJECT>(read.value);
      ob_insert_inst_ref_dbg(ctx, instance, &element->value, __FILE__, __LINE__);
    }
  }
  if (trace) trace->Unindent(DKV_TRACE_DUMPARGS);
  if (r < 0) {
    ot_free_out_node(ctx, &result);
    return r;
  }
  (void)counted;
  *item = result;
  *group = classElements ? OB_HNDL_GROUP(elementClass) : OB_NO_GROUP;
  return 0;
}

// With known set, as for array elements, no name is read. An instance is created and its fields
// are filled in declared order, each value being compared with the field's declaration first.
int32_t DKV_MARSHALING::ReadStructure(DataIter* reader, OB_CLASS_HNDL known, OT_DATA_NODE* item, int32_t counted,
                                      uint16_t* group) {
  DkvHeapText read;
  OB_CLASS_HNDL cls = known;
  const char* name = nullptr;
  int32_t r = 0;
  if (!known) {
    if ((r = dkvsess_read_text(reader, &read.text)) < 0) return r;
    uint16_t g = OB_NO_GROUP;
    cls = resolve(ctx, read.text, &g);
    if (!resolved(cls)) return Fail(DKV_E_NO_CLASS, read.str(), 0x540);
    name = read.str();
  } else {
    name = ob_class_name(ctx, known);
    if (!name) name = "";
  }
  // Only the classes that are structures are made from the wire.
  if (!obIsClassAutoinstantiate(ctx, cls)) return Fail(DKV_E_FORMAT, DKV_E_FORMAT, 0x541);
  uint32_t fields = 0;
  if ((r = shmi_DataIter_GetULong(reader, &fields)) < 0) return r;
  // Each field needs at least its tag byte, so a larger count is refused before an instance is
  // made.
  if (fields > dkvsess_bytes_left(reader)) return Fail(DKV_E_FORMAT, fields, 0x542);
  TraceLine("Read Structure: name(%s), numFields(%u)\r\n", name, fields);
  OB_GROUP* g = ob_group_data_srch(ctx, OB_HNDL_GROUP(cls));
  OB_OBJECT* instance = nullptr;
  if (!g || OB_OBJECT_LOCAL::create(ctx, g, OB_HNDL_CLASS(cls), nullptr, &instance) < 0 || !instance)
    return Fail(DKV_E_NOT_REPLY, name, 0x543);
  uint32_t own = 0;
  instance->get_field_count(&own);
  // Sets r instead of returning, so the loop is skipped and the instance is destroyed at the
  // shared exit.
  if (own != fields) r = Fail(DKV_E_HEADER_TAG, name, static_cast<long>(fields), static_cast<long>(own), 0x544);
  if (trace) trace->Indent(DKV_TRACE_DUMPARGS);
  for (uint32_t f = 0; r >= 0 && f < fields; f++) {
    OT_DATA_NODE declared{};
    instance->get_field(f, &declared);
    OT_DATA_NODE value{};
    uint16_t vg = OB_NO_GROUP;
    if ((r = ReadValue(reader, &value, 0, &vg, 0)) < 0) break;
    // The field takes only a value of its own type (an any field takes
    // every value): no value word under another type's flags.
    const bool arrays = (declared.flags & OT_FLAG_ARRAY) != 0;
    bool fits = declared.type == OT_ANY;
    if (!fits) {
      // Both sides must be arrays or neither, and both class typed or neither. A string sent for a
      // long field passes these two tests but fails the type comparison below, so its address is
      // never stored as a number.
      fits = arrays == ((value.flags & OT_FLAG_ARRAY) != 0) && dkv_class_typed(declared.type) == dkv_class_typed(value.type);
      // An objhandle travels as an unsignedlong.
      if (fits && !dkv_class_typed(declared.type))
        fits = declared.type == value.type || (declared.type == OT_OBJHANDLE && value.type == OT_ULONG);
      // For single class values the storage kinds must agree, unless the declared field has the
      // NULL bit set.
      if (fits && dkv_class_typed(declared.type) && !arrays)
        fits = dkv_heap_storage(declared.flags) == dkv_heap_storage(value.flags) || (declared.flags & OT_FLAG_NULL);
    }
    // set_field runs only for a value that fits. If it is refused either way, the value still
    // belongs to this loop and is freed here.
    if (!fits || instance->set_field(f, &value) < 0) {
      ot_free_out_node(ctx, &value);
      r = Fail(DKV_E_FIELD_STORE, static_cast<int>(f), name, 0x545);
      break;
    }
    // The field keeps a copy of a decimal.
    if (value.type == OT_DECIMAL && !(value.flags & OT_FLAG_ARRAY) && value.value)
      ob_free_value(ctx, dkv_pointer<void>(value.value));
  }
  if (trace) trace->Unindent(DKV_TRACE_DUMPARGS);
  if (r < 0) {
    // Also disposes of the fields already set.
    ob_destroy_obinst(ctx, instance);
    return r;
  }
  set_item(item, dkv_word(instance), 0x0D00, OB_HNDL_CLASS(cls));
  *group = OB_HNDL_GROUP(cls);
  // The address of item->value is what gets registered, so item must be in its final place. A
  // caller that passes 0 registers its own copy, as ReadArray does.
  if (counted) {
    ob_insert_inst_ref_dbg(ctx, instance, &item->value, __FILE__, __LINE__);
  }
  return 0;
}

// Reads only the identity of an object and creates a proxy for it; no fields are read. The leading
// boolean is consumed to keep the reader in step, and the session number is used only in the
// trace.
int32_t DKV_MARSHALING::ReadObjectReference(DataIter* reader, OT_DATA_NODE* item, int32_t counted, uint16_t* group) {
  int32_t ignored = 0;
  uint32_t sessionId = 0, objectId = 0;
  DkvHeapText className, asClass;
  int32_t r = shmi_DataIter_GetBool(reader, &ignored);
  if (r >= 0) r = shmi_DataIter_GetULong(reader, &sessionId);
  if (r >= 0) r = shmi_DataIter_GetULong(reader, &objectId);
  if (r >= 0) r = dkvsess_read_text(reader, &className.text);
  if (r >= 0) r = dkvsess_read_text(reader, &asClass.text);
  if (r < 0) return r;
  TraceLine("Read Object Reference: class(%s), asClass(%s), id(%u), session(%u)\r\n", className.str(), asClass.str(),
            objectId, sessionId);
  OB_OBJECT* proxy = nullptr;
  // Without a local session no proxy can be made, and this fails in the same way as a class that
  // cannot be created.
  if (!localSession ||
      ob_create_remote_object(localSession, static_cast<OB_SESSION*>(owner), objectId, className.text,
                              asClass.empty() ? nullptr : asClass.text, 1, &proxy) < 0 ||
      !proxy)
    return Fail(DKV_E_NO_CLASS, className.str(), 0x550);
  OB_RUNTIME_CLASS* rc = nullptr;
  proxy->get_runtime_class(&rc);
  // A proxy without a runtime class is still returned, with OB_NO_CLASS and no group.
  const uint16_t classId = rc ? rc->class_id : OB_NO_CLASS;
  set_item(item, dkv_word(proxy), 0x0D00, classId);
  *group = rc && rc->group ? rc->group->group_id : OB_NO_GROUP;
  if (counted) {
    ob_insert_inst_ref_dbg(ctx, proxy, &item->value, __FILE__, __LINE__);
  }
  return 0;
}

// Null and undefined both have value 0 and the same class; the NULL bit alone tells them apart.
int32_t DKV_MARSHALING::ReadNoObject(uint16_t nullFlag, OT_DATA_NODE* item, uint16_t* group) {
  set_item(item, 0, static_cast<uint16_t>(0x0D00 | nullFlag), KV_SYSCLASS_KORVOBJECT);
  *group = ctx->system_group_id;
  TraceLine("Read Object Reference: %s\r\n", nullFlag ? "NULL" : "UNDEFINED");
  return 0;
}

// The value lives in a record, and the item returned only points to a packet built over it. The
// record is appended before anything is read, so it stays in the list even when a later step
// fails.
int32_t DKV_MARSHALING::ReadReference(DataIter* reader, OT_DATA_NODE* item, uint16_t* group) {
  DKV_REF_RECORD* record = AppendRecord();
  if (!record) return Fail(SMI_E_NOMEMORY, "reference record", 0x560);
  record->group = OB_NO_GROUP;
  DkvHeapText asClass;
  uint16_t wireFlags = 0;
  int32_t r = dkvsess_read_text(reader, &asClass.text);
  if (r >= 0) r = shmi_DataIter_GetUShort(reader, &wireFlags);
  if (r < 0) return r;
  TraceLine("Read Reference:\r\n");
  TraceLine("asClassName(%s):\r\n", asClass.str());
  if (trace) trace->Indent(DKV_TRACE_DUMPARGS);
  // Counted is 1 because the value is read straight into the record, whose address is then
  // registered, so the record must not move. The last 0 refuses a reference inside a reference.
  r = ReadValue(reader, &record->item, 1, &record->group, 0);
  if (trace) trace->Unindent(DKV_TRACE_DUMPARGS);
  if (r < 0) return r;
  // The NULL bit is the sender's; the rest of the flags is what was read.
  record->item.flags = static_cast<uint16_t>((record->item.flags & ~OT_FLAG_NULL) | (wireFlags & OT_FLAG_NULL));
  if (!asClass.empty()) {
    uint16_t g = OB_NO_GROUP;
    const OB_CLASS_HNDL cls = resolve(ctx, asClass.text, &g);
    // An unknown declared class is not an error; the value then keeps the class it was read with.
    if (resolved(cls)) {
      // Ownership of the text passes to the record; clearing the pointer stops asClass from
      // releasing it as well.
      record->asClass = asClass.text;
      asClass.text = nullptr;
      // The declared class names the value's class only where the value is
      // of that kind already: an object stays an object, an enumerated
      // value an enumerated value.
      const OT_DATA_NODE& v = record->item;
      const bool sameKind = dkv_class_typed(v.type) && !(v.flags & OT_FLAG_ARRAY) &&
                            dkv_heap_storage(v.flags) == !ob_is_class_enum(ctx, cls);
      if (sameKind) {
        record->group = OB_HNDL_GROUP(cls);
        record->item.type = OB_HNDL_CLASS(cls);
      }
    }
  }
  // Built last, after the flags, type and group of the record are settled.
  OT_REFPAK* packet = ot_build_simple_refpak(ctx, &record->item, record->group);
  if (!packet) return Fail(SMI_E_NOMEMORY, "reference", 0x561);
  record->packet = packet;
  // The argument shows the referenced value's type, but its only flag is OT_FLAG_BYREF; the
  // value's own flags stay in the record.
  set_item(item, dkv_word(packet), OT_FLAG_BYREF, record->item.type);
  *group = record->group;
  return 0;
}
