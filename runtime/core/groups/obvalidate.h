/* Indirect attributes of classes and validation of a class's ancestry
 * before the classes of its group are used. */
#ifndef KV_OBVALIDATE_H
#define KV_OBVALIDATE_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypedef.h"
#include "core/api/obtypes.h"

/* Kinds of a validation problem. */
#define OB_PROBLEM_MISSING 8  /* an ancestor cannot be found */
#define OB_PROBLEM_CHANGED 9  /* an ancestor's group changed and declares the checked name */

#pragma pack(push, 1)
typedef struct OB_VALIDATE_PROBLEM {
  uint32_t kind;          /* OB_PROBLEM_* */
  const char* group;      /* name of the checked class's group */
  const char* other;      /* group of the missing ancestor's side, or the conflicting group */
  const char* class_name; /* the checked class */
} OB_VALIDATE_PROBLEM;
#pragma pack(pop)
static_assert(sizeof(OB_VALIDATE_PROBLEM) == 16, "problem record: four words");

#ifdef __cplusplus
extern "C" {
#endif

OBEXPORT OB_CLASS_DEF* OBAPI ob_type_decl_indattr_funcs(struct obThis* ctx, struct OB_GROUP* group,
                                                        uint16_t class_id, OB_INDATTR_FUNC* records,
                                                        uint16_t count);
OBEXPORT OB_INDATTR_FUNC* OBAPI ob_type_indattr_search(struct obThis* ctx, struct OB_GROUP** group,
                                                       uint16_t* class_id, uint16_t* count);
/* The problems of the class's ancestry in the value sub-pool, or null with
 * count 0 (none, or the group was validated before). */
OBEXPORT OB_VALIDATE_PROBLEM* OBAPI ob_validate_class(struct obThis* ctx, OB_CLASS_HNDL handle, uint32_t* count);

#ifdef __cplusplus
}
#endif

#endif
