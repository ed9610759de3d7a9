// The PostgreSQL driver's answers to the SQL text parser.
#ifndef KV_PGPARSE_H
#define KV_PGPARSE_H

#include "drvparse.h"

namespace pgdrv {

// Whether PostgreSQL takes the name part unquoted: a letter, "_" or a
// double-byte character first, then letters, digits, "_", "$" and
// double-byte characters, and no reserved word. Upper-case letters are
// taken (PostgreSQL folds them).
bool plain_part(const char* part);

// PostgreSQL's words: "limit", "offset", "fetch", "except", "intersect"
// and "window" end a FROM clause; "only" and "lateral" may stand before a
// table name; there are no table hints.
const kvdrv::ParserWords& parser_words();

}  // namespace pgdrv

#endif
