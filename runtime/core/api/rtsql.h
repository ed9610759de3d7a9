/* Embedded SQL in the virtual machine: the statement record that compiled
 * code holds for each SQL statement and each cursor or procedure
 * declaration, and the operations of the embedded-SQL runtime that the SQL
 * instructions call. The runtime lies above the virtual machine (it talks
 * to the database interface): it installs its operations with
 * rt_set_sql_ops at library attach; until then an SQL instruction stops
 * with the internal error. */
#ifndef KV_RTSQL_H
#define KV_RTSQL_H

#include <stddef.h>
#include <stdint.h>

#include "obtypes.h"
#include "kvscriptrefs.h" /* the engine's view of the connection record, held to it here */

#ifdef __cplusplus
extern "C" {
#endif

struct obThis;

#pragma pack(push, 1)
/* A statement record (also a cursor or procedure declaration), 56 bytes in
 * the declaring group's constant pool. References are constant-pool offsets
 * of that group whose bit 31 is no part of them. */
typedef struct RT_SQL_STMT {
  uint32_t unused0;
  uint32_t hostvar_flags; /* u16 per host variable (RT_SQL_HV_*) */
  uint32_t select_decl;   /* the declaration a SELECT INTO uses */
  uint32_t name;          /* the cursor's or procedure's name */
  uint8_t unused16[8];
  uint32_t sql_text;      /* the statement's SQL text */
  uint32_t dynamic;       /* RT_SQL_ON_STAGING_AREA: the object operand is a staging area */
  uint8_t unused32[4];
  uint16_t direction;     /* RT_SQL_FETCH_* */
  uint8_t unused38[6];
  uint16_t columns;       /* result columns */
  uint16_t unused46;
  uint32_t scope_key;     /* part of a cursor's identity */
  uint32_t group;         /* written before each use: the group whose pool holds the record */
} RT_SQL_STMT;
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(RT_SQL_STMT) == 56, "statement record: 56 bytes");
static_assert(offsetof(RT_SQL_STMT, hostvar_flags) == 4 && offsetof(RT_SQL_STMT, select_decl) == 8 &&
                  offsetof(RT_SQL_STMT, name) == 12 && offsetof(RT_SQL_STMT, sql_text) == 24 &&
                  offsetof(RT_SQL_STMT, dynamic) == 28 && offsetof(RT_SQL_STMT, direction) == 36 &&
                  offsetof(RT_SQL_STMT, columns) == 44 && offsetof(RT_SQL_STMT, scope_key) == 48 &&
                  offsetof(RT_SQL_STMT, group) == 52,
              "statement record offsets");
#endif

/* Flags of one host variable. */
#define RT_SQL_HV_INDICATOR 0x0001u /* an indicator variable follows it */
#define RT_SQL_HV_OWNED 0x0002u     /* its reference packet belongs to the statement */
/* The dynamic word of a declaration made on a staging area. */
#define RT_SQL_ON_STAGING_AREA 0xFFFFu
/* Kinds of a declaration: of a cursor local, of a dbproc local. */
#define RT_SQL_DECL_CURSOR 1
#define RT_SQL_DECL_PROCEDURE 3
/* Fetch directions; any other value fetches the next row. */
#define RT_SQL_FETCH_FIRST 2u
#define RT_SQL_FETCH_PRIOR 3u
#define RT_SQL_FETCH_LAST 4u

/* The operations the SQL instructions call, each with the operands its
 * instruction popped. Item lists are arrays of value items in source order
 * (INTO lists hold reference packets); the items and packets are the
 * operation's to free, the arrays the instruction's. Objects are instance
 * addresses (transaction, staging area, description area), declarations
 * the addresses of their records. Each answers 1 to go on, or what a
 * runtime error raised inside answered. */
typedef int32_t(OBAPI* RT_SQL_TRANS_FN)(struct obThis* ctx, void* trans);
typedef int32_t(OBAPI* RT_SQL_CLOSE_FN)(struct obThis* ctx, void* object, RT_SQL_STMT* decl);
typedef int32_t(OBAPI* RT_SQL_OPEN_FN)(struct obThis* ctx, uint32_t n, OT_DATA_NODE* inputs, void* trans,
                                       RT_SQL_STMT* decl);
