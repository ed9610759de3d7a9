// By-reference arguments on the application server's stream: the value
// they lead to travels, a record of each is kept, and the reply's value is
// stored back through the argument's reference packet by the writer of its
// type.
#include <stdlib.h>
#include <string.h>

#include "core/api/obclass.h"
#include "core/api/obref.h"
#include "core/api/otrefpak.h"
#include "ost_marshaling.h"

namespace {

bool is_array(const OT_DATA_NODE* item) { return (item->flags & OT_FLAG_ARRAY) != 0; }

// The records grow by fifteen, as the object manager's lists do.
constexpr uint32_t kRecordStep = 15;

}  // namespace

OST_REF_RECORD* ost_add_record(OstValueContext* m) {
  if (m->record_count == m->record_capacity) {
    const uint32_t capacity = m->record_capacity + kRecordStep;
    auto* grown = static_cast<OST_REF_RECORD**>(realloc(m->records, capacity * sizeof(OST_REF_RECORD*)));
    if (!grown) return nullptr;
    m->records = grown;
    m->record_capacity = capacity;
  }
  auto* record = static_cast<OST_REF_RECORD*>(calloc(1, sizeof(OST_REF_RECORD)));
  if (!record) return nullptr;
  record->group = OB_NO_GROUP;
  m->records[m->record_count++] = record;
  return record;
}

void ost_drop_record_packet(OstValueContext* m, OST_REF_RECORD* record) {
  if (!record || !record->packet) return;
  // A field or element packet holds its instance; ot_release_refpak lets
  // it go and frees the packet.
  ot_release_refpak(m->ctx, record->packet);
  record->packet = nullptr;
}

void ost_free_record(OstValueContext* m, OST_REF_RECORD* record) {
  (void)m;
  if (!record) return;
  free(record->as_class);
  free(record);
}

OT_DATA_NODE* ost_reference_target(OstValueContext* m, const OT_REFPAK* packet) {
  return packet ? ot_refpak_target(m->ctx, packet) : nullptr;
}

int32_t ost_write_reference(OstValueContext* m, const OT_DATA_NODE* item, const char* as_class, int out_only) {
  ost_trace(m, "Write Reference:\r\n");
  ost_indent(m);
  auto* packet = ost_pointer<OT_REFPAK>(item->value);
  const OT_DATA_NODE* referenced = ost_reference_target(m, packet);
  int32_t result = 0;
  if (!referenced) {
    result = OST_E_FAIL;
  } else if (!out_only) {
    const char* class_name = as_class;
    if (ost_is_class_type(item->type))
      class_name = ost_class_name(m->ctx, OB_HNDL(packet->group_id, OB_HNDL_CLASS(item->type)));
    result = ost_write_value(m, referenced, class_name, 0);
  }
  ost_outdent(m);
  if (result) return result;
  OST_REF_RECORD* record = ost_add_record(m);
  if (!record) return OST_E_OUTOFMEMORY;
  record->item = *item;
  if (packet) record->group = packet->group_id;
  return 0;
}

int32_t ost_read_reference(OstValueContext* m, OT_DATA_NODE* argument, const uint16_t* group_store) {
  OST_REF_RECORD* record = ost_add_record(m);
  if (!record) return OST_E_OUTOFMEMORY;
  ost_trace(m, "Read Reference:\r\n");
  ost_indent(m);
  OT_DATA_NODE* item = &record->item;
  item->type = argument->type;
  item->flags = argument->flags;
  if (item->type == OT_DECIMAL) item->flags |= OT_FLAG_SCALE_MASK;
  item->flags &= static_cast<uint16_t>(~OT_FLAG_REFMASK);
  item->value = 0;
  // A server's top-level array takes the shape of the declaration.
  if (is_array(argument) && m->server_side && !m->inside_structure) item->value = argument->value;
  int32_t result = ost_read_value(m, item, 0, group_store);
  if (item->type == OT_DECIMAL) item->flags |= OT_FLAG_SCALE_MASK;
  item->flags &= static_cast<uint16_t>(~OT_FLAG_REFMASK);
  ost_outdent(m);
  if (result) return result;
  uint16_t group = OB_NO_GROUP;
  if (ost_is_class_type(argument->type)) {
    if (group_store) {
      group = *group_store;
    } else {
      OB_CLASS_HNDL cls = ost_received_class(m, argument->type, nullptr);
      group = OB_HNDL_GROUP(cls);
    }
  }
  record->group = group;
  OT_REFPAK* packet = ot_build_simple_refpak(m->ctx, item, group);
  if (!packet) return OST_E_OUTOFMEMORY;
  record->packet = packet;
  argument->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(packet));
  argument->flags = OT_FLAG_BYREF;
  return 0;
}

