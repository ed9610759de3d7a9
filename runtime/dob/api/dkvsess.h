// The session-management calls of the distributed objects: the request
// writers a client connection fills its messages with, the readers of the
// replies it gets back, the reply writers of the server side, and the
// connection-information records a session service hands out.
#ifndef KV_DOB_DKVSESS_H
#define KV_DOB_DKVSESS_H

#include <stdint.h>

#include "dob/api/dkvmsg.h"

// GET_SESSION_INFO has no reply a client could read.
#define DKV_E_NO_SESSION_INFO ((int32_t)0x80004005)

// The computer name and the logged-on user's name as general-heap copies
// (free()); a name that cannot be read is null.
void dkv_get_client_identity(char** computer, char** user);

// Request writers. Each starts the message as a request of the session
// service with a fresh sequence number and appends the body; the result is
// that of the header.
int32_t dkvsess_write_create_session(SMIMSG* message, struct obThis* ctx, const char* userId, const char* password,
                                     const char* connectString, uint32_t clientSessionId);
int32_t dkvsess_write_disconnect(SMIMSG* message, struct obThis* ctx);
int32_t dkvsess_write_create_instance(SMIMSG* message, struct obThis* ctx, const char* className);
int32_t dkvsess_write_get_connection_info(SMIMSG* message, int32_t all);
int32_t dkvsess_write_get_session_info(SMIMSG* message, int32_t all);
// The connection id is the client id text of a connection-information
// record ("Connection:" and the number), which the server reads as a text.
int32_t dkvsess_write_stop_connect(SMIMSG* message, struct obThis* ctx, const char* connectionId, int32_t flag);
int32_t dkvsess_write_stop_server(SMIMSG* message, struct obThis* ctx, int32_t force);

// A list of connection-information records: nodes on the general heap,
// appended at the tail.
struct DKV_CONNECTION_INFO_NODE {
  DKV_CONNECTION_INFO_NODE* next;
  DKV_CONNECTION_INFO_NODE* previous;
  DKV_CONNECTION_INFO* record;
};
struct DKV_CONNECTION_INFO_LIST {
  DKV_CONNECTION_INFO_NODE* head = nullptr;
  DKV_CONNECTION_INFO_NODE* tail = nullptr;
  uint32_t count = 0;
};
// A new record: busy, texts and counts zero or none.
DKV_CONNECTION_INFO* dkvsess_new_connection_info();
// Frees the record's five texts, then the record.
void dkvsess_free_connection_info_record(DKV_CONNECTION_INFO* record);
// Appends the record (the list owns it from then on); SMI_E_NOMEMORY
// leaves it the caller's.
int32_t dkvsess_append_connection_info(DKV_CONNECTION_INFO_LIST* list, DKV_CONNECTION_INFO* record);
// Frees the nodes and the records they still hold; the list is empty.
void dkvsess_free_connection_info_list(DKV_CONNECTION_INFO_LIST* list);

// Reply readers (client side). Each checks that the message is a reply and
// reads its session header; a REPLY_ERROR becomes the connection's current
// error and gives DKV_E_REMOTE_ERROR; another unexpected code gives
// DKV_E_INTERNAL. Out values are set only on success.
int32_t dkvsess_read_session_reply(SMIMSG* reply, uint32_t* sessionId, uint8_t* privilege, SMI_CONNECTION* connection);
int32_t dkvsess_read_instance_reply(SMIMSG* reply, uint32_t* instanceId, SMI_CONNECTION* connection);
int32_t dkvsess_read_done_reply(SMIMSG* reply, SMI_CONNECTION* connection);
// Appends one record per record of the reply; the first failure stops and
// leaves the records read before it in the list.
int32_t dkvsess_read_connection_info_reply(SMIMSG* reply, DKV_CONNECTION_INFO_LIST* list, SMI_CONNECTION* connection);
// The server never answers GET_SESSION_INFO with session information:
// always DKV_E_NO_SESSION_INFO.
int32_t dkvsess_read_session_info_reply(SMIMSG* reply, SMI_CONNECTION* connection);
// Reads the error record of a REPLY_ERROR body and makes it the
// connection's current error, also when a field could not be read.
int32_t dkvsess_read_error_reply(DataIter* reader, SMI_CONNECTION* connection);

