// The object calls of the session protocol: the client writes invoke,
// property, destroy and release requests and reads their replies; the
// server reads a request, finds the exported object it addresses and
// answers with the result or the error.
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/oblocalsession.h"
#include "core/api/oboverload.h"
#include "core/api/obproto.h"
#include "core/api/obremotecreate.h"
#include "core/api/obtypedef.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "dkvmsg_local.h"
#include "dob/api/dkvmsg.h"

namespace {




// The fields of the instance's class as property requests number them.
struct FieldList {
  obThis* ctx;
  OB_GROUP* group = nullptr;
  OB_FIELD_INFO* items = nullptr;
  uint32_t count = 0;
  FieldList(obThis* c, OB_OBJECT* instance) : ctx(c) {
    OB_RUNTIME_CLASS* rc = nullptr;
    if (!instance || instance->get_runtime_class(&rc) < 0 || !rc) return;
    group = rc->group;
    int status = 0;
    items = ob_get_type_field_info(ctx, rc->group, rc->class_id, &count, &status, 1);
    if (!items) count = 0;
  }
  ~FieldList() {
    if (items) ob_free_memory(ctx, items);
  }
  const char* name(uint32_t i) const { return i < count ? dkv_pointer<const char>(items[i].name) : nullptr; }
  const char* type_name(uint32_t i) const { return i < count ? ot_get_class_name(ctx, group, items[i].type) : nullptr; }
};

}  // namespace

char* DKV_MARSHALING::ParseSignatureDescriptor(const char** cursor) {
  const char* p = *cursor;
  if (!p || !*p) return nullptr;
  if (*p == 'R' || *p == 'X') p++;
  char* name = nullptr;
  if (*p == 'C') {
    const char* start = ++p;
    while (*p && *p != '.') p++;
    name = strndup(start, static_cast<size_t>(p - start));
    if (*p == '.') p++;
  } else if (*p) {
    p++;
  }
  if (*p == '[') p++;
  *cursor = p;
  return name;
}

// --- client ---

