/* Blob and OLE columns: each row's item of such a column is an OLE cell, an
 * OLE control of the runtime's container that shows and edits the object,
 * with a temporary file holding the object's contents between uses. The
 * cells are created, painted, activated, saved and freed here; the blobs of
 * a row are read while rows are fetched and written back after the row's
 * statement during an update, by statements built from the tableblob
 * object's TABLE and KEYCLAUSE. The cell record (RZ_OLE_CELL) is shared
 * with the cell's OLE site. */
#ifndef KV_RZBLOB_H
#define KV_RZBLOB_H

#include <stdint.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "core/api/rztext.h"
#include "kvdbi.h"
#include "present/api/rzole.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The longest table and column names of a blob statement, delimited or
 * plain; a longer name fails the statement rather than being cut to
 * another table's or column's. */
#define RZ_BLOB_TABLE_MAX 267
#define RZ_BLOB_COLUMN_MAX 138

/* Message 32: a blob written into no row. */
#define RZ_MSG_BLOB_NO_ROW 32

/* The cell of the item, or null. */
RZ_OLE_CELL* rzOleCellOf(RZ_ITEM_CELL item);

/* Opens the object of a primary row's cell, creating cell and object first
 * when the row has none (double click, the OLE activation entry point). */
void rzOleActivateCell(RZ_INSTANCE* instance, RZ_OBJECT* display, int32_t row, int16_t column, int32_t spare);
/* A new cell of the primary row with a new object from TEMPLATE or
 * OLECLASS; null when no cell could be made. */
RZ_OLE_CELL* rzOleCellCreate(RZ_INSTANCE* instance, RZ_OBJECT* display, int32_t row, int16_t column);
/* Makes the cell's OLE control with its site and display settings. */
void rzOleCellControlCreate(RZ_INSTANCE* instance, RZ_OLE_CELL* cell, void* host, const char* name);
/* The control's notification callback, called with the cell and the notice
 * {u32 code, u32 word, answer from the third word on}; 0. */
int32_t KVAPI rzOleCellNotify(RZ_OLE_CELL* cell, uint32_t* record);
/* Loads the temporary file into the control and activates it in the
 * rectangle: 1 activated, 0 not. */
int32_t rzOleCellActivate(RZ_INSTANCE* instance, RZ_OLE_CELL* cell, const RECT* rect);
/* Copies the object's contents into the temporary file; with changed the
 * cell and its row are marked changed and the cell repainted (private
 * message 1352). */
void rzOleCellSave(RZ_INSTANCE* instance, RZ_OLE_CELL* cell, int32_t changed);
/* Makes the cell's control and loads the blob (a counted block) into it: 1
 * when the control took it. */
int32_t rzOleSetBinary(RZ_INSTANCE* instance, RZ_OBJECT* display, RZ_OLE_CELL* cell, const DBI_BLOB* blob);
/* A new cell of the row of the buffer holding the blob, loaded into its
 * control and kept loaded; for a column no tableblob object shows, held in
 * the cell's temporary file alone. Null (nothing made) when the control or
 * the file does not take it. The caller stores it as the item. */
RZ_OLE_CELL* rzOleCellLoad(RZ_INSTANCE* instance, RZ_BUFFER buffer, int32_t row, int16_t column,
                           const DBI_BLOB* blob);
/* Destroys the cell's control and deletes its temporary file; the record
 * itself is the caller's to free. */
void rzOleCellFree(RZ_INSTANCE* instance, RZ_OLE_CELL* cell);
/* At teardown: the controls of the primary buffer's cells are destroyed
 * and every buffer reset, when the table has blob or OLE columns. */
void rzOleCellsRelease(RZ_INSTANCE* instance);
/* Gives the cell's control of the primary row its current display name. */
void rzOleSetDisplayName(RZ_INSTANCE* instance, int32_t row, RZ_OBJECT* display);
/* Paints the primary row's cell of the display object. */
void rzOlePaintCell(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, int32_t row, RZ_OBJECT* display);
/* After rows moved: every cell names its buffer and index again (the
 * filter buffer too with withFilter). */
void rzOleCellsRenumber(RZ_INSTANCE* instance, int32_t withFilter);

/* Reads the blob of one column (column 0: of every blob and OLE column) of
 * the primary row: 1, or 0 when a read failed. */
int32_t rzBlobRead(RZ_INSTANCE* instance, DBI_TRANSACTION* transaction, int32_t row, int16_t column);
/* Writes the changed blobs of one column (0: of every blob and OLE column)
 * of the row, building each statement in the caller's buffer: 1, or 0 with
 * the transaction's error code -4 and the failed statement in the buffer. */
int32_t rzBlobWrite(RZ_INSTANCE* instance, DBI_TRANSACTION* transaction, RZ_ROW** rows, int32_t row,
                    int16_t column, char** text, int32_t* capacity, int32_t* length);
/* Appends the display object's KEYCLAUSE with the row's values put in for
 * its column references: 1, or 0 when no memory was left. */
int32_t rzBlobKeyClause(RZ_INSTANCE* instance, DBI_TRANSACTION* transaction, RZ_OBJECT* display, RZ_ROW** rows,
                        int32_t row, RZ_TEXTBUF* text);
/* Appends the row's value of the column as an SQL literal. */
int32_t rzBlobKeyValue(RZ_INSTANCE* instance, DBI_TRANSACTION* transaction, RZ_ROW** rows, int32_t row,
                       int16_t column, RZ_TEXTBUF* text);

#ifdef __cplusplus
}
#endif

#endif
