// Preparing a stored-procedure retrieval: a leading number of up to five
// digits names the procedure's number within its group.
#include "rows/api/rzselect.h"

extern "C" void rzProcPrepare(DBI_TRANSACTION* t, const char* text) {
  const char* p = text;
  int number = 0, digits = 0;
  while (digits < 5 && *p >= '0' && *p <= '9') number = number * 10 + (*p++ - '0'), ++digits;
  if (digits == 0) {
    DBI_ProcPrepare(t, text, 1);
    return;
  }
  while (*p == ' ') ++p;
  DBI_ProcPrepare(t, p, number);
}
