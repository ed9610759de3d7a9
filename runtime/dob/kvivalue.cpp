// The value object over a copy of a runtime value item: made from a live
// item (a reference packet copied from its target), its data duplicated in
// the session's runtime and freed with the object.
#include <stdlib.h>

#include "core/api/obthis.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rtexec.h"
#include "dob/api/kvi.h"
#include "kvobinst.h"

namespace {

struct ValueObject {
  KVIValue primary;
  KVIValueRuntime runtime_face;
  OT_DATA_NODE* item;
  obThis* runtime;
  void* session;
  KVISessionRuntime* session_runtime;
  uint32_t count;
};

ValueObject* from(KVIValue* i) { return reinterpret_cast<ValueObject*>(i); }
ValueObject* from(KVIValueRuntime* i) {
  return reinterpret_cast<ValueObject*>((char*)i - offsetof(ValueObject, runtime_face));
}

void destroy(ValueObject* v) {
  if (v->item) {
    rtDataFree(v->runtime, v->item);
    free(v->item);
  }
  if (v->session) kvi_release(v->session);
  if (v->session_runtime) kvi_release(v->session_runtime);
  free(v);
}

int32_t query(ValueObject* v, const KVIID* iid, void** out) {
  if (!out || !iid) return KVRESULT_FAIL;
  if (KVUtil_IsEqualKVIID(iid, &IID_KVIBase) || KVUtil_IsEqualKVIID(iid, &IID_KVIValue))
    *out = &v->primary;
  else if (KVUtil_IsEqualKVIID(iid, &IID_KVIValueRuntimeValue))
    *out = &v->runtime_face;
  else
    return KVRESULT_FAIL;
  ++v->count;
  return 0;
}

uint32_t release(ValueObject* v) {
  uint32_t left = --v->count;
  if (left == 0) destroy(v);
  return left;
}

// The family's kind of a value item.
int32_t kind_of(const OT_DATA_NODE& item) {
  if (item.flags & OT_FLAG_ARRAY) return 20;
  if ((item.type & 0xC000) && OT_STYLE(item.flags) == OT_STYLE_HEAP && (item.flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK)
    return 19;
  static const int8_t kByType[] = {0, 4, 8, 11, 12, 10, 17, 13, 1, 5, 9, 18, 14, 15, 16, 0, 0, 0, 3, 2};
  return item.type < sizeof kByType ? kByType[item.type] : 0;
}

int32_t KVAPI v_query(KVIUnknown* i, const KVIID* iid, void** out) { return query(from((KVIValue*)i), iid, out); }
uint32_t KVAPI v_add_ref(KVIUnknown* i) { return ++from((KVIValue*)i)->count; }
uint32_t KVAPI v_release(KVIUnknown* i) { return release(from((KVIValue*)i)); }
int32_t KVAPI v_is_null(KVIValue* i, uint32_t* out) {
  if (!out || !from(i)->item) return KVRESULT_FAIL;
  *out = from(i)->item->flags & OT_FLAG_NULL ? 1 : 0;
  return 0;
}
int32_t KVAPI v_get_kind(KVIValue* i, int32_t* out) {
  if (!out || !from(i)->item) return KVRESULT_FAIL;
  *out = kind_of(*from(i)->item);
  return 0;
}
int32_t KVAPI v_get_session(KVIValue* i, void** out) {
  if (!out || !from(i)->session) return KVRESULT_FAIL;
  *out = from(i)->session;
  kvi_addref(*out);
  return 0;
}
void KVAPI v_destroy(KVIValue* i) { destroy(from(i)); }
// UNFINISHED: the typed getters and setters, the assignment and the clone of
// a value wait on the value objects of the interface family (their own
// issue); until then those slots refuse.
int32_t KVAPI v_refused() { return KVRESULT_FAIL; }

struct ValueOps {
  void* slots[KVI_VALUE_SLOTS];
  ValueOps() {
    for (void*& s : slots) s = (void*)v_refused;
    slots[0] = (void*)v_query;
    slots[1] = (void*)v_add_ref;
    slots[2] = (void*)v_release;
    slots[KVI_VALUE_ISNULL] = (void*)v_is_null;
    slots[KVI_VALUE_GETKIND] = (void*)v_get_kind;
    slots[KVI_VALUE_GETSESSION] = (void*)v_get_session;
    slots[KVI_VALUE_DESTROY] = (void*)v_destroy;
  }
};
const ValueOps kValueOps;

int32_t KVAPI r_query(KVIUnknown* i, const KVIID* iid, void** out) { return query(from((KVIValueRuntime*)i), iid, out); }
uint32_t KVAPI r_add_ref(KVIUnknown* i) { return ++from((KVIValueRuntime*)i)->count; }
uint32_t KVAPI r_release(KVIUnknown* i) { return release(from((KVIValueRuntime*)i)); }
int32_t KVAPI r_get_runtime_value(KVIValueRuntime* i, OT_DATA_NODE** out) {
  if (!out) return KVRESULT_FAIL;
  *out = from(i)->item;
  return 0;
}
const KVIValueRuntimeOps kRuntimeOps = {r_query, r_add_ref, r_release, r_get_runtime_value};

}  // namespace

extern "C" {

int32_t KVAPI CreateKVIValueRuntime(const OT_DATA_NODE* item, void* session, KVIValueRuntime** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  if (!item || !session) return KVRESULT_FAIL;
  KVISessionRuntime* session_runtime = nullptr;
  if (kvi_query(session, &IID_KVISessionRuntime, (void**)&session_runtime) != 0) return KVRESULT_FAIL;
  obThis* ctx = nullptr;
  if (session_runtime->ops->GetRuntime(session_runtime, &ctx) != 0 || !ctx) {
    kvi_release(session_runtime);
    return KVRESULT_FAIL;
  }
  const OT_DATA_NODE* source = item;
  if ((item->flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK)
    source = ot_refpak_target(ctx, (const OT_REFPAK*)(uintptr_t)item->value);
  ValueObject* v = source ? (ValueObject*)calloc(1, sizeof(ValueObject)) : nullptr;
  OT_DATA_NODE* copy = v ? (OT_DATA_NODE*)calloc(1, sizeof(OT_DATA_NODE)) : nullptr;
  if (!copy) {
    free(v);
    kvi_release(session_runtime);
    return KVRESULT_FAIL;
  }
  rtDataCopy(ctx, copy, source, 1);
  v->primary.ops = kValueOps.slots;
  v->runtime_face.ops = &kRuntimeOps;
  v->item = copy;
  v->runtime = ctx;
  v->session = session;
  kvi_addref(session);
  v->session_runtime = session_runtime;
  *out = &v->runtime_face;
  v->count = 1;
  return 0;
}

}  // extern "C"