typedef int32_t(OBAPI* RT_SQL_MODIFY_FN)(struct obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, OT_DATA_NODE* inputs,
                                         void* trans);
typedef int32_t(OBAPI* RT_SQL_CURSOR_FN)(struct obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, OT_DATA_NODE* inputs,
                                         void* object, RT_SQL_STMT* decl);
typedef int32_t(OBAPI* RT_SQL_SELECT_FN)(struct obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, uint32_t m,
                                         OT_DATA_NODE* inputs, OT_DATA_NODE* into, void* trans);
/* FETCH also takes the kind of its declaration (RT_SQL_DECL_*): what a
 * declaration that is not open reports depends on it. */
typedef int32_t(OBAPI* RT_SQL_FETCH_FN)(struct obThis* ctx, RT_SQL_STMT* stmt, uint32_t m, OT_DATA_NODE* into,
                                        void* object, RT_SQL_STMT* decl, int32_t kind);
typedef int32_t(OBAPI* RT_SQL_UPDATEBLOB_FN)(struct obThis* ctx, RT_SQL_STMT* stmt, uint32_t n,
                                             OT_DATA_NODE* inputs, void* trans, OT_DATA_NODE* blob);
typedef int32_t(OBAPI* RT_SQL_IMMEDIATE_FN)(struct obThis* ctx, const char* text, void* trans);
typedef int32_t(OBAPI* RT_SQL_PREPARE_FN)(struct obThis* ctx, void* staging, const char* text, void* trans);
typedef int32_t(OBAPI* RT_SQL_DESCRIBE_FN)(struct obThis* ctx, void* staging, void* description);
typedef int32_t(OBAPI* RT_SQL_DESC_FN)(struct obThis* ctx, RT_SQL_STMT* stmt, void* staging, void* description,
                                       RT_SQL_STMT* decl);

typedef int32_t(OBAPI* RT_SQL_SESSION_FN)(struct obThis* ctx);
struct OB_GROUP;
struct OB_PROTO_ENTRY;
/* A remote procedure function of a transaction object called: 1, or 0 on
 * failure (ot_run_rpcfunccall). */
typedef int32_t(OBAPI* RT_SQL_RPC_FN)(struct obThis* ctx, void* trans, struct OB_GROUP* declaring,
                                      const char* name, OT_DATA_NODE* args, uint16_t arg_count,
                                      struct OB_PROTO_ENTRY* routine, const char* procedure);
typedef int32_t(OBAPI* RT_SQL_AUTOCOMMIT_FN)(struct obThis* ctx, void* trans, int32_t value);
struct DBI_TRANSACTION;
/* A connection handed to a transaction object from outside, or taken back
 * (rtdb_set_transaction). */
typedef int32_t(OBAPI* RT_SQL_SETTRANS_FN)(struct obThis* ctx, void* trans, struct DBI_TRANSACTION* block,
                                           int32_t autocommit);
typedef int32_t(OBAPI* RT_SQL_DBPARM_FN)(struct obThis* ctx, void* trans, const char* dbparm);

typedef struct RT_SQL_OPS {
  RT_SQL_TRANS_FN start, commit, rollback, stop;
  RT_SQL_CLOSE_FN close;
  RT_SQL_OPEN_FN open, execute;
  RT_SQL_MODIFY_FN insert, update, delete_rows, executedyn;
  RT_SQL_CURSOR_FN updatewithcurs, deletewithcurs, opendyn, execdynproc;
  RT_SQL_SELECT_FN select, selectblob;
  RT_SQL_FETCH_FN fetch;
  RT_SQL_UPDATEBLOB_FN updateblob;
  RT_SQL_IMMEDIATE_FN executeimmed;
  RT_SQL_PREPARE_FN prepare;
  RT_SQL_DESCRIBE_FN describe;
  RT_SQL_DESC_FN opendynwithdesc, execdynwithdesc, fetchwithdesc;
  RT_SQL_SESSION_FN shutdown; /* the end of a run: the session's connections end */
  RT_SQL_AUTOCOMMIT_FN autocommit; /* a transaction's autocommit field was assigned */
  RT_SQL_RPC_FN rpccall;           /* a remote procedure function called */
  RT_SQL_SETTRANS_FN settransaction; /* a connection handed in or taken back */
  RT_SQL_DBPARM_FN dbparm;         /* a transaction's dbparm field was assigned */
} RT_SQL_OPS;

