// Values of object type on the application server's stream: structures
// field by field, other objects as ORB object references that arrive as
// proxies, and result sets through the component host's tabular data.
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/obsearch.h"
#include "core/api/obtypedef.h"
#include "core/api/otrefpak.h"
#include "kvstg.h"
#include "ost_marshaling.h"

namespace {

constexpr int32_t kSetFieldFailed = static_cast<int32_t>(0x80042068u);
// The field of a result-set object that holds the host's handle, and of a
// result-sets object that holds its array of result sets.
constexpr uint32_t kResultSetField = 1;
// The server's tabular-data writer: its name and interface, and the ORB
// errors of a road that yields no reference.
constexpr char kTdsName[] = "Ostrel/TDS";
constexpr char kTdsInterface[] = "IDL:TDS/Writer:1.0";
constexpr int32_t kOrbInvObjref = 15;
constexpr int32_t kOrbInitialize = 17;
constexpr int32_t kOrbNoMemory = 20;

using Kind = OstObjectKind;

Kind kind_of_system_class(obThis* ctx, OB_CLASS_HNDL cls) { return ost_object_kind(ctx, cls); }

}  // namespace

OstObjectKind ost_object_kind(obThis* ctx, OB_CLASS_HNDL cls) {
  if (OB_HNDL_CLASS(cls) == OB_NO_CLASS || !ctx->system_group) return Kind::reference;
  const uint32_t system = ob_get_system_class(ctx, cls);
  if ((system & 0xFFFFu) == OB_NO_CLASS) return Kind::reference;
  const char* name = ob_class_name(ctx, OB_HNDL(ctx->system_group->group_id, system & 0xFFFFu));
  if (!name) return Kind::reference;
  if (strcasecmp(name, "resultset") == 0 || strcasecmp(name, "adoresultset") == 0) return Kind::result_set;
  if (strcasecmp(name, "resultsets") == 0) return Kind::result_sets;
  return Kind::reference;
}

namespace {

Kind kind_of_name(obThis* ctx, const char* name) {
  if (!name || !*name) return Kind::reference;
  int enumerated = 0;
  return kind_of_system_class(ctx, ob_get_class_from_name(ctx, name, &enumerated));
}

}  // namespace

OstObjectRef* ost_object_reference(OB_OBJECT* object) {
  void* out = nullptr;
  if (object->query_interface(&KVDOB_GUID_OSTPROXY, &out) == 0 && out) {
    auto* proxy = static_cast<OST_PROXY*>(out);
    OstObjectRef* ref = proxy->GetObjectRef();
    proxy->Release();
    return ref;
  }
  out = nullptr;
  if (object->query_interface(&KVDOB_GUID_OSTOBJECTINSTANCE, &out) != 0 || !out) return nullptr;
  auto* instance = static_cast<OST_OBJECT_INSTANCE*>(out);
  OST_UNKNOWN* server = nullptr;
  const int32_t got = instance->GetServerObject(&server);
  instance->Release();
  if (got != 0 || !server) return nullptr;
  OstObjectRef* ref = nullptr;
  void* so = nullptr;
  if (server->QueryInterface(&KVDOB_GUID_OSTSERVEROBJECT, &so) == 0 && so) {
    auto* server_object = static_cast<OST_SERVER_OBJECT*>(so);
    ref = server_object->GetObjectRef();
    server_object->Release();
  }
  server->Release();
  return ref;
}

