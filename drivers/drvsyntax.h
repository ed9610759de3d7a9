// Syntax the DBMS drivers write for the design tools alike: the statement
// list of the block, and outer joins in the standard form.
#ifndef KV_DRVSYNTAX_H
#define KV_DRVSYNTAX_H

#include <string>

#include "kvdbi.h"

namespace kvdrv {

// Appends a pool copy of the statement to the block's statement list (made
// when there is none, see add_statement); the copy is also the result word.
void add_result_statement(DBI_TRANSACTION* t, const std::string& sql);

// Request 84: the outer joins of the list at argument A in the standard
// form, built by the runtime (DBI_OuterJoinSyntax_ANSI), in a pool text in
// the result word; false for an empty list or a join that lacks its columns
// or right table.
bool outer_joins(DBI_TRANSACTION* t);

}  // namespace kvdrv

#endif
