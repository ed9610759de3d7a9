// Static embedded SQL: INSERT, UPDATE and DELETE, SELECT INTO, cursors and
// procedures (OPEN, EXECUTE, FETCH, CLOSE), positioned statements; the
// select buffers built from the driver's description and the rows moved
// into the INTO variables.
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <string>

#include "dbi_request_codes.h"
#include "esql_local.h"
#include "core/api/obnarray.h"
#include "core/api/obfield.h"
#include "core/api/otrefpak.h"
#include "core/api/rterror.h"
#include "shdec.h"
#include "shdt.h"
#include "shlist.h"

namespace esql {
namespace {

// Floor for a column's buffer, whatever length the driver describes. store copies a double's 8
// bytes from every non-NULL column before it looks at the type, so even a 2-byte integer column
// needs more room than its own length.
constexpr DWORD kMinColumnBuffer = 40;

// Turns the 32-bit value word of a node back into a pointer; the casts to uint32_t in this code
// are its reverse.
template <typename T>
T* pointer_of(uint32_t word) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}

// The flag sits on the variable, not on its indicator: when flags[k] has it, into[k + 1] is the
// indicator of into[k].
bool is_indicator_next(const uint16_t* flags, uint32_t k) { return flags && (flags[k] & RT_SQL_HV_INDICATOR); }

// A column's zeroed data buffer of the length and its indicator.
void give_buffers(obThis* ctx, DBI_SELECT_INFO* col, DWORD length) {
  col->length = length;
  col->data = static_cast<BYTE*>(kvstg_alc(pool(ctx), length, values(ctx)));
  col->indicator = static_cast<int32_t*>(kvstg_alc(pool(ctx), sizeof(int32_t), values(ctx)));
  if (col->data) memset(col->data, 0, length);
  if (col->indicator) *col->indicator = 0;
}

// The copy goes to the lvalue subpool because it is handed on to the assignment of a variable; no
// code here frees it afterwards.
void* heap_copy(obThis* ctx, const void* data, size_t n) {
  void* p = kvstg_alc(pool(ctx), static_cast<DWORD>(n), ctx->lvalue_subpool);
  if (p) memcpy(p, data, n);
  return p;
}

// Stores a text column into a character array: a bounded array takes the
// text's bytes up to its size, later elements keeping their values, and a
// NULL as every element 0 and NULL; an unbounded array is replaced by one
// of the text, a NULL by one NULL element.
void store_chararray(obThis* ctx, OT_REFPAK* packet, OT_DATA_NODE* target, const char* text, bool null) {
  auto* array = pointer_of<OB_NARRAY>(target->value);
  if (array && array->kind == OB_NARRAY_BOUNDED) {
    auto* items = static_cast<OT_DATA_NODE*>(array->items);
    const uint32_t count = ob_narray_element_count(ctx, array);
    // With 5 elements and the text "abc", elements 0 to 2 are set and 3 and 4 stay as they were;
    // with a NULL the text is not looked at and all 5 are changed.
    for (uint32_t i = 0; i < count && (null || text[i]); ++i) {
      items[i].value = null ? 0 : static_cast<uint8_t>(text[i]);
      items[i].flags = static_cast<uint16_t>(null ? items[i].flags | OT_FLAG_NULL : items[i].flags & ~OT_FLAG_NULL);
    }
    return;
  }
  OT_DATA_NODE fresh{};
  // A NULL still needs an array with one element to carry the flag, so one is built from a single
  // blank and that element is then turned into a NULL.
  if (!ot_create_chararray_from_string(ctx, null ? " " : text, &fresh)) return;
  auto* built = pointer_of<OB_NARRAY>(fresh.value);
  if (null) {
    auto* only = static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx, static_cast<OB_DYNARRAY*>(built->items), 0, 0));
    only->value = 0;
    only->flags |= OT_FLAG_NULL;
  }
  ot_assign_ref_array(ctx, packet, built, 0);
}

