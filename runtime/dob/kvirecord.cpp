// The record values' shared body: identifiers per kind, counting, the blob
// conversion and the runtime value of dates, times, date-times and decimals.
#include "kvirecord_local.h"

#include <shdt.h>
#include <stdlib.h>
#include <string.h>

// Gives the four record kinds one object: a row of table pointers, an optional record and a plain
// count. An interface pointer is the address of one slot in that row, and the functions behind a
// face subtract the slot's offset to get back to the object, so the faces share one count. The
// last release calls the destructor through the own face's table. A null record pointer stands for
// a null value throughout, and kvi_record_ensure turns such an object into one with a record.
KVIRecordObject* kvi_record_of(const void* pointer, int face) {
  return (KVIRecordObject*)((char*)pointer - offsetof(KVIRecordObject, faces) - face * sizeof(void*));
}

uint32_t kvi_record_size(int kind) { return kind == KVI_DECIMAL ? 16 : 12; }

void* kvi_record_face(KVIRecordObject* object, int face) { return &object->faces[face]; }

void kvi_record_destroy(KVIRecordObject* object) {
  free(object->record);
  free(object);
}

namespace {

int32_t query(KVIRecordObject* o, const KVIID* iid, void** out) {
  if (!out || !iid) return KVRESULT_FAIL;
  const KVIID* ids = kvi_record_iids[o->kind];
  int face = -1;
  // The base identifier gives the own face whichever face was asked, so two pointers can be
  // compared for being the same object.
  if (KVUtil_IsEqualKVIID(iid, &IID_KVIBase)) face = KVI_FACE_OWN;
  for (int f = 0; f < 4 && face < 0; ++f)
    if (KVUtil_IsEqualKVIID(iid, &ids[f])) face = f;
  if (face < 0) return KVRESULT_FAIL;
  *out = &o->faces[face];
  // The count is raised after the face is found, so a refused query changes neither the count nor
  // the caller's pointer.
  ++o->count;
  return 0;
}
uint32_t release(KVIRecordObject* o) {
  uint32_t left = --o->count;
  if (left == 0) {
    // The own table's destructor slot follows its kind's last operation.
    typedef void(KVAPI * DestroyFn)(void*);
    // The index is the kind, and the number is a slot in that kind's own table; an operation added
    // before the destructor must be matched here, or the last release calls another function.
    static const int kDestroySlot[4] = {8, 12, 15, 8};
    ((DestroyFn const*)o->faces[KVI_FACE_OWN])[kDestroySlot[o->kind]](&o->faces[KVI_FACE_OWN]);
  }
  return left;
}

template <int F>
int32_t KVAPI face_query(KVIUnknown* i, const KVIID* iid, void** out) {
  return query(kvi_record_of(i, F), iid, out);
}
template <int F>
uint32_t KVAPI face_add_ref(KVIUnknown* i) {
  return ++kvi_record_of(i, F)->count;
}
template <int F>
uint32_t KVAPI face_release(KVIUnknown* i) {
  return release(kvi_record_of(i, F));
}

int32_t KVAPI blob_to(KVIToBlob* i, KVIBlob** out) { return kvi_record_to_blob(kvi_record_of(i, KVI_FACE_TOBLOB), out); }
int32_t KVAPI blob_from(KVIToBlob* i, KVIBlob* blob) {
  return kvi_record_from_blob(kvi_record_of(i, KVI_FACE_TOBLOB), blob);
}
const KVIToBlobOps kBlobOps = {face_query<KVI_FACE_TOBLOB>, face_add_ref<KVI_FACE_TOBLOB>,
                               face_release<KVI_FACE_TOBLOB>, blob_to, blob_from};

// Lends the object's own record, not a copy. A null value succeeds with a null pointer, so callers
// test the pointer as well as the status.
int32_t KVAPI runtime_value(KVIRuntimeValue* i, void** out) {
  KVIRecordObject* o = kvi_record_of(i, KVI_FACE_RUNTIMEVALUE);
  if (!out) return KVRESULT_FAIL;
  *out = o->record;
  return 0;
}
const KVIRuntimeValueOps kRuntimeOps = {face_query<KVI_FACE_RUNTIMEVALUE>, face_add_ref<KVI_FACE_RUNTIMEVALUE>,
                                        face_release<KVI_FACE_RUNTIMEVALUE>, runtime_value};

}  // namespace

