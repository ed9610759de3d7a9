// The syntax the PostgreSQL driver writes for the design tools, and the
// parameters of a stored procedure read from the catalogue.
#ifndef KV_PGSYNTAX_H
#define KV_PGSYNTAX_H

#include <libpq-fe.h>

#include <string>

#include "kvdbi.h"

namespace pgdrv {

// Answers requests 84, 201 and 205 to 209: primary and foreign keys as
// ALTER TABLE statements in the block's statement list, outer joins in the
// standard form, and yes to joins written that way; false for missing
// arguments.
bool syntax_request(DBI_TRANSACTION* t);

// The catalogue query of request 30: the parameters of the first function
// or procedure of the name $1 in the schema $2 (empty: the session's
// schema), one row each of name, type and mode.
extern const char* const kProcParamsSql;
// The schema and the name of the procedure text "[schema.]name", in UTF-8.
void procedure_name(const char* text, std::string& schema, std::string& name);
// The rows of the query as the block's parameter list (at the described
// columns): input, in-out and output parameters, the last two by reference.
void procedure_params(DBI_TRANSACTION* t, const PGresult* r);

// The catalogue query of a remote procedure call: the kind ("f", "p", ...)
// and the argument modes (one of "i", "o", "b", "v", "t" each) of every
// function or procedure of the name $1 in the schema $2 (empty: the
// session's schema).
extern const char* const kProcModesSql;
// Of the rows of that query, the first routine whose arguments (the columns
// of a returned table not counted) number count: its modes without those
// columns, and whether it is a procedure. Not found: every argument is an
// input and a by-reference one also an output.
struct ProcModes {
  bool found = false;
  bool procedure = false;
  std::string modes;
};
ProcModes procedure_modes(const PGresult* r, size_t count);

}  // namespace pgdrv

#endif
