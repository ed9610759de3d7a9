// Requests of the application server: the client names the operation and
// writes an invoke, set-property or get-property request (answering the
// narrowing and type-test calls itself), the component host's side reads a
// request into the arguments it declared.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obproto.h"
#include "core/api/obtypedef.h"
#include "core/api/otrefpak.h"
#include "core/api/rterror.h"
#include "dob/api/ostvalues.h"
#include "kvstg.h"
#include "ost_marshaling.h"
#include "ost_opnames.h"
#include "ost_routines.h"

bool OstMarshaling::interface_id(const OT_DATA_NODE* argument, std::string* id) {
  // The interface name, by value or by reference.
  const OT_DATA_NODE* item = argument;
  if (ost_is_by_reference(item->flags)) item = ost_reference_target(&v, ost_pointer<const OT_REFPAK>(item->value));
  const char* name = item && !(item->flags & OT_FLAG_NULL) ? ost_pointer<const char>(item->value) : nullptr;
  if (!name) return false;
  *id = ost_repository_id(name);
  return true;
}

int32_t OstMarshaling::connection_kind(int32_t* kind) {
  *kind = 0;
  if (v.server_side) return 0;
  void* out = nullptr;
  if (!v.owner || v.owner->QueryInterface(&KVDOB_GUID_OSTSERVEROBJECT, &out) != 0 || !out) return OST_E_FAIL;
  auto* server = static_cast<OST_SERVER_OBJECT*>(out);
  const int32_t result = server->GetConnectionKind(kind);
  server->Release();
  return result ? OST_E_FAIL : 0;
}

OstObjectRef* OstMarshaling::target_reference() const {
  OB_OBJECT* object = live_target();
  return object ? ost_object_reference(object) : nullptr;
}

int32_t OstMarshaling::make_stream(const char* operation, int32_t oneway) {
  int32_t kind = 0;
  if (connection_kind(&kind)) return OST_E_FAIL;
  OstObjectRef* ref = target_reference();
  OstStream* stream = nullptr;
  OstStatus st{};
  // A connection of kind 1 needs a request stream that carries the context
  // word; the ORB client has none, so such requests fail.
  if (kind == 0 && ref && v.table->new_OstStream) stream = v.table->new_OstStream(&st, ref, oneway, operation);
  if (v.stream && v.stream != stream) v.stream->ops->release(v.stream);
  v.stream = stream;
  if (!stream || stream->status || st.error) return OST_E_FAIL;
  return 0;
}

int32_t OstMarshaling::BuildRequest() {
  switch (v.request_kind) {
    case OST_REQUEST_INVOKE:
      return build_invoke();
    case OST_REQUEST_SET_PROPERTY:
      return build_property(true);
    case OST_REQUEST_GET_PROPERTY:
      return build_property(false);
    case OST_REQUEST_RELEASE:
    case OST_REQUEST_DESTROY: {
      if (v.request_kind == OST_REQUEST_RELEASE) local_answer = 1;
      // The proxy's reference belongs to the proxy: it lets it go when it
      // ends. Nothing is sent for either request.
      return 0;
    }
    default:
      return OST_E_KIND;
  }
}

int32_t OstMarshaling::build_invoke() {
  obThis* ctx = v.ctx;
  if (routine_id == 0xFFFF) {
    // A routine given by name has no prototype to send by.
    rt_error(ctx, RT_ERR_INVOKE_NAME);
    return OST_E_FAIL;
  }
  OstRoutine own;
  // A target destroyed since it was set (its holder word cleared) gives no
  // routine, and the request fails as one without a stream.
  const OstRoutine* r = ost_find_routine(ctx, live_target(), routine_id, &own);
  if (!r) return OST_E_FAIL;
  return_group = r->group->group_id;
  if (const uint16_t ret = r->proto->ret_type) {
    return_present = 1;
    return_item = OT_DATA_NODE{0, 0, ret};
    if (ost_is_class_type(ret)) {
      return_is_class = 1;
      return_item.flags = 0x0C00;
      if (r->return_autoinst) return_item.flags |= OT_FLAG_AUTOINST;
    }
  }
  if (r->local == OstLocalOperation::kNarrow) return answer_narrow();
  if (r->local == OstLocalOperation::kIsA) return answer_is_a();
  if (make_stream(r->operation.c_str(), reply_expected ? 0 : 1)) return OST_E_FAIL;
  if (r->null_flags) v.null_flag_mode = 1;
  // What the arguments' writing needs of the routine, taken before it: a
  // value written may reach code that looks routines up again.
  uint32_t out_only[sizeof r->out_only / sizeof r->out_only[0]];
  memcpy(out_only, r->out_only, sizeof out_only);
  const uint32_t params = OB_PROTO_PARMS(r->proto->flags);
  // By-reference arguments whose names end in "__out" are not sent.
  auto is_out_only = [&](uint16_t i) {
    return (args[i].flags & OT_FLAG_REFMASK) == OT_FLAG_BYREF && i < params && (out_only[i / 32] >> (i % 32) & 1u);
  };
  int32_t result = 0;
  for (uint16_t i = 0; i < arg_count && result == 0; i++) result = ost_write_value(&v, &args[i], nullptr, is_out_only(i));
  if (result == 0 && v.null_flag_mode) result = ost_write_argument_trailer(&v, args, arg_count, arg_null_flags);
  return result;
}