int32_t DKV_MARSHALING::WriteRequest() {
  if (requestKind < 1 || requestKind > 5) return Fail(DKV_E_INTERNAL, 0x601);
  if (!connection) return Fail(DKV_E_INTERNAL, 0x602);
  SMIMSG* message = connection->CreateMessage();
  if (!message) return Fail(SMI_E_NOMEMORY, "message", 0x603);
  if (currentMessage) currentMessage->Release();
  currentMessage = message;
  static const uint8_t kCodes[6] = {0, DKV_REQ_INVOKE, DKV_REQ_SET_PROPERTY, DKV_REQ_GET_PROPERTY,
                                    DKV_REQ_DELETE_INSTANCE, DKV_REQ_RELEASE_INSTANCE};
  const uint8_t code = requestKind == 1 && !synchronous ? DKV_REQ_INVOKE_ASYNC : kCodes[requestKind];
  int32_t r = dkvsess_write_request_header(message, code, messageId);
  if (r < 0) return Fail(r, 0x604);
  DataBlob* blob = message->Blob();
  auto* proxy = dkv_pointer<OB_OBJECT>(target);
  uint32_t objectId = 0;
  if (!proxy || ob_remote_object_word(proxy, &objectId) < 0) return Fail(DKV_E_INTERNAL, 0x605);
  char* session = ctx ? dkvsess_session_text(ctx) : nullptr;
  shmi_DataBlob_addString(blob, session);
  free(session);
  shmi_DataBlob_addULong(blob, objectId);
  if (requestKind == 1) {
    const char* name = routineName;
    const char* signature = "";
    if (!name) {
      OB_RUNTIME_CLASS* rc = nullptr;
      proxy->get_runtime_class(&rc);
      OB_GROUP* group = rc ? rc->group : nullptr;
      uint16_t classId = rc ? rc->class_id : 0;
      OB_PROTO_ENTRY* entry = group ? ob_get_prototype(ctx, &group, &classId, routineId) : nullptr;
      if (!entry || !entry->record || !group || !group->type_table) return Fail(DKV_E_INTERNAL, 0x606);
      name = reinterpret_cast<const char*>(OB_CONST_ADDR(group->type_table->proto_names, entry->record->name));
      signature = ob_const_text(group->type_table->proto_args, entry->record->signature);
    }
    shmi_DataBlob_addString(blob, name);
    shmi_DataBlob_addString(blob, dkv_or_empty(signature));
    shmi_DataBlob_addUShort(blob, argumentCount);
    TraceLine("Write Invoke Request: %u.%s(%s)\r\n", objectId, dkv_or_empty(name), dkv_or_empty(signature));
    const char* cursor = signature;
    free(ParseSignatureDescriptor(&cursor));  // the return type
    if (trace) trace->Indent(DKV_TRACE_DUMPARGS);
    for (uint16_t i = 0; r >= 0 && i < argumentCount; i++) {
      char* asClass = ParseSignatureDescriptor(&cursor);
      r = WriteValue(&arguments[i], asClass);
      free(asClass);
    }
    if (trace) trace->Unindent(DKV_TRACE_DUMPARGS);
    return r < 0 ? r : 0;
  }
  if (requestKind == 2 || requestKind == 3) {
    FieldList fields(ctx, proxy);
    const char* name = fields.name(fieldIndex);
    const char* typeName = fields.type_name(fieldIndex);
    if (!name) return Fail(DKV_E_INTERNAL, 0x607);
    shmi_DataBlob_addString(blob, name);
    shmi_DataBlob_addString(blob, dkv_or_empty(typeName));
    TraceLine(requestKind == 2 ? "Write SetProp Request: %u.%s(%s)\r\n" : "Write GetProp Request: %u.%s(%s)\r\n",
              objectId, name, dkv_or_empty(typeName));
    if (requestKind == 2) {
      if (!argumentCount || !arguments) return Fail(DKV_E_INTERNAL, 0x608);
      if (trace) trace->Indent(DKV_TRACE_DUMPARGS);
      r = WriteValue(&arguments[0], typeName);
      if (trace) trace->Unindent(DKV_TRACE_DUMPARGS);
    }
    return r < 0 ? r : 0;
  }
  TraceLine(requestKind == 4 ? "Write Destroy Request: %u\r\n" : "Write Release Request: %u\r\n", objectId);
  return 0;
}

int32_t DKV_MARSHALING::ReplyArrived(int32_t transportResult, DKV_REPLY_SINK* holder) {
  if (transportResult < 0) {
    if (transportResult == DKV_E_ABORTED) return ReadReply(transportResult, nullptr);
    return transportResult;
  }
  if (!holder) return 0;
  SMIMSG* reply = holder->GetCurrentMessage();
  if (!reply) return Fail(DKV_E_INTERNAL, 0x610);
  reply->AddRef();
  const int32_t r = holder->ReadReply(transportResult, reply);
  reply->Release();
  return r;
}

int32_t DKV_MARSHALING::ReadReply(int32_t transportResult, SMIMSG* message) {
  int32_t r = 0;
  if (transportResult < 0) {
    r = transportResult == DKV_E_ABORTED ? Fail(DKV_E_CLOSING, 0x611) : Fail(DKV_E_INTERNAL, 0x612);
  } else if (!message) {
    r = Fail(DKV_E_INTERNAL, 0x613);
  } else {
    uint8_t code = 0, version = 0;
    DataIter* reader = nullptr;
    if (dkvsess_read_header(message, &code, &version, &reader) < 0 || !reader) {
      r = Fail(DKV_E_INTERNAL, 0x614);
    } else {
      switch (code) {
        case DKV_REPLY_DONE:
          break;
        case DKV_REPLY_ERROR: {
          RT_ERROR_STRUCT error{};
          r = dkvsess_read_error_body(reader, &error);
          if (r >= 0) {
            error.context = ctx;
            if (connection) connection->SetErrorRecord(&error);
            dkvsess_free_error_body(&error);
            r = DKV_E_REMOTE_ERROR;
          } else {
            r = Fail(dkvsess_body_failure(r), r, 0x615);
          }
          break;
        }
        case DKV_REPLY_RESULT:
          r = ReadInvokeReply(reader);
          break;
        default:
          r = Fail(DKV_E_INTERNAL, 0x617);
      }
      shmi_DataIter_Release(reader);
    }
  }
  // A failure is the result: the call data that read the reply offers it
  // to the connection's error handling (retry, ignore, substitute).
  if (r >= 0) returnValuePresent = 1;
  return r;
}

