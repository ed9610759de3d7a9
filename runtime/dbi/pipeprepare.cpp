// Preparing a pipeline's source statement: a stored-procedure call
// ("execute ..." or a leading result-set number) or a select.
#include <ctype.h>

#include "kvdbisql.h"
#include "pipeint.h"

namespace dp {

bool is_procedure(const char* text) { return DBI_DoCompareFirst(text, "execute") || isdigit((unsigned char)*text); }

void prepare_source(DBI_TRANSACTION* t, const char* text) {
  if (!is_procedure(text)) {
    DBI_Prepare(t, text, 1);
    return;
  }
  // Up to five digits give the result set (1 without them), the blanks
  // after them are skipped.
  int number = 0, digits = 0;
  while (digits < 5 && isdigit((unsigned char)*text)) number = number * 10 + (*text++ - '0'), ++digits;
  if (digits == 0) number = 1;
  while (*text == ' ') ++text;
  DBI_ProcPrepare(t, text, number);
}

}  // namespace dp