/* Fields of the transaction object (field 0 is inherited). */
#define RT_TRANS_DBMS 1u
#define RT_TRANS_DATABASE 2u
#define RT_TRANS_USERID 3u
#define RT_TRANS_DBPASS 4u
#define RT_TRANS_LOGID 5u
#define RT_TRANS_LOGPASS 6u
#define RT_TRANS_SERVERNAME 7u
#define RT_TRANS_SQLCODE 8u
#define RT_TRANS_SQLNROWS 9u
#define RT_TRANS_SQLDBCODE 10u
#define RT_TRANS_SQLERRTEXT 11u
#define RT_TRANS_LOCK 12u
#define RT_TRANS_AUTOCOMMIT 13u
#define RT_TRANS_DBPARM 14u
#define RT_TRANS_SQLRETURNDATA 15u
/* Fields of a dynamic staging area. */
#define RT_SA_COMMAND 1u
#define RT_SA_NUMPARMS 2u
#define RT_SA_CURRENTTRANS 3u
/* Fields of a dynamic description area: the value array of parameter type
 * t is RT_DA_INPUTS + t for inputs and RT_DA_OUTPUTS + t for outputs. */
#define RT_DA_NUMINPUTS 1u
#define RT_DA_INPARMTYPE 2u
#define RT_DA_INPUTS 2u
#define RT_DA_ININT 3u
#define RT_DA_INDATETIME 14u
#define RT_DA_NUMOUTPUTS 15u
#define RT_DA_OUTPARMTYPE 16u
#define RT_DA_OUTPUTS 16u
#define RT_DA_OUTINT 17u
#define RT_DA_OUTDATETIME 28u
/* The values of the enumeration parmtype. */
#define RT_PARM_UNKNOWN 0u
#define RT_PARM_INTEGER 1u
#define RT_PARM_LONG 2u
#define RT_PARM_REAL 3u
#define RT_PARM_DOUBLE 4u
#define RT_PARM_DECIMAL 5u
#define RT_PARM_STRING 6u
#define RT_PARM_BOOLEAN 7u
#define RT_PARM_UINT 8u
#define RT_PARM_ULONG 9u
#define RT_PARM_DATE 10u
#define RT_PARM_TIME 11u
#define RT_PARM_DATETIME 12u
/* A parmtype value item: its class in the system type group, an
 * enumerated 16-bit value. */
#define RT_PARMTYPE_CLASS 0x4044u
#define RT_PARMTYPE_FLAGS 0x0502u

/* The upper bound of the object's array field (its element count when
 * unbounded); 0 when the field holds no array. */
OBEXPORT int32_t OBAPI rt_sql_array_bound(struct obThis* ctx, void* object, uint32_t field);
/* Element index (1-based) of the object's parmtype array field receives the
 * value; 1, or 0 when it cannot. */
OBEXPORT int32_t OBAPI rt_sql_set_parmtype(struct obThis* ctx, void* object, uint32_t field, uint32_t index,
                                           uint16_t parmtype);

/* The object's array field becomes an unbounded array of length elements
 * of default value; 1, or 0 when the field holds no array. */
OBEXPORT int32_t OBAPI rt_sql_reset_array(struct obThis* ctx, void* object, uint32_t field, uint32_t length);

/* Ends the session's connections at the end of a run (nothing without the
 * runtime); 1. */
OBEXPORT int32_t OBAPI rt_sql_shutdown(struct obThis* ctx);