int32_t ost_assign_back(OstValueContext* m, OT_REFPAK* packet, OT_DATA_NODE* value) {
  obThis* ctx = m->ctx;
  OT_DATA_NODE* target = ost_reference_target(m, packet);
  if (!target) {
    ot_free_out_node(ctx, value);
    return OST_E_FAIL;
  }
  const int null = (value->flags & OT_FLAG_NULL) ? 1 : 0;
  const uint16_t declared = target->type;
  if (is_array(target) && is_array(value)) {
    ot_assign_ref_array(ctx, packet, ost_pointer<OB_NARRAY>(value->value), null);
    return 0;
  }
  if (is_array(target) || is_array(value)) {
    ot_assign_ref_any(ctx, packet, value, declared);
    return 0;
  }
  if (ost_is_class_type(declared)) {
    if (ost_is_object_storage(target->flags) && ost_is_class_type(value->type) &&
        (value->flags & OT_FLAG_REFMASK) != OT_FLAG_BYREF) {
      ot_assign_ref_obinst(ctx, packet, ost_pointer<OB_OBJECT>(value->value), null, value->type);
      return 0;
    }
    if (!ost_is_object_storage(target->flags) && ost_is_class_type(value->type)) {
      ot_assign_ref_enum(ctx, packet, static_cast<uint16_t>(value->value), null, declared);
      return 0;
    }
    ot_assign_ref_any(ctx, packet, value, declared);
    return 0;
  }
  if (declared != value->type || declared == OT_ANY) {
    ot_assign_ref_any(ctx, packet, value, declared);
    return 0;
  }
  switch (declared) {
    case OT_INTEGER:
      ot_assign_ref_int(ctx, packet, static_cast<int16_t>(value->value), null);
      break;
    case OT_LONG:
      ot_assign_ref_long(ctx, packet, static_cast<int32_t>(value->value), null);
      break;
    case OT_REAL: {
      float f;
      memcpy(&f, &value->value, sizeof f);
      ot_assign_ref_float(ctx, packet, f, null);
      break;
    }
    case OT_DOUBLE: {
      const double* d = ost_pointer<double>(value->value);
      ot_assign_ref_double(ctx, packet, d ? *d : 0.0, null);
      ot_free_out_node(ctx, value);
      break;
    }
    case OT_DECIMAL:
      ot_assign_ref_dec(ctx, packet, ost_pointer<SH_DEC>(value->value), null);
      ot_free_out_node(ctx, value);
      break;
    case OT_STRING:
      ot_assign_ref_string(ctx, packet, ost_pointer<char>(value->value), null);
      break;
    case OT_BOOLEAN:
      ot_assign_ref_bool(ctx, packet, static_cast<int16_t>(value->value), null);
      break;
    case OT_UINT:
      ot_assign_ref_uint(ctx, packet, static_cast<uint16_t>(value->value), null);
      break;
    case OT_ULONG:
    case OT_OBJHANDLE:
      ot_assign_ref_ulong(ctx, packet, value->value, null);
      break;
    case OT_BLOB:
      ot_assign_ref_blob(ctx, packet, ost_pointer<void>(value->value), null);
      break;
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
      ot_assign_ref_time(ctx, packet, ost_pointer<void>(value->value), null);
      break;
    case OT_CHARACTER:
      ot_assign_ref_char(ctx, packet, static_cast<uint16_t>(value->value), null);
      break;
    default:
      ot_assign_ref_any(ctx, packet, value, declared);
      break;
  }
  return 0;
}
