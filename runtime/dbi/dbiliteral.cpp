// The literal and delimiting requests the drivers answer: a double's
// literal text, and the delimited form of a name.
#include "dbiint.h"
#include "kvdbisql.h"

using dbi::send;
using dbi::word;

int KVAPI DBI_DoubleString(DBI_TRANSACTION* t, const double* value) {
  t->argc = word(value);
  send(t, DBI_REQ_DOUBLE_STRING);
  return 0;
}

int KVAPI DBI_DelimitReservedWord(DBI_TRANSACTION* t, const char* word_text, char* buffer) {
  buffer[0] = 0;
  if (t->nodelimit) return 0;
  t->arga = word(word_text);
  t->argc = word(buffer);
  send(t, DBI_REQ_DELIMIT_WORD);
  return 0;
}
