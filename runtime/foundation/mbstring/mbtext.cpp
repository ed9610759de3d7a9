// The rules by which texts are cut, searched, filled and trimmed.
#include "foundation/api/mbtext.h"

#include <string.h>

#include <algorithm>

#include "fjstr.h"
#include "kvcrt.h"
#include "winnls.h"

namespace mbtext {
namespace {

int32_t len_of(const char* t) { return (int32_t)strlen(t); }
int32_t chars_of(const char* t) { return fmbslen(t); }
// This and trail_at scan from t on each call, so t must begin on a character boundary for the
// answer to hold.
bool lead_at(const char* t, int32_t i) { return fmbsbtype(t, i) == FMBS_LEAD; }
bool trail_at(const char* t, int32_t i) { return fmbsbtype(t, i) == FMBS_TRAIL; }
// Bytes of the first n characters.
int32_t bytes_of(const char* t, int32_t n) { return n <= 0 ? 0 : fmbsnbcnt(t, n); }

// A lead byte as the double-byte blank's scan sees it: the system calls it
// one and a trail byte follows.
bool wide_lead(const char* t, int32_t i) {
  // At the last byte of the text this reads the terminating NUL, which is in neither range, so a
  // lead byte left alone is not taken as wide.
  const unsigned char next = (unsigned char)t[i + 1];
  return IsDBCSLeadByte((unsigned char)t[i]) && ((next >= 0x40 && next <= 0x7E) || (next >= 0x80 && next <= 0xFC));
}

}  // namespace

// Gives an offset and a byte length into t and copies nothing. For 95 5C 61 62 and n = 1, byte
// gives 1 byte, character gives 2, and safe gives 0 because the one byte would be half a
// character.
Piece left(const char* t, int32_t n, Unit unit) {
  const int32_t len = len_of(t);
  switch (unit) {
    case Unit::byte:
      return {0, n >= len ? len : std::max(n, 0)};
    case Unit::character:
      // Returns len rather than the bytes of the counted characters, so a lone lead byte at the
      // end, which chars_of does not count, is kept when the whole text is asked for.
      return {0, n >= chars_of(t) ? len : bytes_of(t, n)};
    case Unit::safe: {
      if (n >= len) return {0, len};
      int32_t k = std::max(n, 0);
      if (k > 0 && lead_at(t, k - 1)) --k;
      return {0, k};
    }
  }
  return {0, 0};
}

// For 61 62 95 5C and n = 1, byte gives {3, 1}, character gives {2, 2}, and safe gives {4, 0}
// because the last byte is a trail byte.
Piece right(const char* t, int32_t n, Unit unit) {
  const int32_t len = len_of(t);
  switch (unit) {
    case Unit::byte:
      if (n < 0) return {len, 0};
      if (n >= len) return {0, len};
      return {len - n, n};
    case Unit::character: {
      const int32_t chars = chars_of(t);
      n = std::clamp(n, 0, chars);
      const int32_t from = bytes_of(t, chars - n);
      return {from, len - from};
    }
    case Unit::safe:
      n = std::clamp(n, 0, len);
      // The piece would begin on a trail byte, so it gives that byte up and starts at the next
      // character.
      if (n > 0 && trail_at(t, len - n)) --n;
      return {len - n, n};
  }
  return {0, 0};
}

// Start counts from 1. The byte unit raises a start below 1 to 1, while the other two return an
// empty piece for it.
Piece mid(const char* t, int32_t start, int32_t length, bool has_length, Unit unit) {
  const int32_t len = len_of(t);
  switch (unit) {
    case Unit::byte: {
      const int32_t s = std::max(start, 1);
      const int32_t l = has_length ? (length < 1 ? 0 : length) : len;
      const int32_t o = std::min(s - 1, len);
      // The length is held against what remains after o instead of adding it to the start, so a
      // very large length cannot overflow.
      return {o, std::min(l, len - o)};
    }
    case Unit::character: {
      if (start < 1) return {0, 0};
      const int32_t chars = chars_of(t);
      const int32_t l = has_length ? length : chars;
      const int32_t o = std::min(start - 1, chars);
      const int32_t count = std::min(std::max(l, 0), chars - o);
      const int32_t from = bytes_of(t, o);
      // The scan may restart at t + from because from is the end of a whole character.
      return {from, bytes_of(t + from, count)};
    }
    case Unit::safe: {
      if (start < 1) return {0, 0};
      const int32_t l = has_length ? length : len;
      int32_t o = std::min(start - 1, len);
      int32_t k = std::min(std::max(l, 0), len - o);
      // A start on a trail byte moves back to its lead byte. For 61 95 5C 62 and start 3, length 2
      // gives {1, 2}; without a length k grows from 2 to 3, so the piece {1, 3} still reaches the
      // end.
      if (o < len && trail_at(t, o)) {
        --o;
        if (!has_length) ++k;
      }
      // The byte k - 1 of the text from o, as that text's own scan sees it.
      if (k > 0 && fmbsbtype(t + o, k - 1) == FMBS_LEAD) --k;
      return {o, k};
    }
  }
  return {0, 0};
}

// Positions count from 1, and 0 means not found, an empty text or search, or a start outside the
// text.
int32_t pos(const char* t, const char* search, int32_t start, Unit unit) {
  const int32_t len = len_of(t);
  if (start < 1 || len == 0) return 0;
  int32_t from;
  if (unit == Unit::character) {
    if (start > chars_of(t)) return 0;
    from = bytes_of(t, start - 1);
  } else {
    if (start > len) return 0;
    from = start - 1;
  }
  if (!*search) return 0;
  const unsigned char* hit = _mbsstr((const unsigned char*)t + from, (const unsigned char*)search);
  if (!hit) return 0;
  const int32_t at = (int32_t)((const char*)hit - t);
  // The hit is measured from the start of t, not from the search start. For b in 95 5C 61 62, at
  // is 3, giving 3 in characters and 4 in the other units.
  return unit == Unit::character ? fmbsnccnt(t, at) + 1 : at + 1;
}

// Only works out the span to take out, as prefix length and removed length. A start below 1 means
// the beginning, a start past the end gives a prefix of the whole text, and a count below 1
// removes nothing.
Piece replaced(const char* t, int32_t start, int32_t count, Unit unit) {
  const int32_t len = len_of(t);
  int32_t prefix, removed;
  if (unit == Unit::character) {
    const int32_t chars = chars_of(t);
    const int32_t p = start > 0 ? std::min(start - 1, chars) : 0;
    const int32_t k = count < 1 ? 0 : std::min(count, chars - p);
    prefix = bytes_of(t, p);
    removed = bytes_of(t + prefix, k);
  } else {
    prefix = start > 0 ? std::min(start - 1, len) : 0;
    removed = count < 1 ? 0 : std::min(count, len - prefix);
  }
  return {prefix, removed};
}

// Repeats the pattern and cuts the last copy to reach count units: ab with a count of 5 gives two
// copies and one byte, ababa.
std::string fill(const char* pattern, int32_t count, Unit unit) {
  const int32_t n = std::max(count, 0);
  const int32_t plen = len_of(pattern);
  if (plen == 0 || n == 0) return {};
  if (unit == Unit::character) {
    const int32_t pchars = chars_of(pattern);
    std::string out;
    out.reserve((size_t)n / (size_t)pchars * (size_t)plen + (size_t)plen);
    for (int32_t i = 0; i < n / pchars; ++i) out.append(pattern, (size_t)plen);
    out.append(pattern, (size_t)bytes_of(pattern, n % pchars));
    return out;
  }
  if (plen == 1) return std::string((size_t)n, pattern[0]);
  std::string out;
  out.reserve((size_t)n);
  for (int32_t i = 0; i < n / plen; ++i) out.append(pattern, (size_t)plen);
  out.append(pattern, (size_t)(n % plen));
  return out;
}

Piece trim(const char* t, bool leading, bool trailing, bool wide) {
  int32_t begin = 0, end = len_of(t);
  if (leading) {
    for (;;) {
      // The terminating NUL matches neither blank, so the loop needs no check against the end.
      if (t[begin] == ' ') {
        ++begin;
      } else if (wide && (unsigned char)t[begin] == 0x81 && (unsigned char)t[begin + 1] == 0x40) {
        begin += 2;
      } else {
        break;
      }
    }
  }
  if (trailing && end > begin) {
    if (!wide) {
      while (end > begin && t[end - 1] == ' ') --end;
    } else {
      // Characters from the start: the last run of blanks that reaches the end is cut.
      int32_t run = -1;
      // The walk must go forward: in 95 81 40 the last two bytes look like a double-byte blank,
      // but 81 is the trail byte of 95 and 40 is a character of its own.
      for (int32_t i = begin; i < end;) {
        const bool dbcs = wide_lead(t, i);
        const bool blank = t[i] == ' ' || (dbcs && (unsigned char)t[i] == 0x81 && (unsigned char)t[i + 1] == 0x40);
        if (blank) {
          if (run < 0) run = i;
        } else {
          // Blanks followed by other text are not trailing, so the run is forgotten; for 61 20 62
          // 20 it starts anew at 3, and end becomes 3.
          run = -1;
        }
        i += dbcs ? 2 : 1;
      }
      if (run >= 0) end = run;
    }
  }
  return {begin, end - begin};
}

std::string reverse(const char* t) {
  std::string out(t);
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace mbtext
