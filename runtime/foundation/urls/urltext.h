// A growing text for URLs under construction, from the value allocator, with
// its sizes checked before anything is allocated.
#ifndef KV_URLS_URLTEXT_H
#define KV_URLS_URLTEXT_H

#include <stddef.h>

#include "kvvalue.h"

struct UrlText {
  char* data;  // zero-terminated while not null
  size_t length;
  size_t capacity;  // bytes of data, terminating zero included
  bool failed;      // a growth failed; the text is incomplete
};

// Room for extra more bytes (and the terminating zero); false, with failed
// set, when the size does not fit or cannot be allocated.
bool url_text_reserve(UrlText* t, size_t extra);
void url_text_append(UrlText* t, const char* bytes, size_t count);
void url_text_append_char(UrlText* t, char ch);
// The text as a new string; the buffer goes to the string (or is freed) and
// the UrlText is empty afterwards. E_OUTOFMEMORY when a growth failed.
HRESULT url_text_finish(UrlText* t, IValueString** out);
void url_text_free(UrlText* t);

#endif
