// Matching a compiled program against a text, narrow and 16-bit forms.
//
// Repetitions are greedy and give characters back one at a time. Plain
// backtracking would take time exponential in the number of repetitions
// ("a*a*a*...b" against a run of "a"); the matcher instead remembers every
// (repetition, text position) where the rest of the program behind that
// repetition failed. Whether the rest matches at a position depends on
// nothing else, so a pair fails at most once in a search, the first success
// ends a match, and every answer stays the one greedy backtracking gives.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "regprog.h"
#include "shregexpr.h"

namespace {

// Units the one-character item at pc takes in the program.
template <class Unit>
unsigned item_len(const Unit* pc) {
  return pc[0] == RX_CHAR ? 2 : pc[0] == RX_ANY ? 1 : 1 + pc[1];
}

// Whether the one-character item at pc (literal, any, class) takes ch, a
// character of the text (never its end).
template <class Unit>
bool takes(const Unit* pc, unsigned ch) {
  if (pc[0] == RX_CHAR) return pc[1] == ch;
  if (pc[0] == RX_ANY) return true;
  const Unit* b = pc + 2;
  const Unit* e = pc + 1 + pc[1];
  bool hit = false;
  while (b < e && !hit) {
    if (*b == RX_RANGE) {
      hit = ch >= b[1] && ch <= b[2];
      b += 3;
    } else {
      hit = *b++ == ch;
    }
  }
  return hit != (pc[0] == RX_NCLASS);
}

// The number of repetitions in the program.
template <class Unit>
size_t count_repeats(const Unit* pc) {
  size_t n = 0;
  for (;;) {
    switch (*pc) {
      case RX_END:
        return n;
      case RX_BOL:
      case RX_EOL:
        pc++;
        break;
      case RX_STAR:
      case RX_PLUS:
      case RX_OPT:
        n++;
        pc += 1 + item_len(pc + 1) + 1;
        break;
      default:
        pc += item_len(pc);
        break;
    }
  }
}

// One search: the text, and the failed pairs as bits, a row of (text length
// + 1) positions for each repetition, counted from the program's start.
template <class Unit>
struct Matcher {
  const Unit* begin;
  size_t columns;
  unsigned char* failed;  // null when there was no memory for it

  size_t bit(size_t row, const Unit* t) const { return row * columns + static_cast<size_t>(t - begin); }
  bool known_to_fail(size_t row, const Unit* t) const {
    const size_t b = bit(row, t);
    return failed && (failed[b >> 3] & (1u << (b & 7))) != 0;
  }
  void fails(size_t row, const Unit* t) {
    const size_t b = bit(row, t);
    if (failed) failed[b >> 3] = static_cast<unsigned char>(failed[b >> 3] | 1u << (b & 7));
  }

  const Unit* here(const Unit* t, const Unit* pc, size_t row);
  const Unit* repeat(const Unit* t, const Unit* pc, size_t row);
};

// A repetition at pc, from t: greedy, then back one character at a time.
template <class Unit>
const Unit* Matcher<Unit>::repeat(const Unit* t, const Unit* pc, size_t row) {
  const Unit* item = pc + 1;
  const Unit* rest = item + item_len(item) + 1;
  const Unit* q = t;
  if (*pc == RX_OPT) {
    if (*q && takes(item, *q)) q++;
  } else {
    while (*q && takes(item, *q)) q++;
  }
  const Unit* low = *pc == RX_PLUS ? t + 1 : t;
  if (q < low) return nullptr;
  for (;; q--) {
    // a literal next can only go on where the text holds it
    if ((rest[0] != RX_CHAR || *q == rest[1]) && !known_to_fail(row, q)) {
      if (const Unit* e = here(q, rest, row + 1)) return e;
      fails(row, q);
    }
    if (q == low) return nullptr;
  }
}

// The end of the match of the program at pc from t, or null; row is the
// number of repetitions before pc.
template <class Unit>
const Unit* Matcher<Unit>::here(const Unit* t, const Unit* pc, size_t row) {
  for (;;) {
    switch (*pc) {
      case RX_END:
        return t;
      case RX_BOL:
        if (t != begin) return nullptr;
        pc++;
        break;
      case RX_EOL:
        if (*t) return nullptr;
        pc++;
        break;
      case RX_STAR:
      case RX_PLUS:
      case RX_OPT:
        return repeat(t, pc, row);
      default:
        if (!*t || !takes(pc, *t)) return nullptr;
        t++;
        pc += item_len(pc);
        break;
    }
  }
}

template <class Unit>
size_t length_of(const Unit* text) {
  const Unit* e = text;
  while (*e) e++;
  return static_cast<size_t>(e - text);
}

template <class Unit>
int search(const Unit* text, const Unit* prog) {
  if (!*text) return 0;
  Matcher<Unit> m{text, length_of(text) + 1, nullptr};
  // Without repetitions nothing is tried twice. Without memory for the bits
  // the search still answers, by plain backtracking.
  if (size_t rows = count_repeats(prog)) {
    if (m.columns <= (SIZE_MAX - 7) / rows) m.failed = static_cast<unsigned char*>(calloc((rows * m.columns + 7) / 8, 1));
  }
  int count = 0;
  const Unit* p = text;
  for (;;) {
    if (prog[0] == RX_CHAR) {
      while (*p && *p != prog[1]) p++;
    }
    const Unit* e = m.here(p, prog, 0);
    if (e) {
      count++;
      if (e == p || !*e) break;
      p = e;
    } else {
      if (!*p) break;
      p++;
    }
    if (prog[0] == RX_BOL) break;  // nothing matches away from the start
  }
  free(m.failed);
  return count;
}

}  // namespace

KVEXPORT int KVAPI shregExprMatch(const char* text, const unsigned char* program) {
  return search(reinterpret_cast<const unsigned char*>(text), program);
}

KVEXPORT int KVAPI shregExprMatchW(const unsigned short* text, const unsigned short* program) {
  return search(text, program);
}
