// What the blob module's files share: the tableblob object of a column, a
// new cell record, the display name of a cell's object, and the loading of
// a cell's temporary file into its control.
#ifndef KV_BLOB_LOCAL_H
#define KV_BLOB_LOCAL_H

#include <string>

#include "core/api/rzentries.h"
#include "present/api/rzblob.h"

// The tableblob object that shows the column, or null.
RZ_TABLEBLOB_OBJ* blob_display(RZ_INSTANCE* in, int16_t column);

// A zeroed cell of the primary row with a new temporary file name, not yet
// stored as the item; null when no memory is left.
RZ_OLE_CELL* blob_new_cell(RZ_INSTANCE* in, int32_t row, int16_t column);

// The display name of the object of the cell's row: CLIENTNAME for that
// row, its expression text when it gives null, "No Name" without one.
std::string blob_display_name(RZ_INSTANCE* in, RZ_OBJECT* display, int32_t row);

// Reads the temporary file into the control (flagged busy meanwhile, as it
// was afterwards): true
// when a block was read and handed over.
bool blob_load_file(RZ_OLE_CELL* cell);

// Whether the control holds contents.
bool blob_has_contents(RZ_OLE_CELL* cell);

#endif
