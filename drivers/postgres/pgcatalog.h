// The PostgreSQL driver's answers to the catalogue and extended-attribute
// requests, read from the server's system catalogues and the attribute
// tables of the database. An owner is a schema; no owner means the
// session's current schema.
#ifndef KV_PGCATALOG_H
#define KV_PGCATALOG_H

#include <libpq-fe.h>

#include <functional>
#include <string>
#include <vector>

#include "kvdbi.h"

namespace pgdrv {

// Runs a UTF-8 statement with its text parameters ($1, $2, ...) on the
// block's session: the result, or null with the failure set in the block.
using Query = std::function<PGresult*(const std::string& sql, const std::vector<std::string>& params)>;

// Answers the request in the block's result word (lists, records and texts
// from the block's pool); false when a statement failed.
bool catalogue(DBI_TRANSACTION* t, const Query& query);
bool attributes(DBI_TRANSACTION* t, const Query& query);

// A result freed when it goes out of scope, read as code page 932 texts.
struct Result {
  PGresult* r;
  explicit Result(PGresult* result) : r(result) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() { PQclear(r); }
  explicit operator bool() const { return r != nullptr; }
  int count() const { return PQntuples(r); }
  bool null(int row, int col) const { return PQgetisnull(r, row, col); }
  std::string text(int row, int col) const;
  long number(int row, int col) const;
  // A pool copy of the text, null for NULL.
  char* pool_text(DBI_TRANSACTION* t, int row, int col) const;
};

// The schema of an owner text (code page 932) as a UTF-8 parameter: empty
// for the session's current schema.
std::string schema_param(const char* owner);
// The SQL of the schema parameter $n: the current schema when it is empty.
std::string schema_sql(int n);

}  // namespace pgdrv

#endif
