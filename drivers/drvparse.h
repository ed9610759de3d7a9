// The answers a DBMS driver gives the SQL text parser: which name parts it
// takes unquoted, and the words that end a FROM clause, follow a table name
// or stand before one. The parser's own rules stand for the select list and
// the WHERE clause.
#ifndef KV_DRVPARSE_H
#define KV_DRVPARSE_H

#include "kvdbi.h"

namespace kvdrv {

// A DBMS's words, each list ended by an empty word.
struct ParserWords {
  // Whether the DBMS takes the name part unquoted.
  bool (*plain)(const char* part);
  const char* const* clause_ends;   // further words that end a FROM clause
  const char* const* after_table;   // table hints
  const char* const* before_table;  // words that may stand before a table name
};

// Answers requests 19 (error code 1 for a name part at argument C that is
// not plain, else 0), 184, 185 and 186 (the lists in the result word), and
// 190 and 238 (result 0: the parser does the work); false for any other
// request.
bool parser_request(DBI_TRANSACTION* t, const ParserWords& words);

}  // namespace kvdrv

#endif
