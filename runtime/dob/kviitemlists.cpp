// The lists of interface objects (texts and other objects, array bounds):
// a ring list holding one reference per item, walked with its one cursor;
// counted atomically, since a bounds list may be released from any thread.
#include <stdlib.h>

#include "dob/api/kvi.h"

namespace {

struct ListObject {
  KVIStringList face;  // the bounds list's table has the same layout
  KVIList list;
  uint32_t count;
  const KVIID* iid;
};
static_assert(sizeof(KVIStringListOps) == sizeof(KVIArrayBoundsListOps), "one list, two identifiers");

ListObject* of(KVIStringList* i) { return reinterpret_cast<ListObject*>(i); }

int32_t KVAPI query(KVIUnknown* self, const KVIID* iid, void** out) {
  if (!out || !iid ||
      (!KVUtil_IsEqualKVIID(iid, &IID_KVIBase) && !KVUtil_IsEqualKVIID(iid, of((KVIStringList*)self)->iid)))
    return KVRESULT_FAIL;
  *out = self;
  kvi_addref(self);
  return 0;
}
uint32_t KVAPI add_ref(KVIUnknown* self) {
  return __atomic_add_fetch(&of((KVIStringList*)self)->count, 1, __ATOMIC_SEQ_CST);
}
uint32_t KVAPI release(KVIUnknown* self) {
  KVIStringList* l = (KVIStringList*)self;
  uint32_t left = __atomic_sub_fetch(&of(l)->count, 1, __ATOMIC_SEQ_CST);
  if (left == 0) l->ops->Destroy(l);
  return left;
}

int32_t KVAPI add(KVIStringList* self, void* item) {
  if (!item || KVIList_Append(&of(self)->list, item) < 0) return KVRESULT_FAIL;
  kvi_addref(item);
  return 0;
}
int32_t KVAPI remove(KVIStringList* self, void* item) {
  if (!item || !KVIList_Remove(&of(self)->list, item)) return KVRESULT_FAIL;
  kvi_release(item);
  return 0;
}
int32_t KVAPI get_count(KVIStringList* self, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = KVIList_Count(&of(self)->list);
  return 0;
}
// The item at the cursor with a new reference, or null and a failure.
int32_t hand_out(void* item, void** out) {
  if (!out) return KVRESULT_FAIL;
  *out = item;
  if (!item) return KVRESULT_FAIL;
  kvi_addref(item);
  return 0;
}
int32_t KVAPI first(KVIStringList* self, void** out) { return hand_out(KVIList_First(&of(self)->list), out); }
int32_t KVAPI next(KVIStringList* self, void** out) { return hand_out(KVIList_Next(&of(self)->list), out); }
int32_t KVAPI last(KVIStringList* self, void** out) { return hand_out(KVIList_Last(&of(self)->list), out); }
int32_t KVAPI previous(KVIStringList* self, void** out) { return hand_out(KVIList_Prev(&of(self)->list), out); }
void KVAPI destroy(KVIStringList* self) {
  KVIList* list = &of(self)->list;
  for (void* item = KVIList_First(list); item; item = KVIList_Next(list)) kvi_release(item);
  KVIList_dtor(list);
  free(of(self));
}

const KVIStringListOps kOps = {query, add_ref, release, add, remove, get_count, first, next, last, previous, destroy};

int32_t create(const KVIID* iid, KVIStringList** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  ListObject* l = (ListObject*)calloc(1, sizeof(ListObject));
  if (!l) return KVRESULT_FAIL;
  l->face.ops = &kOps;
  KVIList_ctor(&l->list);
  l->count = 1;
  l->iid = iid;
  *out = &l->face;
  return 0;
}

}  // namespace

extern "C" {

int32_t KVAPI CreateKVIStringList(KVIStringList** out) { return create(&IID_KVIStringList, out); }

int32_t KVAPI CreateKVIArrayBoundsList(KVIArrayBoundsList** out) {
  return create(&IID_KVIArrayBoundsList, reinterpret_cast<KVIStringList**>(out));
}

}  // extern "C"
