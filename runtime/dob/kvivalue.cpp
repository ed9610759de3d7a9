// The value object over its own runtime value item: made NULL of a kind or
// from a copy of a live item (a reference packet copied from its target),
// its data duplicated in the session's runtime and freed with the object;
// typed getters and setters, assignment by kind and the clone.
#include <shdec.h>
#include <shdt.h>
#include <stdlib.h>
#include <string.h>

#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obthis.h"
#include "core/api/otany.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rtexec.h"
#include "dob/api/kvi.h"
#include "kvirecord_local.h"
#include "kvobinst.h"

namespace {

// Wraps one runtime data item in a counted object with two faces, one with typed access and one
// that hands out the item itself. Both creators go through make, which binds the object to a
// session's runtime and gives it an item of its own. Getters check the item's type and copy the
// data out; scalar setters prepare new data first, then let store free the old and write value,
// flags and type together. Assignment pairs a getter of the source with the setter for this
// value's kind. The session references last until destroy, because item data is freed through that
// runtime.
struct ValueObject {
  KVIValue primary;
  KVIValueRuntime runtime_face;
  OT_DATA_NODE* item;
  obThis* runtime;
  void* session;
  KVISessionRuntime* session_runtime;
  uint32_t count;
};

// The plain cast holds because primary is the first member; moving it would break the methods of
// the value face.
ValueObject* from(KVIValue* i) { return reinterpret_cast<ValueObject*>(i); }
// The runtime face lies inside the object, so its offset is taken off to get back to the start.
ValueObject* from(KVIValueRuntime* i) {
  return reinterpret_cast<ValueObject*>((char*)i - offsetof(ValueObject, runtime_face));
}

void destroy(ValueObject* v) {
  // The item's data goes before the session references, since rtDataFree still needs the runtime
  // obtained through them. The node itself came from calloc in make and is freed separately.
  if (v->item) {
    if (v->item->value) rtDataFree(v->runtime, v->item);
    free(v->item);
  }
  if (v->session) kvi_release(v->session);
  if (v->session_runtime) kvi_release(v->session_runtime);
  free(v);
}

int32_t query(ValueObject* v, const KVIID* iid, void** out) {
  if (!out || !iid) return KVRESULT_FAIL;
  // The base interface gives the primary face from either side, so two base pointers to one object
  // compare equal. An unknown identifier fails without writing the output or counting a reference.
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
  // Kept in a local because destroy frees the object that holds the count.
  uint32_t left = --v->count;
  if (left == 0) destroy(v);
  return left;
}

// The family's kind of a value item.
int32_t kind_of(const OT_DATA_NODE& item) {
  // Tested first because an array item still carries a type of its own: an array with type OT_LONG
  // is kind 20, not the kind of a long.
  if (item.flags & OT_FLAG_ARRAY) return 20;
  // A class type without heap style, or in a reference packet, falls through to the table, where
  // its large type number gives 0.
  if ((item.type & 0xC000) && OT_STYLE(item.flags) == OT_STYLE_HEAP && (item.flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK)
    return 19;
  // The position is the item type and the entry is the kind, so type 2 gives kind 8. The entries
  // are single bytes, which makes sizeof the number of entries; a type of 20 or more gives 0.
  static const int8_t kByType[] = {0, 4, 8, 11, 12, 10, 17, 13, 1, 5, 9, 18, 14, 15, 16, 0, 0, 0, 3, 2};
  return item.type < sizeof kByType ? kByType[item.type] : 0;
}

// The rules every operation shares: an item, not an array.
OT_DATA_NODE* scalar(KVIValue* i) {
  // Null stands for both a missing item and an array, so callers refuse the two with one test.
  OT_DATA_NODE* item = from(i)->item;
  return item && !(item->flags & OT_FLAG_ARRAY) ? item : nullptr;
}
bool is_null(const OT_DATA_NODE* item) { return item->flags & OT_FLAG_NULL; }

// A getter of a word: NULL gives the null word whatever the type.
template <typename T>
int32_t get_word(KVIValue* i, T* out, uint16_t type, T null_word) {
  OT_DATA_NODE* item = scalar(i);
  if (!out || !item) return KVRESULT_FAIL;
  // Comes before the type check, so a NULL string read as a long succeeds with 0x7FFFFFFF. Callers
  // that must tell NULL from a real value ask v_is_null.
  if (is_null(item)) {
    *out = null_word;
    return 0;
  }
  if (item->type != type) return KVRESULT_FAIL;
  *out = (T)item->value;
  return 0;
}

// The item takes a new value: its earlier heap data is freed first.
void store(ValueObject* v, uint32_t value, uint16_t flags, uint16_t type) {
  OT_DATA_NODE* item = v->item;
  // Must run while the item still describes its old data; after the next lines its type and flags
  // belong to the new value. Word values have no data to free, and a zero value word means there
  // is none.
  if (item->value && OT_STYLE(item->flags) == OT_STYLE_HEAP) rtDataFree(v->runtime, item);
  item->value = value;
  item->flags = flags;
  item->type = type;
}
// An OT_ANY item accepts a value of another type and takes that type on in store. Once it has been
// set to a long it refuses a string, because its type is then OT_LONG.
bool settable(const OT_DATA_NODE* item, uint16_t type) { return item && (item->type == OT_ANY || item->type == type); }
int32_t set_word(KVIValue* i, uint32_t value, uint16_t flags, uint16_t type) {
  if (!settable(scalar(i), type)) return KVRESULT_FAIL;
  // The flag word is replaced whole, so a NULL mark from before doesn't survive a successful set.
  store(from(i), value, flags, type);
  return 0;
}

// A record getter: a new object over a copy of the item's data (a null
// pointer gives a null object), handed out as the interface asked for.
typedef int32_t(KVAPI* RuntimeCreator)(const void* record, KVIRuntimeValue** out);
int32_t get_record(KVIValue* i, void** out, uint16_t type, RuntimeCreator create, const KVIID& iid) {
  OT_DATA_NODE* item = scalar(i);
  // The type must match exactly; there is no conversion between, say, a date and a datetime.
  if (!out || !item || item->type != type) return KVRESULT_FAIL;
  KVIRuntimeValue* runtime = nullptr;
  // The value word is the address of the record; zero reaches the creator as a null pointer.
  int32_t status = create((const void*)(uintptr_t)item->value, &runtime);
  if (status < 0) return status;
  status = kvi_query(runtime, &iid, out);
  // Drops the creation reference, which leaves the caller with the one taken by the query. If the
  // query failed, this ends the new object.
  kvi_release(runtime);
  return status;
}

// A record setter: the argument's record copied into new runtime data, or
// NULL for an argument without a record.
int32_t set_record(KVIValue* i, void* argument, const KVIID& runtime_iid, uint16_t type) {
  ValueObject* v = from(i);
  KVIRuntimeValue* runtime = nullptr;
  if (!argument) return KVRESULT_FAIL;
  // Asks for the runtime face, since the record is reached through GetRuntimeValue and not through
  // the typed interface.
  int32_t status = kvi_query(argument, &runtime_iid, (void**)&runtime);
  if (status < 0) return status;
  void* record = nullptr;
  status = runtime->ops->GetRuntimeValue(runtime, &record);
  // Gives back the reference from the query; the caller still holds the argument itself while its
  // record is copied below.
  kvi_release(runtime);
  if (status < 0) return status;
  if (!settable(scalar(i), type)) return KVRESULT_FAIL;
  // Decimal items carry the scale bits in their flags, both when set and when NULL; the other
  // record types leave them clear.
  uint16_t scale_bits = type == OT_DECIMAL ? OT_FLAG_SCALE_MASK : 0;
  if (!record) {
    store(v, 0, OT_FLAGS_ANY_HEAP | OT_FLAG_NULL | scale_bits, type);
    return 0;
  }
  void* data = nullptr;
  size_t size = 0;
  if (type == OT_DECIMAL) {
    data = ob_alloc_dec(v->runtime), size = sizeof(SH_DEC);
  } else if (type == OT_BLOB) {
    // A blob record starts with a four byte length that doesn't count itself: ten bytes of content
    // mean fourteen bytes to copy. It is read with memcpy, so the record needs no particular
    // alignment.
    uint32_t length;
    memcpy(&length, record, 4);
    data = ob_alloc_blob(v->runtime, length), size = (size_t)length + 4;
  } else {
    // Date, time and datetime share the SH_TIME layout and differ in the item type.
    data = ob_alloc_time(v->runtime), size = sizeof(SH_TIME);
  }
  // The item hasn't been touched yet, so a failed allocation leaves the earlier value in place.
  if (!data) return KVRESULT_FAIL;
  memcpy(data, record, size);
  // Stored after the copy is complete, since store frees the earlier data.
  store(v, (uint32_t)(uintptr_t)data, OT_FLAGS_ANY_HEAP | scale_bits, type);
  return 0;
}

// Whole flag words for a set value. The created NULL items in CreateKVIValue differ from them for
// the same type: an integer starts with 0x0501 and is set with 0x0500.
const uint16_t kWordFlags = 0x0500, kLongFlags = 0x1D00, kRealFlags = 0x0900;
// The value that v_get_real and v_get_double give for a NULL item.
const float kNullReal = 1.0e37f;

// Both faces lead to the same query and the same count, so a reference taken on one may be
// released on the other.
int32_t KVAPI v_query(KVIUnknown* i, const KVIID* iid, void** out) { return query(from((KVIValue*)i), iid, out); }
uint32_t KVAPI v_add_ref(KVIUnknown* i) { return ++from((KVIValue*)i)->count; }
uint32_t KVAPI v_release(KVIUnknown* i) { return release(from((KVIValue*)i)); }
int32_t KVAPI v_is_null(KVIValue* i, uint32_t* out) {
  // Reads the item directly instead of through scalar, so it answers for arrays too.
  if (!out || !from(i)->item) return KVRESULT_FAIL;
  *out = is_null(from(i)->item) ? 1 : 0;
  return 0;
}
int32_t KVAPI v_set_null(KVIValue* i, int32_t null) {
  OT_DATA_NODE* item = from(i)->item;
  if (!item) return KVRESULT_FAIL;
  // Changes the flag alone. The value word and type stay, so clearing the mark later brings the
  // earlier value back into view.
  item->flags = (uint16_t)((item->flags & ~OT_FLAG_NULL) | (null ? OT_FLAG_NULL : 0));
  return 0;
}
int32_t KVAPI v_get_kind(KVIValue* i, int32_t* out) {
  if (!out || !from(i)->item) return KVRESULT_FAIL;
  *out = kind_of(*from(i)->item);
  return 0;
}
int32_t KVAPI v_get_char(KVIValue* i, uint8_t* out) { return get_word<uint8_t>(i, out, OT_CHARACTER, 255); }
int32_t KVAPI v_get_int(KVIValue* i, int32_t* out) {
  int16_t word;
  int32_t status = get_word<int16_t>(i, &word, OT_INTEGER, 0x7FFF);
  // NULL is widened to 0x7FFFFFFF instead of passing on the 16 bit null word, so a stored 32767
  // stays distinct from NULL here. v_get_int16 gives 0x7FFF for both.
  if (status == 0 && out) *out = is_null(from(i)->item) ? 0x7FFFFFFF : word;
  return out ? status : KVRESULT_FAIL;
}
int32_t KVAPI v_get_uint(KVIValue* i, uint32_t* out) {
  uint16_t word;
  int32_t status = get_word<uint16_t>(i, &word, OT_UINT, 0xFFFF);
  // As with the signed getter: a stored 65535 comes back as 65535, and NULL as 0xFFFFFFFF.
  if (status == 0 && out) *out = is_null(from(i)->item) ? 0xFFFFFFFF : word;
  return out ? status : KVRESULT_FAIL;
}
int32_t KVAPI v_get_int16(KVIValue* i, int16_t* out) { return get_word<int16_t>(i, out, OT_INTEGER, 0x7FFF); }
int32_t KVAPI v_get_uint16(KVIValue* i, uint16_t* out) { return get_word<uint16_t>(i, out, OT_UINT, 0xFFFF); }
int32_t KVAPI v_get_long(KVIValue* i, int32_t* out) { return get_word<int32_t>(i, out, OT_LONG, 0x7FFFFFFF); }
int32_t KVAPI v_get_ulong(KVIValue* i, uint32_t* out) { return get_word<uint32_t>(i, out, OT_ULONG, 0xFFFFFFFF); }
int32_t KVAPI v_get_decimal(KVIValue* i, KVIDecimal** out) {
  return get_record(i, (void**)out, OT_DECIMAL, CreateKVIDecimalRuntime, kvi_record_iids[KVI_DECIMAL][KVI_FACE_OWN]);
}
int32_t KVAPI v_get_real(KVIValue* i, float* out) {
  uint32_t bits;
  float null_real = kNullReal;
  uint32_t null_bits;
  memcpy(&null_bits, &null_real, 4);
  // The value word holds the float's bit pattern, so it is fetched as an integer and copied over.
  // Converting the word instead would turn 1.0, stored as 0x3F800000, into 1065353216.
  int32_t status = get_word<uint32_t>(i, &bits, OT_REAL, null_bits);
  if (status == 0 && out) memcpy(out, &bits, 4);
  return out ? status : KVRESULT_FAIL;
}
int32_t KVAPI v_get_double(KVIValue* i, double* out) {
  OT_DATA_NODE* item = scalar(i);
  if (!out || !item) return KVRESULT_FAIL;
  // The null value is a float widened to double, so compare with (double)1.0e37f; the double
  // literal 1.0e37 is a slightly different number.
  if (is_null(item)) {
    *out = kNullReal;
    return 0;
  }
  // A double doesn't fit the 32 bit value word and lives in heap data, so a zero word has nothing
  // to read.
  if (item->type != OT_DOUBLE || !item->value) return KVRESULT_FAIL;
  *out = *(const double*)(uintptr_t)item->value;
  return 0;
}
int32_t KVAPI v_get_boolean(KVIValue* i, int32_t* out) {
  OT_DATA_NODE* item = scalar(i);
  // Unlike the word getters this refuses NULL, as a boolean has no spare value to stand for it.
  if (!out || !item || is_null(item)) return KVRESULT_FAIL;
  // An integer item is reduced to 0 or 1, so 5 gives 1; a boolean item's word is passed on as it
  // is.
  if (item->type == OT_INTEGER)
    *out = (int16_t)item->value != 0;
  else if (item->type == OT_BOOLEAN)
    *out = (int16_t)item->value;
  else
    return KVRESULT_FAIL;
  return 0;
}
int32_t KVAPI v_get_date(KVIValue* i, KVIDate** out) {
  return get_record(i, (void**)out, OT_DATE, CreateKVIDateRuntime, kvi_record_iids[KVI_DATE][KVI_FACE_OWN]);
}
int32_t KVAPI v_get_time(KVIValue* i, KVITime** out) {
  return get_record(i, (void**)out, OT_TIME, CreateKVITimeRuntime, kvi_record_iids[KVI_TIME][KVI_FACE_OWN]);
}
int32_t KVAPI v_get_datetime(KVIValue* i, KVIDateTime** out) {
  return get_record(i, (void**)out, OT_DATETIME, CreateKVIDateTimeRuntime,
                    kvi_record_iids[KVI_DATETIME][KVI_FACE_OWN]);
}
int32_t KVAPI v_get_string(KVIValue* i, KVIString** out) {
  OT_DATA_NODE* item = scalar(i);
  if (!out || !item || item->type != OT_STRING) return KVRESULT_FAIL;
  // The new string is made from the item's text pointer, which is null for a NULL string made by
  // this object.
  return CreateKVIString((const char*)(uintptr_t)item->value, out);
}
int32_t KVAPI v_get_blob(KVIValue* i, KVIBlob** out) {
  return get_record(i, (void**)out, OT_BLOB, CreateKVIBlobRuntime, IID_KVIBlob);
}
// An item that holds an object: a class-typed heap item that is no
// reference packet.
bool holds_object(const OT_DATA_NODE* item) { return item && kind_of(*item) == 19; }
// The object as a component instance of the value's session.
int32_t KVAPI v_get_object(KVIValue* i, void** out) {
  ValueObject* v = from(i);
  // The object is wrapped through the session's runtime interface, so both that interface and the
  // runtime must be present.
  if (!out || !v->runtime || !v->session_runtime || !holds_object(v->item)) return KVRESULT_FAIL;
  return v->session_runtime->ops->CreateInstanceForObject(v->session_runtime,
                                                          (void*)(uintptr_t)v->item->value, out);
}
// The instance's object, which must live in this value's runtime.
int32_t KVAPI v_set_object(KVIValue* i, void* instance) {
  ValueObject* v = from(i);
  // The value must already be of the object kind; an OT_ANY value isn't turned into one here,
  // unlike in the scalar setters.
  if (!holds_object(v->item) || !instance || !v->runtime) return KVRESULT_FAIL;
  KVISession* session = nullptr;
  KVIInstance* face = static_cast<KVIInstance*>(instance);
  if (face->ops->GetSession(face, &session) != 0 || !session) return KVRESULT_FAIL;
  // Read before the session is released. Afterwards the pointer is merely compared with this
  // value's runtime.
  obThis* other = kvi_session_runtime(session);
  kvi_release(session);
  if (other != v->runtime) return KVRESULT_FAIL;
  KVIInstanceRuntime* runtime = nullptr;
  if (kvi_query(instance, &IID_KVIInstanceRuntime, (void**)&runtime) != 0) return KVRESULT_FAIL;
  void* object = nullptr;
  int32_t status = runtime->ops->GetObjectInstance(runtime, &object);
  kvi_release(runtime);
  if (status != 0) return status;
  // An instance without an object makes the value NULL again, with the same words that kind 19 is
  // created with.
  if (!object) {
    *v->item = OT_DATA_NODE{0, 0x0D01, 0x405E};
    return 0;
  }
  // The item takes the class of the object it now holds, so its type changes with the instance.
  // The value word is the object's own address, not a copy of it.
  const OB_CLASS_HNDL cls = ob_get_obinst_class_hndl(v->runtime, (OB_OBJECT*)object);
  *v->item = OT_DATA_NODE{(uint32_t)(uintptr_t)object, 0x0D00, (uint16_t)OB_HNDL_CLASS(cls)};
  return 0;
}
// An array value: a new array object over a copy of the array.
int32_t KVAPI v_get_array(KVIValue* i, void** out) {
  OT_DATA_NODE* item = from(i)->item;
  if (!out || !item || !(item->flags & OT_FLAG_ARRAY)) return KVRESULT_FAIL;
  *out = nullptr;
  KVIRuntimeValue* copy = nullptr;
  // The array object is created in this value's session, so its copy lives in the same runtime.
  int32_t status = CreateKVIArrayRuntime(item, from(i)->session, &copy);
  if (status < 0) return status;
  status = kvi_query(copy, &IID_KVIArray, out);
  kvi_release(copy);
  return status;
}
// The array's item copied in with its data; a null item empties the value.
int32_t KVAPI v_set_array(KVIValue* i, void* array) {
  ValueObject* v = from(i);
  OT_DATA_NODE* item = v->item;
  KVIRuntimeValue* runtime = nullptr;
  // The value must already be an array; a scalar or OT_ANY value without the array flag is
  // refused.
  if (!array || !item || !(item->flags & OT_FLAG_ARRAY)) return KVRESULT_FAIL;
  int32_t status = kvi_query(array, &IID_KVIArrayRuntimeValue, (void**)&runtime);
  if (status < 0) return status;
  OT_DATA_NODE* source = nullptr;
  status = runtime->ops->GetRuntimeValue(runtime, (void**)&source);
  kvi_release(runtime);
  if (status < 0) return status;
  // Runs after the source item is in hand, so a failed query or read leaves the old array intact.
  // It must come before the copy, which overwrites the address of the old data.
  if (item->value) rtDataFree(v->runtime, item);
  if (!source) {
    item->value = 0;
    // The same flag word that kind 20 is created with; the item's type is left as it was.
    item->flags = 0x2D01;
    return 0;
  }
  kvi_copy_item(v->runtime, item, source);
  return 0;
}
int32_t KVAPI v_set_char(KVIValue* i, uint8_t value) { return set_word(i, value, kWordFlags, OT_CHARACTER); }
// Keeps the low 16 bits without a range check: 70000 is stored as 4464.
int32_t KVAPI v_set_int(KVIValue* i, int32_t value) { return set_word(i, (uint16_t)value, kWordFlags, OT_INTEGER); }
int32_t KVAPI v_set_uint(KVIValue* i, uint32_t value) { return set_word(i, (uint16_t)value, kWordFlags, OT_UINT); }
// The cast to unsigned stops sign extension, so -1 is stored as 0x0000FFFF and not as 0xFFFFFFFF.
int32_t KVAPI v_set_int16(KVIValue* i, int16_t value) { return set_word(i, (uint16_t)value, kWordFlags, OT_INTEGER); }
int32_t KVAPI v_set_uint16(KVIValue* i, uint16_t value) { return set_word(i, value, kWordFlags, OT_UINT); }
int32_t KVAPI v_set_long(KVIValue* i, int32_t value) { return set_word(i, (uint32_t)value, kLongFlags, OT_LONG); }
int32_t KVAPI v_set_ulong(KVIValue* i, uint32_t value) { return set_word(i, value, kLongFlags, OT_ULONG); }
int32_t KVAPI v_set_decimal(KVIValue* i, KVIDecimal* value) {
  return set_record(i, value, kvi_record_iids[KVI_DECIMAL][KVI_FACE_RUNTIMEVALUE], OT_DECIMAL);
}
int32_t KVAPI v_set_real(KVIValue* i, float value) {
  uint32_t bits;
  // Copies the bit pattern into the value word, the reverse of v_get_real.
  memcpy(&bits, &value, 4);
  return set_word(i, bits, kRealFlags, OT_REAL);
}
// The one setter that answers 1 on success.
int32_t KVAPI v_set_double(KVIValue* i, double value) {
  if (!settable(scalar(i), OT_DOUBLE)) return KVRESULT_FAIL;
  // Allocated before store runs, so running out of memory keeps the earlier value.
  double* data = ob_alloc_double(from(i)->runtime);
  if (!data) return KVRESULT_FAIL;
  *data = value;
  store(from(i), (uint32_t)(uintptr_t)data, OT_FLAGS_ANY_HEAP, OT_DOUBLE);
  return 1;
}
int32_t KVAPI v_set_boolean(KVIValue* i, int32_t value) {
  OT_DATA_NODE* item = scalar(i);
  if (!item) return KVRESULT_FAIL;
  // An integer item takes 0 or 1 and stays an integer, while an OT_ANY item becomes a boolean.
  if (item->type == OT_INTEGER) return set_word(i, value ? 1 : 0, kWordFlags, OT_INTEGER);
  if (item->type != OT_BOOLEAN && item->type != OT_ANY) return KVRESULT_FAIL;
  return set_word(i, value ? 1 : 0, kWordFlags, OT_BOOLEAN);
}
int32_t KVAPI v_set_date(KVIValue* i, KVIDate* value) {
  return set_record(i, value, kvi_record_iids[KVI_DATE][KVI_FACE_RUNTIMEVALUE], OT_DATE);
}
int32_t KVAPI v_set_time(KVIValue* i, KVITime* value) {
  return set_record(i, value, kvi_record_iids[KVI_TIME][KVI_FACE_RUNTIMEVALUE], OT_TIME);
}
int32_t KVAPI v_set_datetime(KVIValue* i, KVIDateTime* value) {
  return set_record(i, value, kvi_record_iids[KVI_DATETIME][KVI_FACE_RUNTIMEVALUE], OT_DATETIME);
}
int32_t KVAPI v_set_string(KVIValue* i, KVIString* value) {
  if (!value || !settable(scalar(i), OT_STRING)) return KVRESULT_FAIL;
  const char* text = nullptr;
  int32_t status = value->ops->GetBuffer(value, &text);
  if (status < 0) return status;
  // A string object without text makes the value a NULL string instead of failing.
  if (!text) {
    store(from(i), 0, OT_FLAGS_ANY_HEAP | OT_FLAG_NULL, OT_STRING);
    return 0;
  }
  size_t length = strlen(text);
  // The terminator is counted, so "abc" takes four bytes. The limit keeps length + 1 from wrapping
  // to zero in 32 bits.
  char* data = length < UINT32_MAX ? ob_alloc_string(from(i)->runtime, (uint32_t)length + 1) : nullptr;
  if (!data) return KVRESULT_FAIL;
  memcpy(data, text, length + 1);
  store(from(i), (uint32_t)(uintptr_t)data, OT_FLAGS_ANY_HEAP, OT_STRING);
  return 0;
}
int32_t KVAPI v_set_blob(KVIValue* i, KVIBlob* value) { return set_record(i, value, IID_KVIBlobRuntimeValue, OT_BLOB); }

// Copies the source by this value's kind: its getter, then this setter.
template <typename T, typename Get, typename Set>
int32_t move_word(KVIValue* self, KVIValue* source, Get get, Set set) {
  T value;
  int32_t status = get(source, &value);
  // Failure is tested as below zero because v_set_double answers 1, which passes through to the
  // caller of v_assign.
  return status < 0 ? status : set(self, value);
}
template <typename T, typename Get, typename Set>
int32_t move_object(KVIValue* self, KVIValue* source, Get get, Set set) {
  T* object = nullptr;
  int32_t status = get(source, &object);
  if (status < 0) return status;
  status = set(self, object);
  // The getter's reference ends here whether or not the setter succeeded; records and texts have
  // been copied into this value by then.
  if (object) kvi_release(object);
  return status;
}
int32_t KVAPI v_assign(KVIValue* i, KVIValue* source) {
  OT_DATA_NODE* item = from(i)->item;
  if (!item || !source) return KVRESULT_FAIL;
  const KVIValueOps* s = source->ops;
  // This value's kind decides and nothing is converted: for a source of this same class, assigning
  // a long to an integer value fails in the source's GetInt.
  switch (kind_of(*item)) {
    case 0:
    case 1:
      // These kinds have no getter to choose, so the value is emptied to a NULL of OT_ANY. The
      // call reports failure although the item has changed.
      store(from(i), 0, OT_FLAGS_ANY_HEAP | OT_FLAG_NULL, OT_ANY);
      return KVRESULT_FAIL;
    case 3: return move_word<uint8_t>(i, source, s->GetChar, v_set_char);
    case 4: return move_word<int32_t>(i, source, s->GetInt, v_set_int);
    case 5: return move_word<uint32_t>(i, source, s->GetUInt, v_set_uint);
    case 8: return move_word<int32_t>(i, source, s->GetLong, v_set_long);
    case 9: return move_word<uint32_t>(i, source, s->GetULong, v_set_ulong);
    case 10: return move_object<KVIDecimal>(i, source, s->GetDecimal, v_set_decimal);
    case 11: return move_word<float>(i, source, s->GetReal, v_set_real);
    case 12: return move_word<double>(i, source, s->GetDouble, v_set_double);
    case 13: return move_word<int32_t>(i, source, s->GetBoolean, v_set_boolean);
    case 14: return move_object<KVIDate>(i, source, s->GetDate, v_set_date);
    case 15: return move_object<KVITime>(i, source, s->GetTime, v_set_time);
    case 16: return move_object<KVIDateTime>(i, source, s->GetDateTime, v_set_datetime);
    case 17: return move_object<KVIString>(i, source, s->GetString, v_set_string);
    case 18: return move_object<KVIBlob>(i, source, s->GetBlob, v_set_blob);
    case 19: return move_object<void>(i, source, s->GetObject, v_set_object);
    case 20: return move_object<void>(i, source, s->GetArray, v_set_array);
    default: return KVRESULT_FAIL;
  }
}
int32_t KVAPI v_get_session(KVIValue* i, void** out) {
  if (!out || !from(i)->session) return KVRESULT_FAIL;
  *out = from(i)->session;
  // The caller gets a reference of its own and must release it.
  kvi_addref(*out);
  return 0;
}
int32_t KVAPI v_clone(KVIValue* i, KVIValue** out) {
  if (!out || !from(i)->item) return KVRESULT_FAIL;
  *out = nullptr;
  KVIValueRuntime* copy = nullptr;
  // Goes through the live copy path, so the clone has its own data in the same session and later
  // changes to one don't reach the other.
  int32_t status = CreateKVIValueRuntime(from(i)->item, from(i)->session, &copy);
  if (status < 0) return status;
  status = kvi_query(copy, &IID_KVIValue, (void**)out);
  kvi_release(copy);
  return status;
}
// Ends the object at once whatever its count, so pointers to either face must not be used or
// released afterwards.
void KVAPI v_destroy(KVIValue* i) { destroy(from(i)); }

// Filled by position, so the order must follow KVIValueOps. Several entries share a signature,
// such as v_get_int and v_get_long, and swapping them would still compile.
const KVIValueOps kValueOps = {
    v_query,       v_add_ref,      v_release,     v_is_null,      v_set_null,      v_get_kind,   v_get_char,
    v_get_int,     v_get_uint,     v_get_int16,   v_get_uint16,   v_get_long,      v_get_ulong,  v_get_decimal,
    v_get_real,    v_get_double,   v_get_boolean, v_get_date,     v_get_time,      v_get_datetime, v_get_string,
    v_get_blob,    v_get_object,   v_get_array,   v_set_char,     v_set_int,       v_set_uint,   v_set_int16,
    v_set_uint16,  v_set_long,     v_set_ulong,   v_set_decimal,  v_set_real,      v_set_double, v_set_boolean,
    v_set_date,    v_set_time,     v_set_datetime, v_set_string,  v_set_blob,      v_set_object, v_set_array,
    v_assign,      v_get_session,  v_clone,       v_destroy};

// The runtime face needs its own three base methods: they start from a pointer into the middle of
// the object, which the v_ versions would take for its start.
int32_t KVAPI r_query(KVIUnknown* i, const KVIID* iid, void** out) { return query(from((KVIValueRuntime*)i), iid, out); }
uint32_t KVAPI r_add_ref(KVIUnknown* i) { return ++from((KVIValueRuntime*)i)->count; }
uint32_t KVAPI r_release(KVIUnknown* i) { return release(from((KVIValueRuntime*)i)); }
int32_t KVAPI r_get_runtime_value(KVIValueRuntime* i, OT_DATA_NODE** out) {
  if (!out) return KVRESULT_FAIL;
  *out = from(i)->item;
  return 0;
}
const KVIValueRuntimeOps kRuntimeOps = {r_query, r_add_ref, r_release, r_get_runtime_value};

// A value with one reference in the session's runtime over the item: a
// deep copy of a live item (a reference packet copied from its target), or
// the created item as it is.
int32_t make(const OT_DATA_NODE* item, void* session, bool live, ValueObject** out) {
  if (!session) return KVRESULT_FAIL;
  KVISessionRuntime* session_runtime = nullptr;
  // This reference is kept in the new object on success, so each later failure path must release
  // it.
  if (kvi_query(session, &IID_KVISessionRuntime, (void**)&session_runtime) != 0) return KVRESULT_FAIL;
  obThis* ctx = nullptr;
  if (session_runtime->ops->GetRuntime(session_runtime, &ctx) != 0 || !ctx) {
    kvi_release(session_runtime);
    return KVRESULT_FAIL;
  }
  const OT_DATA_NODE* source = item;
  // A reference packet is replaced by the item it points to, so the value holds the data itself
  // and doesn't depend on the packet.
  if (live && (item->flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK)
    source = ot_refpak_target(ctx, (const OT_REFPAK*)(uintptr_t)item->value);
  // The allocations are chained: a missing source or a failed first calloc leaves copy null too,
  // so one branch cleans up for all three cases. Freeing a null object is harmless there.
  ValueObject* v = source ? (ValueObject*)calloc(1, sizeof(ValueObject)) : nullptr;
  OT_DATA_NODE* copy = v ? (OT_DATA_NODE*)calloc(1, sizeof(OT_DATA_NODE)) : nullptr;
  if (!copy) {
    free(v);
    kvi_release(session_runtime);
    return KVRESULT_FAIL;
  }
  // Created items are plain words or have a zero value, so copying the struct is enough. A live
  // item owns data that would otherwise be freed twice.
  if (live)
    kvi_copy_item(ctx, copy, source);
  else
    *copy = *source;
  v->primary.ops = &kValueOps;
  v->runtime_face.ops = &kRuntimeOps;
  v->item = copy;
  v->runtime = ctx;
  v->session = session;
  // The session came in as the caller's pointer and needs a reference of its own. The runtime
  // interface already has one from the query; destroy releases both.
  kvi_addref(session);
  v->session_runtime = session_runtime;
  v->count = 1;
  *out = v;
  return 0;
}

}  // namespace

extern "C" {

// The runtime's item copy shares an array with its source: the array gets
// its own descriptor and items here.
void kvi_copy_item(obThis* runtime, OT_DATA_NODE* target, const OT_DATA_NODE* source) {
  rtDataCopy(runtime, target, source, 1);
  // The flag is read from the target, after the copy has filled it in.
  if (target->flags & OT_FLAG_ARRAY) ot_dup_value_in_place(runtime, nullptr, target, 1, 0, 0);
}

int32_t KVAPI CreateKVIValueRuntime(const OT_DATA_NODE* item, void* session, KVIValueRuntime** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  ValueObject* v = nullptr;
  // A null item is refused here because make reads the item's flags without checking the pointer.
  if (!item || make(item, session, true, &v) < 0) return KVRESULT_FAIL;
  *out = &v->runtime_face;
  return 0;
}

// The NULL item each kind starts from: value word, flags, type (kind 2, an
// object handle, cannot be made).
int32_t KVAPI CreateKVIValue(int32_t kind, void* session, KVIValue** out) {
  // Indexed by kind, so the order of the entries matters. Kinds 6 and 7 start as OT_INTEGER and
  // OT_UINT, and kind_of has no entry for 6 or 7: a value made as kind 6 reports the kind of an
  // ordinary integer.
  static const OT_DATA_NODE kCreated[21] = {
      {0, 0x0D01, OT_ANY},         {0, 0x0D01, OT_ANY},     {0, 0, 0},
      {0xFF, 0x0501, OT_CHARACTER}, {0xFFFF, 0x0501, OT_INTEGER}, {0xFFFF, 0x0501, OT_UINT},
      {0x7FFF, 0x0501, OT_INTEGER}, {0xFFFF, 0x0501, OT_UINT},    {0x7FFFFFFF, 0x1D01, OT_LONG},
      {0xFFFFFFFF, 0x1D01, OT_ULONG}, {0, 0x0D01, OT_DECIMAL},    {0x7CF0BDC2, 0x0901, OT_REAL},
      {0, 0x0D01, OT_DOUBLE},      {0, 0x0500, OT_BOOLEAN}, {0, 0x0D01, OT_DATE},
      {0, 0x0D01, OT_TIME},        {0, 0x0D01, OT_DATETIME}, {0, 0x0D01, OT_STRING},
      {0, 0x0D01, OT_BLOB},        {0, 0x0D01, 0x405E},     {0, 0x2D01, OT_ANY}};
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  // Must come before the table is indexed, which has entries for 0 to 20.
  if (kind < 0 || kind > 20 || kind == 2) return KVRESULT_FAIL;
  ValueObject* v = nullptr;
  // The entry is passed as not live, so it is copied word for word and the shared table stays
  // unchanged.
  if (make(&kCreated[kind], session, false, &v) < 0) return KVRESULT_FAIL;
  *out = &v->primary;
  return 0;
}

}  // extern "C"