int32_t DKV_MARSHALING::ReadInvokeReply(DataIter* reader) {
  TraceLine("Read Invoke Reply:\r\n");
  if (trace) trace->Indent(DKV_TRACE_DUMPARGS);
  uint16_t group = OB_NO_GROUP;
  int32_t r = ReadValue(reader, &returnValue, 0, &group, 0);
  if (r >= 0) returnValuePresent = 1;
  uint32_t count = 0;
  if (r >= 0) r = shmi_DataIter_GetULong(reader, &count);
  // As many values come back as by-reference arguments went out.
  if (r >= 0 && count != static_cast<uint32_t>(records.count)) r = Fail(DKV_E_FORMAT, count, 0x620);
  if (r >= 0) TraceLine("Read Returned Reference Args: (%u)\r\n", count);
  for (uint32_t i = 0; r >= 0 && i < count; i++) {
    OT_DATA_NODE value{};
    uint16_t g = OB_NO_GROUP;
    r = ReadValue(reader, &value, 0, &g, 0);
    if (r >= 0) r = AssignReturnedReference(static_cast<DKV_REF_RECORD*>(*dynvec_ptr_at(&records, static_cast<int32_t>(i))), &value);
  }
  if (trace) trace->Unindent(DKV_TRACE_DUMPARGS);
  // A failure of the reader itself is worded as for requests.
  if (r == SHMI_E_UNDERRUN || r == SHMI_E_TEXTREAD) r = Fail(dkvsess_body_failure(r), r, 0x621);
  return r;
}