int32_t KVAPI kvi_record_query(KVIUnknown* i, const KVIID* iid, void** out) { return face_query<0>(i, iid, out); }
uint32_t KVAPI kvi_record_add_ref(KVIUnknown* i) { return face_add_ref<0>(i); }
uint32_t KVAPI kvi_record_release(KVIUnknown* i) { return face_release<0>(i); }
int32_t KVAPI kvi_record_string_query(KVIUnknown* i, const KVIID* iid, void** out) {
  return face_query<KVI_FACE_TOSTRING>(i, iid, out);
}
uint32_t KVAPI kvi_record_string_add_ref(KVIUnknown* i) { return face_add_ref<KVI_FACE_TOSTRING>(i); }
uint32_t KVAPI kvi_record_string_release(KVIUnknown* i) { return face_release<KVI_FACE_TOSTRING>(i); }
int32_t KVAPI kvi_record_no_text(KVIToString*, KVIString*) { return KVRESULT_FAIL; }
int32_t KVAPI kvi_record_no_string(KVIToString*, KVIString** out) {
  if (out) *out = nullptr;
  return KVRESULT_FAIL;
}

int32_t kvi_record_new(int kind, const void* record, const void* own_ops, const KVIToStringOps* string_ops,
                       KVIRecordObject** out) {
  *out = nullptr;
  KVIRecordObject* o = (KVIRecordObject*)calloc(1, sizeof(KVIRecordObject));
  if (!o) return KVRESULT_FAIL;
  o->faces[KVI_FACE_OWN] = own_ops;
  o->faces[KVI_FACE_TOBLOB] = &kBlobOps;
  o->faces[KVI_FACE_TOSTRING] = string_ops;
  o->faces[KVI_FACE_RUNTIMEVALUE] = &kRuntimeOps;
  o->kind = kind;
  // Without a record the cleared object already is a null value.
  if (record) {
    if (!(o->record = malloc(kvi_record_size(kind)))) {
      free(o);
      return KVRESULT_FAIL;
    }
    memcpy(o->record, record, kvi_record_size(kind));
  }
  o->count = 1;
  *out = o;
  return 0;
}

int32_t kvi_record_ensure(KVIRecordObject* o, bool fresh_year) {
  if (o->record) return 0;
  if (!(o->record = calloc(1, kvi_record_size(o->kind)))) return KVRESULT_FAIL;
  // The cast fits the SH_TIME kinds; a caller with a decimal must pass false.
  if (fresh_year) ((SH_TIME*)o->record)->year = 1900;
  return 0;
}

int32_t kvi_record_other(void* other, int kind, const void** out) {
  KVIRuntimeValue* value = nullptr;
  if (!other || kvi_query(other, &kvi_record_iids[kind][KVI_FACE_RUNTIMEVALUE], (void**)&value) < 0)
    return KVRESULT_FAIL;
  void* record = nullptr;
  int32_t status = value->ops->GetRuntimeValue(value, &record);
  // The record still belongs to the other object, so the pointer handed out lasts no longer than
  // the caller's own hold on that object.
  kvi_release(value);
  if (status < 0 || !record) return KVRESULT_FAIL;
  *out = record;
  return 0;
}

// A null value gives a blob of length 0, not a null blob.
int32_t kvi_record_to_blob(KVIRecordObject* o, KVIBlob** out) {
  if (!out) return KVRESULT_FAIL;
  return CreateKVIBlob(o->record ? kvi_record_size(o->kind) : 0, o->record, out);
}

// An object without a record makes one first, so a null value can be filled.
int32_t kvi_record_from_blob(KVIRecordObject* o, KVIBlob* blob) {
  uint32_t length = 0;
  uint8_t* data = nullptr;
  // A longer blob is accepted and its first 12 or 16 bytes are used.
  if (!blob || blob->ops->GetLength(blob, &length) < 0 || blob->ops->GetData(blob, &data) < 0 ||
      length < kvi_record_size(o->kind))
    return KVRESULT_FAIL;
  // The record is made after the checks, so a refused blob leaves a null value null.
  if (kvi_record_ensure(o, false) < 0) return KVRESULT_FAIL;
  memcpy(o->record, data, kvi_record_size(o->kind));
  return 0;
}
