// Creators of values used across the kinds of values (the exported creators
// check their arguments and call these).
#ifndef KV_VALUES_VALUECREATE_H
#define KV_VALUES_VALUECREATE_H

#include <stddef.h>

#include "kvvalue.h"

// vo_string_adopt makes a string
// that owns text (size bytes from vo_alloc, zero-terminated) and frees the
// text when it fails.
HRESULT vo_string_adopt(char* text, size_t size, IValueString** out);
HRESULT vo_string_from_bytes(const char* bytes, size_t length, IValueString** out);
HRESULT vo_blob_from_bytes(const void* bytes, size_t length, IValueBlob** out);

// An enumerator over a copy of count items (null allowed when count is 0),
// moved forward by position as by Skip.
HRESULT vo_enum_create(IUnknown* const* items, size_t count, size_t position, IEnumUnknown** out);

#endif