namespace {

int32_t write_nil_reference(OstValueContext* m) {
  OstObjectRef* nil = nullptr;
  m->stream->ops->write_objref(m->stream, &nil);
  if (m->stream->status) {
    ost_trace(m, "Write Object Reference: failed with error code(%u)\r\n", static_cast<unsigned>(m->stream->status));
    return OST_E_FAIL;
  }
  ost_trace(m, "Write Object Reference: IOR(%u)\r\n", 0u);
  return 0;
}

int32_t write_reference(OstValueContext* m, OB_OBJECT* object) {
  if (!object) return write_nil_reference(m);
  OstObjectRef* ref = ost_object_reference(object);
  if (!ref) {
    ost_trace(m, "Write Object Reference: Object type error\r\n");
    return OST_E_FAIL;
  }
  m->stream->ops->write_objref(m->stream, &ref);
  if (m->stream->status) {
    ost_trace(m, "Write Object Reference: failed with error code(%u)\r\n", static_cast<unsigned>(m->stream->status));
    return OST_E_FAIL;
  }
  ost_trace(m, "Write Object Reference: IOR(%u)\r\n", ost_word(object));
  return 0;
}

int32_t write_empty_result_set(OstValueContext* m) {
  const uint32_t zero = 0;
  m->stream->ops->write_ulong(m->stream, &zero);
  m->stream->ops->write_ulong(m->stream, &zero);
  return m->stream->status ? OST_E_FAIL : 0;
}

// The proxy of the server's tabular-data writer that result sets go to
// when the stream has no ORB to carry them: made at the first result set
// that needs it, freed when the value is written.
struct TdsWriter {
  void* proxy = nullptr;
  ~TdsWriter() { ostcomp_delete_tds_writer(proxy); }
};

// "Ostrel/TDS" on the ORB made without options, narrowed to the writer's
// interface: 0, or the ORB error number of the step that failed.
int32_t obtain_tds_writer(OstValueContext* m, TdsWriter* writer) {
  const OST_CLIENT_TABLE* t = m->table;
  if (!t->new_OstORB || !t->OstORB_string_to_object || !t->OstObjectRef_narrow || !t->delete_OstObjectRef)
    return kOrbInitialize;
  OstStatus st{};
  OstORB* orb = t->new_OstORB(&st, nullptr, nullptr);
  if (st.error || !orb) return st.error ? st.error : kOrbInitialize;
  OstObjectRef* named = t->OstORB_string_to_object(&st, orb, kTdsName);
  if (st.error || !named) return st.error ? st.error : kOrbInvObjref;
  OstStatus narrowing{};
  OstObjectRef* narrowed = t->OstObjectRef_narrow(&narrowing, named, kTdsInterface);
  t->delete_OstObjectRef(&st, named);
  if (narrowing.error || !narrowed) return narrowing.error ? narrowing.error : kOrbInvObjref;
  writer->proxy = ostcomp_new_tds_writer(t, narrowed);
  if (!writer->proxy) {
    t->delete_OstObjectRef(&st, narrowed);
    return kOrbNoMemory;
  }
  // The ORB is the process's: it is not ended here.
  return 0;
}

// A failure on the writer's road is the system exception of its number,
// which the stream's status carries to the caller of the marshaller.
int32_t tds_failure(OstValueContext* m, int32_t orb_error) {
  m->stream->status = orb_error;
  return OST_E_FAIL;
}

int32_t write_result_set(OstValueContext* m, OB_OBJECT* object, TdsWriter* writer) {
  uint32_t handle = 0;
  int32_t result = 0;
  if (object) {
    OT_DATA_NODE field{};
    result = object->get_field(kResultSetField, &field);
    if (result == 0) handle = field.value;
  }
  if (!handle) return object && result ? result : write_empty_result_set(m);
  if (!writer->proxy && !m->stream->orb) {
    if (const int32_t failed = obtain_tds_writer(m, writer)) return tds_failure(m, failed);
  }
  ost_trace(m, "Write ResultSet:\r\n");
  const int32_t sent = m->table->write_resultset(handle, m->stream, writer->proxy);
  // The writer's road answers an ORB error number; the stream's own
  // failures are in its status already.
  if (writer->proxy && sent > 0) return tds_failure(m, sent);
  return 0;
}

int32_t write_result_sets(OstValueContext* m, OB_OBJECT* object) {
  ost_trace(m, "Write ResultSet:\r\n");
  TdsWriter writer;
  ost_indent(m);
  int32_t result = 0;
  if (!object) {
    const uint32_t zero = 0;
    m->stream->ops->write_ulong(m->stream, &zero);
  } else {
    OT_DATA_NODE field{};
    result = object->get_field(kResultSetField, &field);
    OB_NARRAY* array = result == 0 && (field.flags & OT_FLAG_ARRAY) ? ost_pointer<OB_NARRAY>(field.value) : nullptr;
    if (result == 0 && !array) result = OST_E_FAIL;
    if (result == 0) {
      auto* store = static_cast<OB_DYNARRAY*>(array->items);
      const uint32_t count = array->kind == OB_NARRAY_UNBOUNDED ? store->usedSize : array->item_count;
      m->stream->ops->write_ulong(m->stream, &count);
      for (uint32_t i = 0; i < count && result == 0; i++) {
        auto* element = static_cast<OT_DATA_NODE*>(ob_dynarray_index(m->ctx, store, i, 0));
        result = write_result_set(m, element ? ost_pointer<OB_OBJECT>(element->value) : nullptr, &writer);
      }
    }
  }
  ost_outdent(m);
  return result;
}

// The group of the object that classes of received values are resolved in.
uint16_t context_group(OstValueContext* m) {
  OB_OBJECT* context = m->class_context ? m->class_context : m->context_object;
  if (!context) return OB_NO_GROUP;
  OB_GROUP* group = nullptr;
  ob_get_obinst_class_id(m->ctx, context, &group);
  return group ? group->group_id : OB_NO_GROUP;
}

void register_target(OstValueContext* m, OT_DATA_NODE* target, OB_OBJECT* instance, int register_ref) {
  if (register_ref && instance) ob_insert_inst_ref_dbg(m->ctx, instance, &target->value, "obostm", 0);
}

int32_t read_result_set(OstValueContext* m, OT_DATA_NODE* target, int register_ref) {
  uint32_t handle = 0;
  if (int32_t result = m->table->read_resultset(&handle, m->stream)) return result;
  OT_DATA_NODE made{};
  if (ob_create_object_using(m->ctx, &made, nullptr, "ResultSet") != 0 || !made.value) return OST_E_FAIL;
  auto* object = ost_pointer<OB_OBJECT>(made.value);
  ob_set_ulong_field(m->ctx, object, kResultSetField, handle);
  target->value = made.value;
  target->flags = 0x0D00;
  target->type = made.type;
  register_target(m, target, object, register_ref);
  return 0;
}

int32_t read_result_sets(OstValueContext* m, OT_DATA_NODE* target, int register_ref) {
  ost_trace(m, "Read ResultSet:\r\n");
  ost_indent(m);
  int32_t result = 0;
  uint32_t count = 0;
  m->stream->ops->read_ulong(m->stream, &count);
  OT_DATA_NODE made{};
  if (m->stream->status) result = OST_E_FAIL;
  if (!result && (ob_create_object_using(m->ctx, &made, nullptr, "ResultSets") != 0 || !made.value))
    result = OST_E_FAIL;
  auto* object = ost_pointer<OB_OBJECT>(made.value);
  OT_DATA_NODE* field = nullptr;
  if (!result && (object->get_field_address(kResultSetField, &field) != 0 || !field ||
                  !(field->flags & OT_FLAG_ARRAY) || !field->value))
    result = OST_E_FAIL;
  if (!result) {
    auto* store = static_cast<OB_DYNARRAY*>(ost_pointer<OB_NARRAY>(field->value)->items);
    // Each element grows the array as it is read: a count the stream does
    // not hold fails at the first missing result set.
    for (uint32_t i = 0; i < count && !result; i++) {
      auto* element = static_cast<OT_DATA_NODE*>(ob_dynarray_index(m->ctx, store, i, 1));
      result = element ? read_result_set(m, element, 1) : OST_E_FAIL;
    }
  }
  ost_outdent(m);
  if (result) {
    if (object) ob_destroy_obinst(m->ctx, object);
    return result;
  }
  target->value = made.value;
  target->flags = 0x0D00;
  target->type = made.type;
  register_target(m, target, object, register_ref);
  return 0;
}

int32_t read_reference(OstValueContext* m, OT_DATA_NODE* target, OB_CLASS_HNDL cls, int register_ref) {
  OstObjectRef* received = nullptr;
  m->stream->ops->read_objref(m->stream, &received);
  if (m->stream->status) {
    ost_trace(m, "Read Object Reference: Marshalling error\r\n");
    return OST_E_FAIL;
  }
  OstObjectRef* ref = nullptr;
  if (received) {
    OstStatus st{};
    ref = m->table->OstObjectRef_dup(&st, received);
    OstStatus st2{};
    m->table->delete_OstObjectRef(&st2, received);
    if (st.error || !ref) return OST_E_FAIL;
  }
  OB_OBJECT* proxy = nullptr;
  int32_t result = 0;
  const bool has_context = m->class_context || m->context_object;
  if (ref && has_context && m->side) {
    const char* name = ost_class_name(m->ctx, cls);
    result = m->side->CreateProxy(m->owner, ref, name, name, &proxy);
    if (result) proxy = nullptr;
  }
  if (ref && !proxy) {
    // Without a proxy the reference is nobody's.
    OstStatus st{};
    m->table->delete_OstObjectRef(&st, ref);
  }
  if (result) return result;
  target->value = ost_word(proxy);
  target->flags = 0x0D00;
  register_target(m, target, proxy, register_ref);
  return 0;
}

// The field descriptions of the class, in the session's pool (kvstg_fee),
// or null.
OB_FIELD_INFO* field_info(obThis* ctx, OB_CLASS_HNDL cls, uint32_t* count) {
  *count = 0;
  OB_GROUP* group = ob_group_data_srch(ctx, OB_HNDL_GROUP(cls));
  int status = 0;
  return group ? ob_get_type_field_info(ctx, group, OB_HNDL_CLASS(cls), count, &status, 1) : nullptr;
}

}  // namespace

