// Script values onto a session message: one tag byte, then the payload of
// its kind; arrays, structures and by-reference arguments nest values.
#include <stdio.h>
#include <string.h>

#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/oblocalsession.h"
#include "core/api/obnarray.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"
#include "dkvmsg_local.h"
#include "dob/api/dkvmsg.h"
#include "kvfunccall.h"
#include "shdec.h"

namespace {


bool by_reference(uint16_t flags) { return (flags & OT_FLAG_REFMASK) == OT_FLAG_BYREF; }


// The class handle of an instance, and its group.
bool instance_class(OB_OBJECT* instance, OB_CLASS_HNDL* cls, OB_GROUP** group) {
  OB_RUNTIME_CLASS* rc = nullptr;
  if (!instance || instance->get_runtime_class(&rc) < 0 || !rc || !rc->group) return false;
  *cls = OB_HNDL(rc->group->group_id, rc->class_id);
  if (group) *group = rc->group;
  return true;
}

const char* instance_class_name(OB_OBJECT* instance) {
  const char* name = nullptr;
  if (!instance || instance->get_class_name(&name) < 0) return nullptr;
  return name;
}

}  // namespace

int32_t DKV_MARSHALING::WriteValue(const OT_DATA_NODE* item, const char* asClass) {
  const uint16_t flags = item->flags;
  if (by_reference(flags)) return WriteReference(item, asClass);
  if (flags & OT_FLAG_ARRAY) return WriteArray(item, asClass);
  if (dkv_class_typed(item->type) && !dkv_heap_storage(flags)) return WriteEnum(item);
  if (!dkv_class_typed(item->type)) return WriteSimple(item);
  DataBlob* blob = currentMessage->Blob();
  if (flags & OT_FLAG_NULL) {
    shmi_DataBlob_addByte(blob, 0xFD);
    TraceLine("Write Object Reference: NULL\r\n");
    return 0;
  }
  if (item->value == 0) {
    shmi_DataBlob_addByte(blob, 0x7D);
    TraceLine("Write Object Reference: UNDEFINED\r\n");
    return 0;
  }
  auto* instance = dkv_pointer<OB_OBJECT>(item->value);
  if (ob_is_rtinst_autoinstantiate(ctx, instance)) return WriteStructure(instance, 0);
  return WriteObjectReference(instance, asClass);
}

