/* A crosstab redefined with new column, row and value lists: the change
 * record that says which old output columns survive where, and the static
 * rebuild from a store of source rows. */
#ifndef RZ_PERSIST_API_RZCROSSTABMODIFY_H
#define RZ_PERSIST_API_RZCROSSTABMODIFY_H

#include <stdint.h>
#include <windows.h>

#include "core/api/rzinstance.h"
#include "core/api/rzstatement.h"
#include "kvapi.h"
#include "rows/api/rzcolumn.h"

struct RZ_ROW_STORE;

#ifdef __cplusplus
extern "C" {
#endif

/* What a redefinition changes: the control that keeps the crosstab's
 * design, how many row and value expressions it had (both 0 when no old
 * output column survives), and the new lists (kind 182). Made in the pool
 * of the instance that parsed the lists; the caller frees it (the lists go
 * to the crosstab object that takes them). */
typedef struct RZ_CROSSTAB_CHANGE {
  struct RZ_INSTANCE* model;
  uint16_t oldRows;
  uint16_t oldValues;
  RZ_STATEMENT* columns;
  RZ_STATEMENT* rows;
  RZ_STATEMENT* values;
} RZ_CROSSTAB_CHANGE;

/* Parses the three texts against the given store's columns (the model's
 * own when null), through the instance's parse context (the model's when
 * null), and marks each column of the model's own store whose expression
 * the new lists keep with the 1-based position it takes: row i at i + 1,
 * value i at the new row count + i + 1; 0 for the others. Null without a
 * crosstab object or when a text does not parse or has no items. */
KVEXPORT RZ_CROSSTAB_CHANGE* KVAPI rzCrosstabBuildModel(struct RZ_INSTANCE* model, const char* columns, const char* rows,
                                               const char* values, struct RZ_ROW_STORE* store,
                                               struct RZ_INSTANCE* instance);
/* A new hidden static crosstab control over the source store's rows with
 * the change record's lists, which the instance's crosstab object takes
 * in any case; surviving output columns take the code tables of the old
 * ones. The window (the control in *out), or null without a crosstab
 * object, without source rows or when the syntax does not compile. */
KVEXPORT HWND KVAPI rzCrosstabModifyStatic(struct RZ_INSTANCE* instance, struct RZ_INSTANCE** out, RZ_CROSSTAB_CHANGE* change,
                                  struct RZ_ROW_STORE* source);

/* The same as a dynamic crosstab of one placeholder column group, over
 * the given store's columns (the instance's own when null); a surviving
 * output column keeps its name too. */
KVEXPORT HWND KVAPI rzCrosstabModifyDynamic(struct RZ_INSTANCE* instance, struct RZ_INSTANCE** out,
                                   RZ_CROSSTAB_CHANGE* change, struct RZ_ROW_STORE* store);

/* Redefines the control's crosstab as a dynamic one: each text given (a
 * list against the source columns) replaces the columns, rows or values,
 * the lists not given are read again from their texts (none given: the
 * switch to dynamic). The new design goes to a hidden control made from
 * the current one, so that surviving output columns keep their names and
 * display attributes, and that control becomes the crosstab's model. The
 * model, or null when the crosstab has no object or no source columns, a
 * list does not parse or is empty, or the design does not compile: the
 * crosstab is then as it was. */
struct RZ_INSTANCE* rzCrosstabRedefine(struct RZ_INSTANCE* instance, const char* columns, const char* rows,
                                       const char* values);

/* Computes the crosstab again from the source rows kept from the last
 * retrieval (no statement goes to the database), then sorts, filters,
 * aggregates, groups and lays out the rows. 0, or 1 when no kept rows
 * could be read (the control then shows what it showed). */
int rzCrosstabRecompute(struct RZ_INSTANCE* instance);

/* The source store of the control's retrieval statement, prepared with
 * default arguments and described without fetching rows; null without a
 * transaction or statement, or when the database refuses it. */
struct RZ_ROW_STORE* rzCrosstabDescribeSource(struct RZ_INSTANCE* instance);

#ifdef __cplusplus
}

/* The new-position mark of a column of the model's store (its descriptor's
 * run-time word, unused otherwise). */
inline uint16_t& rzCrosstabMark(RZ_COLUMN& column) { return column.runtime4; }
#endif

#endif
