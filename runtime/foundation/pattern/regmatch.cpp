// Matching a compiled program against a text, narrow and 16-bit forms.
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

template <class Unit>
const Unit* match_here(const Unit* begin, const Unit* t, const Unit* pc);

// A repetition at pc, from t: greedy, then back one character at a time.
template <class Unit>
const Unit* match_repeat(const Unit* begin, const Unit* t, const Unit* pc) {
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
    if (rest[0] != RX_CHAR || *q == rest[1]) {
      if (const Unit* e = match_here(begin, q, rest)) return e;
    }
    if (q == low) return nullptr;
  }
}

// The end of the match of the program at pc from t, or null.
template <class Unit>
const Unit* match_here(const Unit* begin, const Unit* t, const Unit* pc) {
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
        return match_repeat(begin, t, pc);
      default:
        if (!*t || !takes(pc, *t)) return nullptr;
        t++;
        pc += item_len(pc);
        break;
    }
  }
}

template <class Unit>
int search(const Unit* text, const Unit* prog) {
  if (!*text) return 0;
  int count = 0;
  const Unit* p = text;
  for (;;) {
    if (prog[0] == RX_CHAR) {
      while (*p && *p != prog[1]) p++;
    }
    const Unit* e = match_here(text, p, prog);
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
  return count;
}

}  // namespace

KVEXPORT int KVAPI shregExprMatch(const char* text, const unsigned char* program) {
  return search(reinterpret_cast<const unsigned char*>(text), program);
}

KVEXPORT int KVAPI shregExprMatchW(const unsigned short* text, const unsigned short* program) {
  return search(text, program);
}
