// The statement road that every DBMS driver answers alike, over the
// driver's own block and statement records: the block's two statement slots
// (the current statement of prepare, describe, execute and fetch, and the
// parameterised one of requests 243 to 246), the statement cache around
// every prepare and release, the parameter list taken before a prepare, a
// text prepared again only when it differs from the prepared one, the
// requests that need nothing of a driver, and the capability questions.
//
// Block and Stmt are the driver's records: Block has conn, current, parmed,
// selinfo, selcount and rows; Stmt has sql, parms, entry and owner (the
// block that made it); the connection record has refs (its holders) and
// stmts (every statement made on it). Ops holds the driver's operations:
//   Stmt* prepare_new(t, b, sql)   a statement for a text the cache does not
//                     hold, or null with the outcome set
//   bool has_statement(s)          whether the text held a statement
//   DWORD column_count(s)          its result columns
//   void bind(t, b, s, list)       binds the list's values, sets the outcome
//   void execute(t, b, s)
//   void reset(s)                  ends the statement's run
//   void finalize(s)               ends the statement
//   void open(t, b), close(t, b), clone_begin(t)
//   DWORD capability(t, b)         the answer of a capability request
#ifndef KV_DRVROAD_H
#define KV_DRVROAD_H

#include <string.h>

#include <string>
#include <vector>

#include "dbi_request_codes.h"
#include "drvoutcome.h"
#include "kvdbitext.h"

namespace kvdrv {

template <typename Ops, typename Block, typename Stmt>
struct Road {
  // The driver's record of the block, made at its first request.
  static Block* block(DBI_TRANSACTION* t) {
    if (!t->driverstate) t->driverstate = (DWORD)(uintptr_t) new Block;
    return ptr<Block>(t->driverstate);
  }

  // The block becomes the first holder of a new connection.
  template <typename Conn>
  static void adopt(DBI_TRANSACTION* t, Block* b, Conn* c) {
    c->refs = 1;
    b->conn = c;
    t->dbhandle = (DWORD)(uintptr_t)c;
    ok(t);
  }

  // The block lets go of its connection: the statements it made are
  // finalized (all of them with the last holder). Answers the connection
  // when the block held it last, for the driver to end; else null.
  static auto let_go(DBI_TRANSACTION* t, Block* b) -> decltype(b->conn) {
    auto* c = b->conn;
    b->current = b->parmed = nullptr;
    if (!c) return nullptr;
    for (Stmt* s : std::vector<Stmt*>(c->stmts))
      if (s->owner == t || c->refs == 1) Ops::finalize(s);
    b->conn = nullptr;
    t->dbhandle = 0;
    return --c->refs == 0 ? c : nullptr;
  }

  // A statement leaves its slot: back into the cache, or finalized when the
  // block has none.
  static void release(DBI_TRANSACTION* t, Stmt*& slot) {
    Stmt* s = slot;
    slot = nullptr;
    if (!s) return;
    Ops::reset(s);
    s->parms = nullptr;
    if (s->entry && t->cache)
      DBI_SQLCacheMakeSQLStatementAvailable(t, s->entry, t->cache);
    else
      Ops::finalize(s);
  }

  // Prepares the text into the slot, from the cache when it holds it.
  static bool prepare(DBI_TRANSACTION* t, Block* b, const char* sql, Stmt*& slot) {
    release(t, slot);
    if (!b->conn) return own_failure(t, kMsgNotConnected), false;
    sql = trimmed(sql ? sql : "");
    DBI_SQLCACHE_ENTRY* entry = nullptr;
    if (t->cache) DBI_SQLCacheRequestSqlStatement(t, t->cache, sql, &entry);
    if (entry) {
      slot = ptr<Stmt>(entry->statement);
      return true;
    }
    Stmt* s = Ops::prepare_new(t, b, sql);
    if (!s) return false;
    s->sql = sql;
    if (t->cache) DBI_SQLCacheRegisterSQLStatement(t, sql, (DWORD)(uintptr_t)s, &s->entry);
    slot = s;
    return true;
  }

