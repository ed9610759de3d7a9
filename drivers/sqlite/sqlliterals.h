// The literal texts and delimited names the SQLite driver answers with, and
// the words it tells the SQL text parser of.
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
// The same for a word into out (twice its length and three bytes); out
// stays empty when the word needs no delimiting.
void delimit_name(const char* word, char* out);

// Request 19: an error code of 1 when the name part at argument C is not
// one SQLite takes unquoted, else 0.
void check_name(DBI_TRANSACTION* t);
// The words of requests 184 (further words that end a FROM clause), 185 and
// 186 (none), as the array the parser reads.
const char* const* word_list(int request);

}  // namespace sqldrv

#endif
