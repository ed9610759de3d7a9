// Keyword comparisons shared by the text services and the SQL text parser.
// A text is read up to its end pointer (null: up to its NUL), so the parser
// can compare inside a part of a text without writing a terminator into it.
#ifndef KV_DBI_DBILITERAL_H
#define KV_DBI_DBILITERAL_H

#include <stddef.h>

namespace dbi {

// The character at p, or NUL at and after the end.
inline char at(const char* p, const char* end) { return end && p >= end ? 0 : *p; }
// Characters that may follow a keyword (the end counts as NUL) and that must
// precede one.
inline bool ends_word(char c) { return c == ' ' || c == ',' || c == 0 || c == '\n' || c == '\r' || c == '\t'; }
inline bool starts_word_after(char c) { return c == ' ' || c == ',' || c == '\n' || c == '\r' || c == '\t'; }
// Whether n bytes of a and b agree after upper-casing single-byte letters;
// double-byte characters must agree exactly.
bool same_upper(const char* a, const char* b, size_t n);
// 1 when the keyword stands at pos as a whole word of the text that begins
// at start: a one-character keyword matches the character alone; a longer
// one needs a separator after it and one before it, and before the start
// there is none.
int compare_word(const char* start, const char* pos, const char* end, const char* keyword);
// 1 when the text at pos begins with the keyword, without regard to case,
// followed by a separator or the end; nothing before pos is looked at.
int first_word(const char* pos, const char* end, const char* keyword);

}  // namespace dbi

#endif
