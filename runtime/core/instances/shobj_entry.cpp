// Entries of the shared-object registry: counted records of one shared
// object. The last release hands the object's instance handle back to its
// session (where the handle's release must run) and lets the session go.
#include <stdlib.h>
#include <string.h>

#include "core/api/oblocalsession.h"
#include "core/api/obreqqueue.h"
#include "shobj_internal.h"

namespace {

// Releases an instance handle on its session's thread. A request that is
// thrown away unserved (the session is ending) releases it as well, so the
// handle and its session object are not left behind.
class ReleaseSharedObjectRequest : public OB_REQUEST {
 public:
  explicit ReleaseSharedObjectRequest(OB_INSTANCE_HANDLE* handle) : handle_(handle) {}
  int32_t KVAPI Execute(obThis*) override {
    release_handle();
    return 0;
  }
  int32_t KVAPI Abort(obThis*) override { return OB_E_FAIL; }
  int32_t KVAPI Cancel(obThis*) override {
    release_handle();
    return 0;
  }
  int KVAPI IsSynchronous() override { return 0; }
  int KVAPI IsLocal() override { return 0; }
  int KVAPI IsReply() override { return 0; }
  void KVAPI MarkObjects(obThis*) override {}

 private:
  void release_handle() {
    if (handle_) handle_->Release();
    handle_ = nullptr;
  }
  OB_INSTANCE_HANDLE* handle_;
};

char* copy_text(const char* text) {
  const size_t n = strlen(text) + 1;
  auto* copy = static_cast<char*>(malloc(n));
  if (copy) memcpy(copy, text, n);
  return copy;
}

void destroy_entry(OB_SHARED_OBJECT_ENTRY* entry) {
  if (entry->handle && entry->session) {
    auto* request = new ReleaseSharedObjectRequest(entry->handle);
    request->AddRef();
    if (entry->session->AddRequest(request) < 0) request->Cancel(nullptr);
    request->Release();
  }
  free(entry->class_name);
  free(entry->instance_name);
  // Its last reference closes the session: the thread ends its loop and
  // destroys the runtime there.
  if (entry->session) entry->session->Release();
  free(entry);
}

}  // namespace

OB_SHARED_OBJECT_ENTRY* ob_shobj_new_entry(const char* class_name, const char* instance_name) {
  auto* entry = static_cast<OB_SHARED_OBJECT_ENTRY*>(calloc(1, sizeof(OB_SHARED_OBJECT_ENTRY)));
  if (!entry) return nullptr;
  entry->refs = 1;
  entry->class_name = copy_text(class_name);
  entry->instance_name = copy_text(instance_name);
  if (!entry->class_name || !entry->instance_name) {
    destroy_entry(entry);
    return nullptr;
  }
  return entry;
}

void ob_shobj_add_ref(OB_SHARED_OBJECT_ENTRY* entry) { InterlockedIncrement(&entry->refs); }

OBEXPORT void OBAPI ob_release_shared_object(OB_SHARED_OBJECT_ENTRY* entry) {
  if (entry && InterlockedDecrement(&entry->refs) == 0) destroy_entry(entry);
}

// The handle's instance word is cleared on the object's own thread when the
// object is destroyed there.
OBEXPORT int OBAPI ob_is_shared_object_alive(OB_SHARED_OBJECT_ENTRY* entry) {
  return entry->session && entry->handle && entry->handle->GetInstance() ? 1 : 0;
}

OBEXPORT void* KVAPI obSharedObjectKeyFunc(void* entry) {
  return static_cast<OB_SHARED_OBJECT_ENTRY*>(entry)->instance_name;
}
