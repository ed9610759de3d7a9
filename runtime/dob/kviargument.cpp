// The call argument: a value object and its passing mode (by reference,
// by value over a copy of its own, read-only), counted with plain
// arithmetic.
#include <stdlib.h>

#include "dob/api/kvi.h"

namespace {

struct ArgumentObject {
  KVIArgument face;
  KVIValue* value;  // one reference held
  int32_t mode;
  uint32_t count;
};

ArgumentObject* of(KVIArgument* i) { return reinterpret_cast<ArgumentObject*>(i); }

int32_t KVAPI query(KVIUnknown* self, const KVIID* iid, void** out) {
  if (!out || !iid || (!KVUtil_IsEqualKVIID(iid, &IID_KVIBase) && !KVUtil_IsEqualKVIID(iid, &IID_KVIArgument)))
    return KVRESULT_FAIL;
  *out = self;
  kvi_addref(self);
  return 0;
}
uint32_t KVAPI add_ref(KVIUnknown* self) { return ++of((KVIArgument*)self)->count; }
uint32_t KVAPI release(KVIUnknown* self) {
  KVIArgument* a = (KVIArgument*)self;
  uint32_t left = --of(a)->count;
  if (left == 0) a->ops->Destroy(a);
  return left;
}

int32_t KVAPI get_value(KVIArgument* self, KVIValue** out) {
  KVIValue* value = of(self)->value;
  if (!out || !value) return KVRESULT_FAIL;
  *out = value;
  kvi_addref(value);
  return 0;
}
// By reference the given object takes the place of the held one; by value
// it is copied into the argument's own; a read-only argument keeps its own.
int32_t KVAPI set_value(KVIArgument* self, KVIValue* value) {
  ArgumentObject* a = of(self);
  if (!value || !a->value || a->mode == KVI_READONLY) return KVRESULT_FAIL;
  if (a->mode == KVI_BY_VALUE) return a->value->ops->Assign(a->value, value);
  kvi_addref(value);
  kvi_release(a->value);
  a->value = value;
  return 0;
}
int32_t KVAPI get_mode(KVIArgument* self, int32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = of(self)->mode;
  return 0;
}
int32_t KVAPI get_session(KVIArgument* self, void** out) {
  if (!out) return KVRESULT_FAIL;
  KVIValue* value = of(self)->value;
  return value ? value->ops->GetSession(value, out) : 0;
}
int32_t KVAPI clone(KVIArgument* self, KVIArgument** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  KVIValue* value = of(self)->value;
  KVIValue* copy = nullptr;
  if (!value || value->ops->Clone(value, &copy) < 0) return KVRESULT_FAIL;
  int32_t status = CreateKVIArgument(copy, of(self)->mode, out);
  kvi_release(copy);
  return status;
}
void KVAPI destroy(KVIArgument* self) {
  if (of(self)->value) kvi_release(of(self)->value);
  free(of(self));
}

const KVIArgumentOps kOps = {query, add_ref, release, get_value, set_value, get_mode, get_session, clone, destroy};

}  // namespace

extern "C" {

int32_t KVAPI CreateKVIArgument(KVIValue* value, int32_t mode, KVIArgument** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  if (!value || mode < KVI_BY_REFERENCE || mode > KVI_READONLY) return KVRESULT_FAIL;
  KVIValue* held = value;
  if (mode == KVI_BY_VALUE) {
    if (value->ops->Clone(value, &held) < 0 || !held) return KVRESULT_FAIL;
  } else {
    kvi_addref(value);
  }
  ArgumentObject* a = (ArgumentObject*)calloc(1, sizeof(ArgumentObject));
  if (!a) {
    kvi_release(held);
    return KVRESULT_FAIL;
  }
  *a = ArgumentObject{{&kOps}, held, mode, 1};
  *out = &a->face;
  return 0;
}

}  // extern "C"
