// The execution road: prepare, describe, bind, execute and fetch, scroll
// fetches, embedded-SQL execution, blobs, procedure calls, cancel and counts.
// Each stores its arguments in the block, sends one request and copies one
// answer out.
#include "dbiint.h"

using dbi::send;
using dbi::word;

namespace {

// Sends a request that carries SQL text at 419.
void send_text(DBI_TRANSACTION* t, int code, const char* sql) {
  t->arga = word(sql);
  send(t, code);
}

// The argument words live in the block and keep their values from one request to the next, so
// pointers left in them would go out again with a later request that does not set those words
// itself.
void clear_blob_arguments(DBI_TRANSACTION* t) { t->argc = t->argd = t->arge = t->argf = t->argg = t->argh = 0; }

// Leaves argc to the caller: DBI_WriteBlob puts its blob there afterwards, while DBI_ReadBlob
// sends argc as it stands.
void blob_arguments(DBI_TRANSACTION* t, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* column, const char* table,
                    const char* statement) {
  t->argf = word(pool);
  t->argh = word(sub);
  t->argd = word(column);
  t->arge = word(table);
  t->arga = word(statement);
}

}  // namespace

// Returns 0 whatever the driver answers; a failure has to be read from the block's error. The
// arguments must be stored before the send, since the driver reads them from the block.
int KVAPI DBI_Prepare(DBI_TRANSACTION* t, const char* sql, int statement) {
  t->argb = (DWORD)statement;
  send_text(t, DBI_REQ_PREPARE, sql);
  return 0;
}

int KVAPI DBI_PrepareWithParms(DBI_TRANSACTION* t, const char* sql, SH_LIST* parms, const char* statement) {
  t->argc = word(parms);
  // A null statement keeps the stmtarg already in the block, unlike DBI_RuntimeExecute, which
  // overwrites it with null.
  if (statement) t->stmtarg = word(statement);
  send_text(t, DBI_REQ_PREPARE_WITH_PARMS, sql);
  return 0;
}

// Hands out the block's own column list, not a copy, so the caller and t->columns then share one
// list.
int KVAPI DBI_Describe(DBI_TRANSACTION* t, int statement, SH_LIST** columns) {
  t->argb = (DWORD)statement;
  send(t, DBI_REQ_DESCRIBE);
  *columns = t->columns;
  return 0;
}

int KVAPI DBI_Execute(DBI_TRANSACTION* t, int bind, const char* sql) {
  // A failed bind ends the call before the execute request, so the block still holds the bind's
  // error for the caller to read.
  if (bind) {
    send(t, DBI_REQ_BIND);
    if (dbi::failed(t)) return 0;
  }
  // Without new text the arga of an earlier call goes out again.
  if (sql) t->arga = word(sql);
  send(t, DBI_REQ_EXECUTE);
  return 0;
}

int KVAPI DBI_DynamicBind(DBI_TRANSACTION* t) {
  send(t, DBI_REQ_BIND);
  return 0;
}

int KVAPI DBI_FetchNext(DBI_TRANSACTION* t, DWORD* answer) {
  send(t, DBI_REQ_FETCH_NEXT);
  *answer = word(t->columns);
  return 0;
}

// Stores both words even when they are null or 0, so nothing from an earlier statement reaches
// this request.
int KVAPI DBI_RuntimeExecute(DBI_TRANSACTION* t, const char* statement, int procedure, const char* sql) {
  t->stmtarg = word(statement);
  t->argc = (DWORD)procedure;
  send_text(t, DBI_REQ_RUNTIME_EXECUTE, sql);
  return 0;
}

#define KVDBI_PLAIN_REQUEST(name, code) \
  int KVAPI name(DBI_TRANSACTION* t) {  \
    send(t, code);                      \
    return 0;                           \
  }
// These requests set no argument words; the driver sees whatever the block holds at that moment.
KVDBI_PLAIN_REQUEST(DBI_RuntimeFetchNext, DBI_REQ_RUNTIME_FETCH_NEXT)
KVDBI_PLAIN_REQUEST(DBI_MKorvFetchNext, DBI_REQ_MKORV_FETCH_NEXT)
KVDBI_PLAIN_REQUEST(DBI_FetchFirst, DBI_REQ_FETCH_FIRST)
KVDBI_PLAIN_REQUEST(DBI_FetchPrev, DBI_REQ_FETCH_PREV)
KVDBI_PLAIN_REQUEST(DBI_FetchRandom, DBI_REQ_FETCH_RANDOM)
KVDBI_PLAIN_REQUEST(DBI_FetchRelative, DBI_REQ_FETCH_RELATIVE)
KVDBI_PLAIN_REQUEST(DBI_FetchLast, DBI_REQ_FETCH_LAST)
KVDBI_PLAIN_REQUEST(DBI_GetNextResultSet, DBI_REQ_NEXT_RESULT_SET)
KVDBI_PLAIN_REQUEST(DBI_Cancel, DBI_REQ_CANCEL)
#undef KVDBI_PLAIN_REQUEST

