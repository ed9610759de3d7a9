// PostgreSQL's literal texts of the interface's values and the delimiting of
// names that would not survive unquoted.
#ifndef KV_PGLITERALS_H
#define KV_PGLITERALS_H

#include <string>

#include "kvdbi.h"

namespace pgdrv {

// DATE 'yyyy-mm-dd', TIME 'hh:mm:ss[.ffffff]' or TIMESTAMP '...', by the
// record's no-date and no-time marks.
std::string date_literal(const SH_TIME* t);
// A double's literal: its shortest exact digits as a number, or the quoted
// name of an infinity or NaN, typed double precision.
std::string double_literal(double v);
// The name in double quotes, inner quotes doubled, when it is a reserved
// word or would change unquoted (any character but ASCII letters, digits
// and "_", a leading digit, an upper-case letter, which PostgreSQL folds);
// the empty text when it can stand as it is.
std::string delimited(const char* word);
// Whether the word (any case) is one PostgreSQL reserves: no table or
// column takes it unquoted.
bool reserved(const char* word);

}  // namespace pgdrv

#endif
