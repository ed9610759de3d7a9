// The interface clients' creators of definitions: an interface session
// over the runtime context is asked for the definition of the name, and
// the caller receives it with one reference.
#include "core/api/obthis.h"
#include "devsupport/api/obreflect.h"

namespace {

typedef int32_t(KVAPI* SessionFind)(KVISession* self, KVIString* name, void** out);

int32_t create(const char* name, obThis* runtime, void** out, SessionFind KVISessionOps::*find) {
  if (!name || !runtime || !out) return KVRESULT_FAIL;
  KVISessionRuntime* session_runtime = nullptr;
  if (CreateKVISessionRuntime(runtime, &session_runtime) != 0) return KVRESULT_FAIL;
  KVISession* session = nullptr;
  int32_t status = kvi_query(session_runtime, &IID_KVISession, (void**)&session);
  KVIString* text = nullptr;
  if (status == 0) status = CreateKVIString(name, &text);
  if (status == 0) {
    *out = nullptr;
    status = (session->ops->*find)(session, text, out);
    if (status != 0) *out = nullptr;
  }
  if (text) kvi_release(text);
  if (session) kvi_release(session);
  kvi_release(session_runtime);
  return status;
}

}  // namespace

extern "C" {

int32_t KVAPI CreateKVIClassDef(const char* name, obThis* runtime, void** out) {
  return create(name, runtime, out, &KVISessionOps::FindClassDefinition);
}
int32_t KVAPI CreateKVITypeDef(const char* name, obThis* runtime, void** out) {
  return create(name, runtime, out, &KVISessionOps::FindTypeDefinition);
}
int32_t KVAPI CreateKVIScriptDef(const char* name, obThis* runtime, void** out) {
  return create(name, runtime, out, &KVISessionOps::FindScriptDefinition);
}

}  // extern "C"
