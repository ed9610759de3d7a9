/* Helpers shared by the prototype sources. */
#ifndef KV_PROTOS_LOCAL_H
#define KV_PROTOS_LOCAL_H

#include <string>

#include "kvstg.h"
#include "obconpool.h"
#include "obgroup.h"
#include "obproto.h"
#include "obthis.h"
#include "obmgr.h"


/* The text at an offset of a pool; an empty text for an offset beyond the
 * pool's data (a damaged stored record). */
static inline const char* pr_text(const OB_CONPOOL* pool, uint32_t offset) {
  if ((offset & OB_CONST_OFFSET_MASK) >= pool->data_used) return "";
  return (const char*)OB_CONST_ADDR(pool, offset);
}

/* The parameter descriptors of a prototype in the group's prototype pool,
 * or null without parameters or when they would lie beyond the pool. */
static inline const OB_PARAM_DESC* pr_params(const OB_GROUP* group, const OB_PROTOTYPE* rec) {
  uint32_t count = OB_PROTO_PARMS(rec->flags);
  const OB_CONPOOL* pool = group->type_table->proto_args;
  uint32_t offset = rec->params & OB_CONST_OFFSET_MASK;
  if (count == 0 || rec->params == OB_CONST_FAIL || offset + count * sizeof(OB_PARAM_DESC) > pool->data_used)
    return nullptr;
  return (const OB_PARAM_DESC*)OB_CONST_ADDR(pool, offset);
}

/* The session's work list, made on first use; null when memory runs out. */
OB_PROTO_WORK* pr_work(obThis* ctx);

/* Appends a copy of the record and its native pointer to the work list and
 * makes it the last declared prototype; the index, or 0xFFFF. */
uint16_t pr_work_append(obThis* ctx, const OB_PROTOTYPE* rec, void* native);

/* The argument signature string of a return type and parameters whose
 * array descriptors and class types belong to the group. */
std::string pr_signature(obThis* ctx, OB_GROUP* group, uint16_t ret_type, const OB_PARAM_DESC* params,
                         uint32_t count);

/* Two type words are equal: the same built-in code, or classes that
 * resolve to the same group and class. */
bool pr_types_equal(obThis* ctx, OB_GROUP* group1, uint16_t type1, OB_GROUP* group2, uint16_t type2);

/* The definition of a class descriptor of the group, resolved; null when
 * the class has none. group becomes the defining group. */
OB_CLASS_DEF* pr_class_def(obThis* ctx, OB_GROUP** group, uint16_t class_id);

#endif