int32_t DKV_MARSHALING::AssignReturnedReference(DKV_REF_RECORD* record, OT_DATA_NODE* value) {
  auto* packet = dkv_pointer<OT_REFPAK>(record->item.value);
  OT_DATA_NODE* target = packet ? ot_refpak_target(ctx, packet) : nullptr;
  if (!target) {
    ot_free_out_node(ctx, value);
    return Fail(DKV_E_INTERNAL, 0x630);
  }
  const int null = (value->flags & OT_FLAG_NULL) != 0;
  const OT_DATA_NODE t = *target;
  const bool valueClass = dkv_class_typed(value->type);
  const bool valueArray = (value->flags & OT_FLAG_ARRAY) != 0;
  int done = 0;
  if (t.flags & OT_FLAG_ARRAY) {
    done = valueArray ? ot_assign_ref_array(ctx, packet, dkv_pointer<OB_NARRAY>(value->value), null)
                      : ot_assign_ref_any(ctx, packet, value, t.type);
  } else if (valueArray) {
    done = ot_assign_ref_any(ctx, packet, value, t.type);
  } else if (dkv_class_typed(t.type) && !dkv_heap_storage(t.flags)) {
    done = valueClass && !dkv_heap_storage(value->flags)
               ? ot_assign_ref_enum(ctx, packet, static_cast<uint16_t>(value->value), null, value->type)
               : ot_assign_ref_any(ctx, packet, value, t.type);
  } else if (dkv_class_typed(t.type)) {
    done = valueClass && dkv_heap_storage(value->flags) && (value->flags & OT_FLAG_REFMASK) != OT_FLAG_BYREF
               ? ot_assign_ref_obinst(ctx, packet, dkv_pointer<OB_OBJECT>(value->value), null, value->type)
               : ot_assign_ref_any(ctx, packet, value, t.type);
  } else if (valueClass || value->type != t.type || value->type == OT_ANY) {
    done = ot_assign_ref_any(ctx, packet, value, t.type);
  } else {
    switch (t.type) {
      case OT_INTEGER:
        done = ot_assign_ref_int(ctx, packet, static_cast<int16_t>(value->value), null);
        break;
      case OT_LONG:
        done = ot_assign_ref_long(ctx, packet, static_cast<int32_t>(value->value), null);
        break;
      case OT_REAL: {
        float f = 0;
        memcpy(&f, &value->value, sizeof f);
        done = ot_assign_ref_float(ctx, packet, f, null);
        break;
      }
      case OT_DOUBLE: {
        const double* d = dkv_pointer<double>(value->value);
        done = ot_assign_ref_double(ctx, packet, d ? *d : 0.0, null);
        ot_free_out_node(ctx, value);
        break;
      }
      case OT_DECIMAL:
        done = ot_assign_ref_dec(ctx, packet, dkv_pointer<const SH_DEC>(value->value), null);
        ot_free_out_node(ctx, value);
        break;
      case OT_STRING:
        done = ot_assign_ref_string(ctx, packet, dkv_pointer<char>(value->value), null);
        break;
      case OT_BOOLEAN:
        done = ot_assign_ref_bool(ctx, packet, static_cast<int16_t>(value->value), null);
        break;
      case OT_UINT:
        done = ot_assign_ref_uint(ctx, packet, static_cast<uint16_t>(value->value), null);
        break;
      case OT_ULONG:
      case OT_OBJHANDLE:
        done = ot_assign_ref_ulong(ctx, packet, value->value, null);
        break;
      case OT_BLOB:
        done = ot_assign_ref_blob(ctx, packet, dkv_pointer<void>(value->value), null);
        break;
      case OT_DATE:
      case OT_TIME:
      case OT_DATETIME:
        done = ot_assign_ref_time(ctx, packet, dkv_pointer<void>(value->value), null);
        break;
      case OT_CHARACTER:
        done = ot_assign_ref_char(ctx, packet, static_cast<uint16_t>(value->value), null);
        break;
      default:
        done = 1;
        break;
    }
  }
  (void)done;
  return 0;
}

// --- server ---

