// Making a shared object: a session of its own from the process manager,
// its thread started, and the object created there by a request that the
// calling session waits for while it keeps serving its own queue.
#include <stdlib.h>
#include <string.h>

#include "core/api/obprocmgr.h"
#include "core/api/obreqqueue.h"
#include "core/api/obsession.h"
#include "shobj_internal.h"

namespace {

// Creates an instance of the class in the serving session, exports it
// under an instance handle and answers the caller with a reply. The result
// is the handle's number, 0 when the object could not be made.
class CreateSharedObjectRequest : public OB_REQUEST {
 public:
  CreateSharedObjectRequest(const char* class_name, OB_LOCAL_SESSION* target, OB_LOCAL_SESSION* caller)
      : class_name_(strdup(class_name)), target_(target), caller_(caller) {
    target_->AddRef();
    caller_->AddRef();
  }
  ~CreateSharedObjectRequest() override {
    free(class_name_);
    target_->Release();
    caller_->Release();
  }
  int32_t KVAPI Execute(obThis*) override {
    OB_OBJECT* inst = nullptr;
    OB_INSTANCE_HANDLE* handle = nullptr;
    // The handle keeps the reference GetInstanceHandle gave.
    if (class_name_ && target_->CreateObject(class_name_, &inst) >= 0 && inst &&
        target_->GetInstanceHandle(inst, &handle, OB_HANDLE_KIND_PLAIN) >= 0 && handle)
      result_ = handle->GetNumber();
    auto* reply = new OB_REPLY();
    reply->AddRef();
    reply->SetSequenceNumber(GetSequenceNumber());
    caller_->AddRequest(reply);
    reply->Release();
    return 0;
  }
  int32_t KVAPI Abort(obThis*) override { return OB_E_FAIL; }
  int32_t KVAPI Cancel(obThis*) override { return 0; }
  int KVAPI IsSynchronous() override { return 1; }
  int KVAPI IsLocal() override { return 0; }
  int KVAPI IsReply() override { return 0; }
  void KVAPI MarkObjects(obThis*) override {}

  uint32_t result() const { return result_; }

 private:
  char* class_name_;
  uint32_t result_ = 0;
  OB_LOCAL_SESSION* target_;
  OB_LOCAL_SESSION* caller_;
};

// One attempt: hand the request over and wait for its reply. The wait ends
// without a reply once the object's session closes its queue, so a session
// that dies meanwhile does not hold the caller.
int32_t send_and_wait(obThis* caller, OB_LOCAL_SESSION* target, OB_REQUEST* request) {
  KVIID chain{};
  auto* peer = static_cast<OB_REQUEST_QUEUE*>(target->GetContext()->request_queue);
  int32_t status = ob_expect_reply_in_chain(caller, request->GetSequenceNumber(), peer, &chain);
  if (status < 0) return status;
  request->SetCallChainId(&chain);
  status = target->AddRequest(request);
  if (status < 0) {
    caller->request_queue->DropReplyWait();
    return status;
  }
  OB_REQUEST* reply = nullptr;
  status = ob_wait_for_reply(caller, &reply);
  if (status >= 0) target->CompleteCall();
  if (reply) reply->Release();
  return status;
}

int32_t create_in_session(OB_SHARED_OBJECT_ENTRY* entry, obThis* caller) {
  auto* request = new CreateSharedObjectRequest(entry->class_name, entry->session, ob_get_local_session(caller));
  request->AddRef();
  int32_t status = OB_E_SEND_AGAIN;
  for (int tries = 0; tries < OB_SEND_AGAIN_LIMIT && status == OB_E_SEND_AGAIN; ++tries)
    status = send_and_wait(caller, entry->session, request);
  const uint32_t number = request->result();
  request->Release();
  if (status < 0) return status;
  if (!number) return OB_E_SHOBJ_NO_HANDLE;
  entry->number = number;
  // The entry keeps the reference the creation left on the handle; the
  // find's own one goes back.
  status = entry->session->FindInstanceHandle(number, &entry->handle);
  if (status >= 0 && entry->handle) entry->handle->Release();
  return status;
}

}  // namespace

int32_t ob_shobj_create_object(OB_SHARED_OBJECT_ENTRY* entry, obThis* caller) {
  OB_PROCESS_MGR* mgr = nullptr;
  if (ob_get_process_mgr(&mgr) < 0 || !mgr || mgr->CreateSession(&entry->session) < 0 || !entry->session)
    return OB_E_SHOBJ_NOT_CREATED;
  entry->session->Activate();
  return create_in_session(entry, caller) < 0 ? OB_E_SHOBJ_NOT_CREATED : 0;
}
