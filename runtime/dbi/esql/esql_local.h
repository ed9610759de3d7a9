// The embedded-SQL runtime's records: per session the connection records of
// its connected transaction objects with their open cursors, per outermost
// context the transaction pool; and what its files share.
#ifndef KV_DBI_ESQL_LOCAL_H
#define KV_DBI_ESQL_LOCAL_H

#include <stdint.h>

#include "kvdbi.h"
#include "core/api/obinst.h"
#include "core/api/obthis.h"
#include "core/api/otvalue.h"
#include "core/api/rtsql.h"

namespace esql {

// Message resources of the embedded-SQL runtime; success has the empty text.
enum Message : int32_t {
  kSuccess = 25011,
  kCursorNotOpen = 25012,
  kProcNotExecuted = 25013,
  kCursorOpen = 25703,
  kProcExecuted = 25704,
  kColumnCount = 25705,
  kManyRows = 25706,
  kNotConnected = 25708,
  kConnected = 25709,
  kNoPositioned = 25712,
  kParmCount = 25713,
  kNoScroll = 25714,
  kNoDescriptor = 25715,
  kNotBlob = 25716,
  kEmptyBlob = 25717,
  kPoolFull = 25718,
};
// The private message that tells a Rowscriber control its connection (the
// block in the long parameter) ends.
constexpr UINT kConnectionEnds = 1350;
// Runtime errors that stop a statement.
constexpr int kNullObject = 20502;
constexpr int kNoTransaction = 20520;

enum CursorKind : int32_t { kCursor = RT_SQL_DECL_CURSOR, kProcedure = RT_SQL_DECL_PROCEDURE };

// An open cursor or executed procedure.
struct Cursor {
  DBI_SELECT_INFO* buffer;  // column buffers, or none yet
  DBI_TRANSACTION* block;   // its own connection, or null for the main block
  uint32_t columns;
  int32_t kind;
  char* name;
  uint32_t scope;
  Cursor* next;
};

// A connected transaction object; its object and block come first, where
// the layers beside the runtime read them.
struct Connection : RTDB_CONNECTION {
  int32_t autocommit;
  int32_t positioned;          // answer to 95: WHERE CURRENT OF supported
  int32_t info86;              // answer to 86
  int32_t positioned_conn;     // answer to 112: positioned statements on the cursor's block
  char blank[2];               // " ": the text of a PREPARE given none
  Cursor* cursors;
  int32_t late_describe;       // answer to 157
  int32_t describe_after_prepare;  // answer to 175
  int32_t attached;            // handed in from outside: never disconnected here
  int32_t binds_parameters;    // answer to 223
  SH_LIST* pending;            // parameter list of the next prepare
  Connection* next;
};

// The session's connections, first connected first: the list's head, null
// for a session made before the runtime registered its block (it holds
// none), and its first record.
Connection** connection_list(obThis* ctx);
Connection* first_connection(obThis* ctx);
KVSTG_POOL* pool(obThis* ctx);
KVSTG_SUBPOOL* values(obThis* ctx);
// A copy of the text in the session's value memory (null for null).
char* copy_text(obThis* ctx, const char* text);
void free_text(obThis* ctx, char* text);

// Reading and writing the fields of objects.
const char* text_field(obThis* ctx, OB_OBJECT* object, uint32_t field);  // "" for none
int32_t long_field(obThis* ctx, OB_OBJECT* object, uint32_t field);
bool bool_field(obThis* ctx, OB_OBJECT* object, uint32_t field);
OB_OBJECT* object_field(obThis* ctx, OB_OBJECT* object, uint32_t field);
void set_text_field(obThis* ctx, OB_OBJECT* object, uint32_t field, const char* text);
void set_long_field(obThis* ctx, OB_OBJECT* object, uint32_t field, int32_t value);

// The outcome of the last request on the block; true when it carries an
// error.
bool outcome(obThis* ctx, DBI_TRANSACTION* t, OB_OBJECT* trans, bool rows);
// The runtime's own outcome: the four fields, the text of the message
// resource (none: the empty text).
void own_outcome(obThis* ctx, OB_OBJECT* trans, int32_t sqlcode, int32_t sqldbcode, int32_t rows, int32_t message);
// An error of the runtime: sqlcode -1, sqldbcode 0, the message's text.
inline void error(obThis* ctx, OB_OBJECT* trans, int32_t message) { own_outcome(ctx, trans, -1, 0, 0, message); }

// The connection of the object; with must_exist an unconnected object gets
// error 25708 (or 25718) and null, without it a connected one gets 25709.
Connection* resolve(obThis* ctx, OB_OBJECT* trans, bool must_exist);
// Asks the driver a capability request: its answer.
DWORD ask(DBI_TRANSACTION* t, int code);
// A new connection record of the block, its capability answers asked.
Connection* add_connection(obThis* ctx, OB_OBJECT* trans, DBI_TRANSACTION* block, int32_t autocommit, bool attached);
void forget_connection(obThis* ctx, Connection* c);

bool pool_full(obThis* ctx);

// Cursors (esql_cursor.cpp).
Cursor* find_cursor(Connection* c, const char* name, uint32_t scope);
void close_cursor(obThis* ctx, Connection* c, Cursor* cursor);
void close_all_cursors(obThis* ctx, Connection* c);

// The statement record's texts.
const char* record_text(obThis* ctx, const RT_SQL_STMT* record, uint32_t reference);
const uint16_t* hostvar_flags(obThis* ctx, const RT_SQL_STMT* record);

// Host-variable binding (esql_bind.cpp): the text with each placeholder
// replaced, in the session's value memory; in parameter mode the list of
// parameters becomes the connection's pending list.
uint32_t count_placeholders(const char* text);
// The database interface's type code of a value type (text: the code of
// strings and everything else).
DWORD dbi_type_of(uint16_t type, DWORD text);
char* bind_host_variables(obThis* ctx, Connection* c, DBI_TRANSACTION* t, const char* text, uint32_t n,
                          OT_DATA_NODE* inputs, int32_t mode);

// Statements (esql_stmt.cpp).
// What a statement yields: no rows, rows, or the rows of a procedure call.
enum class Shape { kNoRows, kRows, kProcedure };
// Prepares or executes the text on t; true when the block carries an error.
bool prepare_execute(obThis* ctx, Connection* c, DBI_TRANSACTION* t, OB_OBJECT* trans, const char* text,
                     const char* cursor, Shape shape);
// Builds the cursor's select buffer from the driver's description; false
// when there are no select items or the describe failed.
bool build_select_buffer(obThis* ctx, Connection* c, DBI_TRANSACTION* t, OB_OBJECT* trans, Cursor* cursor,
                         const char* name, bool quiet);
void free_select_buffer(obThis* ctx, Cursor* cursor);
// Binds and fetches one row by direction into the INTO variables.
void set_buffer_types(Cursor* cursor, uint32_t m, const OT_DATA_NODE* into, const uint16_t* flags);
void move_row(obThis* ctx, const Cursor* cursor, uint32_t m, OT_DATA_NODE* into, const uint16_t* flags);
void release_into(obThis* ctx, uint32_t m, OT_DATA_NODE* into);
// The packet an INTO entry leads to: its own, or one built for the address
// of a variable's item (built set: the caller releases it after the store).
OT_REFPAK* packet_of(obThis* ctx, const OT_DATA_NODE& into, bool* built);
void free_inputs(obThis* ctx, uint32_t n, OT_DATA_NODE* inputs);
// The transaction of an object operand: itself, or a staging area's
// currenttrans; null with the runtime error raised.
OB_OBJECT* transaction_of(obThis* ctx, OB_OBJECT* object, const RT_SQL_STMT* decl, int32_t* stop);
// Opens a cursor or procedure of the declaration: a new cursor record, its
// block, the text bound and run. Null when it failed (outcome set).
Cursor* open_cursor(obThis* ctx, Connection* c, OB_OBJECT* trans, const RT_SQL_STMT* decl, const char* name,
                    int32_t kind, const char* text, uint32_t n, OT_DATA_NODE* inputs, bool dynamic);
int32_t fetch_into(obThis* ctx, Connection* c, OB_OBJECT* trans, Cursor* cursor, const RT_SQL_STMT* stmt,
                   const RT_SQL_STMT* decl, uint32_t m, OT_DATA_NODE* into, const uint16_t* flags);
bool direction_supported(obThis* ctx, Connection* c, OB_OBJECT* trans, uint16_t direction);
// The buffer of a cursor described late, built at its first FETCH from the
// statement's column count and the INTO variables' types.
void late_buffer(obThis* ctx, Connection* c, Cursor* cursor, uint32_t columns, uint32_t m, const OT_DATA_NODE* into,
                 const uint16_t* flags);

}  // namespace esql

#endif