OB_CLASS_HNDL ost_received_class(OstValueContext* m, uint16_t type, const uint16_t* group_store) {
  const uint16_t group_id = group_store ? *group_store : context_group(m);
  // The elements of an array and the fields of like structures ask the
  // same question over and over: the last answer is kept.
  if (m->resolved_group == group_id && m->resolved_type == type) return m->resolved;
  OB_GROUP* group = group_id != OB_NO_GROUP ? ob_group_data_srch(m->ctx, group_id) : nullptr;
  uint16_t class_id = type;
  OB_CLASS_HNDL cls = OB_HNDL(OB_NO_GROUP, OB_NO_CLASS);
  if (group && ob_class_indirect(m->ctx, &group, &class_id) && group) cls = OB_HNDL(group->group_id, class_id);
  m->resolved_group = group_id;
  m->resolved_type = type;
  m->resolved = cls;
  return cls;
}

int32_t ost_write_structure(OstValueContext* m, OB_OBJECT* instance) {
  obThis* ctx = m->ctx;
  const OB_CLASS_HNDL cls = ob_get_obinst_class_hndl(ctx, instance);
  uint32_t count = 0;
  instance->get_field_count(&count);
  // One line of the parts, so that an indented trace indents it once.
  ost_trace(m, "Write Structure: name(%s), numFields(%u)\r\n", ost_class_name(ctx, cls), count);
  ost_indent(m);
  // The field descriptions name the classes of class-typed fields; they
  // are fetched only for a structure that has one.
  uint32_t described = 0;
  OB_FIELD_INFO* fields = nullptr;
  int32_t result = 0;
  for (uint32_t i = 0; i < count && result == 0; i++) {
    OT_DATA_NODE field{};
    if (instance->get_field(i, &field) != 0) {
      result = OST_E_FAIL;
      break;
    }
    const char* class_name = nullptr;
    if (ost_is_class_type(field.type) && !fields) fields = field_info(ctx, cls, &described);
    if (fields && i < described && ost_is_class_type(fields[i].type))
      class_name = ost_class_name(ctx, OB_HNDL(fields[i].req_group, fields[i].type));
    result = ost_write_value(m, &field, class_name, 0);
    if (m->null_flag_mode) ost_null_list_append(&m->write_list, field.flags & OT_FLAG_NULL);
  }
  if (fields) kvstg_fee(ctx->pool, fields);
  ost_outdent(m);
  return result;
}

