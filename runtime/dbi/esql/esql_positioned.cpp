// UPDATE and DELETE WHERE CURRENT OF a cursor.
#include "dbi_request_codes.h"
#include "esql_ops.h"
#include "core/api/rterror.h"

namespace esql {
namespace {

// Runs the statement's text against the row a cursor stands on, with UPDATE and DELETE sharing one
// path. Transaction object, connection and open cursor are looked up in turn, and the cursor's
// name goes to prepare_execute with the bound text. The inputs are freed on every path.
int32_t positioned(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, OT_DATA_NODE* inputs, void* object, RT_SQL_STMT* decl) {
  int32_t stop = 1;
  OB_OBJECT* trans = transaction_of(ctx, static_cast<OB_OBJECT*>(object), decl, &stop);
  Connection* c = trans ? resolve(ctx, trans, true) : nullptr;
  Cursor* cursor = nullptr;
  if (c && !c->positioned) {
    error(ctx, trans, kNoPositioned);
  } else if (c && !(cursor = find_cursor(c, record_text(ctx, decl, decl ? decl->name : 0), decl ? decl->scope_key : 0))) {
    error(ctx, trans, kCursorNotOpen);
  } else if (c) {
    // On the cursor's own connection, or on one made for the statement.
    DBI_TRANSACTION* t = cursor->block ? cursor->block : c->block;
    if (!c->positioned_conn) {
      t = nullptr;
      // t stays null when no connection comes back; the statement then runs on c->block, which the
      // test further down must not disconnect.
      DBI_CursorConnect(c->block, &t);
      if (!t) t = c->block;
    }
    char* sql = bind_host_variables(ctx, c, t, record_text(ctx, stmt, stmt->sql_text), n, inputs, c->binds_parameters);
    prepare_execute(ctx, c, t, trans, sql, cursor->name, Shape::kNoRows);
    free_text(ctx, sql);
    if (!c->positioned_conn && t != c->block) {
      DBI_Disconnect(t);
    }
  }
  free_inputs(ctx, n, inputs);
  // stop is returned only when there is no transaction object; a cursor that is not open still
  // gives 1.
  return trans ? 1 : stop;
}

}  // namespace

int32_t OBAPI updatewithcurs(obThis* ctx, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* o, RT_SQL_STMT* d) {
  return positioned(ctx, s, n, in, o, d);
}
int32_t OBAPI deletewithcurs(obThis* ctx, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* o, RT_SQL_STMT* d) {
  return positioned(ctx, s, n, in, o, d);
}

}  // namespace esql
