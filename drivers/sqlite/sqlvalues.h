// Values between the interface's records and SQLite: parameters bound from
// parameter descriptors and column values delivered into the caller's
// buffers; texts are code page 932 in the block and UTF-8 in the file.
#ifndef KV_SQLVALUES_H
#define KV_SQLVALUES_H

#include <sqlite3.h>

#include <string>

#include "kvdbi.h"

namespace sqldrv {

// Binds the descriptors of the list in order to the statement's parameters
// from index first on; answers the SQLite result of the first failure.
int bind_params(sqlite3_stmt* st, SH_LIST* list, int first);
// Binds one blob value (null for a NULL) to the parameter.
int bind_blob(sqlite3_stmt* st, int index, const DBI_BLOB* blob);

// Writes column col of the current row as the type code asks into room
// bytes at out; the indicator becomes -1 for NULL, the full length of a text
// that had to be cut (on a character boundary), else 0.
// False for a value that does not fit the buffer's type (a decimal of too
// many digits), of which nothing is written.
bool deliver(sqlite3_stmt* st, int col, DWORD type, BYTE* out, DWORD room, int32_t* indicator);

// The SQL literal of a date, time or datetime record (by its no-date and
// no-time marks), quoted.
std::string date_literal(const SH_TIME* t);
// The SQL literal of a decimal: its digits with the point.
std::string decimal_literal(const SH_DEC* d);

// The interface's type code and value length of a declared column type.
DWORD declared_type(const char* decl);
DWORD declared_length(const char* decl, DWORD type);
// The interface's type code and value length of a result column.
DWORD column_type(sqlite3_stmt* st, int col);
DWORD column_length(sqlite3_stmt* st, int col, DWORD type);

}  // namespace sqldrv

#endif
