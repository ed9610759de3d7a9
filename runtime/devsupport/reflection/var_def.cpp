// Variable definitions: instance, shared, global and local variables read
// from their symbol table's entry, and arguments read from their
// prototype's argument table. Every stored offset (name, array definition,
// argument table) is checked against its pool before it is read.
#include <stdlib.h>
#include <string.h>

#include <new>

#include "core/api/obconpool.h"
#include "core/api/obenum.h"
#include "core/api/obgroup.h"
#include "core/api/obthis.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"
#include "core/api/obarray.h"
#include "devsupport/api/obreflect.h"
#include "devsupport/reflection/type_def_local.h"
#include "kvsysclass.h"

namespace {

// Stands for "no group" in group_id and for "no type" in a type handle. It has both kind bits set,
// so it would pass for a class handle; code that tests the kind bits has to compare against it
// separately.
constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kNoClass = 0xC000;
// The top two bits of a type handle tell its kind. Zero means a simple type: 0x0007 & 0xC000 is 0,
// while 0x8005 & 0xC000 is 0x8000, a class or enumeration handle that needs its group to be
// understood.
constexpr uint16_t kKindMask = 0xC000;

OB_VARIABLE_DEF* of(OB_DEF_OBJECT* def) { return static_cast<OB_VARIABLE_DEF*>(def); }
// An unchecked downcast, as is arg() below. The caller must have tested kind first:
// OB_VARKIND_ARGUMENT means an OB_ARG_DEF, the other kinds an OB_VAR_DEF.
OB_VAR_DEF* var(OB_VARIABLE_DEF* def) { return static_cast<OB_VAR_DEF*>(def); }
OB_ARG_DEF* arg(OB_VARIABLE_DEF* def) { return static_cast<OB_ARG_DEF*>(def); }
// Null when the definition has no runtime, so callers test the result before any group lookup.
obThis* context(OB_VARIABLE_DEF* def) { return def->runtime ? def->runtime->context : nullptr; }

const char* KVAPI script_class_name(OB_DEF_OBJECT*) { return "VariableDefinition"; }
uint16_t KVAPI group_of(OB_DEF_OBJECT* def) { return of(def)->group_id; }
uint16_t KVAPI lock_group(OB_DEF_OBJECT* def) { return of(def)->lock_group_id; }

// Destroys the cached type and cardinality definitions. The pointers are cleared because held_type
// and cardinality build a new one only when they find null, and ob_var_def_refill goes on using
// the definition afterwards.
void release_held(OB_VARIABLE_DEF* def) {
  // ops is qualified because the definition also carries a face table under the same name,
  // KVI_DEF_FACE::ops.
  if (def->card) def->card->OB_DEF_OBJECT::ops->destroy(def->card);
  if (def->type) def->type->OB_DEF_OBJECT::ops->destroy(def->type);
  def->card = nullptr;
  def->type = nullptr;
}

// What the definition holds goes; one of a list's block stays for the
// block's end.
void KVAPI var_destroy(OB_DEF_OBJECT* base) {
  OB_VAR_DEF* def = var(of(base));
  ob_def_forget_script_object(def);
  release_held(def);
  // The initial value can only be freed through a context. Without one the node is just reset by
  // the next line.
  if (obThis* ctx = context(def)) ot_free_out_node(ctx, &def->initial);
  // Resetting the node also keeps ob_var_defs_block_free from taking a block element for one that
  // still holds a value.
  def->initial = OT_DATA_NODE{0, 0, 0};
  // An element made by ob_var_def_place lies inside a new[] array, so only the delete[] of the
  // whole block may give its memory back.
  if (!def->in_block) delete def;
}
// Arguments hold no initial value and are never placed in a block, so the record itself is deleted
// here unconditionally.
void KVAPI arg_destroy(OB_DEF_OBJECT* base) {
  OB_ARG_DEF* def = arg(of(base));
  ob_def_forget_script_object(def);
  release_held(def);
  delete def;
}

// --- what the stored records say ---
const OB_LOOKUP_ENTRY* entry_of(OB_VARIABLE_DEF* def) {
  // Looked up again on each call rather than cached, so the range and in-use checks of
  // ob_table_entry apply each time.
  return def->kind == OB_VARKIND_ARGUMENT ? nullptr : ob_table_entry(var(def)->table, var(def)->entry);
}

// The prototype's argument entry and the pool its offsets address.
const OB_PARAM_DESC* param_of(OB_VARIABLE_DEF* def, const OB_CONPOOL** names) {
  // Names is written only on success, and may then still be null when the group has no type table.
  // ob_pool_text and ob_pool_array_def both accept a null pool and report failure.
  OB_ARG_DEF* a = arg(def);
  obThis* ctx = context(def);
  OB_GROUP* group = ctx && def->group_id != kNone ? ob_group_data_srch(ctx, def->group_id) : nullptr;
  // The index is checked against the parameter count packed in the prototype's flags; without this
  // the last line would read beyond the parameter array.
  if (!group || !a->prototype || a->index >= OB_PROTO_PARMS(a->prototype->flags)) return nullptr;
  const OB_PARAM_DESC* params = ob_proto_params(group, a->prototype);
  if (!params) return nullptr;
  if (names) *names = group->type_table ? group->type_table->proto_names : nullptr;
  return &params[a->index];
}

// The stored name, or null when it cannot be read.
const char* stored_name(OB_VARIABLE_DEF* def) {
  // The result points into the pool and is not a copy, so it must not be freed and is good only as
  // long as the pool's data stays in place.
  if (def->kind == OB_VARKIND_ARGUMENT) {
    const OB_CONPOOL* names = nullptr;
    const OB_PARAM_DESC* p = param_of(def, &names);
    return p ? ob_pool_text(names, p->name) : nullptr;
  }
  const OB_LOOKUP_ENTRY* e = entry_of(def);
  return e ? ob_pool_text(var(def)->table->names, e->name) : nullptr;
}

// The array definition of an array variable or argument; false for a
// scalar (and for an argument passed as a variable list).
bool array_def(OB_VARIABLE_DEF* def, OB_ARRAY_DEF_VIEW* view) {
  if (def->kind == OB_VARKIND_ARGUMENT) {
    const OB_CONPOOL* names = nullptr;
    const OB_PARAM_DESC* p = param_of(def, &names);
    // A variable list has the array flag but no definition to read. array_bit therefore answers 1
    // for it while this function answers false, and bound_kind handles that case before coming
    // here.
    if (!p || !(p->flags & OB_PARM_ARRAY) || OB_PARM_MODE(p->flags) == OB_PASS_VARARGS) return false;
    return ob_pool_array_def(names, p->array, view);
  }
  const OB_LOOKUP_ENTRY* e = entry_of(def);
  if (!e || !(e->value.flags & OT_FLAG_ARRAY)) return false;
  return ob_pool_array_def(var(def)->table->names, e->extra, view);
}

// Looks at the flag alone. Comparing it with array_def lets dimension_count tell a scalar variable
// from an array whose definition cannot be read.
uint32_t array_bit(OB_VARIABLE_DEF* def) {
  if (def->kind == OB_VARKIND_ARGUMENT) {
    const OB_PARAM_DESC* p = param_of(def, nullptr);
    return p && (p->flags & OB_PARM_ARRAY) ? 1 : 0;
  }
  const OB_LOOKUP_ENTRY* e = entry_of(def);
  return e && (e->value.flags & OT_FLAG_ARRAY) ? 1 : 0;
}

// The declared type handle and its group, class types resolved.
bool declared_type(OB_VARIABLE_DEF* def, uint16_t* type, OB_GROUP** group) {
  // On false, type may already hold the raw handle, so callers must not use it without checking
  // the result. On true, group can be null for a simple type but not for a class type.
  obThis* ctx = context(def);
  if (!ctx) return false;
  // An instance variable takes its type from class_id, not from the table entry; initial_value
  // makes the same choice.
  if (def->kind == OB_VARKIND_INSTANCE) {
    *type = def->class_id;
  } else if (def->kind == OB_VARKIND_ARGUMENT) {
    const OB_PARAM_DESC* p = param_of(def, nullptr);
    if (!p) return false;
    *type = p->type;
  } else {
    const OB_LOOKUP_ENTRY* e = entry_of(def);
    if (!e) return false;
    *type = e->value.type;
  }
  if (*type == kNone || *type == kNoClass) return false;
  *group = def->group_id != kNone ? ob_group_data_srch(ctx, def->group_id) : nullptr;
  // A simple type needs no group, so it succeeds even when the group lookup failed. Callers then
  // fall back on the definition's own group_id or the system group.
  if ((*type & kKindMask) == 0) return true;
  // The resolving call receives the addresses of both group and type, so both are tested again
  // after it.
  return *group && ob_class_indirect(ctx, group, type) && *group && *type != kNoClass;
}

// --- the operations both records share ---
uint32_t KVAPI is_array(OB_VARIABLE_DEF* def) { return array_bit(def); }
uint32_t KVAPI bound_kind(OB_VARIABLE_DEF* def) {
  if (def->kind == OB_VARKIND_ARGUMENT) {
    const OB_PARAM_DESC* p = param_of(def, nullptr);
    // A variable list counts as bounded here although it has no stored array definition.
    if (p && (p->flags & OB_PARM_ARRAY) && OB_PARM_MODE(p->flags) == OB_PASS_VARARGS) return 1;
  }
  OB_ARRAY_DEF_VIEW view;
  // The view is filled only when array_def succeeds; the order of the operands keeps an unset view
  // from being read.
  return array_def(def, &view) && view.bounded ? 1 : 0;
}

int32_t KVAPI system_type(OB_VARIABLE_DEF* def, uint16_t* type, uint16_t* group_id, uint32_t* simple) {
  // The three outputs are then preset to "no type", so a caller that ignores the status still
  // finds defined values.
  if (!type || !group_id || !simple) return KVRESULT_FAIL;
  uint16_t t = kNone;
  OB_GROUP* group = nullptr;
  *type = kNoClass;
  *group_id = kNone;
  *simple = 0;
  if (!declared_type(def, &t, &group)) return OB_E_DEF_NOT_FOUND;
  if ((t & kKindMask) == 0) {
    *type = t;
    *group_id = group ? group->group_id : def->group_id;
    *simple = 1;
    return 0;
  }
  // The ancestor search gets its own copy of the pointer, which leaves group on the declared
  // class's group for the group id below.
  OB_GROUP* g = group;
  *type = ob_get_ancestor_system_class(context(def), &g, t);
  *group_id = group->group_id;
  return 0;
}

int32_t KVAPI type_handle(OB_VARIABLE_DEF* def, uint16_t* type, uint16_t* group_id) {
  if (!type || !group_id) return KVRESULT_FAIL;
  OB_GROUP* group = nullptr;
  // The declared type is written straight into the caller's variable and may be left half
  // resolved, hence the reset on failure.
  if (!declared_type(def, type, &group)) {
    *type = kNoClass;
    *group_id = kNone;
    return OB_E_DEF_NOT_FOUND;
  }
  *group_id = group ? group->group_id : def->group_id;
  return 0;
}

// Out is written even when the stored name cannot be read; the status is what separates an
// unreadable name from a readable one.
int32_t KVAPI name(OB_VARIABLE_DEF* def, char** out) {
  if (!out) return KVRESULT_FAIL;
  const char* stored = stored_name(def);
  *out = ob_def_text(def, stored ? stored : "");
  return stored ? 0 : OB_E_DEF_UNAVAILABLE;
}

int32_t KVAPI dimension_count(OB_VARIABLE_DEF* def, int32_t* out) {
  if (!out) return KVRESULT_FAIL;
  OB_ARRAY_DEF_VIEW view;
  // A failing argument reports -1, scalar or variable list alike, and a failing variable reports
  // 0. Only a variable flagged as an array whose definition is unreadable gets
  // OB_E_DEF_UNAVAILABLE; the rest get OB_E_DEF_NOT_APPLICABLE.
  if (!array_bit(def) || !array_def(def, &view)) {
    *out = def->kind == OB_VARKIND_ARGUMENT ? -1 : 0;
    return array_bit(def) && def->kind != OB_VARKIND_ARGUMENT ? OB_E_DEF_UNAVAILABLE : OB_E_DEF_NOT_APPLICABLE;
  }
  *out = (int32_t)view.dimensions;
  return 0;
}

// Dimensions are numbered from 1 here and from 0 in the stored pairs, so n = 1 reads pair 0.
// Rejecting n = 0 also keeps n - 1 from wrapping round. Out is zeroed on failure.
int32_t KVAPI dimension_bounds(OB_VARIABLE_DEF* def, uint32_t n, int32_t out[2]) {
  if (!out) return KVRESULT_FAIL;
  out[0] = out[1] = 0;
  OB_ARRAY_DEF_VIEW view;
  if (!array_def(def, &view) || n < 1 || n > view.dimensions) return OB_E_DEF_NOT_APPLICABLE;
  ob_array_def_pair(view, n - 1, out);
  return 0;
}

// Access of a variable from its general access and a modifier.
uint32_t access(uint32_t general, uint32_t modifier) {
  // Rows are the modifier, columns the general access. Modifier 0 gives {1, 0, 2, 3}; modifier 2
  // differs from it only for general access 0, giving 2 instead of 1. Modifiers 1 and 3 override
  // the general access with 0 and 3.
  static const uint8_t kAccess[4][4] = {{1, 0, 2, 3}, {0, 0, 0, 0}, {2, 0, 2, 3}, {3, 3, 3, 3}};
  return kAccess[modifier & 3][general & 3];
}
// The general access is the top two bits of the value's flags, the modifier a two-bit field of the
// attributes at shift. With flags 0x8000 and attributes 0x90, general is 2; reading (shift 4)
// finds modifier 1 and gives 0, writing (shift 6) finds modifier 2 and gives 2.
int32_t access_of(OB_VARIABLE_DEF* def, uint32_t* out, unsigned shift) {
  if (!out) return KVRESULT_FAIL;
  *out = 0;
  if (def->kind == OB_VARKIND_ARGUMENT) return OB_E_DEF_NOT_SUPPORTED;
  if (def->kind == OB_VARKIND_LOCAL) return OB_E_DEF_NOT_APPLICABLE;
  const OB_LOOKUP_ENTRY* e = entry_of(def);
  if (!e) return OB_E_DEF_UNAVAILABLE;
  *out = access(e->value.flags >> 14, (e->attributes >> shift) & 3u);
  return 0;
}
int32_t KVAPI read_access(OB_VARIABLE_DEF* def, uint32_t* out) { return access_of(def, out, 4); }
int32_t KVAPI write_access(OB_VARIABLE_DEF* def, uint32_t* out) { return access_of(def, out, 6); }

// Answers what set_overrides stored last. Nothing is worked out here, and a fresh definition says
// 0.
int32_t KVAPI overrides_ancestor(OB_VARIABLE_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = 0;
  if (def->kind == OB_VARKIND_ARGUMENT) return OB_E_DEF_NOT_SUPPORTED;
  if (def->kind != OB_VARKIND_INSTANCE) return OB_E_DEF_NOT_APPLICABLE;
  *out = var(def)->overrides;
  return 0;
}

// The answer is bit 2 of the entry's attributes: 0x04 gives 1 and 0x03 gives 0. It applies to
// instance, shared, global and local variables alike.
int32_t KVAPI constant(OB_VARIABLE_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = 0;
  if (def->kind == OB_VARKIND_ARGUMENT) return OB_E_DEF_NOT_SUPPORTED;
  const OB_LOOKUP_ENTRY* e = entry_of(def);
  if (!e) return OB_E_DEF_UNAVAILABLE;
  *out = (e->attributes >> 2) & 1u;
  return 0;
}

// Out points at a node kept inside the definition. The next call frees and refills that node, and
// var_destroy frees it too, so a caller that needs the value longer must take its own copy.
int32_t KVAPI initial_value(OB_VARIABLE_DEF* def, OT_DATA_NODE** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  if (def->kind == OB_VARKIND_ARGUMENT) return OB_E_DEF_NOT_SUPPORTED;
  OB_VAR_DEF* v = var(def);
  const OB_LOOKUP_ENTRY* e = entry_of(def);
  obThis* ctx = context(def);
  if (!e || !ctx) return OB_E_DEF_UNAVAILABLE;
  // The value from an earlier call has to go before the assignment below overwrites the only
  // reference to it.
  ot_free_out_node(ctx, &v->initial);
  v->initial = e->value;
  uint16_t type = def->kind == OB_VARKIND_INSTANCE ? def->class_id : e->value.type;
  // Only simple types in constant style are turned into a value of their own, because their stored
  // form refers to the group's constants. Other values are handed out just as the entry has them.
  if ((type & kKindMask) == 0 && OT_STYLE(v->initial.flags) == OT_STYLE_CONST) {
    if (v->initial.flags & OT_FLAG_ARRAY) {
      if (!ob_init_array_from_def(ctx, &v->initial, def->group_id)) v->initial.value = 0;
    } else {
      OB_GROUP* group = ob_group_data_srch(ctx, def->group_id);
      // When the constant cannot be copied, the node becomes a null value and loses its style
      // bits, so it no longer claims to be a constant. The call still returns 0.
      if (!group || !ot_copy_const_to_heap(ctx, group, &v->initial)) {
        v->initial.value = 0;
        v->initial.flags = (uint16_t)((v->initial.flags & ~OT_STYLE_MASK) | OT_FLAG_NULL);
      }
    }
  }
  *out = &v->initial;
  return 0;
}

int32_t KVAPI calling_convention(OB_VARIABLE_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  if (def->kind != OB_VARKIND_ARGUMENT) {
    *out = 0;
    return OB_E_DEF_NOT_SUPPORTED;
  }
  const OB_PARAM_DESC* p = param_of(def, nullptr);
  *out = 1;
  // Out already holds 1 at this point, so an unreadable argument reports the same convention as
  // mode 0, told apart by the status.
  if (!p) return OB_E_DEF_NOT_APPLICABLE;
  // Indexed by the passing mode, which must stay below 4: mode 0 gives 1, mode 1 gives 0, mode 2
  // gives 3 and mode 3 gives 2.
  static const uint8_t kConvention[4] = {1, 0, 3, 2};
  *out = kConvention[OB_PARM_MODE(p->flags)];
  return 0;
}

int32_t KVAPI control(OB_VARIABLE_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = 0;
  if (def->kind == OB_VARKIND_ARGUMENT) return OB_E_DEF_NOT_SUPPORTED;
  obThis* ctx = context(def);
  // These cases answer 0 with success. The flag given at creation and the kind of type are tested
  // first, which saves the ancestor search for variables that cannot be controls.
  if (!ctx || (def->class_id & kKindMask) == 0 || def->class_id == kNone || !var(def)->control_flag) return 0;
  OB_GROUP* group = ob_group_data_srch(ctx, def->group_id);
  int status = 0;
  *out = group && ob_is_an_ancestor(ctx, group, def->class_id, ctx->system_group, KV_SYSCLASS_GRAPHICOBJECT, &status)
             ? 1
             : 0;
  return 0;
}

// Gives 0 for a scalar, 2 for an array that bound_kind calls bounded (a variable list among them)
// and 1 for the other arrays, including one whose definition cannot be read.
int32_t KVAPI cardinality_value(OB_VARIABLE_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = 0;
  if (!array_bit(def)) return 0;
  *out = bound_kind(def) ? 2 : 1;
  return 0;
}

// The cardinality definition is built on the first call and kept. It belongs to this definition:
// release_held destroys it, after which pointers handed out earlier are dead.
int32_t KVAPI cardinality(OB_VARIABLE_DEF* def, KVI_DEF_FACE** out) {
  if (!out) return KVRESULT_FAIL;
  if (!def->card) {
    uint32_t value = 0;
    cardinality_value(def, &value);
    def->card = ob_cardinality_def_new(def->runtime, def, value, def->lock_group_id);
  }
  *out = def->card;
  return def->card ? 0 : OB_E_DEF_NOT_FOUND;
}

int32_t KVAPI kind(OB_VARIABLE_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = def->kind;
  return 0;
}

// Builds the type definition once and keeps it until release_held. A failure is not remembered, so
// a later call tries again.
OB_TYPE_DEF* held_type(OB_VARIABLE_DEF* def) {
  if (def->type) return def->type;
  uint16_t type = kNone;
  OB_GROUP* group = nullptr;
  if (!declared_type(def, &type, &group)) return nullptr;
  obThis* ctx = context(def);
  // The context cannot be null here, since declared_type fails without one. A simple type found
  // without a group is placed in the system group.
  def->type = ob_type_def_for_handle(def->runtime, type, group ? group->group_id : ctx->system_group_id);
  return def->type;
}

int32_t KVAPI type(OB_VARIABLE_DEF* def, KVI_DEF_FACE** out) {
  if (!out) return KVRESULT_FAIL;
  *out = held_type(def);
  return *out ? 0 : OB_E_DEF_NOT_FOUND;
}

// The script object is made from the held type definition, which stays cached even if no object
// comes back.
int32_t KVAPI type_object(OB_VARIABLE_DEF* def, obThis* ctx, OB_OBJECT** out) {
  if (!out) return KVRESULT_FAIL;
  OB_TYPE_DEF* t = held_type(def);
  *out = t ? ob_def_script_object(t, ctx) : nullptr;
  return *out ? 0 : OB_E_DEF_NOT_FOUND;
}

int32_t KVAPI locally_defined(OB_VARIABLE_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = 0;
  // For an instance variable, the kind bits of its class handle decide: 0x8005 gives 1, while
  // 0x4005 and a simple type give 0.
  if (def->kind != OB_VARKIND_INSTANCE) return OB_E_DEF_NOT_APPLICABLE;
  *out = (def->class_id & kKindMask) == 0x8000 ? 1 : 0;
  return 0;
}

int32_t KVAPI user_defined(OB_VARIABLE_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = def->user_defined;
  return 0;
}

// Unlike name, this hands out the pool's own text without passing it through ob_def_text, and sets
// null on failure.
int32_t KVAPI kept_name(OB_VAR_DEF* def, const char** out) {
  if (!out) return KVRESULT_FAIL;
  *out = stored_name(def);
  return *out ? 0 : OB_E_DEF_UNAVAILABLE;
}
// The caller decides the value. ob_var_def_refill leaves it as it was, so it has to be set again
// when the definition moves to another entry.
void KVAPI set_overrides(OB_VAR_DEF* def, uint32_t value) { def->overrides = value; }

// The design-time property set: a field's by its requesting class (in the
// group of the list) and entry, an argument's by its declaring group,
// class, the script's slot and its index; none for the other kinds.
const OB_PROPERTY_SET* property_set(OB_VARIABLE_DEF* def) {
  obThis* ctx = context(def);
  if (!ctx) return nullptr;
  // For variables lock_group_id holds the requesting group, because init_var passes it in that
  // position.
  if (def->kind == OB_VARKIND_INSTANCE)
    return ob_find_field_property_set(ctx, OB_HNDL(def->lock_group_id, var(def)->requesting_class_id), var(def)->entry);
  if (def->kind == OB_VARKIND_ARGUMENT)
    return ob_find_routine_arg_property_set(ctx, OB_HNDL(def->group_id, def->class_id), def->slot,
                                            arg(def)->index);
  return nullptr;
}
using Properties = OB_DEF_PROPERTY_SET<OB_VARIABLE_DEF, property_set>;

// The list fills the operations table by position, so its order must match the struct's members.
// The two records share everything but destroy.
constexpr OB_VARIABLE_DEF_OPS variable_ops(OB_DEF_DESTROY_FN destroy) {
  return {{script_class_name, destroy, ob_def_get_script_object, ob_def_bind_script_object, ob_def_add_ref,
           ob_def_release, group_of, lock_group},
          is_array,
          bound_kind,
          system_type,
          type_handle,
          name,
          dimension_count,
          dimension_bounds,
          overrides_ancestor,
          read_access,
          write_access,
          constant,
          initial_value,
          calling_convention,
          control,
          cardinality,
          cardinality_value,
          kind,
          type,
          type_object,
          locally_defined,
          user_defined,
          Properties::name,
          Properties::value,
          Properties::by_name,
          Properties::count};
}

// Adds two operations after the shared ones. They exist for OB_VAR_DEF only; the argument table
// below has no such slots.
constexpr OB_VAR_DEF_OPS kVarOps = {variable_ops(var_destroy), kept_name, set_overrides};
constexpr OB_VARIABLE_DEF_OPS kArgOps = variable_ops(arg_destroy);

void init_common(OB_VARIABLE_DEF* def, const OB_DEF_OPS* ops, OB_TYPEINFO_RUNTIME* runtime, uint32_t kind,
                 uint16_t class_id, uint16_t group_id, uint16_t proto, uint16_t slot, uint16_t lock_group_id,
                 uint32_t user_defined) {
  ob_def_init(def, ops, runtime, 0);
  def->KVI_DEF_FACE::ops = &kVariableFaceOps;
  def->group_id = group_id;
  def->class_id = class_id;
  def->proto = proto;
  def->slot = slot;
  def->lock_group_id = lock_group_id;
  def->kind = kind;
  // Both must be null from the start: release_held destroys whatever they point at.
  def->type = nullptr;
  def->card = nullptr;
  def->user_defined = user_defined;
}

}  // namespace