int32_t ost_read_structure(OstValueContext* m, OT_DATA_NODE* target, int register_ref, const uint16_t* group_store) {
  obThis* ctx = m->ctx;
  const OB_CLASS_HNDL cls = ost_received_class(m, target->type, group_store);
  const uint16_t kept = static_cast<uint16_t>(target->flags & 0x003Eu);
  OB_OBJECT* instance = OB_HNDL_CLASS(cls) != OB_NO_CLASS ? ob_create_obinst(ctx, cls) : nullptr;
  if (!instance) {
    target->value = 0;
    target->flags = static_cast<uint16_t>(0x0D00u | kept);
    return 0;
  }
  uint32_t count = 0;
  instance->get_field_count(&count);
  ost_trace(m, "Read Structure: name(%s), numFields(%u)\r\n", ost_class_name(ctx, cls), count);
  // The fields' class types are those of the structure's own group.
  const uint16_t field_group = OB_HNDL_GROUP(cls);
  ost_indent(m);
  int32_t result = 0;
  const int was_inside = m->inside_structure;
  for (uint32_t i = 0; i < count && result == 0; i++) {
    OT_DATA_NODE field{};
    if (instance->get_field(i, &field) != 0) {
      result = OST_E_FAIL;
      break;
    }
    OT_DATA_NODE value = field;
    if (!(value.flags & OT_FLAG_ARRAY)) value.value = 0;
    m->inside_structure = 1;
    result = ost_read_value(m, &value, 0, &field_group);
    m->inside_structure = was_inside;
    if (result) break;
    if (instance->set_field(i, &value) != 0) {
      ot_free_out_node(ctx, &value);
      result = kSetFieldFailed;
      break;
    }
    if (m->null_flag_mode) {
      OT_DATA_NODE* stored = nullptr;
      if (instance->get_field_address(i, &stored) == 0 && stored)
        ost_null_list_append(&m->read_list, ost_word(stored));
    }
  }
  ost_outdent(m);
  if (result) {
    ob_destroy_obinst(ctx, instance);
    return result;
  }
  target->value = ost_word(instance);
  target->flags = static_cast<uint16_t>(0x0D00u | kept);
  register_target(m, target, instance, register_ref);
  return 0;
}

