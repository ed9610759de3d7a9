// The exception object of the component runtime: a counted holder of one
// message text, handed to a generated component when a call fails.
#include <stdlib.h>

#include "dob/api/kvi.h"

namespace {

// primary comes first, so an interface pointer and its record share one address; from() relies on
// that. The record owns one reference to message from creation until e_destroy.
struct ExceptionObject {
  KVIException primary;
  uint32_t count;  // atomic
  KVIString* message;
};

ExceptionObject* from(KVIUnknown* i) { return reinterpret_cast<ExceptionObject*>(i); }

int32_t KVAPI e_query(KVIUnknown* i, const KVIID* iid, void** out) {
  if (!out || !iid) return KVRESULT_FAIL;
  if (!KVUtil_IsEqualKVIID(iid, &IID_KVIBase) && !KVUtil_IsEqualKVIID(iid, &IID_KVIException)) return KVRESULT_FAIL;
  *out = &from(i)->primary;
  __atomic_add_fetch(&from(i)->count, 1, __ATOMIC_SEQ_CST);
  return 0;
}
uint32_t KVAPI e_add_ref(KVIUnknown* i) { return __atomic_add_fetch(&from(i)->count, 1, __ATOMIC_SEQ_CST); }
// The last release runs Destroy, which frees the record, so i is dead once 0 comes back.
uint32_t KVAPI e_release(KVIUnknown* i) {
  uint32_t left = __atomic_sub_fetch(&from(i)->count, 1, __ATOMIC_SEQ_CST);
  if (left == 0) from(i)->primary.ops->Destroy(&from(i)->primary);
  return left;
}
// What the out pointer held before is let go of first.
int32_t KVAPI e_get_message(KVIException* i, KVIString** inout) {
  ExceptionObject* e = from((KVIUnknown*)i);
  if (!inout || !e->message) return KVRESULT_FAIL;
  // *inout must therefore be null or a string the caller owns a reference to; an uninitialised
  // pointer would be released here.
  if (*inout) kvi_release(*inout);
  *inout = e->message;
  kvi_addref(e->message);
  return 0;
}
int32_t KVAPI e_set_message(KVIException* i, KVIString* message) {
  ExceptionObject* e = from((KVIUnknown*)i);
  if (!message) return KVRESULT_FAIL;
  // The new reference is taken before the old one is dropped. Setting the string already held
  // would otherwise take a count of 1 to 0 and leave a dead pointer.
  kvi_addref(message);
  if (e->message) kvi_release(e->message);
  e->message = message;
  return 0;
}
int32_t KVAPI e_clone(KVIException* i, KVIException** out) { return CreateKVIException(from((KVIUnknown*)i)->message, out); }
void KVAPI e_destroy(KVIException* i) {
  ExceptionObject* e = from((KVIUnknown*)i);
  if (e->message) kvi_release(e->message);
  free(e);
}
const KVIExceptionOps kOps = {e_query, e_add_ref, e_release, e_get_message, e_set_message, e_clone, e_destroy};

}  // namespace

extern "C" {

int32_t KVAPI CreateKVIException(KVIString* message, KVIException** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  auto* e = static_cast<ExceptionObject*>(calloc(1, sizeof(ExceptionObject)));
  if (!e) return KVRESULT_FAIL;
  e->primary.ops = &kOps;
  // A string made from no text goes in first, so that a holder created without a message still has
  // one for e_get_message to hand out. e_set_message below releases it when a message is given.
  if (CreateKVIString(nullptr, &e->message) != 0) {
    free(e);
    return KVRESULT_FAIL;
  }
  e->count = 1;
  if (message) e_set_message(&e->primary, message);
  *out = &e->primary;
  return 0;
}

}  // extern "C"
