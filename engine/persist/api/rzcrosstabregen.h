/* The regeneration of a dynamic crosstab: after each computation the
 * displayed control is rebuilt from its crosstab model (a hidden control
 * compiled from the control's own design) with one column group per
 * distinct column value, its objects cloned from the model's and their
 * references retargeted to their own group. A static crosstab whose
 * definition was just replaced takes the same road (the rebuild flag). */
#ifndef RZ_PERSIST_API_RZCROSSTABREGEN_H
#define RZ_PERSIST_API_RZCROSSTABREGEN_H

#include <stdint.h>

#include "core/api/rzcrosstab.h"

struct RZ_INSTANCE;
struct RZ_CROSSTAB_DEF;

#ifdef __cplusplus
extern "C" {
#endif

/* Flags of the instance's second state word (RZ_SF2_CROSSTAB_REBUILD is
 * with the crosstab's other flags). REGENERATED: the displayed definition
 * was made by a regeneration (set when one starts, cleared only when no
 * model can be made); the Modify interpreter consults it. SHARED_CLONES:
 * the control's objects are clones of its current model, sharing
 * expressions with their first-group clones (the cleanup frees those
 * once). */
#define RZ_SF2_CROSSTAB_REGENERATED 0x00001000u
#define RZ_SF2_CROSSTAB_SHARED_CLONES 0x00008000u

/* Rebuilds the displayed control of the instance from its crosstab model
 * (made from the control's syntax when it has none) and loads the record's
 * cells into the new row store. Always 0; without a model the control is
 * left as it was. Called by the data computation of a dynamic crosstab
 * (and of a static one with the rebuild flag). */
int rzCrosstabRegenerate(struct RZ_INSTANCE* instance, struct RZ_CROSSTAB_DEF* record);

/* Makes the hidden control (an instance with its own window, as
 * rzCrosstabModifyDynamic and rzCrosstabDef make them) the crosstab model
 * of the instance, which takes it over: the previous model and its window
 * are destroyed, the new one is marked, and the rebuild flag is set so
 * that the next computation replaces the displayed design by the model's.
 * The model is destroyed with the control (rzCrosstabDropModel). */
void rzCrosstabSetModel(struct RZ_INSTANCE* instance, struct RZ_INSTANCE* model);

/* Destroys the instance's crosstab model and its window, if it has one. */
void rzCrosstabDropModel(struct RZ_INSTANCE* instance);

/* Frees what the last regeneration generated: every object of the
 * control's bands but its crosstab objects, the expressions clones share
 * (each once), the control's child windows and its aggregate registries. */
void rzCrosstabCleanupDynamic(struct RZ_INSTANCE* instance, struct RZ_CROSSTAB_DEF* record);

#ifdef __cplusplus
}
#endif

#endif
