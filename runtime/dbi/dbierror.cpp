// The outcome of a request as callers test it, and the pass-through calls
// that hand a request the caller stored to the driver.
#include "kvdbi.h"

int KVAPI DBI_ErrorSQL(const DBI_TRANSACTION* t) {
  return t->error == 0 || t->error == 1 || t->error == 2 ? 0 : 1;
}

// A block without a bound entry point takes no request.
int KVAPI DBI_AttrInfo(DBI_TRANSACTION* t) { return t->entry ? t->entry(t) : 0; }

int KVAPI DBI_DatabaseInfo(DBI_TRANSACTION* t) { return DBI_AttrInfo(t); }
