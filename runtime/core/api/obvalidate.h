/* Validation of a class's ancestry before the classes of its group are
 * used: the problems found (an ancestor missing, an ancestor's group changed
 * and declaring the checked name), as records or as the handles of the
 * classes they concern. */
#ifndef KV_CORE_API_OBVALIDATE_H
#define KV_CORE_API_OBVALIDATE_H

#include <stdint.h>

#include "core/api/obthis.h"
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
#ifdef __cplusplus
static_assert(sizeof(OB_VALIDATE_PROBLEM) == 16, "problem record: four words");
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The problems of the class's ancestry in the value sub-pool, or null with
 * count 0 (none, or the group was validated before). */
OBEXPORT OB_VALIDATE_PROBLEM* OBAPI ob_validate_class(struct obThis* ctx, OB_CLASS_HNDL handle, uint32_t* count);
/* The same check; the handles of the classes of the problems of that kind
 * (OB_PROBLEM_*), in the result sub-pool; null with count 0 when none. */
OBEXPORT OB_CLASS_HNDL* OBAPI ob_validate_class_handles(struct obThis* ctx, OB_CLASS_HNDL handle, uint32_t kind,
                                                      uint32_t* count);

#ifdef __cplusplus
}
#endif

#endif
