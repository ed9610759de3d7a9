// The literal texts and delimited names the SQLite driver answers with, and
// the words it tells the SQL text parser of.
#ifndef KV_SQLLITERALS_H
#define KV_SQLLITERALS_H

#include <string>

#include "drvparse.h"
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

// SQLite's answers to the SQL text parser: names are refused where SQLite
// would need quotes, and "limit", "except", "intersect" and "window" end a
// FROM clause.
const kvdrv::ParserWords& parser_words();

}  // namespace sqldrv

#endif
