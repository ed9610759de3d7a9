// Reading prototypes and parameter descriptors of a group, shared by the
// resolution's files.
#ifndef KV_OVERLOAD_LOCAL_H
#define KV_OVERLOAD_LOCAL_H

#include "obconpool.h"
#include "obgroup.h"
#include "oboverload.h"

namespace overload {

// A text of the pool, "" when the offset lies outside it.
inline const char* pool_text(const OB_CONPOOL* pool, uint32_t offset) {
  if (!pool || (offset & OB_CONST_OFFSET_MASK) >= pool->data_used) return "";
  return (const char*)OB_CONST_ADDR(pool, offset);
}

// The prototype's name in its group.
inline const char* proto_name(const OB_GROUP* group, const OB_PROTOTYPE* rec) {
  return pool_text(group->type_table->proto_names, rec->name);
}

// The prototype's parameter descriptors, null without parameters or when
// they do not lie inside the pool.
inline const OB_PARAM_DESC* proto_params(const OB_GROUP* group, const OB_PROTOTYPE* rec) {
  const uint32_t count = OB_PROTO_PARMS(rec->flags);
  const OB_CONPOOL* pool = group->type_table->proto_args;
  const uint32_t offset = rec->params & OB_CONST_OFFSET_MASK;
  if (count == 0 || !pool || rec->params == OB_CONST_FAIL ||
      offset + count * sizeof(OB_PARAM_DESC) > pool->data_used)
    return nullptr;
  return (const OB_PARAM_DESC*)OB_CONST_ADDR(pool, offset);
}

// The class definition of a class id of the group, or null.
OB_CLASS_DEF* class_def(obThis* ctx, OB_GROUP* group, uint16_t class_id);

}  // namespace overload

#endif