// Stores one column into the variable the packet leads to.
void store(obThis* ctx, OT_REFPAK* packet, uint16_t type, const DBI_SELECT_INFO& col) {
  // An indicator of -1 marks a NULL; a column without an indicator buffer counts as not NULL.
  const int null = col.indicator && *col.indicator == -1;
  const BYTE* d = col.data;
  int16_t i16 = 0;
  int32_t i32 = 0;
  float f = 0;
  double dbl = 0;
  // The buffer is plain bytes, so each numeric form is taken with memcpy and the switch uses the
  // one that fits the variable. For a NULL the forms stay 0.
  if (!null) {
    memcpy(&i16, d, sizeof i16);
    memcpy(&i32, d, sizeof i32);
    memcpy(&f, d, sizeof f);
    memcpy(&dbl, d, sizeof dbl);
  }
  // The type is the variable's, not the column's. set_buffer_types put the matching driver type
  // into the buffer before the fetch, so the bytes are read in that form.
  switch (type) {
    case OT_INTEGER: ot_assign_ref_int(ctx, packet, i16, null); return;
    case OT_BOOLEAN: ot_assign_ref_bool(ctx, packet, i16, null); return;
    case OT_UINT: ot_assign_ref_uint(ctx, packet, static_cast<uint16_t>(i16), null); return;
    case OT_LONG: ot_assign_ref_long(ctx, packet, i32, null); return;
    case OT_ULONG: ot_assign_ref_ulong(ctx, packet, static_cast<uint32_t>(i32), null); return;
    case OT_REAL: ot_assign_ref_float(ctx, packet, f, null); return;
    case OT_DOUBLE: ot_assign_ref_double(ctx, packet, null ? 0.0 : dbl, null); return;
    case OT_DECIMAL: {
      SH_DEC dec;
      memset(&dec, 0, sizeof dec);
      if (!null) memcpy(&dec, d, sizeof dec);
      ot_assign_ref_dec(ctx, packet, &dec, null);
      return;
    }
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME: {
      void* rec = null ? nullptr : heap_copy(ctx, d, sizeof(SH_TIME));
      if (type == OT_DATE) ot_assign_ref_date(ctx, packet, rec, null);
      if (type == OT_TIME) ot_assign_ref_time(ctx, packet, rec, null);
      if (type == OT_DATETIME) ot_assign_ref_datetime(ctx, packet, rec, null);
      return;
    }
    case OT_CHARACTER: {
      // Single characters and character arrays share this type; only the target's array flag tells
      // them apart. A single character takes the first byte of the column.
      OT_DATA_NODE* target = ot_refpak_target(ctx, packet);
      if (!target || !(target->flags & OT_FLAG_ARRAY)) {
        ot_assign_ref_char(ctx, packet, null ? 0 : d[0], null);
        return;
      }
      // A text that fills the buffer has no terminator, so its length is bounded by the column's.
      // The string adds the zero that ends the loop in store_chararray.
      const std::string text(reinterpret_cast<const char*>(d), strnlen(reinterpret_cast<const char*>(d), col.length));
      store_chararray(ctx, packet, target, text.c_str(), null);
      return;
    }
    default: {
      const char* text = reinterpret_cast<const char*>(d);
      char* copy = null ? nullptr : static_cast<char*>(heap_copy(ctx, text, strnlen(text, col.length) + 1));
      if (copy) copy[strnlen(text, col.length)] = 0;
      if (type != OT_ANY) {
        ot_assign_ref_string(ctx, packet, copy, null);
        return;
      }
      // An any variable takes the text as a string value: the text's writer
      // would leave its type any, a value no operation reads.
      OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)),
                        static_cast<uint16_t>(OT_WITH_STYLE(null ? OT_FLAG_NULL : 0, OT_STYLE_HEAP)), OT_STRING};
      ot_assign_ref_any(ctx, packet, &item, OT_ANY);
      return;
    }
  }
}

}  // namespace