int32_t OstMarshaling::answer_narrow() {
  obThis* ctx = v.ctx;
  local_answer = 1;
  if (arg_count < 2 || (args[1].flags & OT_FLAG_NULL)) return OST_E_FAIL;
  // The interface name is the second argument, by value or by reference.
  std::string id;
  if (!interface_id(&args[1], &id)) return OST_E_FAIL;
  OstObjectRef* ref = target_reference();
  OstStatus st{};
  OstObjectRef* narrowed = ref ? v.table->OstObjectRef_narrow(&st, ref, id.c_str()) : nullptr;
  return_present = 1;
  if (!narrowed || st.error) {
    if (narrowed) {
      OstStatus ignored{};
      v.table->delete_OstObjectRef(&ignored, narrowed);
    }
    return_item = OT_DATA_NODE{1, 0x1D00, OT_LONG};
    reply_read = 1;
    return OST_E_FAIL;
  }
  // The first argument, by reference, receives a proxy of the narrowed
  // reference of its declared class.
  auto* packet = (args[0].flags & OT_FLAG_REFMASK) == OT_FLAG_BYREF
                     ? reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(args[0].value))
                     : nullptr;
  const char* class_name = packet ? ost_class_name(ctx, OB_HNDL(packet->group_id, OB_HNDL_CLASS(args[0].type))) : "";
  OB_OBJECT* proxy = nullptr;
  int32_t result = packet && v.side ? v.side->CreateProxy(v.owner, narrowed, class_name, class_name, &proxy)
                                    : OST_E_FAIL;
  if (result || !proxy) {
    OstStatus ignored{};
    v.table->delete_OstObjectRef(&ignored, narrowed);
    return_present = 0;
    return result ? result : OST_E_FAIL;
  }
  ot_assign_ref_obinst(ctx, packet, proxy, 0, args[0].type);
  return_item = OT_DATA_NODE{0, 0x1D00, OT_LONG};
  reply_read = 1;
  return 0;
}

int32_t OstMarshaling::answer_is_a() {
  local_answer = 1;
  if (arg_count < 1 || (args[0].flags & OT_FLAG_NULL)) return OST_E_FAIL;
  std::string id;
  if (!interface_id(&args[0], &id)) return OST_E_FAIL;
  OstObjectRef* ref = target_reference();
  OstStatus st{};
  const int32_t answer = ref ? v.table->OstObjectRef_isa(&st, ref, id.c_str()) : 0;
  return_present = 1;
  return_item = OT_DATA_NODE{answer && !st.error ? 1u : 0u, 0x0500, OT_BOOLEAN};
  reply_read = 1;
  return 0;
}

