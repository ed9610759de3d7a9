// Replies of the application server: the component host's side writes the
// return value, the by-reference arguments' new values and their null
// flags; the client reads them back into the return item and through each
// argument's packet, or turns the reply's exception into a runtime error.
#include <stdlib.h>
#include <string.h>

#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otrefpak.h"
#include "core/api/rterror.h"
#include "ost_marshaling.h"
#include "ost_userexc.h"

int32_t OstMarshaling::WriteReply(OT_DATA_NODE* given) {
  ost_trace(&v, "Write Invoke Reply:\r\n");
  ost_indent(&v);
  int32_t result = 0;
  OST_SESSION_STATE* session = v.ctx ? ost_session_state(v.ctx) : nullptr;
  if (return_present && session && (session->flags & OST_SESSION_RESULTSETS)) {
    // The method's result sets travel as tabular data: its return item
    // must be a result set or result sets object, and its value is not
    // written here.
    const OT_DATA_NODE* current = session->return_item;
    auto* object = current && ost_is_class_type(current->type) ? ost_pointer<OB_OBJECT>(current->value) : nullptr;
    if (!object || ost_object_kind(v.ctx, ob_get_obinst_class_hndl(v.ctx, object)) == OstObjectKind::reference) {
      v.stream->status = 18;
      ost_outdent(&v);
      ost_outdent(&v);
      signal_completion();
      if (given) ot_free_out_node(v.ctx, given);
      return OST_E_FAIL;
    }
  } else if (return_present && given) {
    result = ost_write_value(&v, given, return_class, 0);
  }
  if (result == 0) {
    ost_trace(&v, "Write Returned Reference Args: (%u)\r\n", v.record_count);
    ost_indent(&v);
    for (uint32_t i = 0; i < v.record_count; i++) {
      OST_REF_RECORD* record = v.records[i];
      if (result == 0) result = ost_write_value(&v, &record->item, record->as_class, 0);
      if (v.null_flag_mode && arg_null_flags && byref_positions && i < arg_count && byref_positions[i])
        arg_null_flags[byref_positions[i]] = record->item.flags & OT_FLAG_NULL;
      ot_free_out_node(v.ctx, &record->item);
      record->item = OT_DATA_NODE{};
      ost_drop_record_packet(&v, record);
    }
    ost_outdent(&v);
  }
  if (result == 0 && v.null_flag_mode && arg_null_flags) {
    if (return_present && given) arg_null_flags[0] = given->flags & OT_FLAG_NULL;
    const uint32_t entries = arg_count + 1u;
    v.stream->ops->write_ulong(v.stream, &entries);
    for (uint32_t i = 0; i < entries; i++) {
      const uint8_t bit = arg_null_flags[i] ? 1 : 0;
      v.stream->ops->write_boolean(v.stream, &bit);
    }
    result = v.stream->status ? OST_E_FAIL : ost_flush_write_list(&v);
  }
  ost_outdent(&v);
  ost_outdent(&v);
  signal_completion();
  if (given) ot_free_out_node(v.ctx, given);
  return result;
}

int32_t OstMarshaling::read_fresh(OST_REF_RECORD* record, OT_DATA_NODE* fresh) {
  auto* packet = reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(record->item.value));
  const OT_DATA_NODE* variable = ost_reference_target(&v, packet);
  if (!variable) return OST_E_FAIL;
  // Typed like the variable; an array keeps the variable's as its shape.
  *fresh = OT_DATA_NODE{0, static_cast<uint16_t>(variable->flags & ~(OT_FLAG_NULL | OT_FLAG_REFMASK)), variable->type};
  if (variable->flags & OT_FLAG_ARRAY) fresh->value = variable->value;
  const uint16_t group = packet->group_id;
  return ost_read_value(&v, fresh, 0, group != OB_NO_GROUP ? &group : nullptr);
}

