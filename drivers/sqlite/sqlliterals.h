// The literal texts and delimited names the SQLite driver answers with.
#ifndef KV_SQLLITERALS_H
#define KV_SQLLITERALS_H

#include <string>

#include "kvdbi.h"

namespace sqldrv {

// The literal text of the value a literal request (date, decimal, double,
// numeric text) carries at argument C, as SQLite reads it back; empty when
// the numeric text is no number.
std::string literal_text(const DBI_TRANSACTION* t);
// Request 172: the word at argument A written delimited into the buffer at
// argument C when SQLite would not take it unquoted (a keyword, a character
// other than a letter, digit or "_", a leading digit); else the buffer is
// left as it is.
void delimit_word(const DBI_TRANSACTION* t);

}  // namespace sqldrv

#endif
