// The request writers of the session-management calls a client connection
// sends: each body starts with the requester's session text.
#include <stdlib.h>
#include <string.h>

#include <windows.h>

#include "dob/api/dkvsess.h"
#include "dkvmsg_local.h"

namespace {

constexpr char kUnknown[] = "<unknown>";

// The session text of the context's session; an empty text when the
// session has no identifier that can be written as one.
void add_session_text(DataBlob* blob, obThis* ctx) {
  DkvHeapText text;
  text.text = ctx ? dkvsess_session_text(ctx) : nullptr;
  shmi_DataBlob_addString(blob, text.str());
}

// Starts the request; on success the message's stream is at the body.
int32_t start(SMIMSG* message, uint8_t code) { return dkvsess_write_request_header(message, code, 0); }

}  // namespace

void dkv_get_client_identity(char** computer, char** user) {
  char name[256];
  DWORD size = sizeof name;
  *computer = GetComputerNameA(name, &size) ? strdup(name) : nullptr;
  size = sizeof name;
  *user = GetUserNameA(name, &size) ? strdup(name) : nullptr;
}

int32_t dkvsess_write_create_session(SMIMSG* message, obThis* ctx, const char* userId, const char* password,
                                     const char* connectString, uint32_t clientSessionId) {
  const int32_t result = start(message, DKV_REQ_CREATE_SESSION);
  if (result < 0) return result;
  DkvHeapText session, computer, user;
  session.text = ctx ? dkvsess_session_text(ctx) : nullptr;
  dkv_get_client_identity(&computer.text, &user.text);
  DKV_CONNECT_BODY body{};
  body.session = const_cast<char*>(session.str());
  body.computer = const_cast<char*>(computer.text ? computer.text : kUnknown);
  body.user = const_cast<char*>(user.text ? user.text : kUnknown);
  body.userId = const_cast<char*>(userId);
  body.password = const_cast<char*>(password);
  body.connectString = const_cast<char*>(connectString);
  body.sessionId = clientSessionId;
  // Before the password is written: the buffers the stream gives up as the
  // connect string grows it are wiped.
  message->MarkSecret();
  dkvsess_write_connect_body(message->Blob(), &body);
  return result;
}

int32_t dkvsess_write_disconnect(SMIMSG* message, obThis* ctx) {
  const int32_t result = start(message, DKV_REQ_DISCONNECT);
  if (result >= 0) add_session_text(message->Blob(), ctx);
  return result;
}

int32_t dkvsess_write_create_instance(SMIMSG* message, obThis* ctx, const char* className) {
  const int32_t result = start(message, DKV_REQ_CREATE_INSTANCE);
  if (result < 0) return result;
  add_session_text(message->Blob(), ctx);
  shmi_DataBlob_addString(message->Blob(), className);
  return result;
}

int32_t dkvsess_write_get_connection_info(SMIMSG* message, int32_t all) {
  const int32_t result = start(message, DKV_REQ_GET_CONNECTION_INFO);
  if (result >= 0) shmi_DataBlob_addByte(message->Blob(), all ? 1 : 0);
  return result;
}

int32_t dkvsess_write_get_session_info(SMIMSG* message, int32_t all) {
  const int32_t result = start(message, DKV_REQ_GET_SESSION_INFO);
  if (result >= 0) shmi_DataBlob_addByte(message->Blob(), all ? 1 : 0);
  return result;
}

int32_t dkvsess_write_stop_connect(SMIMSG* message, obThis* ctx, const char* connectionId, int32_t flag) {
  const int32_t result = start(message, DKV_REQ_STOP_CONNECT);
  if (result < 0) return result;
  add_session_text(message->Blob(), ctx);
  shmi_DataBlob_addString(message->Blob(), connectionId);
  shmi_DataBlob_addByte(message->Blob(), flag ? 1 : 0);
  return result;
}

int32_t dkvsess_write_stop_server(SMIMSG* message, obThis* ctx, int32_t force) {
  const int32_t result = start(message, DKV_REQ_STOP_SERVER);
  if (result < 0) return result;
  add_session_text(message->Blob(), ctx);
  shmi_DataBlob_addByte(message->Blob(), force ? 1 : 0);
  return result;
}