int32_t DKV_MARSHALING::WriteSimple(const OT_DATA_NODE* item) {
  DataBlob* blob = currentMessage->Blob();
  const uint16_t type = item->type;
  if (type >= OT_CURSOR && type <= OT_BASICTYPE) return Fail(DKV_E_INTERNAL, 0x401);
  if (type > OT_OBJHANDLE) return Fail(DKV_E_INTERNAL, 0x402);
  if (item->flags & OT_FLAG_NULL) {
    shmi_DataBlob_addByte(blob, static_cast<uint8_t>(type | 0x80u));
    TraceLine("Write Simple: type(%d) NULL\r\n", type);
    return 0;
  }
  shmi_DataBlob_addByte(blob, static_cast<uint8_t>(type));
  switch (type) {
    case OT_VOID:
      TraceLine("Write NO TYPE:\r\n");
      return 0;
    case OT_ANY:
      TraceLine("Write ANY: (EMPTY)\r\n");
      return 0;
    case OT_INTEGER:
      shmi_DataBlob_addShort(blob, static_cast<int16_t>(item->value));
      TraceLine("Write INT: value(%d)\r\n", static_cast<int16_t>(item->value));
      return 0;
    case OT_UINT:
      shmi_DataBlob_addUShort(blob, static_cast<uint16_t>(item->value));
      TraceLine("Write UINT: value(%u)\r\n", static_cast<uint16_t>(item->value));
      return 0;
    case OT_LONG:
      shmi_DataBlob_addLong(blob, static_cast<int32_t>(item->value));
      TraceLine("Write LONG: value(%d)\r\n", static_cast<int32_t>(item->value));
      return 0;
    case OT_ULONG:
    case OT_OBJHANDLE:
      shmi_DataBlob_addULong(blob, item->value);
      TraceLine("Write ULONG: value(%u)\r\n", item->value);
      return 0;
    case OT_REAL: {
      float v = 0;
      memcpy(&v, &item->value, sizeof v);
      shmi_DataBlob_addFloat(blob, v);
      TraceLine("Write FLOAT:\r\n");
      return 0;
    }
    case OT_DOUBLE:
      // The double may live in the constant pool.
      shmi_DataBlob_addDouble(blob, ot_get_double_value(ctx, item));
      TraceLine("Write DOUBLE:\r\n");
      return 0;
    case OT_DECIMAL: {
      const auto* d = static_cast<const SH_DEC*>(ot_get_valptr(ctx, item));
      if (!d) return Fail(DKV_E_INTERNAL, 0x403);
      SH_DEC copy = *d;
      shmi_DataBlob_addDecimal(blob, &copy);
      if (trace && trace->IsEnabled(DKV_TRACE_DUMPARGS)) {
        char text[SHDEC_TEXT_SIZE];
        TraceLine("Write DECIMAL: value(%s)\r\n", ConvDecimalToAscii(text, &copy));
      }
      return 0;
    }
    case OT_STRING: {
      const auto* text = static_cast<const char*>(ot_get_valptr(ctx, item));
      shmi_DataBlob_addString(blob, text);
      TraceLine("Write STRING: value(%.30s)\r\n", dkv_or_empty(text));
      return 0;
    }
    case OT_BOOLEAN:
      shmi_DataBlob_addByte(blob, item->value ? 1 : 0);
      TraceLine("Write BOOL: value(%s)\r\n", item->value ? "TRUE" : "FALSE");
      return 0;
    case OT_BLOB: {
      const auto* block = static_cast<const uint8_t*>(ot_get_valptr(ctx, item));
      if (!block) return Fail(DKV_E_INTERNAL, 0x404);
      uint32_t length = 0;
      memcpy(&length, block, sizeof length);
      shmi_DataBlob_addShBlob(blob, block);
      TraceLine("Write BLOB: length(%ld)\r\n", static_cast<long>(length));
      return 0;
    }
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME: {
      const auto* t = static_cast<const SH_TIME*>(ot_get_valptr(ctx, item));
      if (!t) return Fail(DKV_E_INTERNAL, 0x405);
      SH_TIME copy = *t;
      shmi_DataBlob_addDateTime(blob, &copy);
      TraceLine("Write DATETIME: value(%d/%d/%04.4d %d:%d:%d.%04.4d)\r\n", copy.month + 1, copy.day, copy.year + 1900,
                copy.hour, copy.minute, copy.second, static_cast<int>(copy.microsecond));
      return 0;
    }
    case OT_CHARACTER: {
      const auto c = static_cast<uint8_t>(item->value);
      shmi_DataBlob_addByte(blob, c);
      TraceLine("Write CHAR: value(%c), ordinal(%d)\r\n", c, c);
      return 0;
    }
    default:
      return Fail(DKV_E_INTERNAL, 0x406);
  }
}

int32_t DKV_MARSHALING::WriteEnum(const OT_DATA_NODE* item) {
  DataBlob* blob = currentMessage->Blob();
  if (item->flags & OT_FLAG_NULL) {
    shmi_DataBlob_addByte(blob, 0xFA);
    TraceLine("Write Enum: NULL\r\n");
    return 0;
  }
  const char* name = ob_class_name(ctx, OB_HNDL(ctx->system_group_id, item->type));
  if (!name) return Fail(DKV_E_HEADER_LENGTH, "", 0x407);
  shmi_DataBlob_addByte(blob, 0x7A);
  shmi_DataBlob_addString(blob, name);
  shmi_DataBlob_addShort(blob, static_cast<int16_t>(item->value));
  TraceLine("Write Enum: name(%s), value(%d)\r\n", name, static_cast<int16_t>(item->value));
  return 0;
}

