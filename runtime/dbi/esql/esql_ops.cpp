// The operations the SQL instructions call, installed for the virtual
// machine when the library is loaded.
#include <string.h>
#include <strings.h>

#include "esql_local.h"
#include "esql_ops.h"
#include "core/api/rterror.h"

namespace esql {
namespace {

// Runs the SQL statements of a program against the connection of its transaction object. An
// operation resolves the object to a connection, replaces the host variables in the statement's
// text, runs it on the connection's block and leaves the result in the object's outcome fields.
// Database failures therefore travel through those fields, while the returned number departs from
// 1 only for a runtime error such as a null object. Operations given inputs or INTO entries free
// them before returning, whether or not the statement ran.
OB_OBJECT* object_of(void* p) { return static_cast<OB_OBJECT*>(p); }

// The connection of a transaction operand; null with stop set (runtime
// error) or the outcome set (not connected).
Connection* connection_of(obThis* ctx, OB_OBJECT* trans, int32_t* stop) {
  *stop = 1;
  // A null object has no outcome fields to write, so this case goes through rt_error and its
  // result becomes the operation's return value.
  if (!trans) {
    *stop = rt_error(ctx, kNullObject);
    return nullptr;
  }
  return resolve(ctx, trans, true);
}

// INSERT, UPDATE, DELETE: bound and run without a cursor.
int32_t modify(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, OT_DATA_NODE* inputs, void* object) {
  OB_OBJECT* trans = object_of(object);
  int32_t stop = 1;
  Connection* c = connection_of(ctx, trans, &stop);
  if (c) {
    char* sql = bind_host_variables(ctx, c, c->block, record_text(ctx, stmt, stmt->sql_text), n, inputs,
                                    c->binds_parameters);
    // The result is ignored because the outcome is already in the transaction object; the bound
    // text must live until this call returns.
    prepare_execute(ctx, c, c->block, trans, sql, nullptr, Shape::kNoRows);
    free_text(ctx, sql);
  }
  // Stands outside the connection test so that the inputs are freed for a null or unconnected
  // object too.
  free_inputs(ctx, n, inputs);
  return stop;
}

// OPEN and EXECUTE of a declared cursor or procedure.
int32_t open_declared(obThis* ctx, uint32_t n, OT_DATA_NODE* inputs, void* object, RT_SQL_STMT* decl, int32_t kind) {
  OB_OBJECT* trans = object_of(object);
  int32_t stop = 1;
  Connection* c = connection_of(ctx, trans, &stop);
  const char* name = record_text(ctx, decl, decl ? decl->name : 0);
  // A cursor is identified by name and scope key together, and one that is already open stays
  // untouched while the error is reported.
  if (c && find_cursor(c, name, decl ? decl->scope_key : 0)) {
    error(ctx, trans, kind == kCursor ? kCursorOpen : kProcExecuted);
  } else if (c && decl) {
    Cursor* cursor = open_cursor(ctx, c, trans, decl, name, kind, record_text(ctx, decl, decl->sql_text), n, inputs,
                                 false);
    // Without a buffer the column count is not known yet, as for a cursor described late, so the
    // declaration keeps its old count.
    if (cursor && cursor->buffer) decl->columns = static_cast<uint16_t>(cursor->columns);
  }
  free_inputs(ctx, n, inputs);
  return stop;
}

}  // namespace

int32_t OBAPI insert(obThis* ctx, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* t) { return modify(ctx, s, n, in, t); }
int32_t OBAPI update(obThis* ctx, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* t) { return modify(ctx, s, n, in, t); }
int32_t OBAPI delete_rows(obThis* ctx, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* t) {
  return modify(ctx, s, n, in, t);
}

int32_t OBAPI open(obThis* ctx, uint32_t n, OT_DATA_NODE* in, void* t, RT_SQL_STMT* d) {
  return open_declared(ctx, n, in, t, d, kCursor);
}
int32_t OBAPI execute(obThis* ctx, uint32_t n, OT_DATA_NODE* in, void* t, RT_SQL_STMT* d) {
  return open_declared(ctx, n, in, t, d, kProcedure);
}

int32_t OBAPI select(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, uint32_t m, OT_DATA_NODE* inputs,
                     OT_DATA_NODE* into, void* object) {
  OB_OBJECT* trans = object_of(object);
  int32_t stop = 1;
  Connection* c = connection_of(ctx, trans, &stop);
  if (c) {
    DBI_TRANSACTION* t = c->block;
    // The reference leads to a declaration record, not a text; the const is cast away because
    // group and columns are written below.
    auto* decl = reinterpret_cast<RT_SQL_STMT*>(const_cast<char*>(record_text(ctx, stmt, stmt->select_decl)));
    if (decl) decl->group = stmt->group;
    const uint16_t* flags = hostvar_flags(ctx, stmt);
    char* sql = bind_host_variables(ctx, c, t, record_text(ctx, stmt, stmt->sql_text), n, inputs, c->binds_parameters);
    Cursor cursor{};
    // The description is asked for only after the statement ran without error, since
    // prepare_execute returns true on failure.
    if (!prepare_execute(ctx, c, t, trans, sql, nullptr, Shape::kRows) &&
        build_select_buffer(ctx, c, t, trans, &cursor, nullptr, false)) {
      if (decl) decl->columns = static_cast<uint16_t>(cursor.columns);
      // A statement compiled for 3 columns whose select now yields 4 stops here with kColumnCount,
      // before anything is fetched.
      if (cursor.columns != stmt->columns) {
        error(ctx, trans, kColumnCount);
        t->dbcode = -1;
      } else {
        // The flags list the inputs first and the INTO variables after them: with n = 2, the first
        // INTO flag is flags[2].
        set_buffer_types(&cursor, m, into, flags ? flags + n : nullptr);
        DBI_BindSelectBuffer(t, cursor.buffer, cursor.columns);
        DBI_RuntimeFetchNext(t);
        if (!outcome(ctx, t, trans, true)) {
          move_row(ctx, &cursor, m, into, flags ? flags + n : nullptr);
          // A second fetch tests for uniqueness. If it succeeds there are at least two rows and
          // kManyRows replaces the outcome, though the variables already hold the first row.
          DBI_RuntimeFetchNext(t);
          if (t->error == 0) error(ctx, trans, kManyRows);
        }
      }
      free_select_buffer(ctx, &cursor);
    }
    // Reached after failures as well, so the connection's main block is not left with this select
    // pending for the next statement.
    DBI_Cancel(t);
    free_text(ctx, sql);
  }
  free_inputs(ctx, n, inputs);
  release_into(ctx, m, into);
  return stop;
}

int32_t OBAPI fetch(obThis* ctx, RT_SQL_STMT* stmt, uint32_t m, OT_DATA_NODE* into, void* object, RT_SQL_STMT* decl,
                    int32_t kind) {
  int32_t stop = 1;
  OB_OBJECT* trans = transaction_of(ctx, object_of(object), decl, &stop);
  Connection* c = trans ? resolve(ctx, trans, true) : nullptr;
  // The direction is checked before the cursor is looked up; a missing statement record counts as
  // direction 0.
  if (c && direction_supported(ctx, c, trans, stmt ? stmt->direction : 0)) {
    Cursor* cursor = find_cursor(c, record_text(ctx, decl, decl ? decl->name : 0), decl ? decl->scope_key : 0);
    if (!cursor)
      error(ctx, trans, kind == kCursor ? kCursorNotOpen : kProcNotExecuted);
    else
      fetch_into(ctx, c, trans, cursor, stmt, decl, m, into, hostvar_flags(ctx, stmt));
  }
  release_into(ctx, m, into);
  // Once a transaction was found, errors such as a missing connection or cursor are in its outcome
  // and the result is 1.
  return trans ? 1 : stop;
}

int32_t OBAPI close(obThis* ctx, void* object, RT_SQL_STMT* decl) {
  int32_t stop = 1;
  OB_OBJECT* trans = transaction_of(ctx, object_of(object), decl, &stop);
  if (!trans) return stop;
  Connection* c = resolve(ctx, trans, true);
  if (!c) return 1;
  Cursor* cursor = find_cursor(c, record_text(ctx, decl, decl ? decl->name : 0), decl ? decl->scope_key : 0);
  if (!cursor) {
    error(ctx, trans, kProcNotExecuted);
    return 1;
  }
  close_cursor(ctx, c, cursor);
  own_outcome(ctx, trans, 0, 0, 0, kSuccess);
  return 1;
}

}  // namespace esql
