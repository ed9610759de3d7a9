// The Win32 string helpers of the ANSI code page: length, copies, case
// mapping, stepping and single-byte classes.
#include <string.h>

#include "mbchar.h"
#include "winnls.h"

using namespace kvcrt;

namespace {

// Offers the string helpers as thin wrappers over the C library and the code page 932 character
// functions. Where a position or a length could fall inside a double-byte character, the code
// walks whole characters instead of bytes. Both case functions go through one in-place mapper.
LPSTR map_case(LPSTR s, unsigned (*map)(unsigned)) {
  // A value below 0x10000 is taken as a character, not an address, and the mapped character comes
  // back in the pointer.
  if ((ULONG_PTR)s >> 16 == 0) return (LPSTR)(ULONG_PTR)(map((ULONG_PTR)s & 0xFF) & 0xFF);
  unsigned char* w = (unsigned char*)s;
  // Reading and writing share the buffer. Mapping keeps a character's byte count, so w cannot
  // overtake r.
  const unsigned char* r = w;
  while (unsigned c = read_char(r)) w += write_char(w, map(c));
  return s;
}

}  // namespace

int WINAPI lstrlenA(LPCSTR lpString) { return lpString ? (int)strlen(lpString) : 0; }

LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  return strcpy(lpString1, lpString2);
}

LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  if (!lpString1 || !lpString2) return nullptr;
  // With no room even for a terminator, the destination is left untouched.
  if (iMaxLength <= 0) return lpString1;
  const unsigned char* s = (const unsigned char*)lpString2;
  size_t room = (size_t)iMaxLength - 1, n = 0;
  while (size_t len = char_len(s + n)) {
    // Stops before a character that does not fit whole. For "a\x95\x5C" and a maximum of 3, room
    // is 2: 'a' is taken, then 1 + 2 exceeds 2, so the result is "a".
    if (n + len > room) break;
    n += len;
  }
  memcpy(lpString1, lpString2, n);
  lpString1[n] = '\0';
  return lpString1;
}

LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  return strcat(lpString1, lpString2);
}

LPSTR WINAPI CharUpperA(LPSTR lpsz) { return map_case(lpsz, to_upper); }

LPSTR WINAPI CharLowerA(LPSTR lpsz) { return map_case(lpsz, to_lower); }

LPSTR WINAPI CharNextA(LPCSTR lpsz) {
  const unsigned char* s = (const unsigned char*)lpsz;
  if (!*s) return (LPSTR)lpsz;
  return (LPSTR)(s + (is_lead(s[0]) && s[1] ? 2 : 1));
}

LPSTR WINAPI CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent) {
  if (lpszCurrent <= lpszStart) return (LPSTR)lpszStart;
  return (LPSTR)prev_char((const unsigned char*)lpszStart, (const unsigned char*)lpszCurrent);
}

BOOL WINAPI IsCharAlphaA(CHAR ch) { return is_single_alpha((unsigned char)ch); }

BOOL WINAPI IsCharAlphaNumericA(CHAR ch) {
  return is_single_alpha((unsigned char)ch) || is_digit((unsigned char)ch);
}

BOOL WINAPI OemToCharA(LPCSTR pSrc, LPSTR pDst) {
  if (pSrc == nullptr || pDst == nullptr) return FALSE;
  // The bytes are copied unchanged, terminator included; memmove allows the two buffers to
  // overlap.
  if (pSrc != pDst) memmove(pDst, pSrc, strlen(pSrc) + 1);
  return TRUE;
}

BOOL WINAPI CharToOemA(LPCSTR pSrc, LPSTR pDst) { return OemToCharA(pSrc, pDst); }

// The subtraction is unsigned, so codes below 'A' wrap to large values and fail the same single
// test.
BOOL WINAPI IsCharUpperA(CHAR ch) { return (unsigned)(unsigned char)ch - 'A' < 26u; }

BOOL WINAPI IsCharLowerA(CHAR ch) { return (unsigned)(unsigned char)ch - 'a' < 26u; }