int32_t DKV_MARSHALING::WriteArray(const OT_DATA_NODE* item, const char* asType) {
  auto* array = dkv_pointer<OB_NARRAY>(item->value);
  if (!array) return Fail(DKV_E_INTERNAL, 0x408);
  DataBlob* blob = currentMessage->Blob();
  shmi_DataBlob_addByte(blob, 0x79);
  const uint16_t elementType = OB_HNDL_CLASS(array->item_type);
  const bool bounded = array->kind != OB_NARRAY_UNBOUNDED;
  const char* className = nullptr;
  bool structures = false;
  uint8_t tag = static_cast<uint8_t>(elementType);
  if (dkv_class_typed(elementType)) {
    className = ob_class_name(ctx, array->item_type);
    if (obIsClassAutoinstantiate(ctx, array->item_type)) {
      tag = 0x7C;
      structures = true;
    } else if (ob_is_class_enum(ctx, array->item_type)) {
      tag = 0x7A;
    } else {
      tag = 0x7E;
    }
  }
  shmi_DataBlob_addByte(blob, static_cast<uint8_t>(tag | (bounded ? 0x80u : 0u)));
  if (dkv_class_typed(elementType)) {
    shmi_DataBlob_addString(blob, dkv_or_empty(className));
    shmi_DataBlob_addString(blob, dkv_or_empty(asType));
  }
  shmi_DataBlob_addUShort(blob, array->item_flags);
  const uint32_t count =
      bounded ? array->item_count : static_cast<const OB_DYNARRAY*>(array->items)->usedSize;
  if (trace && trace->IsEnabled(DKV_TRACE_DUMPARGS)) {
    char head[300];
    if (dkv_class_typed(elementType))
      snprintf(head, sizeof head, "Write Array: type(%s), asType(%s), ", dkv_or_empty(className), dkv_or_empty(asType));
    else
      snprintf(head, sizeof head, "Write Array: type(%d), ", elementType);
    TraceLine("%s%s, numItems(%u)\r\n", head, bounded ? "Bounded" : "Unbounded", count);
  }
  if (bounded) {
    shmi_DataBlob_addShort(blob, static_cast<int16_t>(array->dim_count));
    const OB_ARRAY_DIM* dims = OB_NARRAY_DIMS(array);
    for (uint16_t d = 0; d < array->dim_count; d++) {
      OB_ARRAY_DIM dim = dims[d];
      shmi_DataBlob_addLong(blob, dim.lower);
      shmi_DataBlob_addLong(blob, dim.upper);
      TraceLine("Dimension[%d]: low(%d), high(%d)\r\n", d, dim.lower, dim.upper);
    }
  }
  shmi_DataBlob_addULong(blob, count);
  if (trace) trace->Indent(DKV_TRACE_DUMPARGS);
  int32_t result = 0;
  for (uint32_t i = 0; result >= 0 && i < count; i++) {
    const OT_DATA_NODE* element =
        bounded ? static_cast<const OT_DATA_NODE*>(array->items) + i
                : static_cast<const OT_DATA_NODE*>(
                      ob_dynarray_index(ctx, static_cast<OB_DYNARRAY*>(array->items), i, 1));
    if (!element) {
      result = Fail(SMI_E_NOMEMORY, "array element", 0x409);
      break;
    }
    if (structures && !(element->flags & OT_FLAG_NULL) && element->value)
      result = WriteStructure(dkv_pointer<OB_OBJECT>(element->value), 1);
    else
      result = WriteValue(element, asType);
  }
  if (trace) trace->Unindent(DKV_TRACE_DUMPARGS);
  return result;
}

