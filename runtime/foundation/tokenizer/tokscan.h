// The scanner: one token from the current character on. Each function starts
// with the token text read so far and returns the token's type; the current
// character is then the first one behind the token.
#ifndef KV_TOKSCAN_H
#define KV_TOKSCAN_H

#include "shtoken.h"

namespace kvtok {

// The start state: blanks, comments and directives are skipped.
SH_TOKEN_TYPE scan(SH_TOKEN_STATE* s);
// At a digit: an integer, a real, a date, a time or a date and time.
SH_TOKEN_TYPE scan_number(SH_TOKEN_STATE* s);
// Behind the decimal point of a real.
SH_TOKEN_TYPE scan_fraction(SH_TOKEN_STATE* s);
// At the opening quote of a string.
SH_TOKEN_TYPE scan_string(SH_TOKEN_STATE* s);

}  // namespace kvtok

#endif
