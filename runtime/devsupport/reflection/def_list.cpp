// The definition lists of interface clients: counted list objects holding
// definition interfaces in order, one reference each, walked with one
// cursor. The three classes differ only in the identifier they answer.
#include <stdlib.h>

#include "devsupport/api/obreflect.h"

namespace {

// The list record with the identifier of its class behind it.
struct DefList : KVIDefList {
  const KVIID* iid;
};

DefList* of(KVIDefList* l) { return static_cast<DefList*>(l); }

int32_t handed_out(void* item, void** out) {
  *out = item;
  // At either end of the list the caller gets null in *out and a failure status, so a walk can
  // stop on the status alone.
  if (!item) return KVRESULT_FAIL;
  kvi_addref(item);
  return 0;
}

int32_t KVAPI query(KVIDefList* self, const KVIID* iid, void** out) {
  // A list made with IID_KVIClassDefList answers that identifier and IID_KVIBase; asked for
  // IID_KVIVariableDefList it fails and leaves *out as it was.
  if (!iid || !out || (!KVUtil_IsEqualKVIID(iid, &IID_KVIBase) && !KVUtil_IsEqualKVIID(iid, of(self)->iid)))
    return KVRESULT_FAIL;
  *out = self;
  ++self->count;
  return 0;
}
uint32_t KVAPI add_ref(KVIDefList* self) { return ++self->count; }
uint32_t KVAPI release(KVIDefList* self) {
  uint32_t left = --self->count;
  // Destroy frees the record, so the result comes from the local copy of the count, not from self.
  if ((int32_t)left < 1) self->ops->Destroy(self, 1);
  return left;
}
int32_t KVAPI append(KVIDefList* self, void* item) {
  // The reference is taken only once the item is in the list, so a failed append leaves the item's
  // count unchanged.
  if (!item || KVIList_Append(&self->items, item) != 0) return KVRESULT_FAIL;
  kvi_addref(item);
  return 0;
}
int32_t KVAPI remove(KVIDefList* self, void* item) {
  if (!item || !KVIList_Remove(&self->items, item)) return KVRESULT_FAIL;
  // Gives back the reference append took; it may be the last, so a caller that goes on using the
  // item needs its own.
  kvi_release(item);
  return 0;
}
int32_t KVAPI count(KVIDefList* self, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = KVIList_Count(&self->items);
  return 0;
}
int32_t KVAPI first(KVIDefList* self, void** out) { return out ? handed_out(KVIList_First(&self->items), out) : KVRESULT_FAIL; }
int32_t KVAPI next(KVIDefList* self, void** out) { return out ? handed_out(KVIList_Next(&self->items), out) : KVRESULT_FAIL; }
int32_t KVAPI last(KVIDefList* self, void** out) { return out ? handed_out(KVIList_Last(&self->items), out) : KVRESULT_FAIL; }
int32_t KVAPI previous(KVIDefList* self, void** out) { return out ? handed_out(KVIList_Prev(&self->items), out) : KVRESULT_FAIL; }
void KVAPI destroy(KVIDefList* self, int flags) {
  // The items are released while the list can still be walked, so this must stay ahead of
  // KVIList_dtor.
  for (void* item = KVIList_First(&self->items); item; item = KVIList_Next(&self->items)) kvi_release(item);
  KVIList_dtor(&self->items);
  if (flags & 1) free(of(self));
}

const KVIDefListOps kOps = {query, add_ref, release, append, remove, count, first, next, last, previous, destroy};

int32_t make(const KVIID* iid, KVIDefList** out) {
  if (!out) return KVRESULT_FAIL;
  // malloc runs no constructor: a field added to DefList has to be set by hand below.
  DefList* list = (DefList*)malloc(sizeof(DefList));
  *out = list;
  if (!list) return KVRESULT_FAIL;
  list->ops = &kOps;
  KVIList_ctor(&list->items);
  list->count = 0;
  list->iid = iid;
  // Raises the count from 0 to 1; this reference is the caller's, and releasing it destroys the
  // list if no other was added.
  add_ref(list);
  return 0;
}

}  // namespace

extern "C" {

const KVIID IID_KVIClassDefList = {0x4B564900, 0x0163, 0x4B56, {0x80, 0x00, 0x4B, 0x56, 0x49, 0x01, 0x63, 0x01}};
const KVIID IID_KVIVariableDefList = {0x4B564900, 0x0163, 0x4B56, {0x80, 0x00, 0x4B, 0x56, 0x49, 0x01, 0x63, 0x02}};
const KVIID IID_KVIScriptDefList = {0x4B564900, 0x0163, 0x4B56, {0x80, 0x00, 0x4B, 0x56, 0x49, 0x01, 0x63, 0x03}};

int32_t KVAPI CreateKVIClassDefList(KVIDefList** out) { return make(&IID_KVIClassDefList, out); }
int32_t KVAPI CreateKVIVariableDefList(KVIDefList** out) { return make(&IID_KVIVariableDefList, out); }
int32_t KVAPI CreateKVIScriptDefList(KVIDefList** out) { return make(&IID_KVIScriptDefList, out); }

}  // extern "C"
