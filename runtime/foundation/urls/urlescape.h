// The escaping rules of the parts of a URL, by part kind.
#ifndef KV_URLS_URLESCAPE_H
#define KV_URLS_URLESCAPE_H

#include <stddef.h>

#include "kvvalue.h"
#include "urltext.h"

enum UrlPart {
  URL_SERVICE = 1,
  URL_USER = 2,
  URL_PASSWORD = 3,
  URL_HOST = 4,
  URL_PORT = 5,
  URL_PATH = 6,
  URL_QUERY_NAME = 7,
  URL_QUERY_VALUE = 8,
};

// Bytes from text up to the first character of the set or the end; a trail
// byte of a double-byte character is never taken for a set character.
size_t url_span(const char* text, const char* set);
// Appends the text escaped as a part of the kind.
void url_escape(UrlPart kind, const char* text, UrlText* out);
// The count bytes at text unescaped as a part of the kind, as a new string.
HRESULT url_unescape(UrlPart kind, const char* text, size_t count, IValueString** out);

#endif
