/* Pattern matcher: a small regular-expression language compiled into a
 * compact program in a caller buffer, then matched against texts.
 *
 * Pattern syntax: a character stands for itself; "." any character; "^" the
 * start and "$" the end of the text (anywhere in the pattern); "[...]" a
 * class of characters and ranges "a-z", "[^...]" its negation, "[]" an empty
 * class that matches nothing; "\" takes the next character literally (inside
 * a class too); "*", "+" and "?" repeat the item before them zero or more
 * times, one or more times, zero times or once, greedily.
 *
 * The narrow form works on single-byte texts. The double-byte-aware form
 * compiles a lead byte of code page 932 and its trail byte as one character
 * and matches texts of 16-bit character units: a double-byte character is
 * lead * 256 + trail, a single-byte character its byte value; 0 ends a text.
 *
 * A program is valid only when its compilation returned SHREGEXPR_OK. */
#ifndef KV_SHREGEXPR_H
#define KV_SHREGEXPR_H

#include "kvapi.h"

/* Results of compilation. */
#define SHREGEXPR_OK 0
#define SHREGEXPR_NO_ROOM 1       /* the program does not fit the buffer */
#define SHREGEXPR_OPEN_CLASS 2    /* a class without "]", or "\" at its end */
#define SHREGEXPR_CLASS_SIZE 3    /* a class body longer than 254 units */
#define SHREGEXPR_BAD_REPEAT 5    /* "*", "+", "?" after nothing, "^", "$" or a repetition */

/* Compiles the pattern into a program of at most size bytes. A pattern of n
 * plain characters takes 2n + 2 bytes. */
KVEXPORT int KVAPI shregExprCmpl(unsigned char* program, const char* pattern, int size);
/* The same for the double-byte-aware form; size counts 16-bit units. */
KVEXPORT int KVAPI shregExprCmplW(unsigned short* program, const char* pattern, int size);

/* The number of matches of the program in the text: the search tries every
 * position from the start, counts a match and goes on behind it; an empty
 * match ends the search, and so does the end of the text (where the search
 * tries once more only when the last character gave no match). An empty text
 * gives 0. Whether the text matches at all is the result tested against 0. */
KVEXPORT int KVAPI shregExprMatch(const char* text, const unsigned char* program);
KVEXPORT int KVAPI shregExprMatchW(const unsigned short* text, const unsigned short* program);

#endif