int32_t DKV_MARSHALING::ReadRequest(uint32_t kind, uint8_t code, uint8_t version, DataIter* reader,
                                    OB_INSTANCE_HANDLE* handle) {
  const uint32_t objectId = handle ? handle->GetNumber() : 0;
  requestKind = kind;
  int32_t r = 0;
  DkvHeapText signature, typeName;
  auto find_object = [&]() -> int32_t {
    if (!localSession) return Fail(DKV_E_INTERNAL, 0x640);
    OB_INSTANCE_HANDLE* h = nullptr;
    const int32_t f = localSession->FindInstanceHandle(objectId, &h);
    if (f < 0 || !h) return Fail(DKV_E_NO_OBJECT, 0x641);
    if (found) found->Release();
    found = h;
    return 0;
  };
  auto find_field = [&](const char* name) -> int32_t {
    FieldList fields(ctx, found->GetInstance());
    for (uint32_t i = 0; i < fields.count; i++) {
      if (strcasecmp(dkv_or_empty(fields.name(i)), name) != 0) continue;
      fieldIndex = static_cast<uint16_t>(i);
      return strcasecmp(dkv_or_empty(fields.type_name(i)), typeName.str()) == 0 ? 0 : static_cast<int32_t>(0x80004005u);
    }
    // No such field: its empty type name decides.
    return typeName.str()[0] ? static_cast<int32_t>(0x80004005u) : 0;
  };
  if (kind < 1 || kind > 5) return Fail(DKV_E_INTERNAL, 0x642);
  if (version != 0) return Fail(DKV_E_VERSION, static_cast<uint32_t>(version), 0x643);
  if (kind == 1) {
    synchronous = code == DKV_REQ_INVOKE ? 1 : 0;
    DkvHeapText name;
    uint16_t count = 0;
    r = dkvsess_read_text(reader, &name.text);
    if (r >= 0) r = dkvsess_read_text(reader, &signature.text);
    if (r >= 0) r = shmi_DataIter_GetUShort(reader, &count);
    // Each argument takes one byte at the least.
    if (r >= 0 && count > dkvsess_bytes_left(reader)) r = Fail(DKV_E_FORMAT, static_cast<uint32_t>(count), 0x644);
    if (r >= 0) {
      free(routineName);
      routineName = name.text;
      name.text = nullptr;
      TraceLine("Read Invoke Request: %u.%s(%s)\r\n", objectId, dkv_or_empty(routineName), signature.str());
      arguments = static_cast<OT_DATA_NODE*>(calloc(count ? count : 1, sizeof(OT_DATA_NODE)));
      if (!arguments) r = Fail(SMI_E_NOMEMORY, "arguments", 0x645);
    }
    if (trace) trace->Indent(DKV_TRACE_DUMPARGS);
    for (uint16_t i = 0; r >= 0 && i < count; i++) {
      uint16_t g = OB_NO_GROUP;
      r = ReadValue(reader, &arguments[i], 1, &g, 1);
      if (r >= 0) argumentCount = static_cast<uint16_t>(i + 1);
    }
    if (trace) trace->Unindent(DKV_TRACE_DUMPARGS);
    if (r >= 0) r = find_object();
    if (r >= 0 && signature.str()[0]) {
      OB_OBJECT* instance = found->GetInstance();
      OB_RUNTIME_CLASS* rc = nullptr;
      if (!instance || instance->get_runtime_class(&rc) < 0 || !rc) {
        r = Fail(DKV_E_NO_OBJECT, 0x646);
      } else {
        OB_GROUP* group = rc->group;
        uint16_t classId = rc->class_id;
        uint16_t slot = 0xFFFF;
        OB_GROUP* impl = nullptr;
        OB_PROTO_ENTRY* entry = nullptr;
        uint32_t status = 0;
        if (ob_find_routine_by_signature(ctx, &group, &classId, routineName, signature.text, &slot, &impl, &entry,
                                         &status, 0) >= 0)
          routineId = slot;
        // The name stays as the lookup name.
        free(lookupName);
        lookupName = routineName;
        routineName = nullptr;
        const char* cursor = signature.text;
        free(returnAsClass);
        returnAsClass = ParseSignatureDescriptor(&cursor);
      }
    }
  } else if (kind == 2 || kind == 3) {
    DkvHeapText field;
    r = dkvsess_read_text(reader, &field.text);
    if (r >= 0) r = dkvsess_read_text(reader, &typeName.text);
    if (r >= 0)
      TraceLine(kind == 2 ? "Read SetProp Request: %u.%s(%s)\r\n" : "Read GetProp Request: %u.%s(%s)\r\n", objectId,
                field.str(), typeName.str());
    if (r >= 0 && kind == 2) {
      arguments = static_cast<OT_DATA_NODE*>(calloc(1, sizeof(OT_DATA_NODE)));
      if (!arguments) r = Fail(SMI_E_NOMEMORY, "arguments", 0x647);
      uint16_t g = OB_NO_GROUP;
      if (r >= 0) r = ReadValue(reader, &arguments[0], 1, &g, 0);
      if (r >= 0) argumentCount = 1;
    }
    if (r >= 0) r = find_object();
    if (r >= 0) {
      const int32_t f = find_field(field.str());
      if (f < 0) return f;  // no error is recorded for a type that differs
    }
    if (r >= 0 && kind == 3) {
      free(returnAsClass);
      returnAsClass = typeName.text;
      typeName.text = nullptr;
    }
  } else {
    TraceLine(kind == 4 ? "Read Destroy Request: %u\r\n" : "Read Release Request: %u\r\n", objectId);
    r = find_object();
  }
  if (r < 0 && connection && connection->GetErrorCode() >= 0) r = Fail(dkvsess_body_failure(r), r, 0x648);
  if (r < 0 && r == SHMI_E_UNDERRUN) r = DKV_E_INCOMPLETE;
  if (r >= 0) requestRead = 1;
  return r;
}