int KVAPI DBI_Step(DBI_TRANSACTION* t, const char* sql) {
  // Both requests carry the same text. The second is skipped when the first fails, which keeps the
  // prepare's error in the block.
  send_text(t, DBI_REQ_PREPARE_TEXT, sql);
  if (!dbi::failed(t)) send_text(t, DBI_REQ_EXECUTE_PREPARED, sql);
  return 0;
}

int KVAPI DBI_Parse(DBI_TRANSACTION* t, const char* sql) {
  send_text(t, DBI_REQ_PARSE, sql);
  return 0;
}

int KVAPI DBI_GetSelectItems(DBI_TRANSACTION* t, DWORD* answer) {
  send(t, DBI_REQ_SELECT_ITEMS);
  *answer = t->result;
  return 0;
}

// The driver gets the address of the caller's array and its length through the same two words as
// DBI_BindSelectBuffer; the request code alone tells the two apart.
int KVAPI DBI_GetSelectInfo(DBI_TRANSACTION* t, DBI_SELECT_INFO* columns, DWORD count) {
  t->selbuf1 = word(columns);
  t->selbuf2 = count;
  send(t, DBI_REQ_SELECT_INFO);
  return 0;
}

int KVAPI DBI_BindSelectBuffer(DBI_TRANSACTION* t, DBI_SELECT_INFO* columns, DWORD count) {
  t->selbuf1 = word(columns);
  t->selbuf2 = count;
  send(t, DBI_REQ_BIND_SELECT_BUFFER);
  return 0;
}

HRESULT KVAPI DBI_GetDriverObjects(DBI_TRANSACTION* t, DWORD first, void* second) {
  // A null argument is refused with E_INVALIDARG before the block is touched. The 0 returned
  // further down says only that the request was sent.
  if (!t || !second) return (HRESULT)0x80070057;
  t->argf = first;
  t->argc = word(second);
  send(t, DBI_REQ_DRIVER_OBJECTS);
  return 0;
}

int KVAPI DBI_Rows(DBI_TRANSACTION* t, DWORD* count) {
  send(t, DBI_REQ_ROWS);
  *count = t->result;
  return 0;
}

int KVAPI DBI_GetTimestamp(DBI_TRANSACTION* t, DWORD* answer) {
  send(t, DBI_REQ_TIMESTAMP);
  *answer = t->result;
  return 0;
}

int KVAPI DBI_GetIdentityValue(DBI_TRANSACTION* t, DWORD a, DWORD b, DWORD c, DWORD d, DWORD e, short f,
                               DWORD* answer) {
  t->argc = a;
  t->argf = b;
  t->argg = c;
  t->argd = d;
  t->arge = e;
  // Widened through a signed type, so -1 arrives as 0xFFFFFFFF and not as 0x0000FFFF.
  t->argb = (DWORD)(int32_t)f;
  send(t, DBI_REQ_IDENTITY_VALUE);
  *answer = t->result;
  return 0;
}

int KVAPI DBI_DBHandle(DBI_TRANSACTION* t, short kind, DWORD* handle) {
  // Kind 0 sends the stored handle, other kinds the block's own address. Kind 100 sends nothing
  // and hands that address straight back; otherwise the answer is whatever argc holds after the
  // request.
  t->argc = kind == 0 ? t->dbhandle : word(t);
  if (kind != 100) {
    t->argb = (DWORD)(int32_t)kind;
    send(t, DBI_REQ_DB_HANDLE);
  }
  *handle = t->argc;
  return 0;
}

int KVAPI DBI_ProcPrepare(DBI_TRANSACTION* t, const char* call, int statement) {
  t->argb = (DWORD)statement;
  send_text(t, DBI_REQ_PROC_PREPARE, call);
  return 0;
}

int KVAPI DBI_ProcDescribe(DBI_TRANSACTION* t, const char* procedure, SH_LIST** list) {
  t->argc = word(procedure);
  send(t, DBI_REQ_PROC_DESCRIBE);
  *list = t->columns;
  return 0;
}

int KVAPI DBI_ReadBlob(DBI_TRANSACTION* t, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* column,
                       const char* table, const char* statement, DWORD* answer) {
  blob_arguments(t, pool, sub, column, table, statement);
  send(t, DBI_REQ_READ_BLOB);
  *answer = t->result;
  clear_blob_arguments(t);
  return 0;
}

int KVAPI DBI_WriteBlob(DBI_TRANSACTION* t, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* column,
                        const char* table, const char* statement, const DBI_BLOB* blob) {
  blob_arguments(t, pool, sub, column, table, statement);
  // Must follow blob_arguments and precede the send; the clearing afterwards drops this pointer
  // with the others, whether or not the write succeeded.
  t->argc = word(blob);
  send(t, DBI_REQ_WRITE_BLOB);
  clear_blob_arguments(t);
  return 0;
}
