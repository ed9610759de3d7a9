// The array object: its own array value item (the array flag set) in the
// session's runtime, the list of its bounds, and its elements read and
// written by subscripts as value objects; counted with plain arithmetic.
#include <stdlib.h>

#include "core/api/obfield.h"
#include "core/api/obnarray.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rtexec.h"
#include "devsupport/api/obdebug.h"
#include "devsupport/api/obreflect.h"
#include "dob/api/kvi.h"
#include "kvobinst.h"
#include "kvscriptargs.h"
#include "kvstg.h"

namespace {

// Wraps one runtime array item as a counted object with two faces, one for element access and one
// that exposes the raw item. The creators either build an array from a bounds list and an element
// type or copy a live one; both ways start in new_array and then fill in the bounds list and the
// counts. Element reads and writes go through element, which tests the subscripts against the
// bounds list before it asks the runtime for the item. Both faces share one count, and the last
// release frees the item, then gives back the list and the session.
struct ArrayObject {
  // Must stay the first field, because from(KVIArray*) casts the face pointer straight to the
  // object.
  KVIArray primary;
  KVIRuntimeValue runtime_face;
  // Taken from the session at creation and not freed here; the session reference below is held
  // alongside it.
  obThis* runtime;
  // Allocated with calloc apart from the object, so teardown takes two steps: rtDataFree for the
  // value it carries, then free for the item itself.
  OT_DATA_NODE* item;
  void* session;                   // one reference held
  KVIArrayBoundsList* bounds_list;  // one reference held
  int32_t dimension_count;
  int32_t element_count;
  // Shared by both faces, so a reference taken through one may be released through the other.
  // Threads that share the object must serialise their calls.
  uint32_t count;
};

ArrayObject* from(KVIArray* i) { return reinterpret_cast<ArrayObject*>(i); }
ArrayObject* from(KVIRuntimeValue* i) {
  return reinterpret_cast<ArrayObject*>((char*)i - offsetof(ArrayObject, runtime_face));
}
// The list hands its entries out as void pointers; their operations are reached through the common
// face header.
const KVIArrayBoundsOps* bounds_ops(void* bounds) { return (const KVIArrayBoundsOps*)((KVI_DEF_FACE*)bounds)->ops; }
// The item keeps the array's address as a number. It is stored through a 32-bit cast, so the code
// relies on runtime arrays lying at addresses that fit in 32 bits.
OB_NARRAY* array_of(const ArrayObject* a) { return (OB_NARRAY*)(uintptr_t)a->item->value; }

// Also serves half-built objects: calloc cleared the fields, so whatever was not yet set is null
// and skipped. The item's value goes first, while the session that supplied the runtime is still
// held.
void destroy(ArrayObject* a) {
  if (a->item) {
    if (a->item->value) rtDataFree(a->runtime, a->item);
    free(a->item);
  }
  if (a->bounds_list) kvi_release(a->bounds_list);
  if (a->session) kvi_release(a->session);
  free(a);
}

// The pointer handed out depends on the interface asked for, but the reference is counted on the
// same object. On failure the caller's pointer is left as it was.
int32_t query(ArrayObject* a, const KVIID* iid, void** out) {
  if (!out || !iid) return KVRESULT_FAIL;
  if (KVUtil_IsEqualKVIID(iid, &IID_KVIBase) || KVUtil_IsEqualKVIID(iid, &IID_KVIArray))
    *out = &a->primary;
  else if (KVUtil_IsEqualKVIID(iid, &IID_KVIArrayRuntimeValue))
    *out = &a->runtime_face;
  else
    return KVRESULT_FAIL;
  ++a->count;
  return 0;
}
uint32_t release(ArrayObject* a) {
  // Kept in a local because the object may be gone by the time the result is returned.
  uint32_t left = --a->count;
  if (left == 0) destroy(a);
  return left;
}

// A null session gives a null runtime, which the creating functions treat as failure.
obThis* runtime_of(void* session) { return session ? kvi_session_runtime(session) : nullptr; }

// The element of the subscripts, each within its entry's bounds; the walk
// moves the list's one cursor.
OT_DATA_NODE* element(ArrayObject* a, const int32_t* subscripts, int32_t count) {
  // The count must equal the number of dimensions, since the loop and the runtime's index
  // calculation both read that many subscripts.
  if (!subscripts || count != a->dimension_count || !a->bounds_list || !a->item->value) return nullptr;
  KVIArrayBoundsList* list = a->bounds_list;
  void* bounds = nullptr;
  int32_t status = list->ops->First(list, &bounds);
  // Subscript n is paired with the nth list entry. With bounds 1..3 and 0..4, the subscripts {2,
  // 5} pass the first entry and fail the second, as 5 > 4, so the result is null.
  for (int32_t n = 0; status == 0 && n < count; ++n, status = list->ops->Next(list, &bounds)) {
    int32_t lower = 0, upper = 0;
    bounds_ops(bounds)->GetLowerBound((KVI_DEF_FACE*)bounds, &lower);
    bounds_ops(bounds)->GetUpperBound((KVI_DEF_FACE*)bounds, &upper);
    // Released before the range test, so the early return holds no reference.
    kvi_release(bounds);
    bounds = nullptr;
    if (subscripts[n] < lower || subscripts[n] > upper) return nullptr;
  }
  // The loop calls Next once more after the last subscript; an entry handed out by that extra step
  // is released here.
  if (bounds) kvi_release(bounds);
  int32_t index = ob_array_get_index_from_subs(a->runtime, array_of(a), subscripts);
  return index < 0 ? nullptr : ot_array_index(a->runtime, array_of(a), (uint32_t)index);
}

int32_t KVAPI a_query(KVIUnknown* i, const KVIID* iid, void** out) { return query(from((KVIArray*)i), iid, out); }
uint32_t KVAPI a_add_ref(KVIUnknown* i) { return ++from((KVIArray*)i)->count; }
uint32_t KVAPI a_release(KVIUnknown* i) { return release(from((KVIArray*)i)); }
int32_t KVAPI a_get_item(KVIArray* i, const int32_t* subscripts, int32_t count, KVIValue** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  OT_DATA_NODE* found = element(from(i), subscripts, count);
  KVIValueRuntime* value = nullptr;
  if (!found || CreateKVIValueRuntime(found, from(i)->session, &value) < 0) return KVRESULT_FAIL;
  // The query takes a reference for the caller and the next line drops the one from creation, so
  // the caller ends up with exactly one.
  int32_t status = kvi_query(value, &IID_KVIValue, (void**)out);
  kvi_release(value);
  return status;
}
// The element becomes a copy of the value's item, unconverted.
int32_t KVAPI a_set_item(KVIArray* i, const int32_t* subscripts, int32_t count, KVIValue* value) {
  if (!value) return KVRESULT_FAIL;
  OT_DATA_NODE* found = element(from(i), subscripts, count);
  if (!found) return KVRESULT_FAIL;
  KVIValueRuntime* runtime = nullptr;
  int32_t status = kvi_query(value, &IID_KVIValueRuntimeValue, (void**)&runtime);
  if (status < 0) return status;
  OT_DATA_NODE* source = nullptr;
  // The source item is borrowed. The runtime face is released before the copy, so the code relies
  // on the caller's own reference to the value to keep the item alive.
  status = runtime->ops->GetRuntimeValue(runtime, &source);
  kvi_release(runtime);
  if (status < 0 || !source) return KVRESULT_FAIL;
  // The old contents are released first, since the copy overwrites the item and they would
  // otherwise be lost.
  if (found->value) rtDataFree(from(i)->runtime, found);
  kvi_copy_item(from(i)->runtime, found, source);
  return 0;
}
int32_t KVAPI a_get_bounds_count(KVIArray* i, uint32_t* out) {
  KVIArrayBoundsList* list = from(i)->bounds_list;
  if (!out || !list) return KVRESULT_FAIL;
  return list->ops->GetCount(list, out);
}
// Hands out the live list, not a copy. Changes to it alter what element accepts, and an element
// access during a caller's walk moves the same cursor.
int32_t KVAPI a_get_bounds_list(KVIArray* i, KVIArrayBoundsList** out) {
  if (!out) return KVRESULT_FAIL;
  *out = from(i)->bounds_list;
  if (*out) kvi_addref(*out);
  return 0;
}
int32_t KVAPI a_get_session(KVIArray* i, void** out) {
  if (!out) return KVRESULT_FAIL;
  *out = from(i)->session;
  if (*out) kvi_addref(*out);
  return 0;
}
// The clone gets its own item and its own bounds list because it is built by
// CreateKVIArrayRuntime; the session is shared. That function returns the runtime face, so it is
// exchanged here for the array face.
int32_t KVAPI a_clone(KVIArray* i, KVIArray** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  KVIRuntimeValue* copy = nullptr;
  int32_t status = CreateKVIArrayRuntime(from(i)->item, from(i)->session, &copy);
  if (status < 0) return status;
  status = kvi_query(copy, &IID_KVIArray, (void**)out);
  kvi_release(copy);
  return status;
}
// Frees the object whatever its count says; release is the path that waits for zero.
void KVAPI a_destroy(KVIArray* i) { destroy(from(i)); }
// The entries are positional and must follow the order in which KVIArrayOps declares its slots.
const KVIArrayOps kOps = {a_query,          a_add_ref,         a_release,     a_get_item, a_set_item,
                          a_get_bounds_count, a_get_bounds_list, a_get_session, a_clone,    a_destroy};

int32_t KVAPI r_query(KVIUnknown* i, const KVIID* iid, void** out) { return query(from((KVIRuntimeValue*)i), iid, out); }
uint32_t KVAPI r_add_ref(KVIUnknown* i) { return ++from((KVIRuntimeValue*)i)->count; }
uint32_t KVAPI r_release(KVIUnknown* i) { return release(from((KVIRuntimeValue*)i)); }
// The item is borrowed: no copy is made and no reference is added, so the caller must keep this
// object alive while using it.
int32_t KVAPI r_get_runtime_value(KVIRuntimeValue* i, void** out) {
  if (!out) return KVRESULT_FAIL;
  *out = from(i)->item;
  return 0;
}
const KVIRuntimeValueOps kRuntimeOps = {r_query, r_add_ref, r_release, r_get_runtime_value};

// A new object over a cleared item in the session's runtime.
ArrayObject* new_array(void* session, obThis* ctx) {
  ArrayObject* a = (ArrayObject*)calloc(1, sizeof(ArrayObject));
  if (!a) return nullptr;
  if (!(a->item = (OT_DATA_NODE*)calloc(1, sizeof(OT_DATA_NODE)))) {
    free(a);
    return nullptr;
  }
  a->primary.ops = &kOps;
  a->runtime_face.ops = &kRuntimeOps;
  a->runtime = ctx;
  a->session = session;
  // The session cannot be null here, as the callers have already obtained a runtime and runtime_of
  // gives one only for a non-null session.
  kvi_addref(session);
  a->count = 1;
  return a;
}

// An array of the element handle over the list's bounds.
int32_t create(KVIArrayBoundsList* list, OB_CLASS_HNDL element_type, bool bounded, void* session, KVIArray** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  obThis* ctx = runtime_of(session);
  uint32_t dimensions = 0;
  if (!list || !ctx || list->ops->GetCount(list, &dimensions) < 0) return KVRESULT_FAIL;
  // A bounded array needs its bounds: without any there is no extent.
  if (bounded && dimensions == 0) return KVRESULT_FAIL;
  // The dimension count is passed on as a uint16_t, so a larger one would be cut off.
  if (dimensions > 0xFFFF) return KVRESULT_FAIL;
  OB_ARRAY_DIM* dims = dimensions ? (OB_ARRAY_DIM*)calloc(dimensions, sizeof(OB_ARRAY_DIM)) : nullptr;
  if (dimensions && !dims) return KVRESULT_FAIL;
  // Starts at 1 for the product. An unbounded array with no dimensions keeps this 1 and so is
  // grown to one element, index 0.
  uint64_t elements = 1;
  void* bounds = nullptr;
  int32_t status = list->ops->First(list, &bounds);
  for (uint32_t n = 0; status == 0 && n < dimensions; ++n) {
    int32_t s1 = bounds_ops(bounds)->GetLowerBound((KVI_DEF_FACE*)bounds, &dims[n].lower);
    int32_t s2 = bounds_ops(bounds)->GetUpperBound((KVI_DEF_FACE*)bounds, &dims[n].upper);
    kvi_release(bounds);
    if (s1 < 0 || s2 < 0) {
      free(dims);
      return s1 < 0 ? s1 : s2;
    }
    // Worked out in 64 bits because the full int32 range spans 4294967296 values, more than 32
    // bits hold.
    int64_t extent = (int64_t)dims[n].upper - dims[n].lower + 1;
    // An empty range such as 5..4 has extent 0 and leaves the product unchanged. Bounds 1..10 and
    // 0..4 give 10 * 5 = 50.
    if (extent > 0) elements *= (uint64_t)extent;
    if (elements > 0x7FFFFFFF) {  // more elements than any count can hold
      free(dims);
      return KVRESULT_FAIL;
    }
    // Moves on only when another entry is due, so no reference is left over after the last one.
    if (n + 1 < dimensions) status = list->ops->Next(list, &bounds);
  }
  // A failing First is accepted when the list is empty, as there is no entry to fetch then.
  ArrayObject* a = status == 0 || dimensions == 0 ? new_array(session, ctx) : nullptr;
  OB_NARRAY* array = nullptr;
  if (a && bounded) {
    array = ot_array_create_bounded(ctx, (uint32_t)elements, element_type, 0x100, (uint16_t)dimensions, dims);
  } else if (a) {
    array = ot_array_create_unbounded(ctx, element_type, 0x100);
    // Grown the way an element access grows it, so every new item starts
    // as a fresh item of the element type.
    if (array && elements && !ot_array_index(ctx, array, (uint32_t)elements - 1)) {
      // A temporary item around the array lets rtDataFree dispose of it together with the elements
      // already made.
      OT_DATA_NODE doomed{(uint32_t)(uintptr_t)array, 0x2D00, (uint16_t)(element_type >> 16)};
      rtDataFree(ctx, &doomed);
      array = nullptr;
    }
  }
  free(dims);
  if (!array) {
    // The item's value is still 0 at this point, so destroy skips rtDataFree and frees just the
    // object's own parts.
    if (a) destroy(a);
    return KVRESULT_FAIL;
  }
  *a->item = OT_DATA_NODE{(uint32_t)(uintptr_t)array, 0x2D00, (uint16_t)(element_type >> 16)};
  a->dimension_count = (int32_t)dimensions;
  a->element_count = (int32_t)elements;
  // The caller's list is shared rather than copied, so later changes to it reach the subscript
  // checks here. CreateKVIArrayRuntime builds a fresh list instead.
  a->bounds_list = list;
  kvi_addref(list);
  *out = &a->primary;
  return 0;
}

// The element type of a value kind: its type code, group 0xFFFF.
OB_CLASS_HNDL element_of_kind(int32_t kind) {
  // Indexed by value kind. Kinds 0 to 2 have no element type; 4 and 6 both give OT_INTEGER, and 5
  // and 7 both give OT_UINT.
  static const uint16_t kTypes[19] = {0,       0,       0,          OT_CHARACTER, OT_INTEGER, OT_UINT, OT_INTEGER,
                                      OT_UINT, OT_LONG, OT_ULONG,   OT_DECIMAL,   OT_REAL,    OT_DOUBLE, OT_BOOLEAN,
                                      OT_DATE, OT_TIME, OT_DATETIME, OT_STRING,   OT_BLOB};
  // The range test comes before the table is read; 0 tells the creators to fail.
  return kind >= 3 && kind <= 18 ? OB_HNDL(0xFFFF, kTypes[kind]) : 0;
}

// The class handle of the named class, or 0.
OB_CLASS_HNDL element_of_class(KVIString* name, void* session) {
  const char* text = kvi_string_text(name);
  obThis* ctx = runtime_of(session);
  if (!text || !ctx) return 0;
  uint16_t kind = 0;
  OB_CLASS_HNDL cls = ob_global_reference(ctx, text, &kind);
  // A handle whose upper half is 0xC000 does not count as a class here and is turned into 0.
  return (cls >> 16) == 0xC000 ? 0 : cls;
}

}  // namespace

