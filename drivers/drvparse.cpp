// The drivers' answers to the SQL text parser.
#include "drvparse.h"

#include "dbi_request_codes.h"
#include "drvoutcome.h"

namespace kvdrv {

bool parser_request(DBI_TRANSACTION* t, const ParserWords& words) {
  switch (t->request) {
    case DBI_REQ_SYNTAX_QUERY: {
      const char* part = ptr<const char>(t->argc);
      // ok() zeroes the error, so it has to run before the answer is stored there. A null part
      // counts as not plain, and words.plain is then not called.
      ok(t);
      t->error = part && words.plain(part) ? 0 : 1;
      return true;
    }
    case DBI_REQ_CLAUSE_END_WORDS: case DBI_REQ_WORDS_AFTER_TABLE: case DBI_REQ_WORDS_BEFORE_TABLE: {
      const char* const* list = t->request == DBI_REQ_CLAUSE_END_WORDS  ? words.clause_ends
                                : t->request == DBI_REQ_WORDS_AFTER_TABLE ? words.after_table
                                                                          : words.before_table;
      ok(t);
      // The result is the list's own address in a 32-bit word, so the list must outlive the
      // request.
      t->result = (DWORD)(uintptr_t)list;
      return true;
    }
    case DBI_REQ_PARSE_WORD: case DBI_REQ_PARSE_STATEMENT:
      ok(t);
      t->result = 0;
      return true;
    default:
      // Nothing in the block has been changed here, so the caller can still offer the request
      // elsewhere.
      return false;
  }
}

}  // namespace kvdrv
