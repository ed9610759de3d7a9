// Helpers shared by the argument preparation's files.
#ifndef KV_ARGPREP_LOCAL_H
#define KV_ARGPREP_LOCAL_H

#include "kvstg.h"
#include "core/api/obargprep.h"
#include "core/api/obgroup.h"
#include "core/api/otvalue.h"
#include "core/api/obmgr.h"

namespace argprep {

inline KVSTG_SUBPOOL* values_of(obThis* ctx) { return ctx->value_subpool; }
inline KVSTG_SUBPOOL* lvalues_of(obThis* ctx) { return ctx->lvalue_subpool; }

// Passing form of an argument (flags bits 6-7): 0 plain, 2 reference
// packet, 3 read-only data the argument does not own.
inline uint32_t passing_form(const OT_DATA_NODE* arg) { return (arg->flags & OT_FLAG_REFMASK) >> 6; }
inline void set_passing_form(OT_DATA_NODE* arg, uint32_t form) {
  arg->flags = (uint16_t)((arg->flags & ~OT_FLAG_REFMASK) | ((form & 3u) << 6));
}
inline bool is_class_type(uint16_t type) { return OB_CLASS_KIND(type) != OB_KIND_TYPE; }
inline uint16_t group_id_of(const OB_GROUP* g) { return g ? g->group_id : (uint16_t)OB_NO_GROUP; }
// A value of a plain type, passed as it is (no reference packet, no array):
// ob_get_value_class gives it no group and its own type.
inline bool is_plain_value(const OT_DATA_NODE* value) {
  return passing_form(value) != 2 && !(value->flags & OT_FLAG_ARRAY) && !is_class_type(value->type);
}

// The item a reference packet leads to, or null when it is missing.
OT_DATA_NODE* refpak_target(obThis* ctx, const OT_REFPAK* packet);

// Gives an item that shares its data a copy of its own: heap data is
// copied into the lvalue sub-pool, a constant of the group out of its
// pool. Arrays and objects are left as they are. 1, or 0 when no memory
// is left; *copied tells whether new data was made.
int own_data(obThis* ctx, OT_DATA_NODE* item, uint16_t group_id, bool* copied);

// Frees data the preparation made for an item: a character array with its
// store, other data through the value layer.
void free_made(obThis* ctx, OT_DATA_NODE* item);

// ob_deref_arg, telling whether new data was made.
int deref(obThis* ctx, OT_DATA_NODE* arg, int copy, uint16_t* group_id, bool* copied);

// A plain value of a built-in type, no array, for a parameter of that
// type stands as it is (ob_convert_arg would change nothing): read-only
// parameters get it as shared data. True with the ownership byte set when
// the argument is such a value; the parameter's declaration and groups are
// not looked at.
inline bool take_as_it_is(OT_DATA_NODE* arg, const OB_PARAM_DESC* param, uint8_t* ownership) {
  const uint32_t mode = OB_PARM_MODE(param->flags);
  if (passing_form(arg) != 0 || mode == OB_PASS_REF || arg->type != param->type || is_class_type(arg->type) ||
      (param->flags & OB_PARM_ARRAY) || (arg->flags & OT_FLAG_ARRAY))
    return false;
  if (mode == OB_PASS_VALUE) {
    *ownership = OB_ARG_ADOPTED;
  } else {
    set_passing_form(arg, 3);
    *ownership = OB_ARG_TEMPORARY;
  }
  return true;
}

// One argument for its parameter; *made tells whether the preparation
// allocated new data for it (freed again when the call fails).
int prepare_arg(obThis* ctx, OT_DATA_NODE* arg, OB_GROUP* impl_group, const OB_PARAM_DESC* param,
                uint16_t source_group, uint8_t* ownership, bool* made);

}  // namespace argprep

#endif
