// Dynamic SQL: a text executed at once (format 1), prepared into a staging
// area and executed with host variables (format 2), opened as a cursor or
// executed as a procedure with host variables (format 3), and described
// into a description area whose arrays give the inputs and receive the
// columns (format 4).
#include <string.h>

#include "dbi_request_codes.h"
#include "esql_local.h"
#include "esql_ops.h"
#include "core/api/obfield.h"
#include "core/api/otvars.h"
#include "shlist.h"
#include "core/api/rterror.h"

namespace esql {
namespace {

OB_OBJECT* object_of(void* p) { return static_cast<OB_OBJECT*>(p); }

// The parameter type of a column type code.
uint16_t parmtype_of(DWORD type) {
  // fetchwithdesc adds the result to RT_DA_OUTPUTS to choose the typed array, so a type code added
  // here needs a parameter type that has such an array. Money is read as double, and a type not
  // listed as string.
  switch (type) {
    case DBI_TYPE_INT:
    case DBI_TYPE_SMALLINT: return RT_PARM_INTEGER;
    case DBI_TYPE_LONG:
    case DBI_TYPE_LONG4: return RT_PARM_LONG;
    case DBI_TYPE_REAL: return RT_PARM_REAL;
    case DBI_TYPE_DOUBLE:
    case DBI_TYPE_MONEY: return RT_PARM_DOUBLE;
    case DBI_TYPE_DECIMAL: return RT_PARM_DECIMAL;
    case DBI_TYPE_BIT: return RT_PARM_BOOLEAN;
    case DBI_TYPE_UINT: return RT_PARM_UINT;
    case DBI_TYPE_ULONG: return RT_PARM_ULONG;
    case DBI_TYPE_DATE: return RT_PARM_DATE;
    case DBI_TYPE_TIME: return RT_PARM_TIME;
    case DBI_TYPE_DATETIME: return RT_PARM_DATETIME;
    default: return RT_PARM_STRING;
  }
}

// The staging area's transaction and its connection; null with stop set.
Connection* staged(obThis* ctx, OB_OBJECT* staging, OB_OBJECT** trans, int32_t* stop) {
  *stop = 1;
  *trans = nullptr;
  // stop is the value the statement returns when no connection comes back: rt_error's answer for a
  // missing object or transaction, 1 when resolve has told the failure on the transaction itself.
  if (!staging) {
    *stop = rt_error(ctx, kNullObject);
    return nullptr;
  }
  *trans = object_field(ctx, staging, RT_SA_CURRENTTRANS);
  if (!*trans) {
    *stop = rt_error(ctx, kNoTransaction);
    return nullptr;
  }
  return resolve(ctx, *trans, true);
}

// The staging area's connection when both areas are given.
Connection* with_areas(obThis* ctx, void* staging, OB_OBJECT* area, OB_OBJECT** trans, int32_t* stop) {
  if (!staging || !area) {
    *stop = rt_error(ctx, kNullObject);
    return nullptr;
  }
  return staged(ctx, object_of(staging), trans, stop);
}

// Format 3 and 4 opening: the statement record names the cursor and takes
// the declaration's scope key.
int32_t open_dynamic(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, OT_DATA_NODE* inputs, void* staging,
                     RT_SQL_STMT* decl, int32_t kind) {
  OB_OBJECT* trans = nullptr;
  int32_t stop = 1;
  Connection* c = staged(ctx, object_of(staging), &trans, &stop);
  if (c && stmt) {
    // Must come before find_cursor, which compares this key; without the copy a FETCH through the
    // declaration would not find the cursor.
    if (decl) stmt->scope_key = decl->scope_key;
    const char* name = record_text(ctx, stmt, stmt->name);
    const char* command = text_field(ctx, object_of(staging), RT_SA_COMMAND);
    // A name already open in this scope is refused first, so open_cursor does not get a duplicate.
    // Then the count has to fit: a command with two placeholders and an n of 1 ends in kParmCount.
    if (find_cursor(c, name, stmt->scope_key)) {
      error(ctx, trans, kind == kCursor ? kCursorOpen : kProcExecuted);
    } else if (n != count_placeholders(command)) {
      error(ctx, trans, kParmCount);
    } else if (Cursor* cursor = open_cursor(ctx, c, trans, stmt, name, kind, command, n, inputs, true)) {
      stmt->columns = static_cast<uint16_t>(cursor->columns);
      if (decl) decl->columns = stmt->columns;
    }
  }
  // Reached on all paths, failures too, so a caller must not free the inputs' contents again. The
  // array made for a description area is freed by open_with_descriptor.
  free_inputs(ctx, n, inputs);
  return stop;
}

// The inputs of a description area: element i of the array its parameter
// type names (unknown types read the string array).
OT_DATA_NODE* described_inputs(obThis* ctx, OB_OBJECT* area, uint32_t* n) {
  *n = static_cast<uint32_t>(ob_get_int_field(ctx, area, RT_DA_NUMINPUTS) & 0xFFFF);
  // The mask above undoes the 16-bit storage of the count: 40000 placeholders are stored by
  // describe() as -25536 and read back here as 40000.
  if (!*n) return nullptr;
  auto* items = static_cast<OT_DATA_NODE*>(kvstg_alc(pool(ctx), *n * sizeof(OT_DATA_NODE), values(ctx)));
  // n becomes 0 as well, so that a command with placeholders fails the count check in open_dynamic
  // instead of reading inputs that are not there.
  if (!items) {
    *n = 0;
    return nullptr;
  }
  for (uint32_t i = 0; i < *n; ++i) {
    const OT_DATA_NODE* type = ot_get_field_item_lv(ctx, area, RT_DA_INPARMTYPE, i);
    uint16_t t = type && !(type->flags & OT_FLAG_NULL) ? static_cast<uint16_t>(type->value) : RT_PARM_UNKNOWN;
    // A missing or null type, and one above RT_PARM_DATETIME, becomes string, which keeps
    // RT_DA_INPUTS + t within the typed arrays.
    if (t == RT_PARM_UNKNOWN || t > RT_PARM_DATETIME) t = RT_PARM_STRING;
    const OT_DATA_NODE* value = ot_get_field_item_lv(ctx, area, RT_DA_INPUTS + t, i);
    items[i] = value ? *value : OT_DATA_NODE{0, OT_FLAG_NULL, OT_STRING};
    // The area keeps its data: the statement only reads it.
    items[i].flags = static_cast<uint16_t>((items[i].flags & ~OT_FLAG_REFMASK) | OT_PASS_SHARED);
  }
  return items;
}

int32_t open_with_descriptor(obThis* ctx, RT_SQL_STMT* stmt, void* staging, void* description, RT_SQL_STMT* decl,
                             int32_t kind) {
  if (!description) return rt_error(ctx, kNullObject);
  uint32_t n = 0;
  OT_DATA_NODE* inputs = described_inputs(ctx, object_of(description), &n);
  const int32_t answer = open_dynamic(ctx, stmt, n, inputs, staging, decl, kind);
  if (inputs) kvstg_fee(pool(ctx), inputs);
  return answer;
}

}  // namespace

int32_t OBAPI executeimmed(obThis* ctx, const char* text, void* object) {
  OB_OBJECT* trans = object_of(object);
  if (!trans) return rt_error(ctx, kNullObject);
  Connection* c = resolve(ctx, trans, true);
  if (!c) return 1;
  // Runs on the connection's own block, with a null text taken as empty; the block is cancelled
  // afterwards whether the statement worked or not.
  prepare_execute(ctx, c, c->block, trans, text ? text : "", nullptr, Shape::kNoRows);
  DBI_Cancel(c->block);
  return 1;
}

// Sends no statement to the driver: the text, its placeholder count and the transaction are stored
// in the staging area, from which the execute, open and describe calls take what they need.
// staged() reports kNoTransaction for an area that lacks the transaction set here.
int32_t OBAPI prepare(obThis* ctx, void* staging, const char* text, void* object) {
  OB_OBJECT* trans = object_of(object);
  OB_OBJECT* area = object_of(staging);
  if (!area || !trans) return rt_error(ctx, kNullObject);
  Connection* c = resolve(ctx, trans, true);
  if (!c) return 1;
  const char* command = text && *text ? text : c->blank;
  ob_set_int_field(ctx, area, RT_SA_NUMPARMS, static_cast<int16_t>(count_placeholders(command)));
  set_text_field(ctx, area, RT_SA_COMMAND, command);
  ob_set_obinst_field(ctx, area, RT_SA_CURRENTTRANS, trans);
  own_outcome(ctx, trans, 0, 0, 0, kSuccess);
  return 1;
}

int32_t OBAPI executedyn(obThis* ctx, RT_SQL_STMT*, uint32_t n, OT_DATA_NODE* inputs, void* staging) {
  OB_OBJECT* trans = nullptr;
  int32_t stop = 1;
  Connection* c = staged(ctx, object_of(staging), &trans, &stop);
  if (c) {
    const char* command = text_field(ctx, object_of(staging), RT_SA_COMMAND);
    // Unlike in open_dynamic, an n of 0 passes whatever the command holds: with two placeholders,
    // an n of 1 is refused and an n of 0 is executed.
    if (n && n != count_placeholders(command)) {
      error(ctx, trans, kParmCount);
    } else {
      // Bound as parameters when the driver binds them, also here.
      char* sql = bind_host_variables(ctx, c, c->block, command, n, inputs, c->binds_parameters);
      prepare_execute(ctx, c, c->block, trans, sql, nullptr, Shape::kNoRows);
      DBI_Cancel(c->block);
      free_text(ctx, sql);
    }
  }
  free_inputs(ctx, n, inputs);
  return stop;
}

int32_t OBAPI opendyn(obThis* ctx, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* sa, RT_SQL_STMT* d) {
  return open_dynamic(ctx, s, n, in, sa, d, kCursor);
}
int32_t OBAPI execdynproc(obThis* ctx, RT_SQL_STMT* s, uint32_t n, OT_DATA_NODE* in, void* sa, RT_SQL_STMT* d) {
  return open_dynamic(ctx, s, n, in, sa, d, kProcedure);
}
int32_t OBAPI opendynwithdesc(obThis* ctx, RT_SQL_STMT* s, void* sa, void* da, RT_SQL_STMT* d) {
  return open_with_descriptor(ctx, s, sa, da, d, kCursor);
}
int32_t OBAPI execdynwithdesc(obThis* ctx, RT_SQL_STMT* s, void* sa, void* da, RT_SQL_STMT* d) {
  return open_with_descriptor(ctx, s, sa, da, d, kProcedure);
}

int32_t OBAPI describe(obThis* ctx, void* staging, void* description) {
  OB_OBJECT* area = object_of(description);
  OB_OBJECT* trans = nullptr;
  int32_t stop = 1;
  Connection* c = with_areas(ctx, staging, area, &trans, &stop);
  if (!c) return stop;
  const char* command = text_field(ctx, object_of(staging), RT_SA_COMMAND);
  const uint32_t inputs = count_placeholders(command);
  ob_set_int_field(ctx, area, RT_DA_NUMINPUTS, static_cast<int16_t>(inputs));
  // Counts on the field numbers of the type array and the typed value arrays being consecutive;
  // all get the same size, so element i of the type array goes with element i of the array it
  // names.
  for (uint32_t f = RT_DA_INPARMTYPE; f <= RT_DA_INDATETIME; ++f) rt_sql_reset_array(ctx, area, f, inputs);
  DBI_TRANSACTION* t = c->block;
  bool failed = false;
  uint32_t columns = 0;
  // When the driver answers 0 no output is described; the area then gets 0 columns and the
  // statement still ends as a success.
  if (ask(t, DBI_REQ_DESCRIBE_OUTPUT_BEGIN)) {
    DBI_DescribeOutput(t, command);
    failed = outcome(ctx, t, trans, true);
    if (!failed && t->columns) columns = shlist_get_count(t->columns);
  }
  rt_sql_reset_array(ctx, area, RT_DA_OUTPARMTYPE, columns);
  uint32_t i = 1;
  // i counts from 1, as rt_sql_set_parmtype expects, and the loop also stops when the list is
  // shorter than its count.
  for (auto* col = columns ? static_cast<DBI_COLUMN*>(shlist_get_first(t->columns)) : nullptr; col && i <= columns;
       col = static_cast<DBI_COLUMN*>(shlist_get_next(t->columns)), ++i)
    rt_sql_set_parmtype(ctx, area, RT_DA_OUTPARMTYPE, i, parmtype_of(col->type));
  if (columns) DBI_CleanUpColumnList(t);
  ob_set_int_field(ctx, area, RT_DA_NUMOUTPUTS, static_cast<int16_t>(columns));
  for (uint32_t f = RT_DA_OUTINT; f <= RT_DA_OUTDATETIME; ++f) rt_sql_reset_array(ctx, area, f, columns);
  // After a failure the driver's outcome is already in trans and must not be overwritten by a
  // success.
  if (!failed) own_outcome(ctx, trans, 0, 0, 0, kSuccess);
  return 1;
}

int32_t OBAPI fetchwithdesc(obThis* ctx, RT_SQL_STMT* stmt, void* staging, void* description, RT_SQL_STMT* decl) {
  OB_OBJECT* area = object_of(description);
  OB_OBJECT* trans = nullptr;
  int32_t stop = 1;
  Connection* c = with_areas(ctx, staging, area, &trans, &stop);
  if (!c) return stop;
  if (!direction_supported(ctx, c, trans, stmt ? stmt->direction : 0)) return 1;
  const char* name = record_text(ctx, stmt, stmt ? stmt->name : 0);
  // The declaration's key comes first, because open_dynamic stored that one with the cursor; the
  // statement's own key serves when no declaration is given.
  Cursor* cursor = find_cursor(c, name, decl ? decl->scope_key : (stmt ? stmt->scope_key : 0));
  if (!cursor) {
    error(ctx, trans, kCursorNotOpen);
    return 1;
  }
  if (!cursor->buffer) {
    error(ctx, trans, kNoDescriptor);
    return 1;
  }
  const uint32_t n = cursor->columns;
  // Resized only when the area's size does not fit, for example 0 elements after a failed describe
  // and 3 columns in the cursor.
  if (static_cast<uint32_t>(rt_sql_array_bound(ctx, area, RT_DA_OUTPARMTYPE)) != n)
    for (uint32_t f = RT_DA_OUTPARMTYPE; f <= RT_DA_OUTDATETIME; ++f) rt_sql_reset_array(ctx, area, f, n);
  auto* into = static_cast<OT_DATA_NODE*>(kvstg_alc(pool(ctx), (n ? n : 1) * sizeof(OT_DATA_NODE), values(ctx)));
  if (!into) return 1;
  for (uint32_t i = 0; i < n; ++i) {
    const DBI_SELECT_INFO& col = cursor->buffer[i];
    const uint16_t parmtype = parmtype_of(col.described ? col.described : col.type);
    rt_sql_set_parmtype(ctx, area, RT_DA_OUTPARMTYPE, i + 1, parmtype);
    // The packet refers to element i, counted from 0 here, of the array for this type; fetch_into
    // stores the column's value through it, straight into the area.
    OT_REFPAK* packet = ot_build_field_item_refpak(ctx, 0, OB_NO_GROUP, area, RT_DA_OUTPUTS + parmtype, i);
    const OT_DATA_NODE* element = ot_get_field_item_lv(ctx, area, RT_DA_OUTPUTS + parmtype, i);
    into[i] = OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(packet)), OT_PASS_REFPAK,
                           element ? element->type : static_cast<uint16_t>(OT_STRING)};
  }
  ob_set_int_field(ctx, area, RT_DA_NUMOUTPUTS, static_cast<int16_t>(n));
  fetch_into(ctx, c, trans, cursor, nullptr, nullptr, n, into, nullptr);
  // The packets go first, since they are reached through the array freed next.
  release_into(ctx, n, into);
  kvstg_fee(pool(ctx), into);
  return 1;
}

}  // namespace esql
