// Text operations shared by the string value and the string buffer. A text
// is given with its size (length + 1).
#ifndef KV_VALUES_TEXTOPS_H
#define KV_VALUES_TEXTOPS_H

#include <stddef.h>

#include "kvvalue.h"

// -1, 0 or 1, double-byte aware, case-blind when nocase.
LONG vo_text_compare(const char* a, const char* b, bool nocase);
HRESULT vo_text_char(const char* text, size_t size, ULONG index, BYTE* out);
// New string of at most count bytes from start, stopping at a zero byte.
HRESULT vo_text_mid(const char* text, size_t size, ULONG start, ULONG count, IValueString** out);
// The part of the text that Trim keeps: [*begin, *end).
void vo_text_trim(const char* text, size_t size, BYTE ch, LONG mode, size_t* begin, size_t* end);
// Offset of the first occurrence of the pattern that starts on a character
// boundary at or after start; E_FAIL with 0 when there is none.
HRESULT vo_text_find(const char* text, size_t size, ULONG start, const char* pattern, ULONG* out);
// New string of the text changed by the double-byte-aware case mapping.
HRESULT vo_text_case(const char* text, size_t size, bool upper, IValueString** out);

#endif