  // The described columns of the statement: those the cache entry kept, or
  // a new list that build fills (and the entry then keeps).
  template <typename Build>
  static void describe(DBI_TRANSACTION* t, Stmt* s, Build build) {
    if (!s || !Ops::has_statement(s)) return own_failure(t, kMsgNoStatement);
    SH_LIST* list = s->entry ? DBI_SQLCacheRequestDescribe(t, s->entry) : nullptr;
    if (!list) {
      list = shlist_new(t->pool, nullptr);
      build(list);
      if (s->entry) DBI_SQLCacheRegisterDescribe(t, s->entry, list);
    }
    t->columns = list;
    ok(t);
  }

  // Fills the select-info records the caller asked for (the array at 479,
  // as many as 475 says and the statement has columns): column(index, type,
  // length, name) gives each column's type code, value length and name
  // (code page 932); the record delivers the type described, NULLs allowed.
  template <typename Column>
  static void select_info(DBI_TRANSACTION* t, Stmt* s, Column column) {
    if (!s || !Ops::has_statement(s)) return own_failure(t, kMsgNoStatement);
    auto* info = ptr<DBI_SELECT_INFO>(t->selbuf1);
    // The block's words lie unaligned: read by value.
    const DWORD asked = t->selbuf2, columns = Ops::column_count(s);
    const DWORD n = asked < columns ? asked : columns;
    for (DWORD i = 0; i < n; ++i) {
      DWORD type = 0, length = 0;
      std::string name;
      column(i, type, length, name);
      info[i].described = type;
      info[i].type = type;
      info[i].length = length;
      info[i].nulls = DBI_NULLS_ALLOWED;
      kvdbi_copy_cut(info[i].name, sizeof info[i].name, name.c_str());
    }
    ok(t);
  }

  // Calls deliver(index, column) for each described column with a value
  // buffer, in order, until it answers false. The list's nodes are walked
  // directly: a fetch per row must not move the list's current position,
  // which the caller may hold.
  template <typename Deliver>
  static void each_value_column(DBI_TRANSACTION* t, Deliver deliver) {
    SH_LIST* list = t->columns;
    int i = 0;
    for (SH_LIST_NODE* n = list ? list->first : nullptr; n; n = n == list->last ? nullptr : n->next, ++i) {
      auto* c = (DBI_COLUMN*)n->item;
      if (c->valuebuffer && !deliver(i, c)) return;
    }
  }

