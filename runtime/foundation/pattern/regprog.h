/* Codes of a compiled pattern program, shared by the compiler and the
 * matcher. The narrow form stores them in bytes, the double-byte-aware form
 * in 16-bit units; the layout is the same:
 *
 *   RX_CHAR c            one literal character
 *   RX_BOL, RX_EOL       start, end of the text
 *   RX_ANY               any character but the end
 *   RX_CLASS n body      class; n = body length + 1, so that n units from n
 *   RX_NCLASS n body     lead behind the class; negated class
 *   RX_STAR item RX_END  zero or more of the item (one character wide)
 *   RX_PLUS item RX_END  one or more
 *   RX_OPT item RX_END   zero or one
 *   RX_END 0             end of the program
 *
 * A class body holds single characters and ranges RX_RANGE low high. A
 * member whose value is RX_RANGE itself is stored as the range of that one
 * character, so that a body reads back unambiguously. */
#ifndef KV_PATTERN_REGPROG_H
#define KV_PATTERN_REGPROG_H

enum : unsigned {
  RX_CHAR = 1,
  RX_BOL = 2,
  RX_EOL = 3,
  RX_ANY = 4,
  RX_CLASS = 5,
  RX_NCLASS = 6,
  RX_STAR = 7,
  RX_PLUS = 8,
  RX_OPT = 9,
  RX_RANGE = 10,
  RX_END = 11,
};

/* Largest class count (body length + 1): it must fit a byte. */
constexpr unsigned RX_CLASS_MAX = 255;

#endif
