// The decimal object over its own SH_DEC record (or none: a null decimal).
#include <shdec.h>
#include <shintl.h>
#include <string.h>

#include "kvirecord_local.h"

namespace {

SH_DEC* rec(const void* face) { return (SH_DEC*)kvi_record_of(face, KVI_FACE_OWN)->record; }

int32_t make(const SH_DEC* record, int out_face, void** out);

int32_t KVAPI c_clone(KVIDecimal* i, KVIDecimal** out) {
  return out ? make(rec(i), KVI_FACE_OWN, (void**)out) : KVRESULT_FAIL;
}
int32_t KVAPI c_is_null(KVIDecimal* i, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = rec(i) ? 0 : 1;
  return 0;
}
int32_t KVAPI c_compare(KVIDecimal* i, KVIDecimal* other, int32_t* out) {
  const void* theirs = nullptr;
  if (!out || !rec(i) || kvi_record_other(other, KVI_DECIMAL, &theirs) < 0) return KVRESULT_FAIL;
  *out = CompareDecimal(rec(i), (const SH_DEC*)theirs);
  return 0;
}
int32_t KVAPI c_to_double(KVIDecimal* i, double* out) {
  if (!out || !rec(i)) return KVRESULT_FAIL;
  ConvDecToDouble(out, rec(i));
  return 0;
}
int32_t KVAPI c_from_double(KVIDecimal* i, double value) {
  KVIRecordObject* o = kvi_record_of(i, KVI_FACE_OWN);
  if (kvi_record_ensure(o, false) < 0) return KVRESULT_FAIL;
  ConvDoubleToDecimal((SH_DEC*)o->record, &value);
  return 0;
}
void KVAPI c_destroy(KVIDecimal* i) { kvi_record_destroy(kvi_record_of(i, KVI_FACE_OWN)); }
const KVIDecimalOps kOps = {kvi_record_query, kvi_record_add_ref, kvi_record_release, c_clone, c_is_null,
                            c_compare, c_to_double, c_from_double, c_destroy};

// A number under the locale's separators; anything else, or a text of 100
// bytes or more, leaves zero (scale 2).
int32_t KVAPI s_from(KVIToString* i, KVIString* text) {
  KVIRecordObject* o = kvi_record_of(i, KVI_FACE_TOSTRING);
  if (!text || kvi_record_ensure(o, false) < 0) return KVRESULT_FAIL;
  const char* buffer = nullptr;
  if (text->ops->GetBuffer(text, &buffer) < 0) return KVRESULT_FAIL;
  SH_DEC* record = (SH_DEC*)o->record;
  ZeroDecimal(record);
  if (buffer && strlen(buffer) < 100 && shIsValidReal(buffer)) {
    char plain[100];
    shNormalizeReal(plain, buffer);
    if (!ConvAsciiToDecimal(record, plain)) ZeroDecimal(record);
  }
  return 0;
}
const KVIToStringOps kText = {kvi_record_string_query, kvi_record_string_add_ref, kvi_record_string_release,
                              kvi_record_no_string, s_from, nullptr};

int32_t make(const SH_DEC* record, int out_face, void** out) {
  *out = nullptr;
  KVIRecordObject* o = nullptr;
  int32_t status = kvi_record_new(KVI_DECIMAL, record, &kOps, &kText, &o);
  if (status == 0) *out = kvi_record_face(o, out_face);
  return status;
}

}  // namespace

extern "C" {

int32_t KVAPI CreateKVIDecimal(KVIDecimal** out) {
  return out ? make(nullptr, KVI_FACE_OWN, (void**)out) : KVRESULT_FAIL;
}

int32_t KVAPI CreateKVIDecimalRuntime(const void* record, KVIRuntimeValue** out) {
  return out ? make((const SH_DEC*)record, KVI_FACE_RUNTIMEVALUE, (void**)out) : KVRESULT_FAIL;
}

}  // extern "C"
