// Comparison, slicing, trimming, searching and case mapping of the texts of
// strings and string buffers.
#include "textops.h"
#include "valuecreate.h"

#include <string.h>

#include "fjstr.h"
#include "kvcrt.h"
#include "valueobject.h"

// Works on zero-terminated texts whose size counts the terminator, so the last character sits at
// size - 2. Comparing, trimming and finding only read the caller's text, while slicing and case
// mapping build a new string through the creators in valuecreate.h. Those two set the result to
// null before anything else can fail.
LONG vo_text_compare(const char* a, const char* b, bool nocase) {
  const unsigned char* ua = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* ub = reinterpret_cast<const unsigned char*>(b);
  int r = nocase ? _mbsicmp(ua, ub) : _mbscmp(ua, ub);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

HRESULT vo_text_char(const char* text, size_t size, ULONG index, BYTE* out) {
  if (!out || index >= size) return E_INVALIDARG;
  *out = static_cast<BYTE>(text[index]);
  return S_OK;
}

HRESULT vo_text_mid(const char* text, size_t size, ULONG start, ULONG count, IValueString** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (start > size) return E_INVALIDARG;
  // Comparing with size - start rather than adding start + count keeps a huge count from
  // overflowing. For "hello" (size 6), start 4 and count 10 give n = 2, and the zero search then
  // cuts it to 1.
  size_t n = count < size - start ? count : size - start;
  const char* from = text + start;
  const void* zero = memchr(from, 0, n);
  if (zero) n = static_cast<size_t>(static_cast<const char*>(zero) - from);
  return vo_string_from_bytes(from, n, out);
}

void vo_text_trim(const char* text, size_t size, BYTE ch, LONG mode, size_t* begin, size_t* end) {
  // size must be at least 1. e starts on the terminator, so that byte is not tested; trimming
  // spaces from "  a " in mode 0 gives [2, 3), and a text of nothing but ch gives an empty range.
  size_t b = 0, e = size - 1;
  if (mode == 0 || mode == -1)
    while (b < e && static_cast<BYTE>(text[b]) == ch) ++b;
  if (mode == 0 || mode == 1)
    while (e > b && static_cast<BYTE>(text[e - 1]) == ch) --e;
  *begin = b;
  *end = e;
}

HRESULT vo_text_find(const char* text, size_t size, ULONG start, const char* pattern, ULONG* out) {
  if (!out) return E_INVALIDARG;
  *out = 0;
  size_t length = size - 1;
  if (start > length) return E_INVALIDARG;
  // Step from the beginning over whole characters so that the search starts
  // on a character boundary of the whole text.
  size_t at = 0;
  while (at < start) at += (_ismbblead(static_cast<BYTE>(text[at])) && text[at + 1]) ? 2 : 1;
  // at is start + 1 when start falls on a trail byte. The test of text[at + 1] keeps a lone lead
  // byte at the end from stepping over the terminator.
  const char* hit = fjstrstr(text + at, pattern);
  if (!hit) return E_FAIL;
  *out = static_cast<ULONG>(hit - text);
  return S_OK;
}

HRESULT vo_text_case(const char* text, size_t size, bool upper, IValueString** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  char* copy = static_cast<char*>(vo_alloc(size));
  if (!copy) return E_OUTOFMEMORY;
  memcpy(copy, text, size);
  if (upper)
    fjstrupr(copy);
  else
    fjstrlwr(copy);
  // The copy belongs to vo_string_adopt from here on, even when it fails, so it must not be freed
  // here.
  return vo_string_adopt(copy, size, out);
}
