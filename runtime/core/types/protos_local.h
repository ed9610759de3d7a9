/* Helpers shared by the prototype sources. */
#ifndef KV_PROTOS_LOCAL_H
#define KV_PROTOS_LOCAL_H

#include <string>

#include "kvstg.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obproto.h"
#include "core/api/obthis.h"
#include "core/api/obmgr.h"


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
