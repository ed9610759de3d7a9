// The reply readers of the client side: each takes the reply a
// session-management call got back and reads what it carries.

#include "dob/api/dkvsess.h"
#include "dkvmsg_local.h"

namespace {

constexpr uint32_t kSiteRecordVersion = 0x711;

// The steps every reader shares: the message is a reply, its header reads,
// a REPLY_ERROR becomes the connection's current error, and only the
// accepted code reaches body (called with the reader at the body).
template <typename Body>
int32_t read_reply(SMIMSG* reply, uint8_t accepted, SMI_CONNECTION* connection, Body body) {
  int32_t isReply = 0, serviceFlag = 0, more = 0;
  int32_t result = reply->GetFlags(&isReply, &serviceFlag, &more);
  if (result < 0) return result;
  if (!isReply) return DKV_E_NOT_REPLY;
  uint8_t code = 0, version = 0;
  DataIter* reader = nullptr;
  result = dkvsess_read_header(reply, &code, &version, &reader);
  if (result < 0) return result;
  if (code == DKV_REPLY_ERROR) {
    result = dkvsess_read_error_reply(reader, connection);
    if (result >= 0) result = DKV_E_REMOTE_ERROR;
  } else if (code == accepted) {
    result = body(reader);
  } else {
    result = DKV_E_INTERNAL;
  }
  shmi_DataIter_Release(reader);
  return result;
}

// One record of a REPLY_CONNECTION_INFO body, appended to the list.
int32_t read_record(DataIter* reader, uint8_t version, DKV_CONNECTION_INFO_LIST* list) {
  DKV_CONNECTION_INFO* r = dkvsess_new_connection_info();
  if (!r) return SMI_E_NOMEMORY;
  int32_t result = dkvsess_read_connection_record(reader, version, r);
  if (result >= 0) result = dkvsess_append_connection_info(list, r);
  if (result < 0) dkvsess_free_connection_info_record(r);
  return result;
}

}  // namespace

int32_t dkvsess_read_error_reply(DataIter* reader, SMI_CONNECTION* connection) {
  // Field by field: what was read before a failure still becomes the
  // connection's error, the rest stays null.
  RT_ERROR_STRUCT record{};
  int16_t number = 0;
  uint16_t line = 0;
  int32_t result = dkvsess_read_text(reader, &record.text);
  if (result >= 0) result = shmi_DataIter_GetShort(reader, &number);
  if (result >= 0) result = shmi_DataIter_GetUShort(reader, &line);
  if (result >= 0) result = dkvsess_read_text(reader, &record.group);
  if (result >= 0) result = dkvsess_read_text(reader, &record.class_name);
  if (result >= 0) result = dkvsess_read_text(reader, &record.routine);
  record.id = static_cast<uint16_t>(number);
  record.line = line;
  connection->SetErrorRecord(&record);
  dkvsess_free_error_body(&record);
  return result;
}

int32_t dkvsess_read_session_reply(SMIMSG* reply, uint32_t* sessionId, uint8_t* privilege, SMI_CONNECTION* connection) {
  // A peer that writes wide-character text cannot talk to this one.
  if (reply->GetTextFlag() & 1u) {
    connection->WaitForDisconnect();
    connection->SetError(SMI_E_OTHER_WIDTH);
    return SMI_E_OTHER_WIDTH;
  }
  return read_reply(reply, DKV_REPLY_SESSION, connection, [&](DataIter* reader) {
    *privilege = 0;
    uint32_t id = 0;
    uint8_t p = 0;
    int32_t result = shmi_DataIter_GetULong(reader, &id);
    if (result >= 0) result = shmi_DataIter_GetByte(reader, &p);
    if (result < 0) return result;
    *sessionId = id;
    *privilege = p;
    return 0;
  });
}

int32_t dkvsess_read_instance_reply(SMIMSG* reply, uint32_t* instanceId, SMI_CONNECTION* connection) {
  return read_reply(reply, DKV_REPLY_INSTANCE, connection, [&](DataIter* reader) {
    uint32_t id = 0;
    const int32_t result = shmi_DataIter_GetULong(reader, &id);
    if (result >= 0) *instanceId = id;
    return result;
  });
}

int32_t dkvsess_read_done_reply(SMIMSG* reply, SMI_CONNECTION* connection) {
  return read_reply(reply, DKV_REPLY_DONE, connection, [](DataIter*) { return 0; });
}

int32_t dkvsess_read_connection_info_reply(SMIMSG* reply, DKV_CONNECTION_INFO_LIST* list, SMI_CONNECTION* connection) {
  return read_reply(reply, DKV_REPLY_CONNECTION_INFO, connection, [&](DataIter* reader) {
    uint8_t version = 0;
    uint32_t count = 0;
    int32_t result = shmi_DataIter_GetByte(reader, &version);
    if (result < 0) return result;
    if (version > DKV_CONNECTION_INFO_VERSION) {
      connection->SetError(DKV_E_VERSION, version, kSiteRecordVersion);
      return DKV_E_VERSION;
    }
    result = dkvsess_read_connection_count(reader, version, &count);
    for (uint32_t i = 0; result >= 0 && i < count; i++) result = read_record(reader, version, list);
    return result;
  });
}

int32_t dkvsess_read_session_info_reply(SMIMSG*, SMI_CONNECTION*) { return DKV_E_NO_SESSION_INFO; }
