// Pieces shared by the three mask compilers: the bounded code buffer, mask
// characters, literals, brackets and colour names.
#ifndef KV_FMTCOMPILE_H
#define KV_FMTCOMPILE_H

#include "shformat.h"

namespace kvfmt {

// The compiled buffer; every put keeps one byte for the final NUL.
struct CodeOut {
  unsigned char* buf;
  int size;
  int len;
  int put(unsigned char b);
  int put_text(const char* s, int n);
  void terminate() { buf[len] = 0; }
};

// Size of the mask character at p: 2 for a lead byte with its trail byte, 1
// for a single byte, 0 at the end (the NUL, or a lead byte before it).
int mask_char(const char* p);

// Puts a literal character of n bytes. A control byte would read as a code,
// and so would, in a date mask, a byte of the era codes: both are error 4.
int put_literal(CodeOut& out, const char* p, int n, bool date);

// The content of a bracket: a colour number (its digits) or a word, upper-cased.
struct Bracket {
  bool digits;
  char text[20];
};
// Reads the bracket whose '[' is before p and leaves p behind its ']'; 0, or
// error 2 (a colour number with another character or beyond 31 bits), 5 (a
// word over 19 bytes) or 7 (no ']').
int read_bracket(const char*& p, Bracket* b);

// When the bracket is a colour (a number, or a name, in Japanese too when
// asked): puts open, the colour's decimal digits and close into *result and
// answers true.
bool put_bracket_colour(CodeOut& out, const Bracket& b, bool japanese, unsigned char open, unsigned char close,
                        int* result);

// Case-insensitive comparison of ASCII words.
bool same_word(const char* a, const char* b);

}  // namespace kvfmt

#endif
