/* A Modify of an object of a dynamic crosstab's model applied to the
 * objects the last regeneration cloned from it, so that the change shows
 * without computing the crosstab again. */
#ifndef KV_RZCROSSTABGOB_H
#define KV_RZCROSSTABGOB_H

#include "core/api/rzinstance.h"

#ifdef __cplusplus
extern "C" {
#endif

struct RZ_OBJECT;

/* Re-creates the generated object's attribute statements from the model
 * object: with a first-group clone, constant slots are shared with it
 * (marked shared) and expressions copied; without one every slot is
 * copied from the model. */
void rzModifyCrosstabGob(RZ_INSTANCE* instance, struct RZ_OBJECT* generated, struct RZ_OBJECT* model,
                         struct RZ_OBJECT* first);

/* Every clone of the model object in the control, in the order they were
 * made; the first is re-created from the model and the others share with
 * it. The number of clones re-created. */
int rzModifyCrosstabClones(RZ_INSTANCE* instance, struct RZ_OBJECT* model);

#ifdef __cplusplus
}
#endif

#endif