int32_t OstMarshaling::read_reply_values() {
  reply_read = 1;
  ost_trace(&v, "Read Invoke Reply:\r\n");
  ost_indent(&v);
  int32_t result = 0;
  const uint16_t* store = return_group != OB_NO_GROUP ? &return_group : nullptr;
  if (return_present) result = ost_read_value(&v, &return_item, 0, store);
  // In null-flag mode the values wait for the trailer before they go back.
  OT_DATA_NODE* kept = nullptr;
  if (v.null_flag_mode && v.record_count) {
    kept = static_cast<OT_DATA_NODE*>(calloc(v.record_count, sizeof(OT_DATA_NODE)));
    if (!kept) result = OST_E_OUTOFMEMORY;
  }
  uint32_t read = 0;
  for (; read < v.record_count && result == 0; read++) {
    OST_REF_RECORD* record = v.records[read];
    OT_DATA_NODE fresh{};
    result = read_fresh(record, &fresh);
    if (result) break;
    if (kept) {
      kept[read] = fresh;
    } else {
      ost_assign_back(&v, reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(record->item.value)), &fresh);
    }
  }
  if (result == 0 && v.null_flag_mode) {
    uint32_t entries = 0;
    v.stream->ops->read_ulong(v.stream, &entries);
    if (v.stream->status || entries != arg_count + 1u || !arg_null_flags) result = OST_E_FAIL;
    for (uint32_t i = 0; result == 0 && i < entries; i++) {
      uint8_t bit = 0;
      v.stream->ops->read_boolean(v.stream, &bit);
      if (v.stream->status) result = OST_E_FAIL;
      arg_null_flags[i] = bit ? 1 : 0;
    }
    if (result == 0) {
      ost_flush_read_list(&v);
      if (return_present && arg_null_flags[0]) {
        rtDataFree(v.ctx, &return_item);
        return_item.value = 0;
        return_item.flags |= OT_FLAG_NULL;
      }
    } else {
      ost_null_list_free(&v.read_list);
    }
  }
  if (kept) {
    // Every value read goes back (or is freed), with its trailer flag when
    // the trailer came whole.
    for (uint32_t i = 0; i < read; i++) {
      OST_REF_RECORD* record = v.records[i];
      if (result == 0 && byref_positions && i < arg_count) {
        const uint32_t position = byref_positions[i];
        if (position && arg_null_flags[position])
          kept[i].flags |= OT_FLAG_NULL;
        else
          kept[i].flags &= static_cast<uint16_t>(~OT_FLAG_NULL);
      }
      if (result == 0)
        ost_assign_back(&v, reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(record->item.value)), &kept[i]);
      else
        ot_free_out_node(v.ctx, &kept[i]);
    }
    free(kept);
  }
  ost_outdent(&v);
  ost_outdent(&v);
  return result;
}

int32_t OstMarshaling::ReplyReceived(int32_t result, OstStream* stream) {
  if (!stream) return OST_E_FAIL;
  if (stream != v.stream) {
    if (!v.server_side && v.stream) v.stream->ops->release(v.stream);
    v.stream = stream;
  }
  if (result < 0) return result == OST_E_ORB_TIMEOUT ? OST_E_REPLY_LOST : OST_E_KIND;
  // A plain reply is read once, by whichever of this and finish call
  // comes first.
  if (stream->reply_status == 0 && stream->status == 0 && !reply_read) return read_reply_values();
  return result;
}

int32_t OstMarshaling::report_exception() {
  obThis* ctx = v.ctx;
  RT_ERROR_STRUCT* record = ost_error_from_reply(ctx, v.stream, v.table);
  if (!record) return OST_E_FAIL;
  int32_t result = 0;
  if (!v.server_side) {
    if (return_present) return_item.flags |= OT_FLAG_NULL;
    result = v.owner ? v.owner->ReportError(record, &return_item) : OST_E_FAIL;
    reply_read = 1;
  }
  rt_free_error_struct(ctx, record);
  return result;
}

int32_t OstMarshaling::FinishCall(int32_t result, OST_QUEUED_REPLY* reply) {
  if (local_answer) return 0;
  int32_t kind = 0;
  if (connection_kind(&kind)) return OST_E_FAIL;
  if (kind == 1) {
    // A time-out of the ORB is a lost reply, stream or none.
    if (result < 0) return result == OST_E_ORB_TIMEOUT ? OST_E_REPLY_LOST : result;
    if (!reply) return 0;
    OstStream* stream = nullptr;
    void* identified = nullptr;
    if (reply->QueryInterface(&KVDOB_GUID_OSTQUEUEDREPLY, &identified) != 0 || !identified) return OST_E_FAIL;
    reply->GetStream(&stream);
    const int32_t received = ReplyReceived(result, stream);
    reply->Release();
    reply->Release();
    return received;
  }
  if (result < 0) return result;
  if (reply_read) return 0;
  if (!v.stream) return OST_E_FAIL;
  if (v.stream->status) return report_exception();
  return read_reply_values();
}

int32_t ost_write_user_exception(OST_MARSHALING* marshaller, RT_ERROR_STRUCT* given) {
  if (!marshaller) return OST_E_FAIL;
  auto* m = static_cast<OstMarshaling*>(marshaller);
  obThis* ctx = m->v.ctx;
  if (!ctx || !m->v.stream) return OST_E_FAIL;
  // The record: the one given, else the session's current error, else
  // error 20535 naming the routine.
  RT_ERROR_STRUCT* made = nullptr;
  RT_ERROR_STRUCT* record = given;
  if (!record) {
    made = _rt_get_current_error_struct(ctx, ctx);
    if (made && (!made->text || !*made->text)) {
      rt_free_error_struct(ctx, made);
      made = nullptr;
    }
    if (!made) made = _rt_build_error_struct(ctx, RT_ERR_EXT_FUNCTION, m->routine_name ? m->routine_name : "");
    record = made;
  }
  int32_t result = record ? 0 : OST_E_FAIL;
  // A one-way call has no reply to carry the exception.
  if (record && m->reply_expected) {
    char* text = ost_user_exception_text(record);
    if (text) {
      OstStream* s = m->v.stream;
      const char* id = OST_USER_EXCEPTION_ID;
      const char* member = text;
      s->ops->begin_user_exception(s);
      s->ops->write_string(s, &id, nullptr);
      s->ops->write_string(s, &member, nullptr);
      free(text);
      if (s->status) result = OST_E_FAIL;
    } else {
      result = OST_E_OUTOFMEMORY;
    }
  }
  if (made) rt_free_error_struct(ctx, made);
  return result;
}
