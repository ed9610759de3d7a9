/* What a crosstab build leaves about the columns of the store it shows:
 * per column its value group and its labels, and the tests the crosstab
 * functions of expressions ask of it. */
#ifndef KV_RZCROSSTAB_H
#define KV_RZCROSSTAB_H

#include <stdint.h>

#include "core/api/rzinstance.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A column's labels, one per column expression, outermost first. */
typedef struct RZ_CROSSTAB_LABELS {
  uint16_t count;
  char* text[1]; /* count entries */
} RZ_CROSSTAB_LABELS;

/* One column: the value group it belongs to (0 none) and its labels (null
 * when it has none). */
typedef struct RZ_CROSSTAB_COLUMN {
  uint16_t group;
  RZ_CROSSTAB_LABELS* labels;
} RZ_CROSSTAB_COLUMN;

/* Indexed by column number (entry 0 unused): count entries. */
typedef struct RZ_CROSSTAB_COLUMNS {
  int32_t count;
  RZ_CROSSTAB_COLUMN column[1]; /* count entries */
} RZ_CROSSTAB_COLUMNS;

/* A crosstab's kept source rows are being read back to be written (a
 * flag of the instance's second state word): the data-stream reader
 * computes no crosstab meanwhile. */
#define RZ_SF2_LOADING_CROSSTAB_SOURCE 0x00004000u

/* Flags of the second state word. STATIC_MODE: Modify and Describe act on
 * the displayed crosstab itself, not on the design its model keeps.
 * DYNAMIC: the crosstab was made dynamic after it existed (its design now
 * in its model). */
#define RZ_SF2_CROSSTAB_STATIC_MODE 0x00000040u
#define RZ_SF2_CROSSTAB_DYNAMIC 0x00010000u
/* The crosstab's regeneration applies its own Modify commands to the
 * control: they act on what it shows, not on its design. */
#define RZ_SF2_CROSSTAB_BUILDING 0x00000800u
/* A crosstab rebuild is pending: a change of the definition set it, the
 * next regeneration (which also takes the model's groups, header bands,
 * sort keys and sparse columns, and resets all rows first) clears it and
 * repaints the control. */
#define RZ_SF2_CROSSTAB_REBUILD 0x00002000u

/* What a crosstab control keeps of its source between computations: the
 * source store (without rows between them), the temporary storage (an
 * IStorage) whose stream holds the source rows, and whether the crosstab's
 * definition was just replaced. Made in the control's pool by the first
 * computation; the storage is released with the control. */
typedef struct RZ_CROSSTAB_SOURCE {
  struct RZ_ROW_STORE* sourceStore;
  void* tempStorage;
  uint16_t freshDefinition;
} RZ_CROSSTAB_SOURCE;

/* Nonzero when column n of the instance's store belongs to value group g
 * (n and g not 0). */
int rzCrosstabColumnInGroup(RZ_INSTANCE* instance, int32_t column, int32_t group);
/* Nonzero when column n belongs to group g and its labels selected by the
 * level (1 to its label count) equal the text: with fewer than three
 * labels the one at position count - level, otherwise the first
 * count - level + 1 joined without separator. */
int rzCrosstabColumnMatches(RZ_INSTANCE* instance, int32_t column, int32_t group, int32_t level, const char* text);

#ifdef __cplusplus
}
#endif

#endif
