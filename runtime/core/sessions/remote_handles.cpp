// Objects of other sessions that arrive in a session (results, fields and
// arguments of calls between sessions) become proxies there, reached
// through the session's link to the owner.
#include "obremote.h"

OBEXPORT int32_t OBAPI ob_create_remote_object_for_handle(obThis* ctx, OB_INSTANCE_HANDLE* handle, OB_OBJECT** out) {
  *out = nullptr;
  OB_OBJECT* original = handle->GetInstance();
  const char* name = nullptr;
  if (!original || original->get_class_name(&name) < 0 || !name) return OB_E_FAIL;
  OB_LOCAL_SESSION* self = ob_get_local_session(ctx);
  OB_SESSION_LINK* link = nullptr;
  if (self->GetLink(handle->owner, &link) < 0 || !link) return OB_E_FAIL;
  int32_t status = ob_create_remote_object(self, link, handle->GetNumber(), name, nullptr, 0, out);
  link->Release();
  return status;
}