extern "C" {

}  // extern "C"

namespace {

void init_var(OB_VAR_DEF* def, OB_TYPEINFO_RUNTIME* runtime, uint32_t kind, uint16_t class_id, uint16_t group_id,
              const OB_LOOKSYM* table, uint16_t entry, uint16_t proto, uint16_t slot, uint16_t requesting_group_id,
              uint16_t requesting_class_id, uint32_t control_flag, uint32_t user_defined, uint32_t in_block) {
  init_common(def, &kVarOps.variable.common, runtime, kind, class_id, group_id, proto, slot, requesting_group_id,
              user_defined);
  // initial_value frees the previous node before its first fill as well, so the node must start
  // out empty.
  def->initial = OT_DATA_NODE{0, 0, 0};
  def->table = table;
  def->entry = entry;
  def->requesting_class_id = requesting_class_id;
  def->overrides = 0;
  def->control_flag = control_flag;
  def->in_block = in_block;
}

}  // namespace

extern "C" {

// Allocated on its own with in_block 0, so var_destroy deletes it. Returns null when memory runs
// out.
OB_VAR_DEF* ob_var_def_new(OB_TYPEINFO_RUNTIME* runtime, uint32_t kind, uint16_t class_id, uint16_t group_id,
                           const OB_LOOKSYM* table, uint16_t entry, uint16_t proto, uint16_t slot,
                           uint16_t requesting_group_id, uint16_t requesting_class_id, uint32_t control_flag,
                           uint32_t user_defined) {
  OB_VAR_DEF* def = new (std::nothrow) OB_VAR_DEF;
  if (def)
    init_var(def, runtime, kind, class_id, group_id, table, entry, proto, slot, requesting_group_id,
             requesting_class_id, control_flag, user_defined, 0);
  return def;
}

// Returns null both for no room and for failed allocation. The elements have to go through
// ob_var_def_place before use, and the block must end in ob_var_defs_block_free.
OB_VAR_DEF* ob_var_defs_block(uint32_t room) { return room ? new (std::nothrow) OB_VAR_DEF[room] : nullptr; }

// Overwrites the element without releasing anything, so it must not already hold a type,
// cardinality, script object or value. proto and slot are set to 0.
void ob_var_def_place(OB_VAR_DEF* at, OB_TYPEINFO_RUNTIME* runtime, uint32_t kind, uint16_t class_id,
                      uint16_t group_id, const OB_LOOKSYM* table, uint16_t entry, uint16_t requesting_group_id,
                      uint16_t requesting_class_id, uint32_t control_flag, uint32_t user_defined) {
  init_var(at, runtime, kind, class_id, group_id, table, entry, 0, 0, requesting_group_id, requesting_class_id,
           control_flag, user_defined, 1);
}

// Count is the number of elements placed, which may be smaller than the room allocated. A null
// block is accepted.
void ob_var_defs_block_free(OB_VAR_DEF* block, uint32_t count) {
  // Most were never asked for more than their count: they hold nothing.
  for (uint32_t i = 0; block && i < count; ++i) {
    const OB_VAR_DEF& d = block[i];
    // The test names what var_destroy would release. Anything new that a definition comes to own
    // must be added here too, or it leaks with the block. var_destroy keeps the memory itself, as
    // in_block is set.
    if (d.script_object || d.type || d.card || d.initial.flags || d.initial.value || d.initial.type)
      var_destroy(&block[i]);
  }
  delete[] block;
}

// Moves a definition to another table entry. The cached type and cardinality describe the old
// entry and must go first; kind, slot, requesting class and the overrides flag stay.
void ob_var_def_refill(OB_VAR_DEF* def, uint16_t type, uint16_t group_id, const OB_LOOKSYM* table, uint16_t entry) {
  release_held(def);
  def->class_id = type;
  def->group_id = group_id;
  def->table = table;
  def->entry = entry;
}

// The prototype is kept by pointer, so it must outlive the definition. An argument counts as user
// defined when its group is not the system group; without a context it does not.
OB_ARG_DEF* ob_arg_def_new(OB_TYPEINFO_RUNTIME* runtime, uint16_t class_id, uint16_t group_id, uint32_t index,
                           const OB_PROTOTYPE* prototype, uint16_t proto, uint16_t slot, uint16_t lock_group_id) {
  OB_ARG_DEF* def = new (std::nothrow) OB_ARG_DEF;
  if (!def) return nullptr;
  obThis* ctx = runtime ? runtime->context : nullptr;
  init_common(def, &kArgOps.common, runtime, OB_VARKIND_ARGUMENT, class_id, group_id, proto, slot, lock_group_id,
              ctx && group_id != ctx->system_group_id ? 1 : 0);
  def->prototype = prototype;
  def->index = index;
  return def;
}

// Makes a new definition from the same source data. The cached type, cardinality and initial value
// are not carried over but built again when asked for.
OB_VARIABLE_DEF* ob_variable_def_copy(OB_VARIABLE_DEF* def) {
  OB_VARIABLE_DEF* copy = nullptr;
  if (def->kind == OB_VARKIND_ARGUMENT) {
    OB_ARG_DEF* a = arg(def);
    copy = ob_arg_def_new(def->runtime, def->class_id, def->group_id, a->index, a->prototype, def->proto, def->slot,
                          def->lock_group_id);
  } else {
    OB_VAR_DEF* v = var(def);
    // Goes through the allocating constructor even for a block element, so the copy can outlive
    // its block, though not the table both point to.
    OB_VAR_DEF* c = ob_var_def_new(def->runtime, def->kind, def->class_id, def->group_id, v->table, v->entry,
                                   def->proto, def->slot, def->lock_group_id, v->requesting_class_id, v->control_flag,
                                   def->user_defined);
    if (c) c->overrides = v->overrides;
    copy = c;
  }
  if (!copy) return nullptr;
  // ob_arg_def_new derives this flag itself, so the original's value is put back.
  copy->user_defined = def->user_defined;
  copy->delete_at_zero = 1;
  return copy;
}

OB_TYPE_DEF* ob_type_def_for_handle(OB_TYPEINFO_RUNTIME* runtime, uint16_t type, uint16_t group_id) {
  obThis* ctx = runtime ? runtime->context : nullptr;
  if (!ctx || type == kNone || type == kNoClass) return nullptr;
  // Simple types are settled before the group lookup, as they need none. Of the rest, a handle
  // becomes an enumeration only if its group is found and says so; otherwise a class definition is
  // made.
  if ((type & kKindMask) == 0) return ob_simple_type_def_new(runtime, type, group_id, 0);
  OB_GROUP* group = ob_group_data_srch(ctx, group_id);
  if (group && ob_is_type_enum(ctx, group, type)) return ob_enum_def_new(runtime, type, group_id, 0);
  return ob_class_def_new(runtime, type, group_id, 0);
}

}  // extern "C"

