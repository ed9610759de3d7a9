// The session identifier text that starts the bodies of a session's
// requests: the identifier of its request queue in text form.
#include <string.h>

#include "core/api/obreqqueue.h"
#include "dkvmsg_local.h"

char* dkvsess_session_text(obThis* ctx) {
  KVIID id{};
  if (ob_get_session_guid(ctx, &id) < 0) return nullptr;
  uint8_t bytes[16];
  memcpy(bytes, id.bytes, sizeof bytes);
  return dkvsess_identifier_text(bytes);
}
