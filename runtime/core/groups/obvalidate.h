/* Indirect attributes of classes (the validation of a class's ancestry is
 * core/api/obvalidate.h). */
#ifndef KV_OBVALIDATE_H
#define KV_OBVALIDATE_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypedef.h"
#include "core/api/obtypes.h"
#include "core/api/obvalidate.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The count is 16 bits wide, so one call can declare at most 65535 records. */
OBEXPORT OB_CLASS_DEF* OBAPI ob_type_decl_indattr_funcs(struct obThis* ctx, struct OB_GROUP* group,
                                                        uint16_t class_id, OB_INDATTR_FUNC* records,
                                                        uint16_t count);
/* Group and class id are passed by address, so a caller that needs its own values afterwards
   should hand in copies and not count on them being unchanged. */
OBEXPORT OB_INDATTR_FUNC* OBAPI ob_type_indattr_search(struct obThis* ctx, struct OB_GROUP** group,
                                                       uint16_t* class_id, uint16_t* count);

#ifdef __cplusplus
}
#endif

#endif
