/* The crosstab of a control computed from its source rows: the source
 * store a crosstab retrieval fetches into, the computation that fills the
 * displayed store from it, and the switch back to the displayed store that
 * keeps the source rows in the control's temporary storage. */
#ifndef RZ_PERSIST_API_RZCROSSTABCALC_H
#define RZ_PERSIST_API_RZCROSSTABCALC_H

#include <stdint.h>

#include "shlist.h"

struct DBI_TRANSACTION;
struct RZ_CROSSTAB_SOURCE;
struct RZ_INSTANCE;
struct RZ_ROW_STORE;

#ifdef __cplusplus
extern "C" {
#endif

/* The control's record of its kept source (made zeroed in its pool when
 * it has none), or null when no memory is left. */
struct RZ_CROSSTAB_SOURCE* rzCrosstabSourceRecord(struct RZ_INSTANCE* instance);

/* Switch modes of rzCrosstabSwapStore. */
#define RZ_XTAB_SWAP_KEEP 0
#define RZ_XTAB_SWAP_DISCARD 1

/* Makes the crosstab's source store (the one kept from an earlier
 * retrieval, its source names applied again, or a new one from the
 * transaction's described columns) the instance's row store, with the
 * displayed store's transactions. 1, or 0 when none could be made (the
 * displayed store stays). */
int rzCrosstabInstallSource(struct RZ_INSTANCE* instance, struct DBI_TRANSACTION* transaction, const char* sql);

/* Computes the crosstab rows from the rows of the installed source store
 * into the displayed store, which is installed again before it returns. */
void rzCrosstabCalcData(struct RZ_INSTANCE* instance, struct RZ_ROW_STORE* display);

/* Ends the use of the installed source store: KEEP writes its rows to the
 * control's temporary storage ("data") and frees them, keeping the empty
 * store for the next retrieval; DISCARD frees the store. The displayed
 * store is installed in both cases. */
void rzCrosstabSwapStore(struct RZ_INSTANCE* instance, struct RZ_ROW_STORE* display, int16_t mode);

/* Reads the kept source rows back from the control's temporary storage
 * into a new source store, which replaces the kept one and is installed:
 * 1. 0 when there are none or they cannot be read (the displayed store
 * stays installed). */
int rzCrosstabReloadSource(struct RZ_INSTANCE* instance);

/* The names of the crosstab object's source-names text (a list of pool
 * texts), or null when there is none or any name is invalid, reserved or
 * repeated without regard to case. */
SH_LIST* rzBuildCrosstabSourceList(struct RZ_INSTANCE* instance);
/* Gives the installed store's columns the source names when there is one
 * per column. */
void rzRefreshCrosstabSourceList(struct RZ_INSTANCE* instance);
/* Registers what the compile's finishing pass asks of the crosstab (the
 * source names of a crosstab that is not crosstab-only); run by the
 * library start. */
void rzCrosstabStart(void);
/* Frees the installed store's primary rows; rzCrosstabFreeStore frees the
 * store too (what it shares with the displayed store is left). */
void rzCrosstabFreeRows(struct RZ_INSTANCE* instance);
void rzCrosstabFreeStore(struct RZ_INSTANCE* instance);

/* Frees the store's crosstab-data table (the texts of the crosstab-data
 * lines), leaving none. */
void rzCrosstabFreeData(struct RZ_INSTANCE* instance, struct RZ_ROW_STORE* store);

/* The label lists and value numbers of the displayed store's value
 * columns from its crosstab-data table, for a crosstab with the given
 * numbers of row and value expressions: 0, or 1 for a malformed table
 * (the lists made so far stay). */
int rzCrosstabLoadLabels(struct RZ_INSTANCE* instance, int16_t rowLevels, int16_t values);

#ifdef __cplusplus
}
#endif

#endif
