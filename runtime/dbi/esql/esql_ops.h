// The operations of the embedded-SQL runtime, in the form the SQL
// instructions call them (rtsql.h).
#ifndef KV_DBI_ESQL_OPS_H
#define KV_DBI_ESQL_OPS_H

#include "esql_local.h"

namespace esql {

// Declares the entry points through which SQL instructions reach the runtime, all taking the
// session context first and returning an int32_t. Objects arrive as untyped pointers, and
// statements and declarations as RT_SQL_STMT records. Host variables come as a count n with an
// array of inputs, INTO variables as a count m with an array into. A cursor's life runs through
// open or execute, then fetch, then close, tied together by passing the same declaration.
int32_t OBAPI start(obThis* ctx, void* trans);
int32_t OBAPI commit(obThis* ctx, void* trans);
int32_t OBAPI rollback(obThis* ctx, void* trans);
int32_t OBAPI stop(obThis* ctx, void* trans);
// The object is resolved through transaction_of, so it may be a transaction or a staging area that
// refers to one.
int32_t OBAPI close(obThis* ctx, void* object, RT_SQL_STMT* decl);
// Takes over the inputs and frees them even when the cursor could not be opened; the caller must
// not use them afterwards.
int32_t OBAPI open(obThis* ctx, uint32_t n, OT_DATA_NODE* inputs, void* trans, RT_SQL_STMT* decl);
int32_t OBAPI execute(obThis* ctx, uint32_t n, OT_DATA_NODE* inputs, void* trans, RT_SQL_STMT* decl);
int32_t OBAPI insert(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, OT_DATA_NODE* inputs, void* trans);
int32_t OBAPI update(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, OT_DATA_NODE* inputs, void* trans);
// Named differently from its siblings because delete is a reserved word in C++.
int32_t OBAPI delete_rows(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, OT_DATA_NODE* inputs, void* trans);
int32_t OBAPI executedyn(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, OT_DATA_NODE* inputs, void* staging);
int32_t OBAPI updatewithcurs(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, OT_DATA_NODE* inputs, void* object,
                             RT_SQL_STMT* decl);
int32_t OBAPI deletewithcurs(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, OT_DATA_NODE* inputs, void* object,
                             RT_SQL_STMT* decl);
int32_t OBAPI opendyn(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, OT_DATA_NODE* inputs, void* staging,
                      RT_SQL_STMT* decl);
int32_t OBAPI execdynproc(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, OT_DATA_NODE* inputs, void* staging,
                          RT_SQL_STMT* decl);
// Both counts precede both arrays, so n belongs to inputs and m to into. Exactly one row is
// expected; a second one is reported as an error.
int32_t OBAPI select(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, uint32_t m, OT_DATA_NODE* inputs,
                     OT_DATA_NODE* into, void* trans);
int32_t OBAPI selectblob(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, uint32_t m, OT_DATA_NODE* inputs,
                         OT_DATA_NODE* into, void* trans);
// The kind tells a cursor from a procedure and selects the message given when nothing is open
// under the declaration.
int32_t OBAPI fetch(obThis* ctx, RT_SQL_STMT* stmt, uint32_t m, OT_DATA_NODE* into, void* object, RT_SQL_STMT* decl,
                    int32_t kind);
int32_t OBAPI updateblob(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, OT_DATA_NODE* inputs, void* trans,
                         OT_DATA_NODE* blob);
int32_t OBAPI executeimmed(obThis* ctx, const char* text, void* trans);
int32_t OBAPI prepare(obThis* ctx, void* staging, const char* text, void* trans);
int32_t OBAPI describe(obThis* ctx, void* staging, void* description);
// The descriptor forms carry a description object where the others carry n and inputs.
int32_t OBAPI opendynwithdesc(obThis* ctx, RT_SQL_STMT* stmt, void* staging, void* description, RT_SQL_STMT* decl);
int32_t OBAPI execdynwithdesc(obThis* ctx, RT_SQL_STMT* stmt, void* staging, void* description, RT_SQL_STMT* decl);
int32_t OBAPI fetchwithdesc(obThis* ctx, RT_SQL_STMT* stmt, void* staging, void* description, RT_SQL_STMT* decl);
int32_t OBAPI rpccall(obThis* ctx, void* trans, OB_GROUP* group, const char* name, OT_DATA_NODE* args,
                      uint16_t arg_count, OB_PROTO_ENTRY* routine, const char* procedure);

}  // namespace esql

#endif