// --- stored tables ---
const char* ob_pool_text(const OB_CONPOOL* pool, uint32_t offset) {
  const uint32_t at = offset & OB_CONST_OFFSET_MASK;
  if (!pool || !pool->data || at >= pool->data_used) return nullptr;
  const char* text = (const char*)pool->data + at;
  // The terminator must lie within the used bytes. With data_used 10 and offset 8, only two bytes
  // are searched, and text running on past them is refused.
  return memchr(text, 0, pool->data_used - at) ? text : nullptr;
}

bool ob_pool_array_def(const OB_CONPOOL* pool, uint32_t offset, OB_ARRAY_DEF_VIEW* out) {
  const uint32_t at = offset & OB_CONST_OFFSET_MASK;
  // The test of at comes before the subtraction, which would otherwise wrap. An offset equal to
  // data_used passes the first test but leaves 0 bytes, fewer than the 4 of the header.
  if (!pool || !pool->data || offset == OB_CONST_FAIL || at > pool->data_used || pool->data_used - at < 4) return false;
  uint16_t word;
  // Copied bytewise because the offset need not be aligned for a 16-bit read.
  memcpy(&word, pool->data + at, sizeof word);
  const uint32_t dims = word & OB_ARRAY_DIMS_MASK;
  // A pair takes 8 bytes after the 4-byte header. With data_used 40 and offset 12, 24 bytes
  // remain, so three dimensions pass and four fail.
  if ((uint64_t)dims * 8 > pool->data_used - at - 4) return false;
  out->dimensions = dims;
  out->bounded = (word & OB_ARRAY_BOUNDED_MASK) != 0;
  // Points into the pool, so the view is valid only as long as the pool's data.
  out->pairs = pool->data + at + 4;
  return true;
}

