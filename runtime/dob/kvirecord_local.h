// The record values' shared body: an object over its own copy of an
// SH_TIME or SH_DEC record with four interfaces (its own, blob conversion,
// text conversion, runtime value), counted with plain arithmetic.
#ifndef KV_DOB_KVIRECORD_LOCAL_H
#define KV_DOB_KVIRECORD_LOCAL_H

#include "dob/api/kvi.h"

struct KVIRecordObject {
  const void* faces[4];  // by KVIRecordFace
  void* record;          // null: a null value
  uint32_t count;
  int32_t kind;          // KVIRecordKind
};

// The object behind an interface pointer of the face.
KVIRecordObject* kvi_record_of(const void* pointer, int face);
// A new object of the kind with one reference over a copy of the record
// (null: a null value); its own and text faces take the tables given.
int32_t kvi_record_new(int kind, const void* record, const void* own_ops, const KVIToStringOps* string_ops,
                       KVIRecordObject** out);
// The interface of the face (no reference added).
void* kvi_record_face(KVIRecordObject* object, int face);
// The record of another object of the kind, read through its runtime-value
// interface; KVRESULT_FAIL for a null object or a null value.
int32_t kvi_record_other(void* other, int kind, const void** out);
// The bytes of a record of the kind: 12 or 16.
uint32_t kvi_record_size(int kind);
// Makes the object's record when it has none: cleared, or with the raw year
// 1900 when fresh_year is set.
int32_t kvi_record_ensure(KVIRecordObject* object, bool fresh_year);

// The common three of the own face, and its blob conversion.
int32_t KVAPI kvi_record_query(KVIUnknown* self, const KVIID* iid, void** out);
uint32_t KVAPI kvi_record_add_ref(KVIUnknown* self);
uint32_t KVAPI kvi_record_release(KVIUnknown* self);
int32_t kvi_record_to_blob(KVIRecordObject* object, KVIBlob** out);
int32_t kvi_record_from_blob(KVIRecordObject* object, KVIBlob* blob);
// The common three of the text face, and the answer of a kind without it.
int32_t KVAPI kvi_record_string_query(KVIUnknown* self, const KVIID* iid, void** out);
uint32_t KVAPI kvi_record_string_add_ref(KVIUnknown* self);
uint32_t KVAPI kvi_record_string_release(KVIUnknown* self);
int32_t KVAPI kvi_record_no_text(KVIToString* self, KVIString* text);
int32_t KVAPI kvi_record_no_string(KVIToString* self, KVIString** out);
// The destructor of every kind.
void kvi_record_destroy(KVIRecordObject* object);

#endif
