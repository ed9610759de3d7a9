// The names and the failure code of the blob statements.
#ifndef KV_BLOB_NAMES_H
#define KV_BLOB_NAMES_H

#include <string>

#include "core/api/rzentries.h"
#include "kvdbi.h"
#include "rows/api/rzcolumn.h"

// The transaction's error code of a failed blob statement.
constexpr int32_t kBlobFailed = -4;

// The TABLE name as the statement writes it: false when there is none or
// it is longer than a blob statement takes (the name is given whole then).
bool blob_table_name(DBI_TRANSACTION* t, const RZ_TABLEBLOB_OBJ* display, std::string* out);
// The column's database name after its last ".": false as above.
bool blob_column_name(DBI_TRANSACTION* t, const RZ_COLUMN* column, std::string* out);
// Marks the transaction failed for a name that does not fit.
void blob_name_failure(DBI_TRANSACTION* t);

#endif