int32_t DKV_MARSHALING::WriteInvokeReply(OT_DATA_NODE* value, SMIMSG* message) {
  SMIMSG* saved = currentMessage;
  currentMessage = message;
  TraceLine("Write Invoke Reply:\r\n");
  if (trace) trace->Indent(DKV_TRACE_DUMPARGS);
  int32_t r = WriteValue(value, returnAsClass);
  if (r >= 0) {
    shmi_DataBlob_addULong(message->Blob(), static_cast<uint32_t>(records.count));
    TraceLine("Write Returned Reference Args: (%u)\r\n", static_cast<uint32_t>(records.count));
  }
  for (int32_t i = 0; i < records.count; i++) {
    auto* record = static_cast<DKV_REF_RECORD*>(*dynvec_ptr_at(&records, i));
    if (r >= 0) r = WriteValue(&record->item, record->asClass);
    DropRecordValue(record);
  }
  if (trace) trace->Unindent(DKV_TRACE_DUMPARGS);
  currentMessage = saved;
  return r;
}

int32_t DKV_MARSHALING::SendReply(OT_DATA_NODE* value, int32_t freeValue) {
  if (trace) trace->Trace(DKV_TRACE_OBJECTLIFE, 25336, 0);
  int32_t r = 0;
  if (synchronous) {
    uint32_t id = 0;
    if (!currentMessage || currentMessage->GetSequenceNumber(&id) < 0) {
      r = Fail(DKV_E_BAD_HEADER, DKV_E_BAD_HEADER, 0x650);
    } else if (SMIMSG* reply = connection ? connection->CreateMessage() : nullptr) {
      r = dkvsess_write_reply_header(reply, value ? DKV_REPLY_RESULT : DKV_REPLY_DONE, 1, id);
      if (r >= 0 && value) r = WriteInvokeReply(value, reply);
      if (r >= 0) r = connection->Send(reply, 0);
      reply->Release();
      if (trace)
        trace->Trace(DKV_TRACE_OBJECTLIFE, 25322, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(localSession)),
                     r >= 0 ? "SUCCEEDED" : "FAILED", r);
    } else {
      r = Fail(SMI_E_NOMEMORY, "message", 0x651);
    }
  }
  if (freeValue && value) ot_free_out_node(ctx, value);
  return r;
}

int32_t DKV_MARSHALING::SendErrorReply(const RT_ERROR_STRUCT* error) {
  if (trace) {
    trace->Trace(DKV_TRACE_OBJECTLIFE, 25337, 0x80004005u);
    trace->Trace(SMI_TRACE_ANY, 25335, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(localSession)),
                 dkv_or_empty(error->text), static_cast<int>(error->id), dkv_or_empty(error->group), dkv_or_empty(error->class_name),
                 dkv_or_empty(error->routine), static_cast<int>(error->line));
  }
  // No by-reference values go back with an error.
  for (int32_t i = 0; i < records.count; i++) {
    DropRecordValue(static_cast<DKV_REF_RECORD*>(*dynvec_ptr_at(&records, i)));
  }
  if (!synchronous) return 0;
  uint32_t id = 0;
  if (!currentMessage || currentMessage->GetSequenceNumber(&id) < 0) return Fail(DKV_E_BAD_HEADER, DKV_E_BAD_HEADER, 0x652);
  SMIMSG* reply = connection ? connection->CreateMessage() : nullptr;
  if (!reply) return Fail(SMI_E_NOMEMORY, "message", 0x653);
  int32_t r = dkvsess_write_reply_header(reply, DKV_REPLY_ERROR, 0, id);
  if (r >= 0) {
    dkvsess_write_error_body(reply->Blob(), error);
    r = connection->Send(reply, 0);
  }
  reply->Release();
  return r;
}
