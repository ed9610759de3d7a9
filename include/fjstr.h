/* Double-byte strings of the system code page (932): searching, counting and
 * case changes that treat a lead byte and its trail byte as one character and
 * never look at a trail byte as a character of its own.
 *
 * A character value is 16 bits: (lead << 8) | trail for a double-byte
 * character, the byte itself (high byte 0) for a single-byte one. Texts end
 * with NUL; a lead byte directly followed by NUL ends a text (it is no
 * character). */
#ifndef KV_FJSTR_H
#define KV_FJSTR_H

#include "kvapi.h"

/* The first (last) occurrence of the character, or null; the character 0
 * gives the terminating NUL. */
KVEXPORT char* KVAPI fjstrchr(const char* text, unsigned short ch);
KVEXPORT char* KVAPI fjstrrchr(const char* text, unsigned short ch);
/* The first occurrence of the pattern that starts on a character boundary,
 * or null; an empty text gives null. */
KVEXPORT char* KVAPI fjstrstr(const char* text, const char* pattern);
/* The first character of the text that is one of the characters of the set. */
KVEXPORT char* KVAPI fjstrmatch(const char* text, const char* set);

/* Single-byte letters to upper (lower) case in place; returns the text. */
KVEXPORT char* KVAPI fjstrupr(char* text);
KVEXPORT char* KVAPI fjstrlwr(char* text);
/* The same over at most count bytes; returns the number of bytes processed. */
KVEXPORT int KVAPI fjstrnupr(char* text, int count);
KVEXPORT int KVAPI fjstrnlwr(char* text, int count);

/* Number of characters; 0 for null or empty. */
KVEXPORT int KVAPI fmbslen(const char* text);
/* Bytes taken by the first count characters (fewer at the end of the text). */
KVEXPORT int KVAPI fmbsnbcnt(const char* text, int count);
/* Whole characters within the first count bytes (a lead byte at the limit
 * does not count). */
KVEXPORT int KVAPI fmbsnccnt(const char* text, int count);

#define FMBS_SINGLE 0
#define FMBS_LEAD 1
#define FMBS_TRAIL 2
#define FMBS_ILLEGAL (-1)
/* Type of the byte at the index: FMBS_SINGLE, FMBS_LEAD, FMBS_TRAIL, or
 * FMBS_ILLEGAL for a byte after a lead byte outside the trail range and for
 * the terminating NUL or any index past it. */
KVEXPORT int KVAPI fmbsbtype(const char* text, int index);
/* 1 when the byte at the index is a valid trail byte after a lead byte. */
KVEXPORT int KVAPI ismbstrail(const char* text, int index);
/* 1 for the single-byte digits '0' to '9'. */
KVEXPORT int KVAPI issbdigit(unsigned int ch);

#endif