extern "C" {

int32_t KVAPI CreateKVIArray(KVIArrayBoundsList* bounds, int32_t kind, void* session, KVIArray** out) {
  OB_CLASS_HNDL element = element_of_kind(kind);
  // The comma expression clears the caller's pointer and then yields the failure code; with a null
  // out there is nothing to clear.
  if (!element) return out ? (*out = nullptr, KVRESULT_FAIL) : KVRESULT_FAIL;
  return create(bounds, element, true, session, out);
}

// Unlike the bounded form, this accepts an empty bounds list.
int32_t KVAPI CreateKVIUnboundedArray(KVIArrayBoundsList* bounds, int32_t kind, void* session, KVIArray** out) {
  OB_CLASS_HNDL element = element_of_kind(kind);
  if (!element) return out ? (*out = nullptr, KVRESULT_FAIL) : KVRESULT_FAIL;
  return create(bounds, element, false, session, out);
}

int32_t KVAPI CreateKVIArrayOfObject(KVIArrayBoundsList* bounds, KVIString* class_name, void* session,
                                     KVIArray** out) {
  // A null name or session, or a name that does not resolve to a class, gives 0 and fails below
  // before anything is allocated.
  OB_CLASS_HNDL element = element_of_class(class_name, session);
  if (!element) return out ? (*out = nullptr, KVRESULT_FAIL) : KVRESULT_FAIL;
  return create(bounds, element, true, session, out);
}

int32_t KVAPI CreateKVIUnboundedArrayOfObject(KVIArrayBoundsList* bounds, KVIString* class_name, void* session,
                                              KVIArray** out) {
  OB_CLASS_HNDL element = element_of_class(class_name, session);
  if (!element) return out ? (*out = nullptr, KVRESULT_FAIL) : KVRESULT_FAIL;
  return create(bounds, element, false, session, out);
}

// A copy of the live array (a reference packet copied from its target) and
// a new bounds list describing the copy.
int32_t KVAPI CreateKVIArrayRuntime(const OT_DATA_NODE* item, void* session, KVIRuntimeValue** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  obThis* ctx = runtime_of(session);
  if (!item || !ctx) return KVRESULT_FAIL;
  const OT_DATA_NODE* source = item;
  if ((item->flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK)
    source = ot_refpak_target(ctx, (const OT_REFPAK*)(uintptr_t)item->value);
  // Covers a reference without a target as well as an item that is not an array, before anything
  // is allocated.
  if (!source || !(source->flags & OT_FLAG_ARRAY)) return KVRESULT_FAIL;
  ArrayObject* a = new_array(session, ctx);
  if (!a) return KVRESULT_FAIL;
  kvi_copy_item(ctx, a->item, source);
  int32_t status = CreateKVIArrayBoundsList(&a->bounds_list);
  OB_ARRAY_INFO* info = status == 0 && a->item->value ? ob_get_array_info(ctx, a->item) : nullptr;
  // One test catches three failures: no bounds list, a copy without a value, and no array
  // description.
  if (!info) {
    destroy(a);
    return KVRESULT_FAIL;
  }
  uint64_t elements = 1;
  for (uint32_t n = 0; status == 0 && n < info->dim_count; ++n) {
    KVI_DEF_FACE* bounds = nullptr;
    status = CreateKVIArrayBounds(info->dims[n].lower, info->dims[n].upper, session, &bounds);
    if (status == 0 && bounds) {
      status = a->bounds_list->ops->Append(a->bounds_list, bounds);
      // Drops the creation reference; the code counts on the list to hold one of its own after
      // Append.
      kvi_release(bounds);
    }
    int64_t extent = (int64_t)info->dims[n].upper - info->dims[n].lower + 1;
    // An empty range makes the whole count 0 here, so bounds 1..0 and 1..5 give 0 elements.
    elements *= extent > 0 ? (uint64_t)extent : 0;
  }
  a->dimension_count = (int32_t)info->dim_count;
  a->element_count = (int32_t)elements;
  ob_free_memory(ctx, info);
  // Tested only after info has been freed, so a failed bounds entry does not leak it.
  if (status < 0) {
    destroy(a);
    return status;
  }
  *out = &a->runtime_face;
  return 0;
}

}  // extern "C"