int32_t OstMarshaling::build_property(bool set) {
  obThis* ctx = v.ctx;
  OB_OBJECT* object = live_target();
  OB_RUNTIME_CLASS* rc = object ? ob_inst_runtime_class(object) : nullptr;
  if (!rc) return OST_E_FAIL;
  uint32_t count = 0;
  int status = 0;
  OB_FIELD_INFO* fields = ob_get_type_field_info(ctx, rc->group, rc->class_id, &count, &status, 1);
  if (!fields || field_index >= count) {
    if (fields) kvstg_fee(ctx->pool, fields);
    return OST_E_FAIL;
  }
  const OB_FIELD_INFO& field = fields[field_index];
  const char* field_name = reinterpret_cast<const char*>(static_cast<uintptr_t>(field.name));
  const std::string operation = std::string(set ? "_set_" : "_get_") + (field_name ? field_name : "");
  const bool class_field = ost_is_class_type(field.type);
  const char* type_name = class_field ? ost_class_name(ctx, OB_HNDL(field.req_group, field.type)) : "";
  int32_t result = make_stream(operation.c_str(), 0);
  if (result == 0 && set) {
    ost_trace(&v, "Write SetProp Request: %u.%s(%s)\r\n", static_cast<unsigned>(field_index), field_name, type_name);
    if (arg_count < 1) {
      result = OST_E_FAIL;
    } else {
      if (!class_field) args[0].type = field.type;
      result = ost_write_value(&v, &args[0], class_field ? type_name : nullptr, 0);
    }
  } else if (result == 0) {
    return_present = 1;
    return_group = field.req_group;
    return_item = OT_DATA_NODE{field.value, field.flags, field.type};
    return_item.flags &= static_cast<uint16_t>(~OT_FLAG_NULL);
    if (field.flags & OT_FLAG_ARRAY) {
      // The reply's array takes the declared shape; a class element type
      // needs it made from the declaration.
      uint16_t* definition = nullptr;
      const auto* declared = reinterpret_cast<const uint16_t*>(static_cast<uintptr_t>(field.array));
      if (class_field && declared) result = ost_make_array_definition(ctx, &definition, declared);
      return_item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(definition));
    } else if (!class_field) {
      // The reply's value replaces the initial one: nothing is shared.
      return_item.value = 0;
    } else {
      return_item.value = 0;
      return_item.flags = static_cast<uint16_t>(0x0C00u | (field.flags & OT_FLAG_AUTOINST));
    }
    ost_trace(&v, "Write GetProp Request: %u.%s(%s)\r\n", static_cast<unsigned>(field_index), field_name, type_name);
  }
  kvstg_fee(ctx->pool, fields);
  if (result == 0 && v.owner) v.owner->RequestReady(this);
  return result;
}

int32_t OstMarshaling::ReadRequest(uint32_t kind, OstStream* stream, const char* operation,
                                   OB_OBJECT* class_context) {
  if (ost_takes_null_flags(operation)) v.null_flag_mode = 1;
  request_read = 1;
  v.request_kind = static_cast<uint16_t>(kind);
  v.class_context = class_context;
  if (stream) v.stream = stream;
  if (!v.stream) return OST_E_FAIL;
  int32_t result = 0;
  switch (kind) {
    case OST_REQUEST_INVOKE:
      result = read_invoke(operation);
      break;
    case OST_REQUEST_SET_PROPERTY:
      ost_trace(&v, "Read SetProp Request: %u.%s\r\n", static_cast<unsigned>(field_index), operation ? operation : "");
      result = arg_count ? ost_read_value(&v, &args[0], 0, nullptr) : OST_E_FAIL;
      if (result == 0) v.stream->ops->end_request(v.stream);
      break;
    case OST_REQUEST_GET_PROPERTY:
      ost_trace(&v, "Read GetProp Request: %u.%s\r\n", static_cast<unsigned>(field_index), operation ? operation : "");
      v.stream->ops->end_request(v.stream);
      return 0;
    case OST_REQUEST_RELEASE:
    case OST_REQUEST_DESTROY:
      return 0;
    default:
      return OST_E_KIND;
  }
  if (result) return OST_E_FAIL;
  request_read = 1;
  return result;
}

int32_t OstMarshaling::read_invoke(const char* operation) {
  // The routine and the operation are named as the request came.
  free(operation_name);
  free(routine_name);
  operation_name = operation ? strdup(operation) : nullptr;
  routine_name = operation ? strdup(operation) : nullptr;
  if (operation && (!operation_name || !routine_name)) return OST_E_OUTOFMEMORY;
  ost_trace(&v, "Read Invoke Request: %u.%s\r\n", static_cast<unsigned>(routine_id), operation ? operation : "");
  ost_indent(&v);
  // Classes resolve in the return value's group once the host named it,
  // else in the class context's.
  const uint16_t* store = return_group != OB_NO_GROUP ? &return_group : nullptr;
  int32_t result = 0;
  for (uint16_t i = 0; i < arg_count && result == 0; i++) result = ost_read_value(&v, &args[i], 0, store);
  if (result == 0 && v.null_flag_mode) result = ost_read_argument_trailer(&v, args, arg_count, arg_null_flags);
  if (result == 0) v.stream->ops->end_request(v.stream);
  ost_outdent(&v);
  return result;
}
