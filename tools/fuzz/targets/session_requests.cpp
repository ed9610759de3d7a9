// Requests of the session protocol as a server's session service receives
// them: the input is the whole wire image, handed to a service of its own
// on a connection without a link, once without a session and once with one
// after a logon, where the requests it queues run on the fuzzing thread as
// the session's own (instance creation, object calls with every value
// their bodies carry, disconnection); then the client's reply readers read
// the same image.
#include "../fuzz_obsession.h"
#include "../fuzz_target.h"
#include "core/api/oblocalsession.h"
#include "core/api/obreqqueue.h"
#include "dob/api/dkvsess.h"

namespace {

SMIMSG* received(const uint8_t* data, size_t size) {
  SMIMSG* message = smi_new_message(static_cast<uint32_t>(size));
  if (!message) return nullptr;
  message->DoingBlockWrite();
  if (size) memcpy(message->GetBlockPointer(static_cast<uint32_t>(size)), data, size);
  message->Advance(static_cast<uint32_t>(size));
  return message;
}

// A logon whose texts are all "1", as the requests' own session id.
SMIMSG* logon() {
  SMIMSG* message = smi_new_message(0);
  if (!message) return nullptr;
  dkvsess_write_request_header(message, DKV_REQ_CREATE_SESSION, 1);
  DKV_CONNECT_BODY body{};
  char one[] = "1";
  body.session = body.computer = body.user = body.userId = body.password = body.connectString = one;
  body.sessionId = 1;
  dkvsess_write_connect_body(message->Blob(), &body);
  return message;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  SMI_SERVICE_MANAGER* manager = nullptr;
  smi_get_service_manager(&manager);
  dkvsess_register_factory(manager);
  SMI_SERVICE* factory = nullptr;
  manager->GetService(0, &factory);
  FuzzObSession session;
  SMI_CONNECTION* connection = nullptr;
  if (!factory || !session.ctx || manager->CreateLocalConnection(&connection) != 0) return 0;
  ob_create_request_queue(session.ctx);
  for (int withSession = 0; withSession < 2; withSession++) {
    SMI_SERVICE_INSTANCE* instance = nullptr;
    if (factory->CreateInstance(connection, &instance) != 0 || !instance) continue;
    if (withSession) {
      dkvsess_use_session(dkvsess_as_service(instance), ob_get_local_session(session.ctx));
      if (SMIMSG* message = logon()) {
        instance->HandleRequest(message);
        message->Release();
      }
    }
    if (SMIMSG* message = received(data, size)) {
      instance->HandleRequest(message);
      message->Release();
    }
    instance->ConnectionLost(0);
    instance->Release();
  }
  if (SMIMSG* reply = received(data, size)) {
    uint32_t id = 0;
    uint8_t privilege = 0;
    dkvsess_read_session_reply(reply, &id, &privilege, connection);
    dkvsess_read_instance_reply(reply, &id, connection);
    dkvsess_read_done_reply(reply, connection);
    DKV_CONNECTION_INFO_LIST list;
    dkvsess_read_connection_info_reply(reply, &list, connection);
    dkvsess_free_connection_info_list(&list);
    reply->Release();
  }
  ob_release_request_queue(session.ctx);
  connection->Release();
  return 0;
}
