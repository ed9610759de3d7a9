// What the operations of the database interface share: sending a request,
// the texts a block owns, the runtime's own failures and message resources.
#ifndef KV_DBI_DBIINT_H
#define KV_DBI_DBIINT_H

#include "dbi_request_codes.h"
#include "kvdbi.h"

namespace dbi {

// Message resources of the runtime library that the interface writes.
constexpr unsigned kMsgDriverMissing = 137;
constexpr unsigned kMsgContextObjectVote = 178;
constexpr unsigned kMsgNoServerSupport = 179;

// Stores the code and calls the bound entry point; a block without a driver
// takes no request.
void send(DBI_TRANSACTION* t, int code);
// A pool copy of text (null stays null).
char* copy(DBI_TRANSACTION* t, const char* text);
// A pool copy of text, the empty text for null.
char* copy_or_empty(DBI_TRANSACTION* t, const char* text);
// Frees a text the block owns and answers null, for the field to hold; a
// password is zeroed first. (The block's fields lie at odd offsets, so they
// are passed and assigned by value, never by reference.)
char* dropped(DBI_TRANSACTION* t, char* text);
char* dropped_secret(DBI_TRANSACTION* t, char* text);
// A copy of text in place of the block's old copy, which is freed; the old
// copy itself when text is null.
char* replaced(DBI_TRANSACTION* t, char* old, const char* text, bool secret);
// The runtime's own failure: the message cut on a character boundary, error
// code 999 and DBMS error code -1.
void fail(DBI_TRANSACTION* t, const char* message);
// fail() with a string resource of the runtime library, formatted with one
// text argument when it holds "%s".
void fail_resource(DBI_TRANSACTION* t, unsigned id, const char* argument);
// Whether a block carries a failure (DBI_ErrorSQL).
inline bool failed(const DBI_TRANSACTION* t) { return DBI_ErrorSQL(t) != 0; }
// Whether the component runs inside a transaction of a transaction server.
bool in_server_txn();
// Asks the driver (request 296, result preset 0) whether it takes part in the
// transactions of a transaction server; its answer word.
DWORD server_capable(DBI_TRANSACTION* t);
// Frees a describe column record with the texts it owns.
void free_column(KVSTG_POOL* pool, DBI_COLUMN* c);

// The table-list cache file of a dialog connection: opened after the
// connect, closed (and deleted) at disconnect; the list it holds is written
// after a list request and read in place of the next one while it is young.
enum TableList { kUserTables, kSystemTables };
void table_list_cache_open(DBI_TRANSACTION* t);
void table_list_cache_close(DBI_TRANSACTION* t);
bool table_list_cache_read(DBI_TRANSACTION* t, TableList which, SH_LIST** out);
void table_list_cache_write(DBI_TRANSACTION* t, TableList which, SH_LIST* list);

// Argument words hold pointers on this 32-bit target.
template <typename T>
inline DWORD word(T* p) {
  return (DWORD)(uintptr_t)p;
}
template <typename T>
inline T* ptr(DWORD w) {
  return (T*)(uintptr_t)w;
}

}  // namespace dbi

#endif