int32_t ost_write_object_value(OstValueContext* m, const OT_DATA_NODE* item, const char* declared_class) {
  obThis* ctx = m->ctx;
  auto* object = ost_pointer<OB_OBJECT>(item->value);
  const bool null = (item->flags & OT_FLAG_NULL) != 0;
  if (null || !object) {
    switch (kind_of_name(ctx, declared_class)) {
      case Kind::result_set:
        ost_trace(m, null ? "Write ResultSet: NULL\r\n" : "Write ResutlSet: UNDEFINED\r\n");
        return write_empty_result_set(m);
      case Kind::result_sets:
        ost_trace(m, null ? "Write ResultSets: NULL\r\n" : "Write ResultSets: UNDEFINED\r\n");
        return write_result_sets(m, nullptr);
      default:
        ost_trace(m, null ? "Write Object Reference: NULL\r\n" : "Write Object Reference: UNDEFINED\r\n");
        return write_nil_reference(m);
    }
  }
  if (ob_is_rtinst_autoinstantiate(ctx, object)) return ost_write_structure(m, object);
  switch (kind_of_system_class(ctx, ob_get_obinst_class_hndl(ctx, object))) {
    case Kind::result_set:
    {
      TdsWriter writer;
      return write_result_set(m, object, &writer);
    }
    case Kind::result_sets:
      return write_result_sets(m, object);
    default:
      return write_reference(m, object);
  }
}

int32_t ost_read_object_value(OstValueContext* m, OT_DATA_NODE* target, int register_ref, const uint16_t* group_store) {
  const OB_CLASS_HNDL cls = ost_received_class(m, target->type, group_store);
  switch (kind_of_system_class(m->ctx, cls)) {
    case Kind::result_set:
      return read_result_set(m, target, register_ref);
    case Kind::result_sets:
      return read_result_sets(m, target, register_ref);
    default:
      return read_reference(m, target, cls, register_ref);
  }
}
