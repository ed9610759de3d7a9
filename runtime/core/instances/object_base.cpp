// OB_OBJECT, the base of every instance: an empty reference list and the
// operations that every kind of instance shares or leaves unsupported.
#include <stdlib.h>
#include <string.h>

#include <new>

#include "core/api/obinst.h"
#include "core/api/obref.h"

// Supplies the default behaviour of an instance, which other kinds of instance build on. A new
// object has an empty reference list, no count and no mark; most field and invocation operations
// simply answer that they are not supported. What works here is the used mark, handing references
// over, cloning and deletion. Cloning and deletion depend on ref_pool: it decides whether the
// memory comes from and returns to a pool or the C heap, so it must be set right after
// construction for a pool block.
OB_OBJECT::OB_OBJECT()
    : refs(nullptr), ref_extent(0), ref_capacity(0), ref_step(OB_REFLIST_STEP), ref_pool(nullptr), references(0),
      counted(0), mark(0), packets(nullptr), local(nullptr) {}

// The caller's pointer is cleared even though the query fails, so no stale value is left in it.
int32_t KVAPI OB_OBJECT::query_interface(const void*, void** out) {
  if (out) *out = nullptr;
  return OB_E_NOINTERFACE;
}

// These do not count: the answer is a constant, and a release here never deletes the object.
uint32_t KVAPI OB_OBJECT::add_ref() { return 1; }
uint32_t KVAPI OB_OBJECT::release() { return 1; }

int32_t KVAPI OB_OBJECT::delete_object(uint32_t flags) {
  // The reference list is freed whatever the flags say; bit 0 decides only whether the object's
  // own memory goes too.
  ob_inst_reflist_free(this);
  if (flags & 1u) {
    // An object without a pool is taken to come from malloc, as clone makes it. The pool is read
    // before the block is given back.
    KVSTG_POOL* pool = ref_pool;
    OB_OBJECT* self = this;
    // Records of any kind are plain pool blocks: their operations table is
    // all the destruction they need.
    if (pool)
      kvstg_fee(pool, self);
    else
      free(self);
  }
  return 0;
}

int32_t KVAPI OB_OBJECT::destroy(uint32_t, int32_t) { return OB_E_NOTSUPPORTED; }

int32_t KVAPI OB_OBJECT::get_runtime_class(OB_RUNTIME_CLASS** out) {
  if (out) *out = nullptr;
  return OB_E_NOTSUPPORTED;
}

int32_t KVAPI OB_OBJECT::get_class_name(const char**) { return OB_E_NOTSUPPORTED; }

int32_t KVAPI OB_OBJECT::get_parent(OB_OBJECT** out) {
  if (out) *out = nullptr;
  return OB_E_NOTSUPPORTED;
}

// Unlike get_parent, these stubs leave the output arguments untouched, so a caller must test the
// result before reading them.
int32_t KVAPI OB_OBJECT::get_field_count(uint32_t*) { return OB_E_NOTSUPPORTED; }
int32_t KVAPI OB_OBJECT::get_first_own_field(uint32_t*) { return OB_E_NOTSUPPORTED; }
int32_t KVAPI OB_OBJECT::get_field(uint32_t, OT_DATA_NODE*) { return OB_E_NOTSUPPORTED; }
int32_t KVAPI OB_OBJECT::get_first_field(uint32_t, OT_DATA_NODE*) { return OB_E_NOTSUPPORTED; }
int32_t KVAPI OB_OBJECT::get_field_address_in_range(uint32_t, OT_DATA_NODE**) { return OB_E_NOTSUPPORTED; }
int32_t KVAPI OB_OBJECT::unnamed13() { return OB_E_NOTSUPPORTED; }
int32_t KVAPI OB_OBJECT::set_field(uint32_t, const OT_DATA_NODE*) { return OB_E_NOTSUPPORTED; }
int32_t KVAPI OB_OBJECT::unnamed15() { return OB_E_NOTSUPPORTED; }

int32_t KVAPI OB_OBJECT::invoke_dynamic(OB_RUNTIME_CLASS*, uint32_t, const char*, uint32_t, OT_DATA_NODE*,
                                        OT_DATA_NODE*) {
  return OB_E_NOTSUPPORTED;
}

int32_t KVAPI OB_OBJECT::invoke_static(OB_RUNTIME_CLASS*, uint32_t, uint32_t, OT_DATA_NODE*, OT_DATA_NODE*) {
  return OB_E_NOTSUPPORTED;
}

int32_t KVAPI OB_OBJECT::invoke_dynamic_async(OB_RUNTIME_CLASS*, uint32_t, const char*, uint32_t, OT_DATA_NODE*) {
  return OB_E_NOTSUPPORTED;
}

int32_t KVAPI OB_OBJECT::invoke_static_async(OB_RUNTIME_CLASS*, uint32_t, uint32_t, OT_DATA_NODE*) {
  return OB_E_NOTSUPPORTED;
}

int32_t KVAPI OB_OBJECT::is_remote() { return 0; }
uint32_t KVAPI OB_OBJECT::is_marked() { return mark; }
void KVAPI OB_OBJECT::mark_used() { mark = 1; }
void KVAPI OB_OBJECT::unmark() { mark = 0; }

// An object that is not counted keeps the mark it had; it is not cleared here.
void KVAPI OB_OBJECT::mark_if_counted() {
  if (ob_inst_is_counted(this)) mark_used();
}

int32_t KVAPI OB_OBJECT::unnamed25() { return OB_E_NOTSUPPORTED; }

int32_t KVAPI OB_OBJECT::clone(OB_OBJECT** out) {
  // The copy is taken from the same source as the original because it inherits ref_pool, and
  // delete_object later frees by that field. Only the base part is allocated.
  OB_OBJECT* copy = ref_pool ? static_cast<OB_OBJECT*>(kvstg_alc(ref_pool, sizeof(OB_OBJECT), nullptr))
                             : static_cast<OB_OBJECT*>(malloc(sizeof(OB_OBJECT)));
  if (copy) {
    // Construction sets up the operations table and an empty reference list; references to the
    // original are not carried over.
    new (copy) OB_OBJECT();
    copy->ref_pool = ref_pool;
    copy->mark = mark;
  }
  if (out) *out = copy;
  return copy ? 0 : OB_E_FAIL;
}

int32_t KVAPI OB_OBJECT::hand_over_references(OB_OBJECT* target) { return ob_inst_reflist_hand_over(this, target); }

// Answers 1 rather than an error code, and does not write the address.
int32_t KVAPI OB_OBJECT::get_field_address(uint32_t, OT_DATA_NODE**) { return 1; }

int32_t KVAPI OB_OBJECT::unnamed29(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
