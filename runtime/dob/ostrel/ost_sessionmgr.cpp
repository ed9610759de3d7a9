// The server's session manager as the client calls it: createSession on the
// manager, lookup on a session, create on a factory. Each is one request
// stream with text arguments, invoked, and an object reference read from
// the reply; a user exception is not interpreted but logged, and fails the
// call as an unknown system exception would.
#include <exception>
#include <string>

#include "ostrel_local.h"

namespace {

// One operation: the arguments written in order, the stream invoked, the
// answer read. Exceptions thrown by the ORB client end here.
int32_t call(OstObjectRef* target, const char* operation, const char* const* args, int count, const char* log_name,
             OstObjectRef** out) {
  *out = nullptr;
  OST_CLIENT_TABLE* t = ostrel_table();
  if (!t || !target || !t->new_OstStream) return DKV_E_FAIL;
  OstStream* s = nullptr;
  try {
    OstStatus st{};
    s = t->new_OstStream(&st, target, 0, operation);
    bool ok = s && st.error == 0 && s->status == 0;
    for (int i = 0; ok && i < count; ++i) ok = s->ops->write_string(s, &args[i], nullptr) == 0;
    if (ok) {
      s->ops->invoke(s);
      if (s->status == OST_STATUS_USER_EXCEPTION) {
        // The body is at the exception's repository identifier, which
        // reads only with the status word cleared.
        char* id = nullptr;
        uint32_t length = 0;
        s->status = 0;
        if (s->ops->read_string(s, &id, &length) != 0) id = nullptr;
        if (t->OstORB_log)
          t->OstORB_log((std::string(log_name) + " -- unknown user exception '%.100s'").c_str(), id ? id : "");
        if (id && t->OstMemory__free) t->OstMemory__free(id, 1);
        ok = false;
      } else {
        ok = s->status == 0 && s->ops->read_objref(s, out) == 0 && *out != nullptr;
      }
    }
    s->ops->release(s);
    s = nullptr;
    if (ok) return 0;
  } catch (...) {
  }
  if (*out) ostsm_delete_ref(*out);
  *out = nullptr;
  return DKV_E_FAIL;
}

}  // namespace

OST_CLIENT_TABLE* ostrel_table() {
  OST_CLIENT_TABLE* t = nullptr;
  return ost_get_client_table(&t, OST_BIND_LINKED) == 0 ? t : nullptr;
}

void ostsm_delete_ref(OstObjectRef* ref) {
  OST_CLIENT_TABLE* t = ostrel_table();
  if (!ref || !t || !t->delete_OstObjectRef) return;
  try {
    OstStatus st{};
    t->delete_OstObjectRef(&st, ref);
  } catch (...) {
  }
}

int32_t ostsm_create_session(OstObjectRef* manager, const char* user, const char* password, OstObjectRef** out) {
  const char* args[] = {user ? user : "", password ? password : ""};
  return call(manager, "createSession", args, 2, "SessionManager::Manager::createSession", out);
}

int32_t ostsm_lookup(OstObjectRef* session, const char* component, OstObjectRef** out) {
  const char* args[] = {component ? component : ""};
  return call(session, "lookup", args, 1, "SessionManager::Session::lookup", out);
}

int32_t ostsm_create(OstObjectRef* factory, OstObjectRef** out) {
  return call(factory, "create", nullptr, 0, "SessionManager::Factory::create", out);
}

int32_t ostsm_narrow(OstObjectRef* ref, const char* repository_id, OstObjectRef** out) {
  *out = nullptr;
  OST_CLIENT_TABLE* t = ostrel_table();
  if (!ref || !t || !t->OstObjectRef_narrow) return DKV_E_FAIL;
  try {
    OstStatus st{};
    OstObjectRef* narrowed = t->OstObjectRef_narrow(&st, ref, repository_id);
    if (narrowed && st.error == 0) {
      *out = narrowed;
      return 0;
    }
    if (narrowed) ostsm_delete_ref(narrowed);
  } catch (...) {
  }
  return DKV_E_FAIL;
}

int32_t ostsm_lookup_factory(OST_ORB_SESSION* orb, const char* component, OstObjectRef** out) {
  *out = nullptr;
  OstObjectRef* found = nullptr;
  int32_t status = ostsm_lookup(orb->server_session ? *orb->server_session : nullptr, component, &found);
  if (status < 0) return status;
  status = ostsm_narrow(found, OST_FACTORY_ID, out);
  ostsm_delete_ref(found);
  return status;
}