  // Answers a request of the road; false for any other request.
  static bool request(DBI_TRANSACTION* t, Block* b) {
    const char* text = ptr<const char>(t->arga);
    switch (t->request) {
      case DBI_REQ_LOGIN: case DBI_REQ_CURSOR_CONNECT_BEGIN: case DBI_REQ_CURSOR_CONNECTED: case DBI_REQ_CONNECTED:
      case DBI_REQ_POOL_REUSED: case DBI_REQ_POOL_RELEASED: case DBI_REQ_NEW_DBPARM: case DBI_REQ_DESCRIBE_INPUT:
        ok(t);
        return true;
      case DBI_REQ_CONNECT: Ops::open(t, b); return true;
      case DBI_REQ_DISCONNECT: Ops::close(t, b); ok(t); return true;
      case DBI_REQ_CLONE_BEGIN: Ops::clone_begin(t); return true;
      case DBI_REQ_TERMINATE:
        Ops::close(t, b);
        delete b;
        t->driverstate = 0;
        ok(t);
        return true;
      case DBI_REQ_PREPARE: case DBI_REQ_PREPARE_TEXT:
        if (prepare(t, b, text, b->current)) ok(t);
        return true;
      case DBI_REQ_PREPARE_WITH_PARMS: {
        // The list is taken first: the prepare sends requests of its own.
        auto* parms = ptr<SH_LIST>(t->argc);
        if (!prepare(t, b, text, b->current)) return true;
        b->current->parms = parms;
        [[fallthrough]];
      }
      case DBI_REQ_BIND:
        if (b->current && Ops::has_statement(b->current) && b->current->parms)
          Ops::bind(t, b, b->current, b->current->parms);
        else
          ok(t);
        return true;
      case DBI_REQ_RUNTIME_EXECUTE:
        if (prepare(t, b, text, b->current)) Ops::execute(t, b, b->current);
        return true;
      case DBI_REQ_EXECUTE: case DBI_REQ_EXECUTE_PREPARED:
        // The prepared statement; a text only when none is prepared.
        if (!b->current && text && !prepare(t, b, text, b->current)) return true;
        execute(t, b, b->current);
        return true;
      case DBI_REQ_EXECUTE_DIRECT:
        // A text other than the prepared statement's is prepared first.
        if (text && (!b->current || b->current->sql != trimmed(text)) && !prepare(t, b, text, b->current)) return true;
        execute(t, b, b->current);
        return true;
      case DBI_REQ_SELECT_ITEMS:
        if (!b->current || !Ops::has_statement(b->current)) return own_failure(t, kMsgNoStatement), true;
        t->result = Ops::column_count(b->current);
        ok(t);
        return true;
      case DBI_REQ_BIND_SELECT_BUFFER:
        b->selinfo = ptr<DBI_SELECT_INFO>(t->selbuf1);
        b->selcount = t->selbuf2;
        ok(t);
        return true;
      case DBI_REQ_ROWS: t->result = b->rows; ok(t); return true;
      case DBI_REQ_CANCEL: release(t, b->current); ok(t); return true;
      case DBI_REQ_PREPARE_PARMS:
        if (prepare(t, b, text, b->parmed)) ok(t);
        return true;
      case DBI_REQ_BIND_PARMS:
        if (!b->parmed || !Ops::has_statement(b->parmed)) return own_failure(t, kMsgNoStatement), true;
        Ops::bind(t, b, b->parmed, ptr<SH_LIST>(t->argc));
        return true;
      case DBI_REQ_EXECUTE_PARMS: execute(t, b, b->parmed); return true;
      case DBI_REQ_CLOSE_PARMS: release(t, b->parmed); ok(t); return true;
      case DBI_REQ_RELEASE_STATEMENT:
        if (auto* e = ptr<DBI_SQLCACHE_ENTRY>(t->argc); e && e->statement) Ops::finalize(ptr<Stmt>(e->statement));
        ok(t);
        return true;
      case DBI_REQ_PARAMETER_MARKER:
        strcpy(ptr<char>(t->argc), "?");
        t->result = t->argc;
        ok(t);
        return true;
      case DBI_REQ_CAN_CLONE: case DBI_REQ_CAN_CLONE_CURSOR: case DBI_REQ_BINDS_PARAMETERS:
      case DBI_REQ_DESCRIBE_OUTPUT_BEGIN: case DBI_REQ_TEXT_BUFFER_LENGTH: case DBI_REQ_DESCRIBE_INPUT_BEGIN:
      case DBI_REQ_DESCRIBE_AFTER_PREPARE: case DBI_REQ_POSITIONED_UPDATE: case DBI_REQ_CONNECTION_INFO:
      case DBI_REQ_LATE_DESCRIBE: case DBI_REQ_CAN_FETCH_FIRST: case DBI_REQ_CAN_FETCH_PRIOR:
      case DBI_REQ_CAN_FETCH_LAST: case DBI_REQ_NEEDS_CURSOR_CONNECTION: case DBI_REQ_TXN_SERVER_CAPABLE:
      case DBI_REQ_PROC_BINDS_PARAMETERS: case DBI_REQ_RPC_CAPABILITIES: case DBI_REQ_DECIMAL_LITERALS:
      case DBI_REQ_NUMERIC_LITERALS: case DBI_REQ_SELECT_SYNTAX_207: case DBI_REQ_SELECT_SYNTAX_239:
      case DBI_REQ_SELECT_SYNTAX_272: case DBI_REQ_PIPE_240: case DBI_REQ_PIPE_242: case DBI_REQ_NATIVE_TYPE_IDS:
      case DBI_REQ_OWNER_IN_NAMES: case DBI_REQ_SOURCE_BLOB_CONNECTION: case DBI_REQ_DEST_BLOB_CONNECTION:
      case DBI_REQ_CATALOGUE_INSERT: case DBI_REQ_DDL_APPLY: case DBI_REQ_KEY_TYPE_CHECK: case DBI_REQ_KEY_TYPE_269:
      case DBI_REQ_KEY_TYPE_274:
        t->result = Ops::capability(t, b);
        ok(t);
        return true;
      default:
        return false;
    }
  }

 private:
  static void execute(DBI_TRANSACTION* t, Block* b, Stmt* s) {
    if (!s) return own_failure(t, kMsgNoStatement);
    Ops::execute(t, b, s);
  }
};

}  // namespace kvdrv

#endif
