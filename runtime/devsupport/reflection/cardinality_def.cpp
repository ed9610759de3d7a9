// Variable cardinalities: scalar, unbounded or bounded, with one array-bounds
// definition per dimension. A bounded cardinality makes its bounds from its
// owner's declared dimensions; an unbounded one makes its single dimension
// (0, 0) on the first request for it.
#include <stdlib.h>

#include <new>

#include "devsupport/api/obreflect.h"
#include "devsupport/reflection/type_def_local.h"

namespace {

// Describes whether a variable is a scalar (any value but 1 or 2), an unbounded array (1) or a
// bounded array (2), and owns the bounds of its dimensions. The maker fixes the dimension count
// and allocates one slot for each; a bounded array's slots are filled there, an unbounded array's
// single slot on first request. Single bounds are reached through dimension(), which checks the
// one-based number. Bounds are lent to callers and end with the cardinality.
OB_CARDINALITY_DEF* of(OB_DEF_OBJECT* def) { return static_cast<OB_CARDINALITY_DEF*>(def); }

const char* KVAPI script_class_name(OB_DEF_OBJECT*) { return "VariableCardinalityDefinition"; }
uint16_t KVAPI lock_group(OB_DEF_OBJECT* def) { return of(def)->lock_group_id; }
uint16_t KVAPI owner_group(OB_DEF_OBJECT* def) { return of(def)->owner_group_id; }

// A scalar's count is -1; turned straight into an unsigned number it would make the loops run
// 4294967295 times, so it becomes 0.
uint32_t slots(const OB_CARDINALITY_DEF* def) { return def->dimension_count > 0 ? (uint32_t)def->dimension_count : 0; }

void KVAPI destroy(OB_DEF_OBJECT* base) {
  OB_CARDINALITY_DEF* def = of(base);
  ob_def_forget_script_object(def);
  for (uint32_t i = 0; def->bounds && i < slots(def); ++i)
    if (OB_ARRAY_BOUNDS_DEF* b = def->bounds[i]) {
      // The bounds' destroy deletes them without giving back their runtime reference, so that
      // comes first. They were made not to delete themselves at zero, hence the direct destroy
      // instead of a release.
      if (b->holds & OB_DEF_HOLDS_RUNTIME) ob_typeinfo_runtime_release(b->runtime);
      b->holds = 0;
      b->OB_DEF_OBJECT::ops->destroy(b);
    }
  free(def->bounds);
  delete def;
}

// The bounds of dimension n (one-based), made for an unbounded array on
// first use; null outside the dimensions.
OB_ARRAY_BOUNDS_DEF* dimension(OB_CARDINALITY_DEF* def, uint32_t n) {
  // With two dimensions, 1 and 2 pass while 0 and 3 give null. Zero must be stopped here, as n - 1
  // would wrap around.
  if (n < 1 || n > slots(def) || !def->bounds) return nullptr;
  OB_ARRAY_BOUNDS_DEF*& b = def->bounds[n - 1];
  // b refers to the slot, so the new bounds are kept and later calls return the same ones.
  if (!b && def->cardinality == 1) b = ob_array_bounds_def_new(def->runtime, 0, 0, 0);
  return b;
}

int32_t KVAPI cardinality(OB_CARDINALITY_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = def->cardinality;
  return 0;
}
int32_t KVAPI dimensions(OB_CARDINALITY_DEF* def, OB_ARRAY_BOUNDS_DEF*** out) {
  if (!out) return KVRESULT_FAIL;
  // Fills the single slot before the whole array is handed out, since the caller reads it without
  // going through dimension().
  if (def->cardinality == 1) dimension(def, 1);
  *out = def->bounds;
  return def->bounds ? 0 : OB_E_DEF_NOT_FOUND;
}
int32_t KVAPI bounds(OB_CARDINALITY_DEF* def, uint32_t n, KVI_DEF_FACE** out) {
  if (!out) return KVRESULT_FAIL;
  OB_ARRAY_BOUNDS_DEF* b = dimension(def, n);
  *out = b;
  return b ? 0 : OB_E_DEF_NOT_FOUND;
}
// Succeeds for a scalar too, with -1; an unbounded array gives 1.
int32_t KVAPI dimension_count(OB_CARDINALITY_DEF* def, int32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = def->dimension_count;
  return 0;
}
int32_t KVAPI lower(OB_CARDINALITY_DEF* def, uint32_t n, int32_t* out) {
  if (!out) return KVRESULT_FAIL;
  OB_ARRAY_BOUNDS_DEF* b = dimension(def, n);
  *out = b ? b->lower : 0;
  return b ? 0 : OB_E_DEF_NOT_FOUND;
}
int32_t KVAPI upper(OB_CARDINALITY_DEF* def, uint32_t n, int32_t* out) {
  if (!out) return KVRESULT_FAIL;
  OB_ARRAY_BOUNDS_DEF* b = dimension(def, n);
  *out = b ? b->upper : 0;
  return b ? 0 : OB_E_DEF_NOT_FOUND;
}

const OB_CARDINALITY_DEF_OPS kOps = {{script_class_name, destroy, ob_def_get_script_object, ob_def_bind_script_object,
                                      ob_def_add_ref, ob_def_release, owner_group, lock_group},
                                     cardinality,
                                     dimensions,
                                     bounds,
                                     dimension_count,
                                     lower,
                                     upper};

}  // namespace

extern "C" {

OB_CARDINALITY_DEF* ob_cardinality_def_new(OB_TYPEINFO_RUNTIME* runtime, OB_VARIABLE_DEF* owner, uint32_t value,
                                           uint16_t lock_group_id) {
  OB_CARDINALITY_DEF* def = new (std::nothrow) OB_CARDINALITY_DEF;
  if (!def) return nullptr;
  ob_def_init(def, &kOps.common, runtime, 0);
  def->KVI_DEF_FACE::ops = &kCardinalityFaceOps;
  def->cardinality = value;
  def->owner_group_id = owner ? owner->group_id : 0xFFFF;
  def->lock_group_id = lock_group_id;
  def->bounds = nullptr;
  def->dimension_count = -1;
  if (value == 1) def->dimension_count = 1;
  if (value == 2 && owner) {
    const OB_VARIABLE_DEF_OPS* ops = reinterpret_cast<const OB_VARIABLE_DEF_OPS*>(owner->OB_DEF_OBJECT::ops);
    int32_t n = 0;
    // An owner without declared dimensions (a variable list) makes none.
    def->dimension_count = ops->dimension_count(owner, &n) == 0 && n > 0 ? n : 0;
  }
  if (def->dimension_count > 0) {
    def->bounds = (OB_ARRAY_BOUNDS_DEF**)calloc((size_t)def->dimension_count, sizeof(OB_ARRAY_BOUNDS_DEF*));
    // Keeps the count in step with the array, so that no loop goes through a null pointer.
    if (!def->bounds) def->dimension_count = 0;
  }
  if (value == 2 && owner)
    for (uint32_t i = 0; i < slots(def); ++i) {
      const OB_VARIABLE_DEF_OPS* ops = reinterpret_cast<const OB_VARIABLE_DEF_OPS*>(owner->OB_DEF_OBJECT::ops);
      // The status of the call below is not looked at; a dimension the owner does not fill in
      // stays (0, 0). Owner dimensions are one-based, slots zero-based: bounds 1 to 3 of dimension
      // 1 become (1, 3) in slot 0.
      int32_t pair[2] = {0, 0};
      ops->dimension_bounds(owner, i + 1, pair);
      def->bounds[i] = ob_array_bounds_def_new(runtime, pair[0], pair[1], 0);
    }
  return def;
}

}  // extern "C"