// Reply writers (server side): each answers the request message on the
// connection it came from, without waiting, and returns the send's result.
int32_t dkvsess_send_session_reply(SMI_CONNECTION* connection, SMIMSG* request, uint32_t sessionId, uint8_t privilege);
int32_t dkvsess_send_instance_reply(SMI_CONNECTION* connection, SMIMSG* request, uint32_t instanceId);
int32_t dkvsess_send_done_reply(SMI_CONNECTION* connection, SMIMSG* request);
// Writes the records and frees them; the nodes stay the caller's.
int32_t dkvsess_send_connection_info_reply(SMI_CONNECTION* connection, SMIMSG* request, DKV_CONNECTION_INFO_LIST* list);
// REPLY_ERROR with the connection's current error record, which stays.
int32_t dkvsess_send_error_reply(SMI_CONNECTION* connection, SMIMSG* request);
// REPLY_ERROR only when the connection's current error code is negative.
int32_t dkvsess_error_reply_step(SMI_CONNECTION* connection, SMIMSG* request);
// The request WAS_FORCED_DISCONNECT to the peer.
int32_t dkvsess_send_forced_disconnect(SMI_CONNECTION* connection);

// The reply queue a session's connection waits through: while the
// session's thread waits for a reply it keeps serving its own request
// queue, so the peer's calls back into the session run meanwhile. The
// queue holds the session; the caller gets the one reference.
#define DKV_E_WAIT_ENDED ((int32_t)0x80042136)  // the wait ended without its reply
class OB_LOCAL_SESSION;
SMI_REPLY_QUEUE* dkvsess_new_reply_queue(OB_LOCAL_SESSION* session);
// From here to the end the session thread's waits for nested work read the
// connection's link themselves (the reply of a call, the peer's calls back)
// where its transport allows; null (nothing to end) when it does not or
// the caller is not the session's thread. Begun and ended on that thread,
// the inner before the outer.
struct DKV_READING_WAIT;
DKV_READING_WAIT* dkvsess_begin_reading_wait(OB_LOCAL_SESSION* session, SMI_CONNECTION* connection);
void dkvsess_end_reading_wait(DKV_READING_WAIT* wait);
// From here on the session's thread, when its dispatch loop is idle, reads
// the connection's next request itself where the link's transport allows
// (until the session's queue is closed or nobody reads the link any more).
// Any thread.
void dkvsess_begin_idle_reading(OB_LOCAL_SESSION* session, SMI_CONNECTION* connection);
// The requests the session service posts to its session's queue (the
// peer's requests of codes 2 to 9, the connect event, the abort of a lost
// client) are the service's own (dkvsess_service_local.h).

// The session service: service 0 of every connection that carries
// distributed-object traffic. Registers its factory with the manager when
// no service 0 is registered yet.
void dkvsess_register_factory(SMI_SERVICE_MANAGER* manager);
// The statistics of one connection's session service.
class DKV_SESSION_SERVICE;
class DKV_REMOTE_SERVER;
// The service of the connection (null when its service 0 is another one),
// with a reference.
DKV_SESSION_SERVICE* dkvsess_service_of(SMI_CONNECTION* connection);
void dkvsess_release_service(DKV_SESSION_SERVICE* service);
// The instance as a session service, or null when it is another service's.
DKV_SESSION_SERVICE* dkvsess_as_service(SMI_SERVICE_INSTANCE* instance);
// Attaches the session (once): the connection's replies then travel
// through the session's reply queue.
int32_t dkvsess_use_session(DKV_SESSION_SERVICE* service, OB_LOCAL_SESSION* session);
// On the client side, the remote server of the logon this side made (null
// when the connection ends): the server this side logged on to may then
// call into the objects this side passed it, which stand for that remote
// server's peer.
void dkvsess_use_remote_server(DKV_SESSION_SERVICE* service, DKV_REMOTE_SERVER* server);
// A new record of the service's connection, or null without session.
DKV_CONNECTION_INFO* dkvsess_make_connection_info(DKV_SESSION_SERVICE* service);
uint32_t dkvsess_call_count(DKV_SESSION_SERVICE* service);
uint8_t dkvsess_connect_privilege(DKV_SESSION_SERVICE* service);

#endif