/* A transaction's autocommit field was assigned: a connected one switches
 * its connection, an unconnected one reports that it is not connected
 * (nothing without the runtime); 1. */
OBEXPORT int32_t OBAPI rt_sql_autocommit(struct obThis* ctx, void* trans, int32_t value);

/* A connection block of a host (none: taken back) handed to a transaction
 * object; 1, or 0 without the runtime or when it cannot be taken. */
OBEXPORT int32_t OBAPI rt_sql_set_transaction(struct obThis* ctx, void* trans, struct DBI_TRANSACTION* block,
                                              int32_t autocommit);
/* A transaction's dbparm field was assigned: a connected one hands the new
 * text to its connection, an unconnected one reports that it is not
 * connected (nothing without the runtime); 1. */
OBEXPORT int32_t OBAPI rt_sql_dbparm(struct obThis* ctx, void* trans, const char* dbparm);

/* Calls the remote procedure function of the transaction object that the
 * routine of the declaring class's group declares, with the call's argument items
 * (reference packets for by-reference parameters), under the procedure name
 * given (its alias) or else the routine's name; the fourth argument is not
 * used. The items' heap data is freed. 1 on success, 0 on failure (a runtime
 * error was raised; without the runtime, 0 at once). */
OBEXPORT int32_t OBAPI ot_run_rpcfunccall(struct obThis* ctx, void* trans, struct OB_GROUP* declaring,
                                          void* unused, const char* name, OT_DATA_NODE* args, uint16_t arg_count,
                                          struct OB_PROTO_ENTRY* routine, const char* procedure);

/* Installs the operations (null removes them); answers those installed
 * before. */
OBEXPORT const RT_SQL_OPS* OBAPI rt_set_sql_ops(const RT_SQL_OPS* ops);

/* The embedded-SQL runtime's own exports (it lies above the virtual
 * machine; these are called by the layers beside it and by run control's
 * clean-up through the operations above). */
struct DBI_TRANSACTION;
/* The connection record of a transaction object, or null; with must_exist
 * an unconnected object gets the error outcome, without it a connected one
 * gets the already-connected outcome. */
OBEXPORT void* OBAPI rtdb_transaction_resolve(struct obThis* ctx, void* trans, int32_t must_exist);
/* The autocommit switch of a connection changed: off starts a transaction,
 * on commits and closes the connection's cursors. */
OBEXPORT int32_t OBAPI rtdb_reset_autocommit(struct obThis* ctx, void* record, int32_t value);
/* A connection handed in from outside (block) or taken back (null). */
OBEXPORT int32_t OBAPI rtdb_set_transaction(struct obThis* ctx, void* trans, struct DBI_TRANSACTION* block,
                                            int32_t autocommit);
/* CONNECT, DISCONNECT, COMMIT and ROLLBACK of a transaction object, as the
 * SQL instructions run them, for code compiled to machine code; 1 to go
 * on, 0 when a runtime error ends the routine. */
OBEXPORT int32_t OBAPI rtdb_start(struct obThis* ctx, void* trans);
OBEXPORT int32_t OBAPI rtdb_stop(struct obThis* ctx, void* trans);
OBEXPORT int32_t OBAPI rtdb_commit(struct obThis* ctx, void* trans);
OBEXPORT int32_t OBAPI rtdb_rollback(struct obThis* ctx, void* trans);
/* The end of a run: every connection of the session ended, the pool of an
 * outermost context emptied and closed. */
OBEXPORT int32_t OBAPI rtdb_shutdown_transactions(struct obThis* ctx);
/* SetTransPool(minimum, maximum, seconds) of the application object. */
OBEXPORT int32_t OBAPI rtdb_set_trans_pool(struct obThis* ctx, uint32_t argc);
/* DBHandle([kind]) of a transaction object: its connection's native handle. */
OBEXPORT int32_t OBAPI fnDBHandle(struct obThis* ctx, uint32_t argc);


#ifdef __cplusplus
}
#endif

#endif
