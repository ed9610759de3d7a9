/* Reading the table and data entries: the column definitions, retrieval
 * arguments and their references in the select statement, the method
 * argument lists and the crosstab data, and the step of the finishing pass
 * that turns computed table columns into compute objects. The entry readers
 * themselves (rzCompileTable, rzCompileData, rzComputedColumnsToComputes)
 * are declared with the other readers in core/api/rzcompile.h. */
#ifndef KV_RZTABLE_H
#define KV_RZTABLE_H

#include <stdint.h>

#include "core/api/rzcompile.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzrowstore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A column definition "(attributes)" into a new zeroed column record of the
 * instance pool, or null when the definition fails. The flag is not used. */
RZ_COLUMN* rzCompileTableColumn(RZ_COMPILE_STATE* cs, uint16_t flag);
/* A table column's compute text compiled against the compile's table into
 * its statement (none when it does not compile), the column typed by the
 * expression's result; the text is freed. */
void rzCompileColumnCompute(RZ_COMPILE_STATE* cs, RZ_COLUMN* column);

/* "((name, type), ...)": the retrieval-argument definitions, or null. */
RZ_ARG_DEF_LIST* rzCompileArguments(RZ_COMPILE_STATE* cs);

/* "((name, column=(...)), ...)": the arguments of an update method, or
 * null. Column numbers are filled later by rzResolveArgColumns. */
RZ_METHOD_ARG_LIST* rzCompileProcedureArgs(RZ_COMPILE_STATE* cs);

/* Sets crosstab data text index to the quoted string that follows; the
 * array (made or grown to index + 1 texts, new slots null), or null when
 * there is no string or the index is outside 0 to 65534. */
RZ_CROSSTAB_DATA* rzCompileCrosstabData(RZ_COMPILE_STATE* cs, int32_t index, RZ_CROSSTAB_DATA* data);
/* Text index of the crosstab data becomes the pool text (the old one
 * freed): the array made or grown to index + 1 texts, new slots null; null
 * (nothing changed, the text still the caller's) for a missing text, an
 * index outside 0 to 65534 or no memory. */
RZ_CROSSTAB_DATA* rzCrosstabDataSet(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_CROSSTAB_DATA* data, int32_t index,
                                    char* text);

/* The filter text as a boolean statement, or its placeholder. */
RZ_STATEMENT* rzCompileFilter(RZ_COMPILE_STATE* cs, const char* text);

/* A pool copy of the select statement with the byte 0x01 in place of each
 * argument reference (":name" outside single quotes); the references go to
 * the store's list in their order (none: no list). Null when no memory is
 * left. */
char* rzCollectRetrieveArgRefs(RZ_COMPILE_STATE* cs, RZ_ROW_STORE* store, const char* text);

/* 1 when every reference names an argument definition (its index then kept
 * in the reference), else 0. */
int rzCheckRetrieveArgs(RZ_COMPILE_STATE* cs, RZ_ROW_STORE* store);

/* The table column of each column argument: the last column whose database
 * name or name equals the argument's column name, else 0. */
void rzResolveArgColumns(RZ_ROW_STORE* store, RZ_METHOD_ARG_LIST* args);

#ifdef __cplusplus
}
#endif

#endif