// A variable arrives either as a ready packet or as the address of a node, for which a packet is
// built. The caller releases only a built one, after use; ready packets are left to release_into.
// The result can be null even when built is true.
OT_REFPAK* packet_of(obThis* ctx, const OT_DATA_NODE& into, bool* built) {
  *built = (into.flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK;
  if (!*built) return pointer_of<OT_REFPAK>(into.value);
  return ot_build_simple_refpak(ctx, pointer_of<OT_DATA_NODE>(into.value), OB_NO_GROUP);
}

// Has to run before the buffer is bound, as it sets the type of each column from the variable that
// receives it. Indicators take no column, so k and column advance separately. Columns beyond the
// last variable keep their type.
void set_buffer_types(Cursor* cursor, uint32_t m, const OT_DATA_NODE* into, const uint16_t* flags) {
  uint32_t column = 0;
  for (uint32_t k = 0; k < m && column < cursor->columns; ++k) {
    cursor->buffer[column++].type = dbi_type_of(into[k].type, DBI_TYPE_CHAR);
    if (is_indicator_next(flags, k)) ++k;
  }
}

// Pairs columns with variables in the same way as set_buffer_types, and the two must stay in step.
// With into = {name, indicator, age} and the flag on name, column 0 goes to name and its indicator
// to into[1], then column 1 goes to age. Surplus variables or columns are ignored.
void move_row(obThis* ctx, const Cursor* cursor, uint32_t m, OT_DATA_NODE* into, const uint16_t* flags) {
  uint32_t column = 0;
  for (uint32_t k = 0; k < m && column < cursor->columns; ++k) {
    const DBI_SELECT_INFO& col = cursor->buffer[column++];
    bool built = false;
    OT_REFPAK* packet = packet_of(ctx, into[k], &built);
    if (packet) store(ctx, packet, into[k].type, col);
    if (built && packet) ot_release_refpak(ctx, packet);
    // A flag on the very last variable has no indicator after it and is passed over.
    if (!is_indicator_next(flags, k) || k + 1 >= m) continue;
    ++k;
    OT_REFPAK* indicator = packet_of(ctx, into[k], &built);
    // The indicator variable itself is never set to NULL: it receives the column's indicator, -1
    // for a NULL, cut to 16 bits.
    if (indicator) ot_assign_ref_int(ctx, indicator, static_cast<int16_t>(col.indicator ? *col.indicator : 0), 0);
    if (built && indicator) ot_release_refpak(ctx, indicator);
  }
}

// Releases only the packets the caller passed in; those built by packet_of are already released in
// move_row.
void release_into(obThis* ctx, uint32_t m, OT_DATA_NODE* into) {
  for (uint32_t k = 0; k < m; ++k)
    if ((into[k].flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK) ot_release_refpak(ctx, pointer_of<OT_REFPAK>(into[k].value));
}

// Returns true on failure. There are three routes: a driver that describes after preparing only
// gets the statement prepared here, and build_select_buffer runs it later; bound parameters need a
// prepare followed by an execute; everything else runs in one call.
bool prepare_execute(obThis* ctx, Connection* c, DBI_TRANSACTION* t, OB_OBJECT* trans, const char* text,
                     const char* cursor, Shape shape) {
  const bool parms = c->binds_parameters && c->pending;
  if (shape != Shape::kNoRows && c->describe_after_prepare) {
    if (parms)
      DBI_PrepareWithParms(t, text, c->pending, cursor);
    else
      DBI_Prepare(t, text, 1);
  } else if (parms) {
    DBI_PrepareWithParms(t, text, c->pending, cursor);
    if (t->error == 0) {
      // The execute request takes the cursor name and the text from these two fields, so they are
      // set just before it. After a failed prepare it is not sent, and the prepare's error stays
      // in the block.
      t->stmtarg = static_cast<DWORD>(reinterpret_cast<uintptr_t>(cursor));
      t->arga = static_cast<DWORD>(reinterpret_cast<uintptr_t>(text));
      ask(t, DBI_REQ_EXECUTE_DIRECT);
    }
  } else {
    DBI_RuntimeExecute(t, cursor, shape == Shape::kProcedure, text);
  }
  // Released after a failure too, so the next statement on the connection does not inherit these
  // parameters.
  if (c->pending) DBI_ReleaseInputParms(t, &c->pending);
  set_text_field(ctx, trans, RT_TRANS_SQLRETURNDATA, t->returntext ? t->returntext : "");
  return outcome(ctx, t, trans, true);
}

// True means the cursor has its buffer and the statement has run. No columns without an error also
// gives false, so a caller that must know the difference looks at t->error. With quiet, the
// transaction object's fields are left untouched.
bool build_select_buffer(obThis* ctx, Connection* c, DBI_TRANSACTION* t, OB_OBJECT* trans, Cursor* cursor,
                         const char* name, bool quiet) {
  DWORD items = 0;
  DBI_GetSelectItems(t, &items);
  if (t->error != 0 || items == 0) {
    if (!quiet) outcome(ctx, t, trans, true);
    return false;
  }
  auto* buffer = static_cast<DBI_SELECT_INFO*>(kvstg_alc(pool(ctx), items * sizeof(DBI_SELECT_INFO), values(ctx)));
  if (!buffer) return false;
  memset(buffer, 0, items * sizeof(DBI_SELECT_INFO));
  DBI_GetSelectInfo(t, buffer, items);
  // A described length of 4 is raised to 40, while 200 stays 200.
  for (DWORD i = 0; i < items; ++i) give_buffers(ctx, &buffer[i], std::max(buffer[i].length, kMinColumnBuffer));
  // Attached before the statement runs, so that free_select_buffer can release it through the
  // cursor if the run fails.
  cursor->buffer = buffer;
  cursor->columns = items;
  if (c->describe_after_prepare) {
    // The prepared statement runs: no text of its own.
    t->arga = 0;
    t->stmtarg = static_cast<DWORD>(reinterpret_cast<uintptr_t>(name));
    ask(t, DBI_REQ_EXECUTE_DIRECT);
    const bool failed = quiet ? t->error != 0 : outcome(ctx, t, trans, true);
    if (failed) {
      free_select_buffer(ctx, cursor);
      return false;
    }
  }
  return true;
}

// A null return always comes with the error's result in stop. For a statement on a staging area
// the object is not the transaction itself but holds it in a field, which may be empty.
OB_OBJECT* transaction_of(obThis* ctx, OB_OBJECT* object, const RT_SQL_STMT* decl, int32_t* stop) {
  *stop = 0;
  if (!object) {
    *stop = rt_error(ctx, kNullObject);
    return nullptr;
  }
  if (!decl || decl->dynamic != RT_SQL_ON_STAGING_AREA) return object;
  OB_OBJECT* trans = object_field(ctx, object, RT_SA_CURRENTTRANS);
  if (!trans) *stop = rt_error(ctx, kNoTransaction);
  return trans;
}

// Links the cursor first and then connects, binds, prepares and describes, so every later failure
// can go through close_cursor. A returned cursor may have no buffer yet, and fetch_into allows for
// that. Null means the cursor could not be allocated or is already closed.
Cursor* open_cursor(obThis* ctx, Connection* c, OB_OBJECT* trans, const RT_SQL_STMT* decl, const char* name,
                    int32_t kind, const char* text, uint32_t n, OT_DATA_NODE* inputs, bool dynamic) {
  auto* cursor = static_cast<Cursor*>(kvstg_alc(pool(ctx), sizeof(Cursor), values(ctx)));
  if (!cursor) return nullptr;
  memset(cursor, 0, sizeof *cursor);
  cursor->kind = kind;
  cursor->name = copy_text(ctx, name ? name : "");
  cursor->scope = decl ? decl->scope_key : 0;
  Cursor** at = &c->cursors;
  while (*at) at = &(*at)->next;
  *at = cursor;
  DBI_TRANSACTION* block = nullptr;
  DBI_CursorConnect(c->block, &block);
  // Null here means the cursor shares the connection's block; fetch_into falls back on that block
  // in the same way.
  cursor->block = block == c->block ? nullptr : block;
  DBI_TRANSACTION* t = block ? block : c->block;
  // Whether procedures bind parameters is a separate question to the driver, asked at each
  // opening; for other cursors the answer kept in the connection serves.
  const int32_t mode = kind == kProcedure ? static_cast<int32_t>(ask(c->block, DBI_REQ_PROC_BINDS_PARAMETERS))
                                          : c->binds_parameters;
  char* sql = bind_host_variables(ctx, c, t, text, n, inputs, mode);
  const bool failed =
      prepare_execute(ctx, c, t, trans, sql, cursor->name, kind == kProcedure ? Shape::kProcedure : Shape::kRows);
  free_text(ctx, sql);
  if (!failed) {
    // A dynamic statement that changes rows yields no result set; a cursor
    // described late gets its buffer at its first FETCH.
    const char* s = text ? text : "";
    while (*s == ' ') ++s;
    // Leading blanks are skipped and case is ignored, so "  Update t" counts as a change.
    const bool changes = strncasecmp(s, "insert", 6) == 0 || strncasecmp(s, "update", 6) == 0 ||
                         strncasecmp(s, "delete", 6) == 0;
    if (dynamic && changes) return cursor;
    // A dynamic cursor waits for its first FETCH only when it has input variables; without any it
    // is described right away, even with a driver that describes late.
    if (kind == kCursor && c->late_describe && (!dynamic || n)) return cursor;
    if (build_select_buffer(ctx, c, t, trans, cursor, cursor->name, false)) return cursor;
  }
  // t may be the cursor's own block, so its error is read before the cursor is closed.
  const bool driver_error = t->error != 0;
  close_cursor(ctx, c, cursor);
  // A procedure that ran without a driver error but gave no select buffer reports 100 with no
  // rows, replacing the outcome written before.
  if (kind == kProcedure && !driver_error) own_outcome(ctx, trans, 100, 0, 0, kSuccess);
  return nullptr;
}

// Sizes the buffer from the INTO variables instead of a description by the driver. It sets no
// types; fetch_into does that next through set_buffer_types.
void late_buffer(obThis* ctx, Connection* c, Cursor* cursor, uint32_t columns, uint32_t m, const OT_DATA_NODE* into,
                 const uint16_t* flags) {
  auto* buffer =
      static_cast<DBI_SELECT_INFO*>(kvstg_alc(pool(ctx), columns * sizeof(DBI_SELECT_INFO), values(ctx)));
  if (!buffer) return;
  memset(buffer, 0, columns * sizeof(DBI_SELECT_INFO));
  // One byte more than the driver's text length: an answer of 255 gives buffers of 256.
  const DWORD text = ask(c->block, DBI_REQ_TEXT_BUFFER_LENGTH) + 1;
  uint32_t column = 0;
  // Runs over the columns, not the variables: with 3 columns and 2 plain variables, the third
  // column is treated as a string and gets the text length.
  for (uint32_t k = 0; column < columns; ++k) {
    const uint16_t type = k < m ? into[k].type : static_cast<uint16_t>(OT_STRING);
    give_buffers(ctx, &buffer[column++], type == OT_STRING || type == OT_CHARACTER ? text : kMinColumnBuffer);
    if (k < m && is_indicator_next(flags, k)) ++k;
  }
  cursor->buffer = buffer;
  cursor->columns = columns;
}

// Any direction other than first, prior and last leaves the code 0 and is accepted without asking
// the driver. On false the error has already been raised.
bool direction_supported(obThis* ctx, Connection* c, OB_OBJECT* trans, uint16_t direction) {
  int code = 0;
  if (direction == RT_SQL_FETCH_FIRST) code = DBI_REQ_CAN_FETCH_FIRST;
  if (direction == RT_SQL_FETCH_PRIOR) code = DBI_REQ_CAN_FETCH_PRIOR;
  if (direction == RT_SQL_FETCH_LAST) code = DBI_REQ_CAN_FETCH_LAST;
  if (!code || ask(c->block, code)) return true;
  error(ctx, trans, kNoScroll);
  return false;
}

// Returns 1 on every path; whether a row arrived is told by the transaction's fields. The INTO
// variables change only after a successful fetch.
int32_t fetch_into(obThis* ctx, Connection* c, OB_OBJECT* trans, Cursor* cursor, const RT_SQL_STMT* stmt,
                   const RT_SQL_STMT* decl, uint32_t m, OT_DATA_NODE* into, const uint16_t* flags) {
  DBI_TRANSACTION* t = cursor->block ? cursor->block : c->block;
  // Without a statement record the cursor's own column count is used, which is 0 as long as it has
  // no buffer, so no late buffer is made then.
  const uint32_t want = stmt ? stmt->columns : cursor->columns;
  if (!cursor->buffer && c->late_describe && cursor->kind == kCursor && want)
    late_buffer(ctx, c, cursor, want, m, into, flags);
  if (!cursor->buffer) {
    own_outcome(ctx, trans, 100, 0, 0, kSuccess);
    return 1;
  }
  // The declared cursor and the FETCH must name the same number of columns; 3 against 2 stops
  // here, before the driver is called.
  if (stmt && decl && decl->columns != stmt->columns) {
    error(ctx, trans, kColumnCount);
    t->dbcode = -1;
    return 1;
  }
  set_buffer_types(cursor, m, into, flags);
  // Bound again at each fetch, because the types just set depend on this statement's INTO list,
  // which may differ from the last one's.
  DBI_BindSelectBuffer(t, cursor->buffer, cursor->columns);
  switch (stmt ? stmt->direction : 0) {
    case RT_SQL_FETCH_FIRST: DBI_FetchFirst(t); break;
    case RT_SQL_FETCH_PRIOR: DBI_FetchPrev(t); break;
    case RT_SQL_FETCH_LAST: DBI_FetchLast(t); break;
    default: DBI_RuntimeFetchNext(t); break;
  }
  // A true result means failure, so the row is moved only when the fetch succeeded.
  if (!outcome(ctx, t, trans, true)) {
    move_row(ctx, cursor, m, into, flags);
  } else if (cursor->kind == kProcedure && t->dbcode == DBI_DBCODE_NO_DATA) {
    // The next result set gets a buffer of its own.
    free_select_buffer(ctx, cursor);
    // Built quietly, so the transaction object keeps the no-data outcome that ends this result
    // set, and the next FETCH reads from the following one.
    build_select_buffer(ctx, c, t, trans, cursor, cursor->name, true);
  }
  return 1;
}

}  // namespace esql
