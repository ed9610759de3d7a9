// Array bounds: the bounds of one array dimension, with no lock group; its
// maker gives it one runtime reference, which its last release gives back.
#include <new>

#include "core/api/obthis.h"
#include "devsupport/api/obreflect.h"

namespace {

// Keeps a lower and an upper bound in one object that is reached through two operation tables, one
// for definitions and one for the interface face. The face functions convert the face pointer to
// the whole definition and call the same getters and setters, so both sides see the same two
// values. The maker fills both tables in and records in holds whether a runtime reference was
// taken.
constexpr uint16_t kNone = 0xFFFF;

OB_ARRAY_BOUNDS_DEF* of(OB_DEF_OBJECT* def) { return static_cast<OB_ARRAY_BOUNDS_DEF*>(def); }

const char* KVAPI script_class_name(OB_DEF_OBJECT*) { return "ArrayBounds"; }
// The script object is let go of while the definition still exists. The runtime reference is not
// given back here, so whoever calls this directly must do that first, as the cardinality's destroy
// does.
void KVAPI destroy(OB_DEF_OBJECT* def) {
  ob_def_forget_script_object(def);
  delete of(def);
}
uint16_t KVAPI no_group(OB_DEF_OBJECT*) { return kNone; }

int32_t KVAPI upper(OB_ARRAY_BOUNDS_DEF* def, int32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = def->upper;
  return 0;
}
int32_t KVAPI set_upper(OB_ARRAY_BOUNDS_DEF* def, const int32_t* value) {
  if (!value) return KVRESULT_FAIL;
  def->upper = *value;
  return 0;
}
int32_t KVAPI lower(OB_ARRAY_BOUNDS_DEF* def, int32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = def->lower;
  return 0;
}
int32_t KVAPI set_lower(OB_ARRAY_BOUNDS_DEF* def, const int32_t* value) {
  if (!value) return KVRESULT_FAIL;
  def->lower = *value;
  return 0;
}

// Filled by position, with upper before lower. The getters share one signature and so do the
// setters, so a swap would compile unnoticed.
const OB_ARRAY_BOUNDS_OPS kOps = {{script_class_name, destroy, ob_def_get_script_object, ob_def_bind_script_object,
                                   ob_def_add_ref, ob_def_release, no_group, no_group},
                                  upper,
                                  set_upper,
                                  lower,
                                  set_lower};

// The interface face: each operation reaches its definition.
OB_ARRAY_BOUNDS_DEF* from(KVI_DEF_FACE* face) { return static_cast<OB_ARRAY_BOUNDS_DEF*>(face); }

// A match returns 1 and hands out the same face without adding a reference; otherwise the result
// is 0 and the output is left as it was.
int32_t KVAPI f_query(KVI_DEF_FACE* self, const KVIID* iid, void** out) {
  if (!iid || !out || !KVUtil_IsEqualKVIID(iid, &IID_KVIArrayBounds)) return 0;
  *out = self;
  return 1;
}
uint32_t KVAPI f_add_ref(KVI_DEF_FACE* self) { return ob_def_add_ref(from(self)); }
uint32_t KVAPI f_release(KVI_DEF_FACE* self) { return ob_def_release(from(self)); }
int32_t KVAPI f_get_lower(KVI_DEF_FACE* self, int32_t* out) { return out ? lower(from(self), out) : KVRESULT_FAIL; }
int32_t KVAPI f_set_lower(KVI_DEF_FACE* self, int32_t value) { return set_lower(from(self), &value); }
int32_t KVAPI f_get_upper(KVI_DEF_FACE* self, int32_t* out) { return out ? upper(from(self), out) : KVRESULT_FAIL; }
int32_t KVAPI f_set_upper(KVI_DEF_FACE* self, int32_t value) { return set_upper(from(self), &value); }

// Here lower comes before upper, the reverse of the definition table.
const KVIArrayBoundsOps kFaceOps = {f_query, f_add_ref, f_release, f_get_lower, f_set_lower, f_get_upper, f_set_upper};

}  // namespace

extern "C" {

const KVIID IID_KVIArrayBounds = {0x4B564900, 0x0162, 0x4B56, {0x80, 0x00, 0x4B, 0x56, 0x49, 0x01, 0x62, 0x08}};

OB_ARRAY_BOUNDS_DEF* ob_array_bounds_def_new(OB_TYPEINFO_RUNTIME* runtime, int32_t lower_bound, int32_t upper_bound,
                                             uint32_t delete_at_zero) {
  OB_ARRAY_BOUNDS_DEF* def = new (std::nothrow) OB_ARRAY_BOUNDS_DEF;
  if (!def) return nullptr;
  ob_def_init(def, &kOps.common, runtime, delete_at_zero);
  def->KVI_DEF_FACE::ops = &kFaceOps;
  def->lower = lower_bound;
  def->upper = upper_bound;
  if (runtime) {
    ob_typeinfo_runtime_add_ref(runtime);
    // Set only together with the reference taken above; it tells the code that ends the definition
    // to give that reference back. With a null runtime neither happens.
    def->holds = OB_DEF_HOLDS_RUNTIME;
  }
  return def;
}

OB_ARRAY_BOUNDS_DEF* ob_array_bounds_of_face(KVI_DEF_FACE* face) { return face ? from(face) : nullptr; }

// The new definition is made to delete itself at zero, and the one reference added below belongs
// to the caller. On failure the output is not written.
int32_t KVAPI CreateKVIArrayBounds(int32_t lower_bound, int32_t upper_bound, void* session, KVI_DEF_FACE** out) {
  if (!session || !out) return KVRESULT_FAIL;
  obThis* ctx = kvi_session_runtime(session);
  OB_TYPEINFO_RUNTIME* runtime = ctx ? ob_typeinfo_runtime_get(ctx, nullptr, 0) : nullptr;
  OB_ARRAY_BOUNDS_DEF* def = runtime ? ob_array_bounds_def_new(runtime, lower_bound, upper_bound, 1) : nullptr;
  if (!def) return KVRESULT_FAIL;
  *out = def;
  ob_def_add_ref(def);
  return 0;
}

}  // extern "C"
