// Compiling a pattern into a program, narrow and double-byte-aware forms.
#include <string.h>

#include "kvplat_base.h"
#include "regprog.h"
#include "shregexpr.h"

namespace {

// One character of the pattern: its value and its length in bytes. Length 0
// at the end of the pattern; a lead byte right before the terminator ends
// the pattern too (it is no character).
struct PatChar {
  unsigned value;
  int len;
};

template <bool Dbcs>
PatChar next_char(const unsigned char* p) {
  if (!p[0]) return {0, 0};
  if (Dbcs && kvplat_cp932_is_lead(p[0])) {
    if (!p[1]) return {0, 0};
    return {static_cast<unsigned>(p[0]) << 8 | p[1], 2};
  }
  return {p[0], 1};
}

// The program being written; every unit is checked against the size first.
template <class Unit>
struct Out {
  Unit* prog;
  int size;
  int n;
  bool put(unsigned v) {
    if (n >= size) return false;
    prog[n++] = static_cast<Unit>(v);
    return true;
  }
};

// A class from behind its "[" to its "]"; p moves past the class.
template <class Unit, bool Dbcs>
int compile_class(Out<Unit>& out, const unsigned char*& p) {
  unsigned code = RX_CLASS;
  if (*p == '^') {
    code = RX_NCLASS;
    p++;
  }
  if (!out.put(code) || !out.put(0)) return SHREGEXPR_NO_ROOM;
  const int count_at = out.n - 1;
  for (;;) {
    PatChar c = next_char<Dbcs>(p);
    if (!c.len) return SHREGEXPR_OPEN_CLASS;
    p += c.len;
    if (c.value == ']') break;
    if (c.value == '\\') {
      c = next_char<Dbcs>(p);
      if (!c.len) return SHREGEXPR_OPEN_CLASS;
      p += c.len;
    }
    unsigned low = c.value, high = c.value;
    bool range = false;
    // "-" between this character and a following one (not "]", not the end)
    if (p[0] == '-' && p[1] != ']') {
      const unsigned char* q = p + 1;
      PatChar h = next_char<Dbcs>(q);
      if (h.len) {
        q += h.len;
        if (h.value == '\\') {
          h = next_char<Dbcs>(q);
          if (!h.len) return SHREGEXPR_OPEN_CLASS;
          q += h.len;
        }
        high = h.value;
        range = true;
        p = q;
      }
    }
    bool ok = range || low == RX_RANGE ? out.put(RX_RANGE) && out.put(low) && out.put(high) : out.put(low);
    if (!ok) return SHREGEXPR_NO_ROOM;
  }
  const unsigned count = static_cast<unsigned>(out.n - count_at);
  if (count > RX_CLASS_MAX) return SHREGEXPR_CLASS_SIZE;
  out.prog[count_at] = static_cast<Unit>(count);
  return SHREGEXPR_OK;
}

template <class Unit, bool Dbcs>
int compile(Unit* prog, const char* pattern, int size) {
  Out<Unit> out{prog, size, 0};
  const unsigned char* p = reinterpret_cast<const unsigned char*>(pattern);
  // What the last thing written was: a repetition may follow only an item.
  enum { kNothing, kAnchor, kRepeat, kItem } prev = kNothing;
  int item = 0;  // where the last item begins
  for (;;) {
    PatChar c = next_char<Dbcs>(p);
    if (!c.len) break;
    p += c.len;
    const int at = out.n;
    bool ok = true;
    switch (c.value) {
      case '*':
      case '+':
      case '?':
        if (prev != kItem) return SHREGEXPR_BAD_REPEAT;
        if (out.n + 2 > out.size) return SHREGEXPR_NO_ROOM;
        memmove(prog + item + 1, prog + item, (out.n - item) * sizeof(Unit));
        prog[item] = static_cast<Unit>(c.value == '*' ? RX_STAR : c.value == '+' ? RX_PLUS : RX_OPT);
        out.n++;
        out.put(RX_END);
        prev = kRepeat;
        continue;
      case '^':
      case '$':
        ok = out.put(c.value == '^' ? RX_BOL : RX_EOL);
        prev = kAnchor;
        break;
      case '.':
        ok = out.put(RX_ANY);
        prev = kItem;
        break;
      case '[':
        if (int r = compile_class<Unit, Dbcs>(out, p)) return r;
        prev = kItem;
        break;
      case '\\':
        c = next_char<Dbcs>(p);
        if (!c.len) goto done;  // a backslash at the end ends the pattern
        p += c.len;
        [[fallthrough]];
      default:
        ok = out.put(RX_CHAR) && out.put(c.value);
        prev = kItem;
        break;
    }
    if (!ok) return SHREGEXPR_NO_ROOM;
    item = at;
  }
done:
  return out.put(RX_END) && out.put(0) ? SHREGEXPR_OK : SHREGEXPR_NO_ROOM;
}

}  // namespace

KVEXPORT int KVAPI shregExprCmpl(unsigned char* program, const char* pattern, int size) {
  return compile<unsigned char, false>(program, pattern, size);
}

KVEXPORT int KVAPI shregExprCmplW(unsigned short* program, const char* pattern, int size) {
  return compile<unsigned short, true>(program, pattern, size);
}
