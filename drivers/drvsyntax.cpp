// The drivers' shared syntax: the statement list and outer joins in the
// standard form.
#include "drvsyntax.h"

#include "drvoutcome.h"
#include "drvvalues.h"
#include "kvdbisql.h"

namespace kvdrv {

bool outer_joins(DBI_TRANSACTION* t) {
  SH_LIST* list = ptr<SH_LIST>(t->arga);
  if (!list || !shlist_get_count(list)) return false;
  for (auto* j = (DBI_OUTER_JOIN*)shlist_get_first(list); j; j = (DBI_OUTER_JOIN*)shlist_get_next(list))
    if (!j->left || !j->right || !j->righttable) return false;
  DBI_OuterJoinSyntax_ANSI(t, 0);
  return true;
}

void add_result_statement(DBI_TRANSACTION* t, const std::string& sql) {
  t->result = (DWORD)(uintptr_t)add_statement(t, sql);
}

}  // namespace kvdrv
