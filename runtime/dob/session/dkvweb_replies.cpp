// The replies of a web request: a kind byte and the result in a reply of
// the service manager that carries no session header. A string result and
// an error are one reply each; a blob travels as a stream of parts, each
// but the last (empty) one flagged as followed by more.
#include "dkvmsg_local.h"
#include "dob/api/dkvweb.h"

namespace {

constexpr uint32_t kSiteSequence = 0x901;
constexpr uint32_t kTraceString = 25332;
constexpr uint32_t kTraceBlob = 25333;
constexpr uint32_t kTraceError = 25334;

template <typename Body>
int32_t send_reply(SMI_CONNECTION* connection, SMIMSG* request, int32_t serviceFlag, int32_t more, uint8_t kind,
                   Body body) {
  uint32_t sequence = 0;
  SMIMSG* reply = nullptr;
  int32_t result = dkvsess_new_reply_message(connection, request, kSiteSequence, &sequence, &reply);
  if (result < 0) return result;
  result = reply->InitReply(0, serviceFlag, sequence, more);
  if (result >= 0) {
    shmi_DataBlob_addByte(reply->Blob(), kind);
    body(reply->Blob());
    connection->SetError(0);
    result = connection->Send(reply, 0);
  }
  reply->Release();
  return result;
}

void trace_line(SMI_CONNECTION* connection, uint32_t id, const char* text) {
  if (SMI_TRACE* trace = connection->GetTrace()) trace->Trace(DKV_TRACE_WEBKV, id, text);
}

}  // namespace

int32_t DKVWebSendError(SMI_CONNECTION* connection, SMIMSG* request, const char* text) {
  const int32_t result = send_reply(connection, request, 0, 0, DKV_WEB_ERROR,
                                    [&](DataBlob* blob) { shmi_DataBlob_addString(blob, text); });
  trace_line(connection, kTraceError, text ? text : "");
  return result;
}

int32_t DKVWebSendString(SMI_CONNECTION* connection, SMIMSG* request, const char* text) {
  const int32_t result = send_reply(connection, request, 1, 0, DKV_WEB_STRING,
                                    [&](DataBlob* blob) { shmi_DataBlob_addString(blob, text); });
  trace_line(connection, kTraceString, nullptr);
  return result;
}

int32_t DKVWebSendBlob(SMI_CONNECTION* connection, SMIMSG* request, const void* blob, int32_t more) {
  const int32_t result = send_reply(connection, request, 1, more ? 1 : 0, DKV_WEB_BLOB, [&](DataBlob* out) {
    if (blob)
      shmi_DataBlob_addShBlob(out, blob);
    else
      shmi_DataBlob_addULong(out, 0);
  });
  trace_line(connection, kTraceBlob, more ? "TRUE" : "FALSE");
  return result;
}
