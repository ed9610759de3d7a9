// The blob object: a record of u32 length, the bytes and one 0 byte on the
// general heap (or none: a null blob), counted with plain arithmetic.
#include <stdlib.h>
#include <string.h>

#include "dob/api/kvi.h"

namespace {

// Keeps a byte string in a single heap record and shows it through two faces: one with length,
// data, range and copy operations, the other giving out the raw record. Both faces share one
// count, and the release that reaches zero calls Destroy from the operations table. New blobs,
// clones, ranges and copies of runtime records are built by create, which copies the bytes, so no
// two blobs share a record.
struct BlobObject {
  KVIBlob face;
  KVIRuntimeValue runtime_face;
  // Null means a null blob, which differs from an empty one: an empty blob has a record whose
  // length is 0.
  uint8_t* record;
  uint32_t count;
};

BlobObject* of(KVIBlob* b) { return reinterpret_cast<BlobObject*>(b); }
BlobObject* of(KVIRuntimeValue* r) {
  return reinterpret_cast<BlobObject*>((char*)r - offsetof(BlobObject, runtime_face));
}
// Read with memcpy, so the record needs no particular alignment; the length is in the machine's
// own byte order.
uint32_t length_of(const uint8_t* record) {
  uint32_t length;
  memcpy(&length, record, 4);
  return length;
}

int32_t query(BlobObject* b, const KVIID* iid, void** out) {
  if (!out || !iid) return KVRESULT_FAIL;
  if (KVUtil_IsEqualKVIID(iid, &IID_KVIBase) || KVUtil_IsEqualKVIID(iid, &IID_KVIBlob))
    *out = &b->face;
  else if (KVUtil_IsEqualKVIID(iid, &IID_KVIBlobRuntimeValue))
    *out = &b->runtime_face;
  else
    return KVRESULT_FAIL;
  ++b->count;
  return 0;
}
uint32_t release(BlobObject* b) {
  uint32_t left = --b->count;
  if (left == 0) b->face.ops->Destroy(&b->face);
  return left;
}

// Declared early because b_clone calls it, while its body needs the operations tables that name
// b_clone.
int32_t create(uint32_t length, const void* data, bool null, BlobObject** out);

int32_t KVAPI b_query(KVIUnknown* i, const KVIID* iid, void** out) { return query(of((KVIBlob*)i), iid, out); }
uint32_t KVAPI b_add_ref(KVIUnknown* i) { return ++of((KVIBlob*)i)->count; }
uint32_t KVAPI b_release(KVIUnknown* i) { return release(of((KVIBlob*)i)); }
// A null blob fails here rather than reporting 0, so callers can tell it from an empty one.
int32_t KVAPI b_get_length(KVIBlob* i, uint32_t* out) {
  if (!out || !of(i)->record) return KVRESULT_FAIL;
  *out = length_of(of(i)->record);
  return 0;
}
// Points into the record itself, just past the length. It can be written through and is valid
// while the blob lives.
int32_t KVAPI b_get_data(KVIBlob* i, uint8_t** out) {
  if (!out || !of(i)->record) return KVRESULT_FAIL;
  *out = of(i)->record + 4;
  return 0;
}
// Overwrites bytes in place and does not grow the blob: the source must fit entirely behind the
// offset, otherwise nothing is written.
int32_t KVAPI b_write_at(KVIBlob* i, uint32_t offset, KVIBlob* source) {
  uint32_t length = 0;
  uint8_t* data = nullptr;
  if (!source || !of(i)->record || source->ops->GetLength(source, &length) < 0 ||
      source->ops->GetData(source, &data) < 0)
    return KVRESULT_FAIL;
  // Added in 64 bits, since offset 0xFFFFFFFF plus length 2 would wrap to 1 in 32 bits and pass
  // the test.
  if ((uint64_t)offset + length > length_of(of(i)->record)) return KVRESULT_FAIL;
  // The source may be this same blob, which fits only at offset 0; memmove permits the shared
  // memory.
  memmove(of(i)->record + 4 + offset, data, length);
  return 0;
}
int32_t KVAPI b_get_range(KVIBlob* i, uint32_t offset, uint32_t length, KVIBlob** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  const uint8_t* record = of(i)->record;
  // An offset at the very end is accepted with length 0: on a 10-byte blob, offset 10 and length 0
  // give an empty blob.
  if (!record || (uint64_t)offset + length > length_of(record)) return KVRESULT_FAIL;
  return CreateKVIBlob(length, record + 4 + offset, out);
}
int32_t KVAPI b_clone(KVIBlob* i, KVIBlob** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  const uint8_t* record = of(i)->record;
  BlobObject* copy = nullptr;
  // A null blob is cloned as a null blob, not as an empty one.
  int32_t status = record ? create(length_of(record), record + 4, false, &copy) : create(0, nullptr, true, &copy);
  if (status == 0) *out = &copy->face;
  return status;
}
int32_t KVAPI b_is_null(KVIBlob* i, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = of(i)->record ? 0 : 1;
  return 0;
}
void KVAPI b_destroy(KVIBlob* i) {
  free(of(i)->record);
  free(of(i));
}
const KVIBlobOps kOps = {b_query, b_add_ref, b_release, b_get_length, b_get_data,
                         b_write_at, b_get_range, b_clone, b_is_null, b_destroy};

int32_t KVAPI r_query(KVIUnknown* i, const KVIID* iid, void** out) { return query(of((KVIRuntimeValue*)i), iid, out); }
uint32_t KVAPI r_add_ref(KVIUnknown* i) { return ++of((KVIRuntimeValue*)i)->count; }
uint32_t KVAPI r_release(KVIUnknown* i) { return release(of((KVIRuntimeValue*)i)); }
// Gives the record from its length field on, or null for a null blob. It stays owned by this
// object, so the caller must not free it.
int32_t KVAPI r_get_runtime_value(KVIRuntimeValue* i, void** out) {
  if (!out) return KVRESULT_FAIL;
  *out = of(i)->record;
  return 0;
}
const KVIRuntimeValueOps kRuntimeOps = {r_query, r_add_ref, r_release, r_get_runtime_value};

// A blob with one reference: a cleared record of the length with the data
// copied in, or a null blob.
int32_t create(uint32_t length, const void* data, bool null, BlobObject** out) {
  *out = nullptr;
  BlobObject* b = (BlobObject*)calloc(1, sizeof(BlobObject));
  if (!b) return KVRESULT_FAIL;
  b->face.ops = &kOps;
  b->runtime_face.ops = &kRuntimeOps;
  if (!null) {
    // The 5 extra bytes are the 4-byte length and the closing 0. The sum is checked in 64 bits
    // because it could exceed a 32-bit size_t.
    b->record = (uint8_t*)((uint64_t)length + 5 <= SIZE_MAX ? calloc(1, (size_t)length + 5) : nullptr);
    if (!b->record) {
      free(b);
      return KVRESULT_FAIL;
    }
    memcpy(b->record, &length, 4);
    // Without data the bytes stay zero from calloc, which gives a zero-filled blob of the
    // requested length.
    if (data) memcpy(b->record + 4, data, length);
  }
  b->count = 1;
  *out = b;
  return 0;
}

}  // namespace

extern "C" {

int32_t KVAPI CreateKVIBlob(uint32_t length, const void* data, KVIBlob** out) {
  if (!out) return KVRESULT_FAIL;
  BlobObject* b = nullptr;
  int32_t status = create(length, data, false, &b);
  *out = b ? &b->face : nullptr;
  return status;
}

// The number of bytes copied comes from the record's own first four bytes, so that many must
// follow them. A null record makes a null blob.
int32_t KVAPI CreateKVIBlobRuntime(const void* record, KVIRuntimeValue** out) {
  if (!out) return KVRESULT_FAIL;
  BlobObject* b = nullptr;
  const uint8_t* bytes = (const uint8_t*)record;
  int32_t status = bytes ? create(length_of(bytes), bytes + 4, false, &b) : create(0, nullptr, true, &b);
  *out = b ? &b->runtime_face : nullptr;
  return status;
}

}  // extern "C"
