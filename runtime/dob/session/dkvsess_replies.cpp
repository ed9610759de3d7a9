// The reply writers of the server side: each answers a request message on
// the connection it came from without waiting for anything.
#include <vector>

#include "dob/api/dkvsess.h"

#include "dkvmsg_local.h"

namespace {

// Sites named in the detail of a failed reply.
constexpr uint32_t kSiteSequence = 0x701;

// Writes the reply's header and, through body, its body; then sends it.
// The connection's current error is cleared before the send unless
// keepError is set.
template <typename Body>
int32_t send_reply(SMI_CONNECTION* connection, SMIMSG* request, uint8_t code, Body body, bool keepError = false) {
  uint32_t sequence = 0;
  SMIMSG* reply = nullptr;
  int32_t result = dkvsess_new_reply_message(connection, request, kSiteSequence, &sequence, &reply);
  if (result < 0) return result;
  result = dkvsess_write_reply_header(reply, code, code == DKV_REPLY_ERROR ? 0 : 1, sequence);
  if (result >= 0) {
    body(reply->Blob());
    if (!keepError) connection->SetError(0);
    result = connection->Send(reply, 0);
  }
  reply->Release();
  return result;
}

}  // namespace

int32_t dkvsess_new_reply_message(SMI_CONNECTION* connection, SMIMSG* request, uint32_t site, uint32_t* sequence,
                                  SMIMSG** reply) {
  *reply = nullptr;
  const int32_t result = request->GetSequenceNumber(sequence);
  if (result < 0) {
    connection->SetError(DKV_E_BAD_HEADER, result, site);
    return result;
  }
  *reply = connection->CreateMessage();
  return *reply ? 0 : SMI_E_NOMEMORY;
}

int32_t dkvsess_send_session_reply(SMI_CONNECTION* connection, SMIMSG* request, uint32_t sessionId, uint8_t privilege) {
  return send_reply(connection, request, DKV_REPLY_SESSION, [&](DataBlob* blob) {
    shmi_DataBlob_addULong(blob, sessionId);
    shmi_DataBlob_addByte(blob, privilege);
  });
}

int32_t dkvsess_send_instance_reply(SMI_CONNECTION* connection, SMIMSG* request, uint32_t instanceId) {
  return send_reply(connection, request, DKV_REPLY_INSTANCE,
                    [&](DataBlob* blob) { shmi_DataBlob_addULong(blob, instanceId); });
}

int32_t dkvsess_send_done_reply(SMI_CONNECTION* connection, SMIMSG* request) {
  return send_reply(connection, request, DKV_REPLY_DONE, [](DataBlob*) {});
}

int32_t dkvsess_send_connection_info_reply(SMI_CONNECTION* connection, SMIMSG* request, DKV_CONNECTION_INFO_LIST* list) {
  std::vector<DKV_CONNECTION_INFO> records;
  for (DKV_CONNECTION_INFO_NODE* node = list->head; node; node = node->next)
    if (node->record) records.push_back(*node->record);
  const int32_t result = send_reply(connection, request, DKV_REPLY_CONNECTION_INFO, [&](DataBlob* blob) {
    dkvsess_write_connection_info(blob, records.data(), static_cast<uint32_t>(records.size()));
  });
  // The records go with the reply, sent or not; the nodes are the caller's.
  for (DKV_CONNECTION_INFO_NODE* node = list->head; node; node = node->next) {
    dkvsess_free_connection_info_record(node->record);
    node->record = nullptr;
  }
  return result;
}

int32_t dkvsess_send_error_reply(SMI_CONNECTION* connection, SMIMSG* request) {
  // The record's texts are the connection's own: they are written into the
  // reply under the connection's lock, which every setter of its error
  // takes, so no other thread frees them in between.
  connection->Lock();
  RT_ERROR_STRUCT record{};
  connection->GetErrorRecord(&record);
  const int32_t result = send_reply(
      connection, request, DKV_REPLY_ERROR, [&](DataBlob* blob) { dkvsess_write_error_body(blob, &record); }, true);
  connection->Unlock();
  return result;
}

int32_t dkvsess_error_reply_step(SMI_CONNECTION* connection, SMIMSG* request) {
  if (!request || connection->GetErrorCode() >= 0) return 0;
  return dkvsess_send_error_reply(connection, request);
}

int32_t dkvsess_send_forced_disconnect(SMI_CONNECTION* connection) {
  SMIMSG* message = connection->CreateMessage();
  if (!message) return SMI_E_NOMEMORY;
  int32_t result = dkvsess_write_request_header(message, DKV_REQ_WAS_FORCED_DISCONNECT, 0);
  if (result >= 0) {
    connection->SetError(0);
    result = connection->Send(message, 0);
  }
  message->Release();
  return result;
}