// Here i counts from 0 and is not checked; the caller keeps it below view.dimensions. The copy
// avoids an unaligned read.
void ob_array_def_pair(const OB_ARRAY_DEF_VIEW& view, uint32_t i, int32_t pair[2]) {
  memcpy(pair, view.pairs + 8 * i, 8);
}

const OB_LOOKUP_ENTRY* ob_table_entry(const OB_LOOKSYM* table, uint16_t index) {
  const OB_LOOKUP* lookup = table ? table->lookup : nullptr;
  if (!lookup || !lookup->entries || index >= lookup->count) return nullptr;
  const OB_LOOKUP_ENTRY* e = &lookup->entries[index];
  // A slot within range may still be unused, and is then treated as if it did not exist.
  return e->value.flags & OT_FLAG_INUSE ? e : nullptr;
}

KVI_DEF_FACE** ob_copy_variable_faces(OB_VARIABLE_DEF* const* items, uint32_t count) {
  // One slot is allocated even for a count of 0, so null means only that memory ran out. The
  // zeroed array leaves null where a single copy failed, and it must be released with free.
  KVI_DEF_FACE** out = (KVI_DEF_FACE**)calloc(count ? count : 1, sizeof(KVI_DEF_FACE*));
  for (uint32_t i = 0; out && i < count; ++i) out[i] = ob_variable_def_copy(items[i]);
  return out;
}