int32_t DKV_MARSHALING::WriteStructure(OB_OBJECT* instance, int32_t arrayElement) {
  DataBlob* blob = currentMessage->Blob();
  OB_CLASS_HNDL cls = 0;
  OB_GROUP* group = nullptr;
  if (!instance_class(instance, &cls, &group)) return Fail(DKV_E_INTERNAL, 0x40A);
  const char* name = dkv_or_empty(instance_class_name(instance));
  if (!arrayElement) {
    shmi_DataBlob_addByte(blob, 0x7C);
    shmi_DataBlob_addString(blob, name);
  }
  uint32_t fields = 0;
  instance->get_field_count(&fields);
  shmi_DataBlob_addULong(blob, fields);
  if (arrayElement)
    TraceLine("Write Structure: numFields(%u)\r\n", fields);
  else
    TraceLine("Write Structure: name(%s), numFields(%u)\r\n", name, fields);
  if (trace) trace->Indent(DKV_TRACE_DUMPARGS);
  int32_t result = 0;
  for (uint32_t f = 0; result >= 0 && f < fields; f++) {
    OT_DATA_NODE field{};
    if (instance->get_field(f, &field) < 0) {
      result = Fail(DKV_E_INTERNAL, 0x40B);
      break;
    }
    const char* declared = dkv_class_typed(field.type) ? ot_get_class_name(ctx, group, field.type) : nullptr;
    result = WriteValue(&field, declared);
  }
  if (trace) trace->Unindent(DKV_TRACE_DUMPARGS);
  return result;
}

int32_t DKV_MARSHALING::WriteObjectReference(OB_OBJECT* instance, const char* asClass) {
  DataBlob* blob = currentMessage->Blob();
  if (!localSession) return Fail(DKV_E_INTERNAL, 0x40C);
  OB_INSTANCE_HANDLE* handle = nullptr;
  const int32_t exported = localSession->GetInstanceHandle(instance, &handle, OB_HANDLE_KIND_PLAIN);
  if (exported < 0 || !handle) return Fail(exported < 0 ? exported : DKV_E_INTERNAL, 0x40D);
  const uint32_t sessionId = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(localSession));
  const uint32_t objectId = handle->GetNumber();
  shmi_DataBlob_addByte(blob, 0x7E);
  shmi_DataBlob_addByte(blob, 0);
  shmi_DataBlob_addULong(blob, sessionId);
  shmi_DataBlob_addULong(blob, objectId);
  // The connection keeps the instance exported for the peer while it lives.
  if (connection) connection->AddObject(reinterpret_cast<IUnknown*>(handle));
  handle->Release();
  const char* name = dkv_or_empty(instance_class_name(instance));
  shmi_DataBlob_addString(blob, name);
  shmi_DataBlob_addString(blob, dkv_or_empty(asClass));
  TraceLine("Write Object Reference: class(%s), asClass(%s), id(%u), session(%u)\r\n", name, dkv_or_empty(asClass),
            objectId, sessionId);
  return 0;
}

int32_t DKV_MARSHALING::WriteReference(const OT_DATA_NODE* item, const char* asClass) {
  DataBlob* blob = currentMessage->Blob();
  auto* packet = dkv_pointer<OT_REFPAK>(item->value);
  OT_DATA_NODE* variable = packet ? ot_refpak_target(ctx, packet) : nullptr;
  if (!variable) return Fail(DKV_E_INTERNAL, 0x40E);
  shmi_DataBlob_addByte(blob, 0x78);
  shmi_DataBlob_addString(blob, dkv_or_empty(asClass));
  TraceLine("Write Reference:\r\n");
  const OT_DATA_NODE value = *variable;
  shmi_DataBlob_addUShort(blob, value.flags);
  if (trace) trace->Indent(DKV_TRACE_DUMPARGS);
  int32_t result = WriteValue(&value, asClass);
  if (trace) trace->Unindent(DKV_TRACE_DUMPARGS);
  if (result < 0) return result;
  DKV_REF_RECORD* record = AppendRecord();
  if (!record) return Fail(SMI_E_NOMEMORY, "reference record", 0x40F);
  // The client's record keeps the by-reference item itself; the packet
  // stays the caller's.
  record->item = *item;
  return 0;
}
